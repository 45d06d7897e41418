#include "search/solvers/EscapeTests.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/FixedDepthSolvers.h"
#include "problems/Heuristics.h"
#include "search/PositionTests.h"
#include "problems/WorkArea.h"
#include "search/solvers/SolverMoves.h"
#include "board/Validation.h"
#include "search/HeurParams.h"
#include "search/predicates/TrialMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::ClampedCopy;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

TChessboard* AfterWhitePass(TChessboard* p) {
  TChessboard* c = ChildOf(p);
  ForceWhitePass(c);
  return c;
}

template <bool MateInOneOnly>
bool AvoidsQuickMate(TChessboard* p) {
  if (!HasBoardStack(p)) return false;
  if (p->WhiteToMove()) return AvoidsQuickMate<MateInOneOnly>(AfterWhitePass(p));
  const TChessboard* parent = p->m_pParent;
  const bool passInCheck = parent && p->m_LastMove.from == p->m_LastMove.to && parent->m_nWhiteCheck != NoSquare;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BP) continue;
    if (passInCheck && s == parent->m_nWhiteCheck) return true;
    TMove moves[MaxMoves];
    uint8_t n = GenerateBlackPieceMoves(p, s, moves);
    n = FilterLegalBlackMoves(p, moves, n);
    if (passInCheck) {
      if (n) return true;
      continue;
    }
    for (int i = 0; i < n; ++i) {
      TChessboard* g = ChildOf(p);
      const uint8_t made = MakeBlackMove(g, moves[i], 0);
      if (made == BlackMoveRefused) continue;
      if (made != BlackMoveMade) return true;
      if (!(MateInOneOnly ? IsMateInOne(g) : IsQuickMate(g))) return true;
    }
  }
  return false;
}

bool IsBlackFigure(PieceCode c) { return IsBlackPiece(c) && KindOf(c) >= KindBishop; }

// The white figure on s may move in direction (df, dr) without leaving a pin.
bool PinAllows(const TChessboard* p, int s, int df, int dr) {
  const int k = p->WhiteKingSquare();
  if (k == NoSquare || !AreOnOneLine(s, k)) return true;
  const int f = FileOf(s), r = RankOf(s), kf = FileOf(k), kr = RankOf(k);
  if (df * (r - kr) == dr * (f - kf)) return true;
  return !IsPinnedAgainstWhiteKing(p, f, r);
}

// The capture of the black figure on t by the white figure on s pays.
bool CaptureCounts(TChessboard* p, int s, int t) {
  const uint8_t check = p->m_nWhiteCheck, k = p->WhiteKingSquare();
  if (check != NoSquare && check != t) {
    if (k == NoSquare || KingDistance(k, t) != 1) return false;
    p->m_aBoard[k] = Empty;
    const bool attacked = IsSquareAttackedByBlack(p, FileOf(t), RankOf(t));
    p->m_aBoard[k] = WK;
    return !attacked;
  }
  const PieceCode f = p->m_aBoard[s];
  if ((p->m_nHeur & SH_SWEEPINGWHITEROOK) && f != WR) return false;
  if (PieceValue(f) < PieceValue(p->m_aBoard[t])) return true;
  p->m_aBoard[s] = Empty;
  uint8_t list[16];
  const uint8_t defenders = ListUnpinnedBlackPieceAttackers(p, FileOf(t), RankOf(t), list);
  p->m_aBoard[s] = f;
  const uint8_t bk = p->BlackKingSquare();
  return defenders == 0 && (bk == NoSquare || KingDistance(bk, t) >= 2);
}

}  // namespace

bool IsQuickMate(TChessboard* p) {
  const uint16_t n = p->m_shPliesLeft;
  if (n == 0) return false;
  if (n == 1) return IsMateInOne(p);
  if (n <= 3) return IsMateInTwo(p);
  return HasBoardStack(p) && IsMateInTwo(ClampedCopy(p, n, 3));
}

bool WouldWhiteMateAfterBlackShift(TChessboard* p, int ff, int fr, int tf, int tr) {
  if (!IsOnBoard(ff, fr) || !IsOnBoard(tf, tr) || !HasBoardStack(p)) return false;
  const RestoreSavedPosition saved(p);
  const uint8_t from = SquareOf(ff, fr), to = SquareOf(tf, tr);
  if (from != to) {
    if (!IsBlackPiece(p->m_aBoard[from]) || !PlayTrialMoveInPlace(p, MakeMove(from, to))) return false;
  }
  if (!CheckPositionValid(p, false)) return false;
  const uint8_t bk = p->BlackKingSquare();
  if (bk < 64 && IsSquareAttackedByWhite(p, FileOf(bk), RankOf(bk))) return false;
  p->m_nHeurParams = ComputeHeurParams(p);
  if (p->WhiteToMove()) return IsQuickMate(p);
  TChessboard* child = PassOnChildCopy(p);
  return child && IsQuickMate(child);
}

bool HasBlackFigureMoveAvoidingQuickMate(TChessboard* p) { return AvoidsQuickMate<false>(p); }
bool HasBlackFigureMoveAvoidingMateInOne(TChessboard* p) { return AvoidsQuickMate<true>(p); }

bool HasBlackKingMoveAvoidingMateInOne(TChessboard* p, uint8_t square) {
  if (square >= 64 || !IsBlackPiece(p->m_aBoard[square]) || !HasBoardStack(p)) return false;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* g = ChildOf(p);
    const uint8_t made = MakeBlackMove(g, moves[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made != BlackMoveMade || !IsMateInOne(g)) return true;
  }
  return false;
}

bool DoOtherBlackMovesAllowQuickMate(TChessboard* p, const uint8_t* pair) {
  if (!HasBoardStack(p)) return false;
  uint8_t d = NoSquare;
  if (p->m_nHeur & SH_SEASNAKE) {
    const TSpecialHeuristicRecord& record = p->m_pWorkArea->m_SpecialHeuristicRecord;
    for (uint8_t s : {record.m_nFirstSquare, record.m_nSecondSquare})
      if (d == NoSquare && s < 64 && p->m_aBoard[s] == record.m_nPieceCode) d = s;
    if (d == NoSquare) d = FindSeaSnakePiece(p, &record);
  } else if (pair) {
    d = pair[0] < 64 && IsBlackPiece(p->m_aBoard[pair[0]]) ? pair[0] : pair[1];
  }
  TMove moves[MaxMoves];
  const uint8_t n = BlackRepliesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (m.from == d && !m.IsPass() && p->m_aBoard[m.to] == Empty) continue;
    TChessboard* g = ChildOf(p);
    const uint8_t made = MakeBlackMove(g, m, 0);
    if (made == BlackMoveRefused) continue;
    if (made != BlackMoveMade) return false;
    if (p->m_aBoard[m.from] == BP && p->m_aBoard[m.to] == Empty && FileOf(m.from) == FileOf(m.to) && RankOf(m.to) != 0) {
      bool whiteBelow = false;
      for (int r = RankOf(m.to) - 1; r >= 0 && !whiteBelow; --r) whiteBelow = IsWhitePiece(p->At(FileOf(m.to), r));
      if (whiteBelow && !CanMovedBlackPawnAttackWhiteFigure(g)) continue;
    }
    if (!IsQuickMate(g)) return false;
  }
  return true;
}

bool HasWhiteMoveLeavingBlackNoEscape(TChessboard* p, uint32_t move, TSquareSet* kingSquares, const uint8_t* pair) {
  if (!HasBoardStack(p)) return false;
  if (IsQuickMate(p)) return true;
  const TChessboard* parent = p->m_pParent;
  const TMove& last = p->m_LastMove;
  if (parent && last.from != last.to && last.to < 64 && parent->m_aBoard[last.to] != Empty) return false;
  TMove moves[MaxMoves];
  const uint8_t n = WhiteMovesOrEvasions(p, moves);
  bool success = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    if (IsBlackFigure(p->m_aBoard[moves[i].to]) && DoOtherBlackMovesAllowQuickMate(c, pair)) return true;
    if (HasBlackEscapeExceptReturn(c, move)) continue;
    if (!kingSquares) return true;
    success = true;
    if (p->m_aBoard[moves[i].from] == WK) AddSquareToSet(kingSquares, moves[i].to);
  }
  return success;
}

bool CanWhiteFigureWinPiece(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  const PieceCode code = p->m_aBoard[s];
  const int f = FileOf(s), r = RankOf(s);
  switch (code) {
    case WK:
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if ((!df && !dr) || !IsOnBoard(f + df, r + dr) || !IsBlackFigure(p->At(f + df, r + dr))) continue;
          p->m_aBoard[s] = Empty;
          const bool attacked = IsSquareAttackedByBlack(p, f + df, r + dr);
          p->m_aBoard[s] = WK;
          if (!attacked) return true;
        }
      return false;
    case WP:
      for (int df : {-1, 1})
        if (IsOnBoard(f + df, r + 1) && IsBlackFigure(p->At(f + df, r + 1)) && PinAllows(p, s, df, 1)) return true;
      return false;
    case WN: {
      if (!PinAllows(p, s, 1, 2) && !PinAllows(p, s, 2, 1)) return false;
      static constexpr int jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
      for (const auto& j : jumps) {
        if (!IsOnBoard(f + j[0], r + j[1])) continue;
        const int t = SquareOf(f + j[0], r + j[1]);
        if (IsBlackFigure(p->m_aBoard[t]) && PinAllows(p, s, j[0], j[1]) && CaptureCounts(p, s, t)) return true;
      }
      return false;
    }
    case WB:
    case WR:
    case WQ:
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if (!df && !dr) continue;
          const bool diagonal = df && dr;
          if (diagonal ? code == WR : code == WB) continue;
          if (!PinAllows(p, s, df, dr)) continue;
          const uint8_t t = FirstPieceOnRay(p, f, r, df, dr);
          if (t != NoSquare && IsBlackFigure(p->m_aBoard[t]) && CaptureCounts(p, s, t)) return true;
        }
      return false;
    default: return false;
  }
}

uint8_t ListWhiteCapturesThroughSquare(TChessboard* p, uint8_t e, uint8_t* targets, uint8_t* capturers) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] == 0 || e >= 64 || p->m_aBoard[e] != Empty) return 0;
  uint8_t n = 0;
  auto test = [&](int slider, int t) {
    if (t == NoSquare || !IsBlackFigure(p->m_aBoard[t]) || n >= 16) return;
    if (CaptureCounts(p, slider, t)) targets[n] = static_cast<uint8_t>(t), capturers[n] = static_cast<uint8_t>(slider), ++n;
  };
  // The eight directions from e: a white slider on one side, its prey on the other.
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const uint8_t slider = FirstPieceOnRay(p, FileOf(e), RankOf(e), df, dr);
      if (slider == NoSquare) continue;
      const PieceCode code = p->m_aBoard[slider];
      if (!(df && dr ? IsWhiteDiagonalMover(code) : IsWhiteLineMover(code))) continue;
      if (!PinAllows(p, slider, -df, -dr)) continue;
      test(slider, FirstPieceOnRay(p, FileOf(e), RankOf(e), -df, -dr));
    }
  return n;
}

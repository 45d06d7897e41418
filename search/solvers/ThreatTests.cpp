#include "search/solvers/ThreatTests.h"

#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "search/FixedDepthSolvers.h"
#include "problems/Heuristics.h"
#include "search/PositionTests.h"
#include "problems/WorkArea.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

// After a legal black reply g: White mates within its remaining depth (at most 5 plies).
bool WhiteMatesAfterReply(TChessboard* g, TChessboard* c) {
  const uint16_t r = g->m_shPliesLeft;
  if (r <= 1) return false;
  if (r == 3) return IsMateInTwo(g);
  if (r == 5) return IsMateInThree(g);
  TChessboard* copy = &g->m_pWorkArea->m_pBoardStack[r];
  *copy = *g;
  copy->m_shPliesLeft = 5;
  copy->m_pParent = c;
  return IsMateInThree(copy);
}

enum class TDefence { Single, None, Several };

template <bool NonBlocking>
bool FindUniqueDefence(TChessboard* p, TMove* defence) {
  if (!HasBoardStack(p)) return false;
  if constexpr (NonBlocking) {
    if (CountBlackKingFlightSquares(p) > 1) return false;
  }
  TMove replies[MaxMoves];
  const uint8_t n = BlackRepliesOrEvasions(p, replies);
  const bool inCheck = p->m_nBlackCheck != NoSquare;
  const uint8_t king = p->BlackKingSquare();
  int found = 0;
  for (int i = 0; i < n; ++i) {
    TChessboard* g = ChildOf(p);
    const uint8_t made = MakeBlackMove(g, replies[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made != BlackMoveMade) return false;
    bool defends;
    if constexpr (NonBlocking) {
      const bool interposition = inCheck && replies[i].from != king && replies[i].to != p->m_nBlackCheck;
      defends = !(interposition && IsMateInOne(g)) && !HasQueenMateAfterBlackBishopMove(g);
    } else {
      defends = !IsMateInOne(g) && !WhiteMatesAfterReply(g, p) && !HasQueenMateAfterBlackBishopMove(g);
    }
    if (!defends) continue;
    *defence = replies[i];
    if (++found > 1) return false;
  }
  return found == 1;
}

// The black move made on a copy of p: 0 illegal, 1 saving (or White can no longer mate),
// 2 made and White mates in one.
enum class TSaving { Illegal, Saving, Mated };

TSaving TrySaving(TChessboard* p, const TMove& m, TChessboard** child) {
  TChessboard* g = ChildOf(p);
  *child = g;
  const uint8_t made = MakeBlackMove(g, m, 0);
  if (made == BlackMoveRefused) return TSaving::Illegal;
  if (made != BlackMoveMade) return TSaving::Saving;
  return IsMateInOne(g) ? TSaving::Mated : TSaving::Saving;
}

// The move is safe: saving, and (when made) the moved figure does not hang, nor (with
// `queenDiagonal`) Black's queen on an opened diagonal.
bool IsSafeMove(TChessboard* p, const TMove& m, bool queenDiagonal) {
  TChessboard* g;
  const uint8_t made = MakeBlackMove(g = ChildOf(p), m, 0);
  if (made == BlackMoveRefused) return false;
  if (made != BlackMoveMade) return true;
  if (IsMateInOne(g) || IsLastMovedFigureHanging(g)) return false;
  return !(queenDiagonal && CanWhiteWinBlackQueenOnOpenedDiagonal(g));
}

// Black to move: the figure's saving moves (stops at the first).
bool ScanBlackFigureSavingMoves(TChessboard* p, uint8_t square) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* g;
    if (TrySaving(p, moves[i], &g) == TSaving::Saving) return true;
  }
  return false;
}

uint8_t CountBlackFigureSafeMoves(TChessboard* p, uint8_t square, bool queenDiagonal) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) count += IsSafeMove(p, moves[i], queenDiagonal);
  return count;
}

// A White pass on a copy in the child slot.
TChessboard* AfterWhitePass(TChessboard* p) {
  TChessboard* c = ChildOf(p);
  MakeWhitePass(c);
  return c;
}

// White in check: every legal evasion leaves the figure on square in place with `test` true.
template <typename F>
bool EveryEvasionKeeps(TChessboard* p, uint8_t square, F test) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    if (moves[i].to == square || !test(c)) return false;
  }
  return true;
}

template <bool Pieces>
uint8_t CountFiguresWithSafeMove(TChessboard* p) {
  if (!HasBoardStack(p)) return 0;
  if (p->WhiteToMove()) {
    // The pass is made in check too: the question is asked of the board as it stands.
    TChessboard* c = ChildOf(p);
    ForceWhitePass(c);
    return CountFiguresWithSafeMove<Pieces>(c);
  }
  const TChessboard* parent = p->m_pParent;
  const bool passInCheck = parent && p->m_LastMove.from == p->m_LastMove.to && parent->m_nWhiteCheck != NoSquare;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  uint8_t count = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BP || (Pieces && c == BK)) continue;
    if constexpr (Pieces) {
      if (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) {
        int index = -1;
        for (int i = 0; i < 8; ++i)
          if (p->m_aUnblockGuards[i] == s) index = i;
        if (index >= 0) {
          bool listed = false;
          if (index < wa->m_nUnblockGuardCount)
            for (int i = 0; i < wa->m_MarkedGuardSquares.m_nCount && i < 8; ++i)
              listed |= wa->m_MarkedGuardSquares.m_aSquares[i] == wa->m_aUnblockGuardSquares[index];
          if (!listed) continue;
        }
      }
    }
    bool counts = passInCheck && s == parent->m_nWhiteCheck;
    if (!counts) {
      TMove moves[MaxMoves];
      const uint8_t n = GenerateBlackPieceMoves(p, s, moves);
      for (int i = 0; i < n && !counts; ++i) counts = IsSafeMove(p, moves[i], false);
    }
    if (!counts) continue;
    ++count;
    if (!Pieces && count >= 2) return count;
  }
  return count;
}

}  // namespace

bool HasWhiteMateThreat(TChessboard* p) {
  if (p->m_shPliesLeft <= 1 || !HasBoardStack(p)) return false;
  TMove moves[MaxMoves];
  const uint8_t n = WhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    if (c->m_nBlackCheck != NoSquare) {
      TMove evasions[MaxMoves];
      const uint8_t k = GenerateBlackEvasions(c, evasions);
      bool rejected = false;
      for (int j = 0; j < k && !rejected; ++j) {
        TChessboard* g = ChildOf(c);
        const uint8_t made = MakeBlackMove(g, evasions[j], 0);
        if (made == BlackMoveRefused) continue;
        rejected = made != BlackMoveMade || !IsMateInOne(g);
      }
      if (!rejected) return true;
      continue;
    }
    TChessboard* pass = ChildOf(c);
    MakeBlackPass(pass);
    if (IsMateInOne(pass) && !CanBlackCaptureLastMovedWhiteFigure(c)) return true;
  }
  return false;
}

bool FindUniqueSavingDefence(TChessboard* p, TMove* defence) { return FindUniqueDefence<false>(p, defence); }
bool FindUniqueNonBlockingDefence(TChessboard* p, TMove* defence) { return FindUniqueDefence<true>(p, defence); }

bool HasBlackSavingMoveOntoSquare(TChessboard* p, int file, int rank) {
  if (!HasBoardStack(p)) return false;
  if (p->WhiteToMove()) {
    if (p->m_nWhiteCheck != NoSquare) {
      uint8_t attacker;
      return FindUnpinnedBlackPieceAttacker(p, file, rank, &attacker);
    }
    return HasBlackSavingMoveOntoSquare(AfterWhitePass(p), file, rank);
  }
  const int t = SquareOf(file, rank);
  TMove moves[MaxMoves];
  const uint8_t n = BlackRepliesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    if (moves[i].to != t || moves[i].IsPass()) continue;
    TChessboard* g;
    if (TrySaving(p, moves[i], &g) == TSaving::Saving) return true;
  }
  return false;
}

bool HasBlackFigureSavingMove(TChessboard* p, uint8_t square) {
  if (!HasBoardStack(p) || square >= 64) return false;
  if (!p->WhiteToMove()) return ScanBlackFigureSavingMoves(p, square);
  if (p->m_nWhiteCheck == NoSquare) return ScanBlackFigureSavingMoves(AfterWhitePass(p), square);
  return EveryEvasionKeeps(p, square, [&](TChessboard* c) { return ScanBlackFigureSavingMoves(c, square); });
}

uint8_t CountSafeMovesOfBlackFigure(TChessboard* p, uint8_t square) {
  if (!HasBoardStack(p) || square >= 64) return 0;
  if (!p->WhiteToMove()) return CountBlackFigureSafeMoves(p, square, true);
  if (p->m_nWhiteCheck == NoSquare) return CountBlackFigureSafeMoves(AfterWhitePass(p), square, true);
  return EveryEvasionKeeps(p, square, [&](TChessboard* c) { return CountBlackFigureSafeMoves(c, square, true) != 0; }) ? 1 : 0;
}

uint8_t CountBlackFiguresWithSafeMove(TChessboard* p) { return CountFiguresWithSafeMove<false>(p); }
uint8_t CountBlackPiecesWithSafeMove(TChessboard* p) { return CountFiguresWithSafeMove<true>(p); }

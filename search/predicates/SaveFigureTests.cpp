#include "search/predicates/SaveFigureTests.h"

#include <algorithm>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/PositionProbes.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

// Black's legal moves, counted up to `cap`; out receives them. Evasions when asked and in check.
int CountLegalBlackMoves(TChessboard* p, bool evasions, int cap, TMove* out) {
  int count = 0;
  if (evasions && p->m_nBlackCheck != NoSquare) {
    TMove moves[MaxMoves];
    const int n = FilterLegalBlackMoves(p, moves, GenerateBlackEvasions(p, moves));
    for (int i = 0; i < n && count < cap; ++i) out[count++] = moves[i];
    return count;
  }
  for (int s = 0; s < 64 && count < cap; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TMove moves[PieceMoveCapacity];
    const int n = FilterLegalBlackMoves(p, moves, GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves));
    for (int i = 0; i < n && count < cap; ++i) out[count++] = moves[i];
  }
  return count;
}

// Two legal moves, both of black pawns, the king on the rim without a flight.
bool AreTwoPawnMovesOnly(TChessboard* p, const TMove* moves) {
  const uint8_t k = p->BlackKingSquare();
  return p->m_aBoard[moves[0].from] == BP && p->m_aBoard[moves[1].from] == BP && k < 64 && IsEdgeSquare(k) &&
         !HasBlackKingFlightSquare(p, FileOf(k), RankOf(k));
}

// White's legal moves of a child slot made one at a time: the visitor gets the child.
template <class Visit>
uint8_t FirstNonZeroAfterWhiteMoves(TChessboard* p, const TMove* moves, int n, Visit visit) {
  for (int i = 0; i < n; ++i) {
    TChessboard* child = solvers::ChildOf(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    if (const uint8_t r = visit(child)) return r;
  }
  return 0;
}

}  // namespace

uint8_t IsBlackAlmostMoveless(TChessboard* p) {
  TMove moves[3];
  const int n = CountLegalBlackMoves(p, true, 3, moves);
  if (n == 0) return p->m_nBlackCheck != NoSquare ? 1 : 0;
  if (n == 1) return 1;
  if (n == 2 && AreTwoPawnMovesOnly(p, moves)) return 2;
  return 0;
}

uint8_t IsBlackAlmostMovelessAfterWhiteAnswer(TChessboard* p) {
  if (!solvers::HasBoardStack(p) || p->m_shPliesLeft == 0) return 0;
  const TChessboard* parent = p->m_pParent;
  const uint8_t to = p->m_LastMove.to;
  if (parent && to < 64 && !p->m_LastMove.IsPass() && IsWhitePiece(parent->m_aBoard[to]) &&
      (KindOf(parent->m_aBoard[to]) & KindRook)) {
    if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != to) return 0;
    // Every legal capture of the capturer, a pawn queening; legality decides the pins.
    TMove all[MaxMoves], captures[MaxMoves];
    const int n = solvers::WhiteMovesOrEvasions(p, all);
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (all[i].to == to && (all[i].Promotion() == 0 || all[i].Promotion() == KindQueen)) captures[k++] = all[i];
    return FirstNonZeroAfterWhiteMoves(p, captures, k, [](TChessboard* c) { return IsBlackAlmostMoveless(c); });
  }
  if (p->m_nWhiteCheck != NoSquare) {
    TMove evasions[MaxMoves];
    const int n = GenerateWhiteEvasions(p, evasions);
    return FirstNonZeroAfterWhiteMoves(p, evasions, n, [](TChessboard* c) { return IsBlackAlmostMoveless(c); });
  }
  TChessboard* child = solvers::ChildOf(p);
  ForceWhitePass(child);
  child->m_nBlackCheck = p->m_nBlackCheck;
  TMove moves[3];
  const int n = CountLegalBlackMoves(child, false, 3, moves);
  if (n <= 1) return 1;
  if (n == 2 && AreTwoPawnMovesOnly(child, moves)) return 2;
  return 0;
}

bool IsMateStoredInTemporaryRegister(TChessboard* p) {
  if (p->m_shPliesAtRoot <= 9) return false;
  const TSolverWorkArea* area = p->m_pWorkArea;
  if (p->m_shPliesLeft < 3 && !(area && area->m_nQuickerMateNesting != 0 && area->m_shQuickerMateRun != 0))
    return false;
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  // An open en-passant capture or castling rights the board bytes do not show: no exact key.
  if (!reg || !IsBoardKeyExact(p)) return false;
  TOneColourPlayMark mark(p);
  if (!mark.IsKeyUsable()) return false;
  return reg->Find(p->m_shPliesLeft, p, p->m_nHeur, p->m_nHeurParams) == RegisterMate;
}

namespace {

// Black controls the square in front of a pawn: where White covers it, a black piece other
// than the king attacks it; elsewhere any black man.
bool IsSquareHeldByBlack(const TChessboard* p, int file, int rank) {
  if (IsBlackPiece(p->At(file, rank))) return true;
  if (IsSquareAttackedByWhite(p, file, rank)) return IsSquareAttackedByBlackPieces(p, file, rank);
  return IsSquareAttackedByBlack(p, file, rank);
}

// Black's heavy pieces (and bishops unless exempt) are all held as unblock guards, or absent.
bool AreBlackHeavyPiecesTied(TChessboard* p, bool bishopsExempt) {
  const uint8_t* n = p->m_aCounts;
  const bool guards = (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) != 0;
  const int queens = guards ? n[CntBlackQueens] - CountActiveUnblockGuardQueens(p) : n[CntBlackQueens];
  const int rooks = guards ? n[CntBlackRooks] - CountActiveUnblockGuardRooks(p) : n[CntBlackRooks];
  const int bishops = guards ? n[CntBlackBishops] - CountActiveUnblockGuardBishops(p) : n[CntBlackBishops];
  return queens <= 0 && rooks <= 0 && (bishopsExempt || bishops <= 0);
}

// A seventh-rank pawn queens at once onto a square Black cannot take back.
bool QueensSafelyNow(TChessboard* p, uint8_t pawn) {
  const int f = FileOf(pawn);
  const uint8_t bk = p->BlackKingSquare();
  for (int df : {0, -1, 1}) {
    const int tf = f + df;
    if (tf < 0 || tf > 7) continue;
    const PieceCode c = p->At(tf, 7);
    if (df == 0 ? (c != Empty || p->m_nWhiteCheck != NoSquare) : (!IsBlackPiece(c) || KindOf(c) == KindKing)) continue;
    bool safe;
    {
      TLiftedManScope lifted(p, pawn);
      safe = !IsSquareAttackedByBlack(p, tf, 7) ||
             (bk < 64 && KingDistance(bk, SquareOf(tf, 7)) == 1 && IsSquareCoveredByWhite(p, tf, 7));
    }
    if (safe) return true;
  }
  return false;
}

}  // namespace

int8_t EvaluateWhitePawnRace(TChessboard* p, bool deep) {
  if (p->m_aCounts[CntWhitePawns] == 0) return -1;
  if (!p->WhiteToMove()) {
    if (!solvers::HasBoardStack(p) || p->m_shPliesLeft == 0) return -1;
    TChessboard* child = solvers::ChildOf(p);
    if (p->m_nBlackCheck == NoSquare) {
      if (MakeBlackPass(child) == BlackMoveRefused) return -1;
      return EvaluateWhitePawnRace(child, deep);
    }
    TMove evasions[MaxMoves];
    const int n = GenerateBlackEvasions(p, evasions);
    for (int i = 0; i < n; ++i) {
      child = solvers::ChildOf(p);
      const uint8_t made = MakeBlackMove(child, &evasions[i]);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) return -1;
      return EvaluateWhitePawnRace(child, deep);
    }
    return 1;
  }
  int best = 255;
  for (int s = 32; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s), r = RankOf(s);
    if (r == 6 && QueensSafelyNow(p, static_cast<uint8_t>(s))) return 1;
    // A pawn on the 6th rank passes a bishop that cannot stop it (the weaker reading: always).
    bool clear = AreBlackHeavyPiecesTied(p, r == 5);
    for (int rr = r + 1; rr <= 7 && clear; ++rr) clear = !IsSquareHeldByBlack(p, f, rr);
    if (clear) {
      best = std::min(best, 7 - r);
      continue;
    }
    if (!deep || r == 6 || !solvers::HasBoardStack(p) || p->m_shPliesLeft < 2) continue;
    for (int df : {-1, 1}) {
      const int tf = f + df;
      if (tf < 0 || tf > 7) continue;
      const PieceCode c = p->At(tf, r + 1);
      if (!IsBlackPiece(c) || KindOf(c) == KindKing) continue;
      TChessboard* child = solvers::ChildOf(p);
      TMove m = MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(SquareOf(tf, r + 1)));
      if (!MakeWhiteMove(child, &m) || IsSquareAttackedByBlack(child, tf, r + 1)) continue;
      if (EvaluateWhitePawnRace(child, false) >= 0) {
        best = std::min(best, 7 - r);
        break;
      }
    }
  }
  return best == 255 ? -1 : static_cast<int8_t>(best);
}

int8_t EvaluatePawnRaceAfterKingCapture(TChessboard* p, uint8_t t) {
  const uint8_t* n = p->m_aCounts;
  const uint8_t wk = p->WhiteKingSquare();
  if (t >= 64 || wk >= 64 || !IsBlackPiece(p->m_aBoard[t]) || KindOf(p->m_aBoard[t]) == KindKing) return -1;
  const int figures = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
  const bool onT = KindOf(p->m_aBoard[t]) != KindPawn;
  if (!(figures == 0 || (figures == 1 && onT)) || KingDistance(wk, t) != 1) return -1;
  {
    TLiftedManScope lifted(p, wk);
    if (IsSquareAttackedByBlack(p, FileOf(t), RankOf(t))) return -1;
  }
  if (!solvers::HasBoardStack(p) || p->m_shPliesLeft == 0) return -1;
  TChessboard* child = solvers::ChildOf(p);
  TMove m = MakeMove(wk, t);
  if (!MakeWhiteMove(child, &m)) return -1;
  return EvaluateWhitePawnRace(child, true);
}

bool CanWhiteRecaptureIntoKnownWin(TChessboard* p) {
  if (p->m_shPliesLeft < 3 || !solvers::HasBoardStack(p)) return false;
  const uint8_t* n = p->m_aCounts;
  int men = 2;
  for (int i = 0; i < 10; ++i) men += n[i];
  const uint8_t to = p->m_LastMove.to;
  if (men > 7 || to >= 64) return false;
  TMove moves[32];
  const int count = ListWhiteMovesOntoSquareWithKnightPromotion(p, to, moves);
  for (int i = 0; i < count; ++i) {
    TChessboard* child = solvers::ChildOf(p);
    if (!MakeWhiteMove(child, &moves[i])) continue;
    TMove replies[MaxMoves];
    const int r = solvers::BlackRepliesOrEvasions(child, replies);
    bool all = true;
    int legal = 0;
    for (int j = 0; j < r && all; ++j) {
      TChessboard* g = solvers::ChildOf(child);
      const uint8_t made = MakeBlackMove(g, &replies[j]);
      if (made == BlackMoveRefused) continue;
      ++legal;
      all = made == BlackMoveMade && g->m_shPliesLeft >= 1 &&
            ProbeSmallDepthRegister(g, g->m_shPliesLeft, 0xFFFF) == SmallDepthMate;
    }
    // No legal reply: mate only when Black is in check.
    if (all && (legal > 0 || child->m_nBlackCheck != NoSquare)) return true;
  }
  return false;
}

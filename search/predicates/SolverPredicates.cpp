#include "search/predicates/SolverPredicates.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/solvers/SolverMoves.h"

bool CanWhiteTakeCheckingMover(TChessboard* p) {
  const uint8_t to = p->m_LastMove.to;
  if (p->m_nWhiteCheck == NoSquare || p->m_nWhiteCheck == DoubleCheck || p->m_nWhiteCheck != to || to >= 64)
    return false;
  const int f = FileOf(to), r = RankOf(to);
  const uint8_t wk = p->WhiteKingSquare();
  if (wk < 64 && KingDistance(wk, to) == 1 &&
      !IsSquareAttackedByBlackIgnoring(p, f, r, wk))
    return true;
  uint8_t attacker = 0;
  return FindUnpinnedWhitePieceAttacker(p, f, r, &attacker);
}

bool IsSquareOnWhitePinLine(const TChessboard* p, int square) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || square == bk) return false;
  const int df = FileOf(square) - FileOf(bk), dr = RankOf(square) - RankOf(bk);
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return false;
  const int sf = Sign(df), sr = Sign(dr);
  const bool diagonal = sf != 0 && sr != 0;
  int f = FileOf(bk) + sf, r = RankOf(bk) + sr;
  for (; SquareOf(f, r) != square; f += sf, r += sr)
    if (p->At(f, r) != Empty) return false;
  for (f += sf, r += sr; IsOnBoard(f, r); f += sf, r += sr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    return diagonal ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c);
  }
  return false;
}

bool MatesInOneOrTwo(TChessboard* k) {
  if (IsMateInOne(k)) return true;
  if (k->m_shPliesLeft <= 1) return false;
  if (k->m_shPliesLeft <= 3) return IsMateInTwo(k);
  if (!solvers::HasBoardStack(k)) return false;
  return IsMateInTwo(solvers::ClampedCopy(k, k->m_shPliesLeft, 3));
}

bool DoAllBlackRepliesLoseQuickly(TChessboard* p) {
  if (!solvers::HasBoardStack(p)) return false;
  TMove replies[MaxMoves];
  uint8_t n = solvers::BlackRepliesOrEvasions(p, replies);
  n = FilterLegalBlackMoves(p, replies, n);
  if (n == 0) return p->m_nBlackCheck != NoSquare;
  for (int i = 0; i < n; ++i) {
    TChessboard* k = solvers::ChildOf(p);
    if (MakeBlackMove(k, replies[i], 0) != BlackMoveMade) return false;
    if (!MatesInOneOrTwo(k)) return false;
  }
  return true;
}


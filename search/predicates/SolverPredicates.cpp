#include "search/predicates/SolverPredicates.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/solvers/SmallDepthSolvers.h"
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


void CollectBoardsAfterOnlyDefence(TChessboard* p, std::vector<std::array<uint8_t, 64>>* boards, uint8_t mateInOneOnly) {
  if (p->m_shPliesLeft <= 1 || !p->WhiteToMove() || !solvers::HasBoardStack(p)) return;
  TMove moves[MaxMoves];
  const uint8_t n = solvers::WhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = solvers::ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove replies[MaxMoves];
    const uint8_t k = solvers::BlackRepliesOrEvasions(c, replies);
    int defences = 0, lastLegal = -1;
    for (int j = 0; j < k && defences < 2; ++j) {
      TChessboard* g = solvers::ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      if (made != BlackMoveMade) {
        ++defences;
        continue;
      }
      const bool quick = mateInOneOnly || g->m_shPliesLeft <= 1 ? IsMateInOne(g) : MatesInOneOrTwo(g);
      if (!quick) {
        ++defences;
        lastLegal = j;
      }
    }
    if (defences != 1 || lastLegal < 0) continue;
    TChessboard* g = solvers::ChildOf(c);
    if (MakeBlackMove(g, replies[lastLegal], 0) != BlackMoveMade || !IsBoardKeyExact(g)) continue;
    std::array<uint8_t, 64> board;
    std::copy(g->m_aBoard, g->m_aBoard + 64, board.begin());
    boards->push_back(board);
  }
}

#include "search/predicates/UnblockGuardList.h"

#include <algorithm>
#include <cstdlib>

#include "board/HeuristicBits.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/SearchServices.h"
#include "search/predicates/UnblockGuards.h"

namespace {

int Material(const uint8_t* counts, int side) {
  return 9 * counts[CntWhiteQueens + side] + 5 * counts[CntWhiteRooks + side] +
         3 * (counts[CntWhiteBishops + side] + counts[CntWhiteKnights + side]) + counts[CntWhitePawns + side];
}

// The weak-White edge mode of the guard-subset test.
int GuardTestMode(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (2 * Material(c, 0) >= Material(c, 1)) return 0;
  if (!(p->m_nHeur & SH_KEEPKINGONTHEEDGE) || !p->m_pWorkArea || !p->m_pWorkArea->m_bKeepKingOnTheEdgeOption) return 0;
  if (c[CntWhiteQueens] || c[CntWhiteRooks]) return 0;
  return c[CntWhiteBishops] + c[CntWhiteKnights] <= 2 ? 4 : 0;
}

}  // namespace

uint8_t AddUnblockGuardSquareAndUpdateParams(TChessboard* p, uint8_t square) {
  const uint8_t index = AddUnblockGuardSquare(p, square);
  p->m_nHeurParams = ComputeHeurParams(p);
  return index;
}

int PruneUnblockGuards(TChessboard* p, int index, const void* context) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return 0;
  const int mode = GuardTestMode(p);
  if (wa->m_nUnblockGuardCount == 0) return 0;
  int removed = 0;
  for (int k = 0; k < std::min<int>(wa->m_nUnblockGuardCount, 8);) {
    if (index >= 0 && k != index) {
      ++k;
      continue;
    }
    if (!TestHeuristicWithGuardSubset(p, static_cast<uint8_t>(1u << k), mode, context)) {
      RemoveUnblockGuardSquare(p, k);
      if (wa->m_nUnblockGuardCount == 0) p->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
      ++removed;
      if (index >= 0) break;
      continue;
    }
    if (TryRemoveRookGuard(p, k)) {
      ++removed;
      continue;
    }
    ++k;
  }
  return removed;
}

void RemoveFarthestBlackKnightFromList(TChessboard* p, uint8_t* list, uint8_t* count) {
  const uint8_t b = p->BlackKingSquare();
  if (b >= 64) return;
  int best = -1, bestDistance = -1;
  for (int i = 0; i < *count; ++i) {
    const uint8_t s = list[i];
    if (s >= 64 || p->m_aBoard[s] != BN) continue;
    const int d = std::max(std::abs(FileOf(s) - FileOf(b)), std::abs(RankOf(s) - RankOf(b)));
    if (d > bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  if (best < 0) return;
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (wa && list == wa->m_aUnblockGuardSquares) {
    RemoveUnblockGuardSquare(p, best);
    if (count != &wa->m_nUnblockGuardCount && *count) --*count;
    return;
  }
  RemoveUnblockGuardSquare(p, best, count, list);
}

void ListSetBitIndices(uint8_t mask, TSquareSet* set) {
  ClearSquareSet(set);
  for (uint8_t bit = 0; bit < 8; ++bit)
    if (mask & (1u << bit)) AddSquareToSet(set, bit);
}

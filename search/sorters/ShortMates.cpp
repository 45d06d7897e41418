#include "search/sorters/ShortMates.h"

#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/sorters/BlackReplySorter.h"

namespace {

// A copy of p standing in its place with three plies (p itself when it has three or fewer).
TChessboard* CappedAtThree(TChessboard* p) {
  if (p->m_shPliesLeft <= 3) return p;
  TChessboard* copy = &p->m_pWorkArea->m_pBoardStack[p->m_shPliesLeft];
  *copy = *p;
  copy->m_shPliesLeft = 3;
  return copy;
}

bool MatesAfterReply(TChessboard* g) {
  if (g->m_shPliesLeft == 1) return IsMateInOne(g);
  return IsMateInTwo(CappedAtThree(g));
}

const TChessboard* RootOf(const TChessboard* p) {
  const TChessboard* at = p;
  while (at->m_pParent) at = at->m_pParent;
  return at;
}

}  // namespace

bool IsMateWithinFivePlies(TChessboard* p) {
  const uint16_t plies = p->m_shPliesLeft;
  if (plies == 0) return false;
  if (plies < 5) {
    if (plies == 1) return IsMateInOne(p);
    if (plies == 4) return IsMateInTwo(CappedAtThree(p));
    return IsMateInTwo(p);
  }
  if (RootOf(p)->m_shPliesLeft > 9) {
    const uint8_t known = ProbeSmallDepthRegister(p, 5, 5);
    if (known == SmallDepthMate) return true;
    if (known == SmallDepthNoMate) return false;
  }
  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteMovesOrEvasions(p, moves);
  bool uncertain = false;
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, moves[i])) continue;
    TMove replies[MaxMoves];
    const uint8_t k = GenerateBlackReplies(child, replies);
    uint8_t settled = 0;
    const int32_t left = SortBlackDefencesReduced(child, k, replies, &settled);
    if (left < 0) {
      uncertain = true;
      continue;
    }
    bool legal = false, fails = false;
    for (int j = 0; j < left && !fails; ++j) {
      TChessboard* g = CopyToChildSlot(child);
      const uint8_t made = replies[j].IsPass() ? MakeBlackPass(g) : MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) {
        fails = true;
        break;
      }
      legal = true;
      if (!MatesAfterReply(g)) fails = true;
    }
    if (fails) continue;
    if (settled || legal || child->m_nBlackCheck != NoSquare) {
      StoreSmallDepthResult(p, 5, true);
      return true;
    }
  }
  if (!uncertain) StoreSmallDepthResult(p, 5, false);
  return false;
}

bool DoBlackMovesOntoSquareAllowMate(TChessboard* p, uint8_t square) {
  if (p->m_shPliesLeft == 0) return false;
  TMove replies[MaxMoves];
  uint8_t count = GenerateBlackReplies(p, replies);
  uint8_t kept = 0;
  for (int i = 0; i < count; ++i)
    if (replies[i].to == square && !replies[i].IsPass()) replies[kept++] = replies[i];
  kept = FilterLegalBlackMoves(p, replies, kept);
  for (int i = 0; i < kept; ++i) {
    TChessboard* g = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(g, replies[i], 0);
    if (made == BlackMoveNoMate) return false;
    if (made == BlackMoveRefused) continue;
    if (g->m_shPliesLeft == 0) return false;
    if (IsMateInOne(g)) continue;
    if (g->m_shPliesLeft > 1 && IsMateInTwo(CappedAtThree(g))) continue;
    if (IsMateWithinFivePlies(g)) continue;
    return false;
  }
  return true;
}

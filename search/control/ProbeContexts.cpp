#include "search/control/ProbeContexts.h"

#include <new>
#include <stdexcept>

#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"
#include "search/Unwind.h"
#include "search/solvers/SmallDepthSolvers.h"

namespace {

bool InStack(const TChessboard* stack, const TChessboard* p) {
  return stack && p >= stack && p < stack + BoardStackSize;
}

// The copy in w's stack of the parent x had in the source stack.
TChessboard* RelinkedParent(const TSolverWorkArea* s, TSolverWorkArea* w, TChessboard* root, TChessboard* x,
                            TChessboard* parent) {
  if (!parent->m_pParent) {
    // The top of the chain: the new root, unless the slot above holds a root copy one ply
    // above x and the new root lies further up.
    const int above = x->m_shPliesLeft + 2;
    if (above < BoardStackSize && root->m_shPliesLeft > x->m_shPliesLeft + 1) {
      TChessboard* slot = &w->m_pBoardStack[above];
      if (!slot->m_pParent && slot->m_shPliesLeft == x->m_shPliesLeft + 1 && slot->m_shPliesLeft == slot->m_shPliesAtRoot)
        return slot;
    }
    return root;
  }
  const long index = InStack(s->m_pBoardStack, parent) ? parent - s->m_pBoardStack : parent->m_shPliesLeft + 1;
  return index >= 0 && index < BoardStackSize ? &w->m_pBoardStack[index] : root;
}

}  // namespace

TClonedSearchContext CloneSearchContext(TChessboard* position) {
  TSolverWorkArea* s = position->m_pWorkArea;
  if (!s || position->m_shPliesLeft + 1 >= BoardStackSize) return {};
  TChessboard* root = nullptr;
  TSolverWorkArea* w = nullptr;
  try {
    root = new TChessboard{};
    w = s->Clone(root);
  } catch (const std::bad_alloc&) {
  } catch (const std::runtime_error&) {
  }
  if (!w) {
    g_nAllocationFailures.fetch_add(1);
    delete root;
    return {};
  }
  if (s->m_pStartPosition) *root = *s->m_pStartPosition;
  root->m_pParent = nullptr;
  root->m_pWorkArea = w;
  w->m_pParentState = s;
  w->m_pParentBoardStack = s->m_pBoardStack;

  TChessboard* q = &w->m_pBoardStack[position->m_shPliesLeft + 1];
  TChessboard* top = q;
  for (TChessboard* x = q; x; x = x->m_pParent) {
    x->m_pWorkArea = w;
    top = x;
    if (x == root || !x->m_pParent) break;
    x->m_pParent = RelinkedParent(s, w, root, x, x->m_pParent);
  }
  w->m_pRootPosition = top;
  for (int ply = position->m_shPliesLeft + 1; ply < BoardStackSize; ++ply) {
    s->m_aPlyMoveCount[ply] = 0;
    s->m_apPlyMoveList[ply] = nullptr;
  }
  return {root, q};
}

void ReleaseClonedSearchContext(TClonedSearchContext* context) {
  if (context->m_pRoot) delete context->m_pRoot->m_pWorkArea;
  delete context->m_pRoot;
  *context = {};
}

uint8_t RunForcedMateTask(TChessboard* position, uint8_t* out, std::atomic<uint64_t>* sum, std::atomic<uint64_t>* done) {
  uint8_t result = 0;
  try {
    result = SearchForcedMate(position);
  } catch (const TUnwindToPly&) {
    result = 0;
  }
  *out = result;
  sum->fetch_add(result);
  done->fetch_add(1);
  return result;
}

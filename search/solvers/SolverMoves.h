// Move lists and copy-make slots shared by the small solvers and probes.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "problems/WorkArea.h"

namespace solvers {

// White's moves: the evasions in check, else the moves of every white piece in square order.
uint8_t WhiteMovesOrEvasions(const TChessboard* position, TMove* out);
// Black's replies: the evasions in check, else the moves of every black piece in square order
// followed, in one-colour play, by the pass.
uint8_t BlackRepliesOrEvasions(const TChessboard* position, TMove* out);

// The board stack exists and has a slot for the position's children.
inline bool HasBoardStack(const TChessboard* p) {
  return p->m_pWorkArea && p->m_pWorkArea->m_pBoardStack && p->m_shPliesLeft < BoardStackSize;
}
// A copy of parent in the board-stack slot of its remaining plies, with parent as parent.
inline TChessboard* ChildOf(TChessboard* parent) {
  TChessboard* slot = &parent->m_pWorkArea->m_pBoardStack[parent->m_shPliesLeft];
  *slot = *parent;
  slot->m_pParent = parent;
  return slot;
}
// A copy of p in slot `slot`, clamped to `plies` plies, with p's parent as parent: a search
// of fewer plies run in place of p.
inline TChessboard* ClampedCopy(TChessboard* p, uint16_t slot, uint16_t plies) {
  TChessboard* copy = &p->m_pWorkArea->m_pBoardStack[slot];
  TChessboard* parent = p->m_pParent;
  *copy = *p;
  copy->m_shPliesLeft = plies;
  copy->m_pParent = parent;
  return copy;
}

// The move record of one ply in the work area, put back when the node leaves: the list it
// points to lives on the node's frame.
class TPlyRecordGuard {
 public:
  TPlyRecordGuard(TSolverWorkArea* wa, uint16_t ply)
      : m_pArea(wa), m_nPly(ply), m_pList(wa->m_apPlyMoveList[ply]), m_nCount(wa->m_aPlyMoveCount[ply]),
        m_nA(wa->m_aPlyMoveIndexA[ply]), m_nB(wa->m_aPlyMoveIndexB[ply]) {}
  ~TPlyRecordGuard() {
    m_pArea->m_apPlyMoveList[m_nPly] = m_pList;
    m_pArea->m_aPlyMoveCount[m_nPly] = m_nCount;
    m_pArea->m_aPlyMoveIndexA[m_nPly] = m_nA;
    m_pArea->m_aPlyMoveIndexB[m_nPly] = m_nB;
  }
  TPlyRecordGuard(const TPlyRecordGuard&) = delete;
  TPlyRecordGuard& operator=(const TPlyRecordGuard&) = delete;

 private:
  TSolverWorkArea* m_pArea;
  uint16_t m_nPly;
  TMove* m_pList;
  uint8_t m_nCount, m_nA, m_nB;
};

}  // namespace solvers

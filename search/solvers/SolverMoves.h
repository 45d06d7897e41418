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

}  // namespace solvers

// Make-move routines of the searches over precalculated data: copy-make like the search's own
// routines, keeping full legality, counters, king squares, tracked white squares, check squares,
// castling against the line's history, en passant, promotion and the capture record, and the
// quick tests whether White can still mate; without any heuristics bookkeeping.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The child (a copy of a White-to-move parent in its child slot, m_pParent set) after the
// white move; false when the move is illegal or leaves White unable to mate. Writes the
// en-passant mark into the move's score byte.
bool ApplyWhiteMoveInPlace(TChessboard* child, TMove* move);
// The same for Black (from = to is a pass): 0 illegal, 255 White can no longer mate, 1 made.
uint8_t ApplyBlackMoveInPlace(TChessboard* child, TMove* move);

// Copy-make: one white or black move applied to a child copy of a position in the board
// stack, with the verdict whether the search may use the result.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Verdicts of MakeBlackMove.
constexpr uint8_t BlackMoveRefused = 0;
constexpr uint8_t BlackMoveMade = 1;
constexpr uint8_t BlackMoveNoMate = 255;  // made, and White can no longer force mate

// child is a copy of a White-to-move parent in the parent's child slot with m_pParent set.
// Byte 3 of move receives the en-passant mark. False: illegal or not allowed by the
// active restrictions (the child is then half updated and must be discarded).
bool MakeWhiteMove(TChessboard* child, TMove* move);
inline bool MakeWhiteMove(TChessboard* child, const TMove& move) {
  TMove copy = move;
  return MakeWhiteMove(child, &copy);
}
// White passes; false when the white king is in check.
bool MakeWhitePass(TChessboard* child);
bool ForceWhitePass(TChessboard* child);
// Counters and tracked squares of a white promotion.
void PromoteWhitePawnCounts(TChessboard* position, const TMove& move);

// The same for Black: BlackMoveRefused, BlackMoveMade or BlackMoveNoMate. trusted skips
// the legality tests of moves whose legality the caller established.
uint8_t MakeBlackMove(TChessboard* child, TMove* move, uint8_t trusted = 0);
inline uint8_t MakeBlackMove(TChessboard* child, const TMove& move, uint8_t trusted = 0) {
  TMove copy = move;
  return MakeBlackMove(child, &copy, trusted);
}
uint8_t MakeBlackPass(TChessboard* child);
void PromoteBlackPawnCounts(TChessboard* position, const TMove& move);

// The child slot of position (the board-stack slot of its remaining plies) filled with a
// copy of it, parent link set.
TChessboard* CopyToChildSlot(const TChessboard* position);

// Refreshes the global-register probe flag (m_shFlags 0x0800) of a position after a move.
void RefreshGlobalRegisterProbeFlag(TChessboard* position, bool afterBlackMove, bool captured, bool promotion);

// MakeWhiteMove without the per-line bookkeeping of the search (position flags other than
// the bare black king and the queen promotion, heuristics, register probe flag, knights-only
// rule): the rules, the restrictions of the search and the check squares.
bool MakeWhiteMoveRulesOnly(TChessboard* child, TMove* move);

// The board view's make-move family: the same bookkeeping as MakeWhiteMove and
// MakeBlackMove, but never pruning: 1 the move was made on child, 0 it is not allowed.
// MakeLastWhiteMovePlain serves the last ply of a line (no heuristic or register
// bookkeeping, no per-ply word); MakeVariantWhiteMove replays a stored variant (as the
// last-ply member plus the promoted-piece count and the wrong-bishop flag).
// MakeBlackMovePlain clears the per-ply word only for a pass; MakeVariantBlackMove
// leaves the wrong-bishop and register-probe flags alone.
uint8_t MakeWhiteMovePlain(TChessboard& child, TMove& move);
uint8_t MakeLastWhiteMovePlain(TChessboard& child, TMove& move);
uint8_t MakeVariantWhiteMove(TChessboard& child, TMove& move);
uint8_t MakeBlackMovePlain(TChessboard& child, TMove& move);
uint8_t MakeVariantBlackMove(TChessboard& child, TMove& move);

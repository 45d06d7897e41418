// Tests over White's moves for the search nodes and the solver: a few safe white moves, the mate
// threat behind a black pass, a forcing white move onto a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The sorting tests keep a list of every safe white move (sorting::ListSafeWhiteMoves); the node
// tests only ask whether there are none, one or more, so their list stops at two.
namespace nodetests {
// White to move: up to two white moves whose moved man, or the man giving check, Black cannot
// take at once (in check: the evasions that check the black king themselves or by discovery).
// The count, 0 to 2.
uint8_t ListSafeWhiteMoves(TChessboard* position, TMove* out);
}  // namespace nodetests

// White to move: every legal white move (evasions in check) either leaves the black king a
// flight and a king move out of mate in one, or loses the moved man (pawns included).
bool DoesEveryWhiteMoveFreeKingOrLoseMan(TChessboard* position);
// White to move: the first legal white move after which every black reply allows a short mate
// (mate in one or two, the two-move search capped at three plies, else the few-moves search),
// a reply taking back Black's previous move being ignored, and one returning to the square that
// move came from ignored when no black figure move escapes the quick mate. 1 with the move in
// out[0], else 0.
uint8_t FindWhiteMoveForcingShortMate(TChessboard* position, TMove* out);
// Black to move and not in check: after a black pass White mates in one (false in check).
bool ThreatensMateAfterBlackPass(TChessboard* position);
// White to move with more than one ply left: a legal white move onto square whose man Black
// cannot take at once, which threatens mate in one when it gives no check, and after which
// every black reply is mated.
bool HasForcingWhiteMoveToSquare(TChessboard* position, uint8_t square);

// Who can take on a square: the sole attacker of its side, two white pawns at once, and the
// black moves that land between two squares. Read-only.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The man on man (either colour) can take on target (a king one step onto a square the other
// side does not attack with the king lifted; pawns diagonally forward; pieces along clear
// lines or by a jump), its pin allows it, and no other unpinned man of its side attacks target.
bool IsSoleAttackerOfSquare(const TChessboard* position, uint8_t target, uint8_t man);
// White pawns stand on both squares diagonally below (file, rank), neither held off the capture
// by a pin; false on the a and h files and on the first rank.
bool CanBothWhitePawnsCaptureOn(const TChessboard* position, int file, int rank);
// The black moves landing strictly between a and b (one line): not in check the blocker pairs of
// each square between, from a towards b; in check the evasions onto those squares that respect
// pins (a king move only onto a square White does not cover with the king lifted).
uint8_t CountBlackInterpositions(TChessboard* position, uint8_t a, uint8_t b);
// The white pawn on pawn (seventh rank) would promote on q = pawn + 8: the black move drops the
// last guard of q (the man guards q now with the pawn lifted, no other black piece or an
// uncovered black king guards it, and from the destination the man no longer does; a knight
// always drops it, a pawn never). 0 when q is the destination, the origin or occupied, or the
// king moves.
uint8_t DoesBlackMoveDropPromotionGuard(TChessboard* position, const TMove& move, uint8_t pawn);

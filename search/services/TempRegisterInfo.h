// What the registers already know about a position shown on the board, without a search.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// White to move: the white move with the shortest mate the registers know against every
// black reply (a mate at once counts 1 ply; of several the last one generated, of equal
// longer mates the first). Plies -1 and no move when none is known, when the root has
// fewer than 10 plies, when fewer than 3 plies remain (unless a quicker-mate run has
// shortened the depth), or when the board alone cannot tell en passant or castling.
int16_t FindShortestKnownMateMove(TChessboard* position, TMove* move);

// The status text of the temporary register's knowledge of position (White to move):
// "Temp.reg.: #n (or less) in the current position", its no-mate text, else fallback.
std::string TemporaryRegisterInfoText(TChessboard* position, const std::string& fallback);

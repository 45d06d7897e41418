// White-move steps of the sea-snake node test (White to move; the position is unchanged).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White's moves after which every black reply is answered by a quick mate (a reply taking back
// Black's last move only fails a move when it repeats a position of the line); the number
// written to out (room for MaxMoves).
uint8_t ListWhiteMovesForcingQuickMate(TChessboard* position, TMove* out);
// The same with the quicker-mate search of the problem's depth setting as the leaf test.
uint8_t ListWhiteMovesForcingMateBySetting(TChessboard* position, TMove* out);
// White forces mate, or the return of the displaced black piece on `tracked` to `home`.
bool ForceMateOrPieceReturn(TChessboard* position, uint8_t tracked, uint8_t home);
// Appends, after the first count entries, the quiet moves of the white figure on square that
// Black cannot take and after which a black pass allows a quick mate; the new count.
uint8_t AppendSafeQuietThreatsOfFigure(TChessboard* position, uint8_t square, uint8_t count, TMove* list);

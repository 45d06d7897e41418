// Black king flights and the mobility of single black units, without pins or checks.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black king (lifted for the test) has more than n neighbours that hold no black unit
// and that White does not attack.
bool HasMoreBlackKingFlightsThan(TChessboard* position, uint8_t n);
// The black unit on (file, rank) has a destination square that its own units do not block:
// king flights, pawn steps, captures and open en passant, a free neighbour along a slider's
// lines, a knight jump not held by Black. Pins and checks are not considered.
bool CanBlackUnitMove(TChessboard* position, int file, int rank);
// The queen case: one of the eight neighbours is on the board and holds no black unit.
bool CanBlackQueenMove(const TChessboard* position, int file, int rank);

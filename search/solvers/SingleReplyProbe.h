// The single-reply mate probe: White mates along a line of checks, each leaving Black a single
// defence, the line ending when Black has none. True is a proof; false only says that no such
// line was found within the depth limit.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The reply test gives up when the black king has more than one flight square.
bool ProbeSingleReplyMateFewFlights(TChessboard* position, uint16_t depth);
// No flight-square limit.
bool ProbeSingleReplyMate(TChessboard* position, uint16_t depth);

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
// The deeper levels: a mate in one, or a legal white move that Black cannot punish at once and
// that leaves a single escaping reply, followed within the bound (less two per level), a line
// that repeats an earlier position not followed. The forcing line judges the reply with the
// few-flights test, the single-reply line with the reply avoiding mate in one.
bool IsMateByForcingLine(TChessboard* position, uint16_t bound);
bool IsMateBySingleReplyLine(TChessboard* position, uint16_t bound);

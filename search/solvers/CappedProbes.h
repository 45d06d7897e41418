// Capped mate probes of the position solver's rules: the shallow solver that fits the
// remaining plies, run on the position itself or on a copy capped at the probe's reach.
// 1 mate, 0 no mate found (nothing proven either way beyond the solver's own filing).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

int8_t ProbeMateNinePlies(TChessboard* position);
int8_t ProbeMateFivePlies(TChessboard* position);
int8_t ProbeMateFivePliesExtended(TChessboard* position);
int8_t ProbeMateThreePlies(TChessboard* position);
int8_t ProbeMateThreePliesForcedReply(TChessboard* position);
// The same shape with the plain (not extended) forced-reply solver.
int8_t ProbeMateThreePliesForcedReplyPlain(TChessboard* position);

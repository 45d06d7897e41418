// The search of the queen-check heuristic test: a complete forced-mate search at the full
// remaining depth in which a black queen move that continues a series of queen checks may be
// passed over. A mate found with a passed-over reply is a heuristic answer: it is returned but
// never stored in the register.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move (odd plies) or Black to move (even plies): White forces mate within the
// remaining plies under the queen-check rule.
bool FindMateForQueenCheckTest(TChessboard* position);
// The same with each white move of the top node searched by a thread of its own (at most one
// per physical core at a time); the same answer as FindMateForQueenCheckTest.
bool FindMateForQueenCheckTestThreaded(TChessboard* position);

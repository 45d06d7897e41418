// Whether the black king walked into a mating net, for the heuristic fallback.
#pragma once
#include "board/Chessboard.h"

// After a white move: the black king's last step led it into a mating net (see the rules in code).
bool DidBlackKingStepIntoTrap(TChessboard* position);

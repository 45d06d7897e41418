// Tests of the guard figures of SH_DONTLETFIGUREUNBLOCK: whether the guards are walled in after a
// black reply, whether a guard attacks a square or could leave, the side exits of a guard that
// arrives on a square, and whether a black figure that just moved keeps a safe line.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// After a black reply next to a guard along its line: every guard still stands on its listed
// square (the position's guard entries are brought up to date) and has no free neighbour.
bool AreUnblockGuardsWalledIn(TChessboard* position);
// A present guard other than on the square attacks it and is not pinned off that attack.
bool IsSquareAttackedByFreeGuardFigure(const TChessboard* position, uint8_t square);
// Guard a could leave toward the last move's from-square or toward guard b's listed square.
bool CanUnblockGuardFigureLeave(TChessboard* position, uint8_t a, uint8_t b);
// A guard of the piece code arriving on s by (fileStep, rankStep) finds a free square aside
// (for a queen: a neighbour more than one king step from the listed square L).
bool HasGuardFigureSideExit(const TChessboard* position, uint8_t listed, uint8_t s, PieceCode code, int fileStep,
                            int rankStep);
// The black bishop, rook or queen that just moved is hemmed in, not en prise, and sees along a
// line a white man worth as much or a square White cannot safely hold.
bool DoesMovedBlackFigureKeepSafeLine(const TChessboard* position, const TMove& move);

// How free White's own men are: figures boxed in by their own men and Black's squares, and the
// white men a mating move relies on.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The white figure on square has no exit through its own men (see the blocked tests); a knight
// also when every jump square is blocked or lost to Black.
bool IsWhiteFigureBoxedIn(TChessboard* position, uint8_t square);
// White knights, bishops, rooks and queens that are boxed in.
uint8_t CountBoxedInWhiteFigures(TChessboard* position);
// A direct, unpinned white attacker of (file, rank) other than king and pawns is walled in by
// its own men.
bool IsSquareAttackedByBoxedWhiteFigure(TChessboard* position, int file, int rank);
// Before White's mating move: adds to set the single guards of the squares next to the black
// king (two passes), and the white men pinning black attackers of the move's destination after
// it. 1 when every such square ended with a single guard, else 0.
uint8_t CollectMateGuardFigures(TChessboard* position, TSquareSet* set, const TMove& move);
// 0 when the white man on (file, rank) is frozen in front of a black pawn (the pawn's square
// under a free guard figure of the unblock-guard heuristic, or defended by a black piece held in
// place); otherwise the king's flight test for the king (whatever stands in front of it), the
// safe-move test for another man.
uint8_t IsWhiteManMobile(TChessboard* position, int file, int rank);

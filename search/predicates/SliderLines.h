// Geometric tests on the lines of sliders and small counts of pawn mobility. CountMobileWhitePawns
// is declared with the node heuristics (search/heuristics/NodeHeuristics.h).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The squares of White's line movers (queen first, then rooks) and diagonal movers (queen first,
// then bishops): from the tracked squares when valid, else by a board scan.
void ListWhiteSliderSquares(const TChessboard* position, uint8_t* lineMovers, uint8_t* diagonalMovers);
// A white bishop (not a queen) first on a diagonal ray from the square, free to move onto it.
bool IsAttackedByFreeWhiteBishop(const TChessboard* position, int file, int rank);
// The move's destination cuts the lines of two black sliders that are not one line.
bool DoesMoveCrossTwoBlackLines(const TChessboard* position, const TMove& move);
// square sees the move's destination along a free line, and behind square a black slider of that
// line comes first.
bool IsSquareOnBlackLineToMoveTarget(const TChessboard* position, const TMove& move, uint8_t square);
// From first (on the black king's file or rank) along that rank or file to a square on a diagonal
// through the black king, and from there along a free diagonal to second.
bool HasDiagonalThenLineRoute(const TChessboard* position, uint8_t first, uint8_t second);
// A black pawn defended by a black piece other than a pawn that can still move (the square below
// it empty or the black king's, or a white man diagonally below it).
bool HasMobilePieceDefendedBlackPawn(const TChessboard* position);

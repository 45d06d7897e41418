// Pawn races and promotion tests, counted in the plies left of the task.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The piece on square (normally black) can catch a white pawn on the 6th or 7th rank on
// its next step or capture.
bool CanPieceCatchWhitePawnAdvance(TChessboard* position, uint8_t square);
// The white pawn nearest to promotion with the fewest obstacles; 255 without white pawns.
uint8_t FindMostPromisingWhitePawn(TChessboard* position);
// Some white pawn runs to promotion within the remaining white moves.
bool CanWhitePawnPromoteInTime(TChessboard* position);
// Black pawns on the 2nd rank with a move to the 1st (pins and checks not considered).
uint8_t CountBlackPawnsAbleToPromote(const TChessboard* position);
// The white pawn on square cannot be stopped.
bool IsWhitePawnUnstoppable(TChessboard* position, uint8_t square);
// The same race with one free black figure allowed for the quick verdict of its opening steps.
bool IsWhitePawnUnstoppableAgainstOneFigure(TChessboard* position, uint8_t square);
// Black can still fight for the file's squares above rank: a black man two or more squares
// above it, or a black attacker of such a square (the king only where White does not attack
// the square) that is neither on exclude nor among the heuristics' ignored black figures.
bool CanBlackContestFileAbove(const TChessboard* position, int file, int rank, uint8_t exclude);

// Comparing the board with a kept one: the stored queen-and-rook pattern, and the march toward
// a target position (which men stand off it, whether a board matches it apart from pawn
// details, and whether White can force such a board within a few plies).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Counts the white knights, bishops, rooks and queens that the target has more of than the
// position; when none is missing, adds to out the squares of white men off the target (pawns
// that a black pawn could come down to take excused) and returns 0.
uint8_t ListWhiteUnitsOffTarget(const TChessboard* position, const TChessboard* target, const TSquareSet* inSet,
                                TSquareSet* out);
// The black counterpart; each black pawn off the target uses up an entry of the in-set that it
// can reach.
uint8_t ListBlackUnitsOffTarget(const TChessboard* position, const TChessboard* target, const TSquareSet* inSet,
                                TSquareSet* out);
// The position's board equals the target's apart from tolerated pawn differences.
bool MatchesTargetBoard(const TChessboard* position, const PieceCode target[64], const TSquareSet* inSet);
// White to move: scores the moves (127 illegal, -128 reaching the target, 10 onto a square only
// Black holds, 5 less for a check) and sorts them ascending.
void SortMovesTowardTargetBoard(TChessboard* position, TMove* moves, uint8_t count, const PieceCode target[64],
                                const TSquareSet* inSet);
// White forces a board matching the target within plies plies (or mates on the way).
bool CanForceTargetBoard(TChessboard* position, uint16_t plies, const PieceCode target[64], const TSquareSet* inSet,
                         uint8_t castlingMoves, uint8_t quickerMate);

// Tests about one white pawn on (file, rank) and the black king near it: can the king step in
// front of it, and has the pawn a move that restricts the king.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: a square diagonally in front of the pawn toward the black king holds no black
// man and White does not cover it with the pawn lifted; the king within two files and two ranks
// above the pawn.
bool IsPawnFrontOpenToBlackKing(TChessboard* position, int file, int rank);
// After the pawn's move: the black king can contest a front square of the pawn (guarded by the
// white king at most, or taken back by a black pawn), or stands beside the pawn's front rank.
bool CanBlackKingContestPawnFront(TChessboard* position, int file, int rank);
// The same without the closing rule: only a front square the king can really contest counts.
bool CanBlackKingReachPawnFront(TChessboard* position, int file, int rank);
// The move played in place, CanBlackKingReachPawnFront for the pawn on square; restored.
bool CanBlackKingReachPawnFrontAfterMove(TChessboard* position, uint8_t square, const TMove& move);
// White to move: a step or capture of the pawn (or its double step) leaves the black king at
// most one flight, Black unable to take the pawn, and the king able to reach the pawn's front.
bool HasWhitePawnRestrictingMove(TChessboard* position, int file, int rank);
// The double step alone (the check rule first when White is in check).
bool HasWhitePawnRestrictingDoubleStep(TChessboard* position, int file, int rank);

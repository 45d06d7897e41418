// Quick queen searches of the white-move sorter and the reply scoring and refutation rules
// they share. A true answer is a forced win (mate or the black rook) within the depth over the
// moves searched; false proves nothing.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: plays every reply of the list on the child slot and scores it in its fourth
// byte (127 illegal, -128 White mated, else -12..+1: captured value, promotions, a figure that
// a white pawn or a discovering capture takes); sorts ascending. 255 when a reply leaves White
// no mate or the refutation rules hold after it (the list then stays partly scored), else the
// number of legal replies, which lead the list.
uint8_t ScoreAndSortBlackReplies(TChessboard* position, uint8_t count, TMove* moves);
// After a black reply (White to move): the quick searches count the reply as a defence.
bool IsQueenHuntReplyRefutation(TChessboard* child);
// The legal moves of the list that give check or take a black rook, kept in order.
uint8_t FilterForcingWhiteMoves(TChessboard* position, TMove* moves, uint8_t count);

// White to move, depth in White's moves (at least 1): White, keeping its queen, forces mate or
// the win of Black's last rook. From depth 4 on White's moves are cut to forcing ones; only
// checks and mate threats are searched on. A stop or pause request aimed at this worker (or at
// every worker) answers false at once.
bool CanQueenWinRookOrMate(TChessboard* position, uint16_t depth);
// The same, writing the winning first move to the work area's m_QuickWinMove (not at depth 1).
bool CanQueenWinRookOrMateAtRoot(TChessboard* position, uint16_t depth);
// Black to move: every legal reply leaves White the win within depth - 1 further moves.
bool CanQueenWinRookOrMateAfterEveryReply(TChessboard* position, uint16_t depth);

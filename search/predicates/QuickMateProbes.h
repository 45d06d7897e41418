// Short mate probes after one move: a checking move that mates at once or forces mate next
// move, a white move after which every black reply is mated quickly, the king's step into
// opposition, and Black mated after every reply.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

// The move (flags 0 unless given) checks, and Black cannot escape; or, with more than one ply
// left, the check is double or its checker cannot be taken and every black reply allows a mate in one.
bool DoesCheckingMoveForceMate(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool DoesCheckingMoveForceMate(TChessboard* position, uint8_t from, uint8_t to);
bool DoesCheckingMoveForceMate(TChessboard* position, uint8_t from, uint8_t to, uint8_t flags);
// The king's castling form: the move from e1 to the square (the two bytes are not used).
bool DoesCheckingMoveForceMateByCastling(TChessboard* position, uint8_t, uint8_t, uint8_t to);
// After the move every legal black reply is met by a quick mate (up to seven plies), or the move mates.
bool DoesWhiteMoveForceQuickMate(TChessboard* position, const TMove& move);
// Kings at most three steps apart, and a white king step into direct opposition forces a quick mate.
bool CanWhiteKingTakeOppositionWithQuickMate(TChessboard* position);
// Black to move: mated now, or mated (quickly) after every legal reply.
bool IsBlackMatedQuicklyAfterEveryReply(TChessboard* position);
// Black's replies: the evasions in check, else every man's pseudo-legal moves and, in one-colour
// play, the black king's pass.
uint8_t ListBlackFullReplies(const TChessboard* position, TMove* out);

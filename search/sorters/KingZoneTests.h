// Tests on the black king's surroundings and on lines, for the white-move sorter.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

uint8_t SumWhiteAttacksAroundBlackKing(const TChessboard* position);
// Edge squares counted only when attacked at least twice.
uint8_t SumWhiteAttacksAroundBlackKingInner(const TChessboard* position);
// Over the 5 x 5 box around the black king.
uint8_t SumBlackDefendersNearBlackKing(const TChessboard* position);
uint8_t SumWhitePieceAttacksNearBlackKing(const TChessboard* position);
uint8_t HasBlackKingRoomyStepTowards(TChessboard* position, uint8_t square);
uint8_t FindBlackKingStepTowards(TChessboard* position, uint8_t square);
uint8_t CountBlackPawnsNearSquare(const PieceCode* board, uint8_t square);
// The edge the black king is pressed against: 0 first rank, 1 a-file (b-file), 2 eighth
// rank, 3 h-file (g-file); 255 corners, b2/g2/b7/g7 and the centre.
uint8_t GetBlackKingEdge(const TChessboard* position);
// 1 when square lies more than limit files or ranks along that edge from the king, 0 if not,
// 255 without an edge.
uint8_t IsSquareAwayAlongBlackKingEdge(const TChessboard* position, uint8_t square, int limit);
uint8_t IsAreaCoveredByWhite(TChessboard* position, int firstFile, int lastFile, int lastRank, uint8_t lifted);
uint8_t DoesQueenCutOffBlackKing(const TChessboard* position, uint8_t square);
uint8_t HasBishopFreeDiagonalStep(const TChessboard* position, uint8_t square);
uint8_t DoesPiecePinBlackPiece(const TChessboard* position, uint8_t square);
// After White's check: every king move that keeps the king as far from the edge is answered
// by a short mate and Black has no other answer.
uint8_t DoesCheckDriveKingToEdge(TChessboard* position);

// Pawn tests of the white-move sorter.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

uint8_t AreAllBlackRepliesAnswered(TChessboard* position);
uint8_t ListSafeHeavyPieceMovesBetween(TChessboard* position, int file, TMove* out);
// 1 when a white pawn is unstoppable (0 without white pawns). With flag: the flag is set to 1,
// and an unstoppable pawn the black king can no longer reach sets it to 0 and answers at once;
// pawns it can still reach only make the answer 1.
uint8_t HasUnstoppableWhitePawn(TChessboard* position, uint8_t* flag = nullptr);
// The king's pawn pattern: the first black pawn (a2..h7) stands next to the black king, the
// white king is more than four steps away, the next pawn is not beside it on its right.
bool HasBlackKingPawnPattern(const TChessboard* position, int* pawn);
uint8_t IsBlackKingCheckedBesidePawn(TChessboard* position);
uint8_t IsCheckUnanswerableBesidePawn(TChessboard* position, uint8_t pawn);
uint8_t IsBlackPawnFacedByQueenOnFile(const TChessboard* position);
uint8_t IsPawnPatternSafeFromWhiteKing(TChessboard* position);
uint8_t IsBlackPromotionSupported(TChessboard* position);
uint8_t IsBlackKingSupportingPromotion(TChessboard* position);
uint8_t DoesEveryBlackMoveToSquareKeepPromotion(TChessboard* position, uint8_t square);
uint8_t CanWhitePawnPromoteUnguarded(TChessboard* position);
uint8_t IsQueenPinningPawnNearKing(TChessboard* position);
uint8_t CanWhiteKingStopPawn(TChessboard* position, uint8_t square, int moves);
uint8_t CanWhiteKingStopPawnAfterEveryReply(TChessboard* position, uint8_t square, int moves);

// Whether a pawn one step from promotion will promote, and the rating of a black promotion
// threat created by a black move.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white pawn on the 7th rank can promote (straight or capturing) onto a square neither next
// to the black king nor attacked by a black piece other than the king (the pawn lifted).
bool CanWhitePawnPromoteUnopposed(TChessboard* position);

// The pawn on square (a black pawn on the 2nd rank, a white one on the 7th) promotes without
// a white (black) piece to stop it and with the other king too far away.
bool CanBlackPawnPromoteUnhindered(const TChessboard* position, uint8_t square);
bool CanWhitePawnPromoteUnhindered(const TChessboard* position, uint8_t square);
// The first black pawn below square 16 that promotes unhindered, or NoSquare.
uint8_t FindBlackPawnPromotingUnhindered(const TChessboard* position);
bool HasWhitePawnPromotingUnhindered(const TChessboard* position);

// A legal white move onto (file, rank) that Black cannot answer by capturing there.
bool HasUncapturableWhiteMoveOnto(TChessboard* position, int file, int rank);

// Rating of a black pawn's promotion threat: 0 does not count, 1 White has an answer, 2 strong.
constexpr uint8_t PromotionThreatNone = 0;
constexpr uint8_t PromotionThreatAnswered = 1;
constexpr uint8_t PromotionThreatStrong = 2;

// The position is the one after a black move (White to move); square holds a black pawn on
// the 2nd rank. The parent position is read; without a parent the threat does not count.
uint8_t GetBlackPromotionRating(TChessboard* position, uint8_t square);

// Best-rated black promotion: rating 0 and square NoSquare when no pawn rates above 0; the
// lower square wins among equal ratings.
struct TPromotionRating {
  int8_t rating;
  uint8_t square;
};
TPromotionRating* FindBestBlackPromotion(TChessboard* position, TPromotionRating* record);

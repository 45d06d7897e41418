// White pawns on the 7th rank against Black's figures, and closed black pawn paths.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// 0 as soon as a free promotion square of a 7th-rank pawn has no black attacker but the king;
// else the square of a lone black guard that counts (the last such pawn wins); NoSquare none.
uint8_t FindLoneBlackGuardOfPromotion(const TChessboard* position);
// The black king, bishop, rook, queen or knight on square can take a white pawn on the 7th rank.
bool CanBlackFigureCaptureSeventhRankPawn(TChessboard* position, uint8_t square);
// The black figure on square can come to guard a free promotion square Black does not hold yet.
bool CanBlackFigureGuardFreePromotionSquare(TChessboard* position, uint8_t square);
// The black pawn path from square can never reach the 1st rank (pushes blocked and captures
// leading only to closed paths). With mustHoldPawn, false unless a black pawn stands there.
bool IsBlackPawnPathClosed(const TChessboard* position, uint8_t square, bool mustHoldPawn);

// With the man on lifted taken off, every square in front of the white pawn on pawnSquare up to
// the 7th rank holds no pawn and has no black pawn beside it.
bool IsWhitePawnRunFreeWithout(TChessboard* position, uint8_t pawnSquare, uint8_t lifted);
// Empties the set, then adds the undefended black pawns that alone stop a white pawn just below
// them (or two below over an empty square) from running free.
TSquareSet* ListUndefendedBlackPawnBlockers(TChessboard* position, TSquareSet* set);

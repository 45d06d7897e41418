// Short exhaustive searches whether White wins material by force, and the promotion search
// of the white-move sorter. Plies odd: White's turn in the sub-search.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White first moves after which White wins at least threshold pawn units (with Black's
// officers left, at least 11); listed in generation order. Without a list: 1 at the first.
uint8_t FindMaterialWinningMoves(TChessboard* position, uint8_t plies, int16_t threshold, int16_t balance,
                                 TMove* out);
// White wins the threshold and leaves Black no officer.
uint8_t CanWhiteWinAllBlackPieces(TChessboard* position, uint8_t plies, int16_t threshold, int16_t balance);
// As FindMaterialWinningMoves with threshold 1 and the work area's line filter.
uint8_t FindFilteredMaterialWins(TChessboard* position, uint8_t plies, int16_t balance, TMove* out);
// Material wins with the black-king edge rules (edgeLimit below 2 or 255: off).
uint8_t CanWhiteWinMaterial(TChessboard* position, uint8_t plies, int16_t threshold, int16_t balance,
                            uint8_t edgeLimit);
// The same where the first winning step must itself gain more than a pawn.
uint8_t CanWhiteWinMaterialByCapture(TChessboard* position, uint8_t plies, int16_t threshold, int16_t balance,
                                     uint8_t edgeLimit);
// Filtered wrappers: wins that take a black pawn on ranks 1 to 5, and wins of the piece now
// on square.
uint8_t FindMaterialWinsTakingBlackPawn(TChessboard* position, TMove* out);
uint8_t FindMaterialWinsCapturingPieceOn(TChessboard* position, uint8_t square, TMove* out);
// Black to move: after every reply White regains what it lost and two pawns more.
bool CanWhiteRegainMaterialAfterEveryReply(TChessboard* position, uint8_t plies, uint8_t edgeLimit);

// Filters of the filtered search (lines from the work area's filter root).
bool CapturedBlackPawnInLine(TChessboard* position);
bool IsPieceFromSquareCaptured(TChessboard* position);

// White moves that promote a pawn or capture Black's pieces to a decisive lead within plies.
uint8_t FindPromotionWinningMoves(TChessboard* position, uint16_t plies, TMove* out, int16_t balance);

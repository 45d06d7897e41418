// Material patterns, square control and capture tests of the position solver and the sorters.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// White has only king and bishops (all on one colour), Black only king and pawns, all on the
// a-file or all on the h-file.
bool IsBishopsOnOneColourVsEdgePawns(const TChessboard* position);
// Black has at most one figure, White some; White attacks the square and Black does not; and a
// white pawn runs through to promotion.
bool HasUnstoppablePawnAndSafeSquare(TChessboard* position, uint8_t square);
// A white man reaches (file, rank) in one move, a slider seeing through white figures (one at
// most with tracked squares, any number by the board scan).
bool IsSquareReachableByWhite(const TChessboard* position, int file, int rank);
// Some listed square below 64 holds a man (or nothing) worth less than value.
bool HasListedFigureBelowValue(const TChessboard* position, uint8_t count, const uint8_t* squares, uint8_t value);
// The black queen on the square has fewer than three moves (pins ignored).
bool HasBlackQueenFewerThanThreeMoves(const TChessboard* position, uint8_t square);
// The white king is in single check by the man that just moved, and White can take it.
bool CanWhiteCaptureCheckingPiece(TChessboard* position);
// After a black capture: the white man that the taken man alone defended against Black; 255 none.
uint8_t FindWhitePieceLeftUndefendedByCapture(const TChessboard* position);
// The white man (attacked by Black) that the man on the square alone defends; 255 none.
uint8_t FindWhitePieceDefendedOnlyBy(const TChessboard* position, uint8_t square);
// Appends the white rooks, bishops and knights that shield their king from a black slider.
void ListWhiteRooksBishopsKnights(const TChessboard* position, TSquareSet* set);
// After a black move onto a square t: true with the strict option of the promoted-figure
// heuristics, when nothing on t shielded the white king before the move, or when White does
// not attack t; with one white attacker, only when it is the king and Black defends t.
bool IsInterposedFigureSafe(TChessboard* position);
// A black man other than the king stands within distance + 1 files and ranks of the black king.
bool HasBlackFigureNearBlackKing(const TChessboard* position, uint8_t distance);

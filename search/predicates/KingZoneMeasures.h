// Measures of the black king's room and of White's hold on its zone, taken on the position
// after a black reply (White to move). Every member leaves the position as it found it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Second-ring escapes: squares two king steps from the black king that hold no black unit, are
// not attacked by White, and are reached through a common neighbour that holds no black unit
// and that White does not cover with the king lifted. Edge squares count half (full + edge / 2).
// The measure is cut at 3; the UpTo forms at 4 and 6.
uint8_t CountBlackKingSecondRingEscapes(TChessboard* position);
uint8_t CountBlackKingSecondRingEscapesUpTo4(TChessboard* position);
uint8_t CountBlackKingSecondRingEscapesUpTo6(TChessboard* position);

// Black keeps a move with a unit other than the king that White cannot take away at once:
// two mobile units, or one that White can neither capture (en passant included) nor reach
// with its king while it stands unguarded.
bool HasBlackNonKingMove(TChessboard* position);
// Black units other than the king with a legal move, counted up to 2; unit gets the last found.
int FindMobileBlackUnits(TChessboard* position, uint8_t* unit);
// White can take the black unit on square with its next move (by the king on an unguarded
// square, by an unpinned piece, or en passant); in check, only by a king able to do so.
bool CanWhiteTakeBlackUnitAtOnce(TChessboard* position, uint8_t square);
// White pawns at most two files from the black king, on its rank or up to two ranks below.
uint8_t CountWhitePawnsNearBlackKing(const TChessboard* position);
// Some white bishop reaches a square next to the black king.
bool DoesWhiteBishopReachBlackKingZone(const TChessboard* position);
// The king distance from square to the nearest black pawn blocked by a black unit, when Black
// has no move with a unit other than the king; else 255 (also without black pawns).
uint8_t NearestBlockedBlackPawnDistance(TChessboard* position, uint8_t square);
// Distinct white units attacking squares next to the black king (pawns and pinned units
// included), plus the white king within two steps of the black king.
uint8_t CountWhiteGuardsOfBlackKingZone(const TChessboard* position);
// The same without white pawns.
uint8_t CountWhiteFigureGuardsOfBlackKingZone(const TChessboard* position);
// White figures next to the black king (low byte) and how many of them are loose (high byte;
// 0 when fewer than two): undefended, or defended only by one loose figure.
uint16_t CountLooseWhiteFiguresNextToBlackKing(const TChessboard* position);
// 1 when the square near an edge or corner has only edge or black-held diagonal neighbours and
// its diagonal outlets, free of black pawns, number exactly one; 0 otherwise.
uint8_t TestEdgeSquareDiagonalOutlets(const TChessboard* position, uint8_t square);

// A pawn of either colour or the white king on the file or a neighbouring file, ahead of (file,
// rank) up to the seventh rank.
bool HasPawnOrWhiteKingAhead(const TChessboard* position, int file, int rank);
// White bishops and knights that reach a square next to the black king.
uint8_t CountWhiteMinorsReachingBlackKingZone(const TChessboard* position);
// King steps from square to the central block c3-f6 over squares White does not attack, by a
// depth-first walk with the caller's tables (attacks, results; both filled with 255 first);
// 64 when it cannot get there. The first step (depth 1) may take a white figure; the FreeSquares
// form enters empty squares only.
uint8_t CountBlackKingStepsToCentre(TChessboard* position, uint8_t square, uint8_t* attacks, uint8_t* results, int depth);
uint8_t CountBlackKingStepsToCentreOnFreeSquares(TChessboard* position, uint8_t square, uint8_t* attacks,
                                                 uint8_t* results, int depth);
// The black king's steps to the central block (king lifted for the count), capped at 6: the
// first from its square over its empty neighbours, the second over empty squares only.
uint8_t GetBlackKingDistanceToCentre(TChessboard* position);
uint8_t MeasureBlackKingWayToCentre(TChessboard* position);

// Counts and tests around the kings: flights, rings, nearby pieces and guards.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// A square is free for the black king when it holds no black piece and White does not attack
// it; free for the white king when it holds no white piece and Black does not attack it.

// Some neighbour of (file, rank) is free for the black king, with the piece on (file, rank)
// lifted (callers pass the black king's square).
bool HasBlackKingFlightSquare(TChessboard* position, int file, int rank);
// Neighbours of (file, rank) free for the black king, the black king lifted.
uint8_t CountBlackKingFlightSquaresAt(TChessboard* position, int file, int rank);
// The same count n less half the number e of edge squares among them (n - e / 2).
uint8_t WeightedBlackKingFlightsAt(TChessboard* position, int file, int rank);
// Free neighbours of the black king (king in place), stopping at 2.
uint8_t CountBlackKingFlightSquaresCapped(const TChessboard* position);
// Free squares two king steps from the black king; the lifted form takes the king off first.
uint8_t CountBlackKingSecondRingSquares(const TChessboard* position);
uint8_t CountBlackKingSecondRingSquaresLifted(TChessboard* position);
// The same, returning 3 as soon as the count exceeds 2.
uint8_t CountBlackKingSecondRingSquaresCapped(const TChessboard* position);
// A square on the rank below the black king holds no black piece and is not covered by White
// with the king lifted. False for a king on the first rank.
bool HasBlackKingFlightDownward(TChessboard* position);
// Neighbours of the white king free for it, with the king lifted or in place.
uint8_t CountWhiteKingFlightSquares(TChessboard* position);
uint8_t CountWhiteKingFreeNeighbours(const TChessboard* position);

uint8_t CountBlackPiecesNearBlackKing(const TChessboard* position);
uint8_t CountWhitePawnsAroundBlackKing(const TChessboard* position);
uint8_t CountWhitePawnsAroundBlackKingWide(const TChessboard* position);
uint8_t CountWhitePiecesNextToBlackKing(const TChessboard* position);
uint8_t CountWhitePiecesNearBlackKing(const TChessboard* position);
bool HasBlackPieceNextToBlackKing(const TChessboard* position);
// Every neighbour of the square holds a black piece (the king only with kingCounts).
bool IsSquareSurroundedByBlack(const TChessboard* position, int file, int rank, bool kingCounts);
bool IsSquareEnclosedByBlackPieces(const TChessboard* position, int file, int rank);

// Unpinned black pieces other than pawns that attack a neighbour of the black king; set emptied first.
uint8_t CollectBlackKingZoneDefenders(const TChessboard* position, TSquareSet* set);
bool HasBlackPieceGuardingKingZone(const TChessboard* position);
// The white king within two steps, then every unpinned white piece attacking a neighbour of the
// black king; set emptied first (a scratch set when none is given).
uint8_t CollectBlackKingZoneGuards(const TChessboard* position, TSquareSet* set = nullptr);
// The same members without white pawns, counted.
uint8_t CountBlackKingZoneGuards(const TChessboard* position);
// Adds the unpinned white pieces (no pawns) attacking neighbours of the black king to set.
uint8_t CollectBlackKingZonePieceGuards(const TChessboard* position, TSquareSet* set);

// Black, in single check from a distance, can put a piece between the checker and its king.
bool CanBlackInterpose(const TChessboard* position);
// The black king can reach the square within two steps.
bool CanBlackKingReachWithinTwo(TChessboard* position, int square);
// The listed edge squares hold a corner with at least two near-corner squares, or a corner, one
// near-corner square and a further edge square next to it.
bool HasCornerEdgeCluster(const TChessboard* position, const uint8_t* squares, int count);

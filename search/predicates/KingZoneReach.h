// Whether a figure stands close to a king or reaches a square next to it in one move. All
// read-only board scans in square order.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/predicates/MovesOntoSquare.h"

// A queen on queen reaches the zone of the king on king: within two king steps, or along a
// free file, rank or diagonal approach.
bool DoesQueenReachKingZone(const TChessboard* position, uint8_t queen, uint8_t king);

uint8_t CountWhiteQueensNearBlackKing(const TChessboard* position);
bool IsBlackQueenNearOwnKing(const TChessboard* position);
bool DoesBlackQueenReachWhiteKingZone(const TChessboard* position);
// cache < 0: not computed yet (computed and stored as 0 or 1); otherwise the stored answer.
bool DoesBlackQueenReachWhiteKingZoneCached(const TChessboard* position, int8_t* cache);

// The bishop, rook, queen or knight on square (either colour) reaches the black king's zone.
bool DoesFigureReachBlackKingZone(const TChessboard* position, uint8_t square);
uint8_t CountWhiteHeavyPiecesNearBlackKing(const TChessboard* position);
uint8_t CountWhiteMinorPiecesNearBlackKing(const TChessboard* position);

// The first figure along the rank and file of square (toward h, a, the 8th, the 1st rank) is
// a white bishop or knight that White does not defend.
bool SeesUndefendedWhiteMinorOnLines(const TChessboard* position, uint8_t square);
// A black knight White does not defend, with a checking jump on the white king, one jump from
// square.
bool CanUndefendedBlackKnightReachSquare(const TChessboard* position, uint8_t square);

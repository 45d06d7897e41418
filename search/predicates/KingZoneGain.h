// Squares next to a king that a piece newly controls.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The king zone of t: squares at most one king step away (t included) for the line walks of a
// rook, bishop or queen on p, only those exactly one step away for a knight on p. Each counts
// the zone squares the piece reaches that no other man of its side covers (the piece lifted
// for the question). The record is unchanged on return.
uint8_t CountKingZoneSquaresCoveredOnlyByWhitePiece(TChessboard* position, uint8_t t, uint8_t p);
uint8_t CountKingZoneSquaresCoveredOnlyByBlackPiece(TChessboard* position, uint8_t t, uint8_t p);
// After the move, the zone squares of t the piece on p controls and its side did not: for a
// capture, those it reaches after the move that its side did not attack before; for a quiet
// move, those no other man of its side covers afterwards. The record is unchanged on return.
uint8_t CountKingZoneSquaresGainedByMove(TChessboard* position, uint8_t t, uint8_t p, const TMove& move);

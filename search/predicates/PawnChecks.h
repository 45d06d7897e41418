// Pawn checks, checking captures, safe captures and discovered attacks of White (White to
// move). Pieces lifted for a test are put back before return.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white pawn can move to a square from which it attacks the black king.
bool HasWhitePawnCheck(TChessboard* position);
// White can capture on square with a move that gives check.
bool HasWhiteCheckingCaptureOn(TChessboard* position, uint8_t square);
// White can capture the piece on (file, rank) so that Black cannot take the capturing piece
// back. The candidate capturers are built in buffer (at least 18 bytes), whose first byte is
// the square of the capturing piece on true.
bool HasWhiteSafeCaptureOn(TChessboard* position, int file, int rank, uint8_t* buffer);
inline bool HasWhiteDiscoveringCaptureOn(TChessboard* position, int file, int rank, uint8_t* buffer) {
  return HasWhiteSafeCaptureOn(position, file, rank, buffer);
}
// White can open a line of a rook, bishop or queen onto square by moving the single piece
// that stands in between.
bool HasWhiteDiscoveredAttackOn(TChessboard* position, uint8_t square);

// The white capture candidates of square: unpinned pieces, the king where it may capture,
// and the en-passant captures of a black pawn that has just double-stepped. Shared with the
// safe discovered-attack test.
uint8_t ListWhiteCaptureCandidates(TChessboard* position, uint8_t square, uint8_t* buffer);

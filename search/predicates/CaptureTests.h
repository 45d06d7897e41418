// Whether a side can capture on a square, and related tests on black pieces.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The capture rules on (file, rank). With lastMoveKnown, m_LastMove is taken as
// the move that led to the record even without a parent (the in-place trials).
bool BlackCanCaptureOn(TChessboard* position, int file, int rank, bool lastMoveKnown = false);
bool WhiteCanCaptureOn(TChessboard* position, int file, int rank);

bool CanBlackCaptureOnWithout(TChessboard* position, int file, int rank, uint8_t liftedSquare);
bool CanWhiteCaptureOnWithout(TChessboard* position, int file, int rank, uint8_t liftedSquare);
// With the men on lift1 and lift2 taken off (counters kept current; a king only its square),
// White can put a man between a and b.
bool CanWhiteBlockLineWithout(TChessboard* position, uint8_t a, uint8_t b, uint8_t lift1, uint8_t lift2);
// The piece on pieceSquare attacks target and may leave its square (pins).
bool CanPieceCaptureOn(TChessboard* position, uint8_t target, uint8_t pieceSquare);
bool CanWhiteCaptureOnSafely(TChessboard* position, int file, int rank);
bool CanWhiteCaptureOnSafelyWithCheck(TChessboard* position, int file, int rank);
// The same routine under its second name.
inline bool CanWhiteCaptureOn(TChessboard* position, int file, int rank) { return CanWhiteCaptureOnSafely(position, file, rank); }
bool IsBlackPieceImmobile(const TChessboard* position, int file, int rank);
bool IsBlackPieceImmobileShallow(const TChessboard* position, int file, int rank);
bool CanBlackGuardSquare(TChessboard* position, int file, int rank);
bool CanBlackGuardOrVacateSquare(TChessboard* position, int file, int rank);

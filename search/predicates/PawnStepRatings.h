// Ratings of one pawn step, judged without playing it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Byte 0: the step is usable (0 or 1); byte 1: its score 0..8 ({0, 0}: not usable).
struct TPawnStepRating {
  uint8_t m_nUsable;
  uint8_t m_nScore;
};

// The white pawn on (file, rank) stepping to (file2, rank2): score 8 where Black does not
// threaten the destination; where Black does, the exchange there decides. The position is
// unchanged.
TPawnStepRating* RateWhitePawnStep(TChessboard* position, TPawnStepRating* result, int file, int rank, int file2,
                                   int rank2);
// The black pawn's step: usable (score 8) where no white figure takes it and the white king
// does not take it on an unguarded square.
TPawnStepRating* RateBlackPawnStep(TChessboard* position, TPawnStepRating* result, int file, int rank, int file2,
                                   int rank2);

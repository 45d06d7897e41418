// Which black pawns the capture classification of the sorters looks at.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The record handed to the selection: a flag byte the selection may set for a pawn it only
// notes, and the caller's class bytes.
struct TPawnSelectionRecord {
  uint8_t m_nNoted;
  uint8_t* m_pClasses;
};

// Non-zero when the black pawn on (file, rank) is selected for the capture classification.
// Every black pawn is selected; none is only noted.
uint8_t SelectBlackPawnForCapture(const TChessboard* position, int file, int rank, TPawnSelectionRecord* record);

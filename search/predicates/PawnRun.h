// Rating of a black pawn's run to the first rank.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

constexpr uint8_t PawnRunStopped = 0;     // White stops the pawn
constexpr uint8_t PawnRunFree = 1;        // nothing found that stops it
constexpr uint8_t PawnRunContested = 255; // may be stopped or may get through

// Rates the black pawn on (file, rank): 0, 1 or 255. The position is not changed.
uint8_t RateBlackPawnRun(TChessboard* position, int file, int rank);
// The same rating with every white attacker of the pawn counted (White to move): a pinned first
// attacker does not hide an unpinned one, and two attackers stop a pawn that no black pawn can
// retake on its square. The third argument is not used.
uint8_t EvaluateBlackPawnRun(TChessboard* position, int file, int rank, uint8_t unused);

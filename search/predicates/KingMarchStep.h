// One step of the white king's march of the special heuristic.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSpecialHeuristicRecord;

// Scratch bytes of a march step; the king march's dependency set is copied to their head.
constexpr int KingMarchBufferSize = 256;

// Whether the white king may enter (file, rank): the king march's answer when Black does
// not attack the square, false otherwise. With resultFlag, the deeper look (the king first
// takes the black pawns that attack the square) writes its answer there. With White to move
// the step works on a passed copy in the board stack; the position is unchanged afterwards.
bool TryKingMarchStep(TChessboard* position, int file, int rank, TSpecialHeuristicRecord* record, uint8_t* buffer,
                      uint8_t* resultFlag = nullptr);

// First-found attackers: the first piece of one colour, in a fixed order, that attacks a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Each returns true after writing the attacker's square into *result, or false leaving it
// alone. Order: king (where included), pawns, knights, diagonal movers, line movers. The
// skipping forms pass over pinned pieces; the flagging forms return the first piece and add
// 0x40 to the square of a pinned one. What stands on the target is not looked at.
bool FindUnpinnedBlackAttacker(const TChessboard* position, int file, int rank, uint8_t* result);
bool FindUnpinnedBlackPieceAttacker(const TChessboard* position, int file, int rank, uint8_t* result);
bool FindUnpinnedWhitePieceAttacker(const TChessboard* position, int file, int rank, uint8_t* result);
bool FindBlackAttacker(const TChessboard* position, int file, int rank, uint8_t* result);
bool FindBlackPieceAttacker(const TChessboard* position, int file, int rank, uint8_t* result);
bool FindWhiteAttacker(const TChessboard* position, int file, int rank, uint8_t* result);
bool FindWhitePieceAttacker(const TChessboard* position, int file, int rank, uint8_t* result);

// Attacker lists of a square: one byte per attacking piece of one colour.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Entry bits: the square in bits 0-5; pinned against its own king for this capture;
// standing behind an earlier entry of the same line (x-ray).
constexpr uint8_t AttackerSquareMask = 0x3F;
constexpr uint8_t AttackerPinned = 0x40;
constexpr uint8_t AttackerXRay = 0x80;

// No list is longer than this (king, eight knights and every square of the eight rays), so a
// buffer of this size always suffices.
constexpr int AttackerListCapacity = 36;

// Each builder writes the attackers of (file, rank) into list and returns their number. The
// king comes first (where listed), then pawns (each followed by its x-ray pieces), knights,
// diagonal movers and line movers. "Piece" members leave the king out, "Unpinned" members
// leave pinned pieces out (the others flag them), "WithXRays" members list x-ray attackers.
uint8_t ListWhiteAttackersWithXRays(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListWhiteAttackersFlaggingPins(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListUnpinnedWhiteAttackersWithXRays(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListUnpinnedWhiteAttackers(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListWhitePieceAttackersWithXRays(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListWhitePieceAttackers(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListUnpinnedWhitePieceAttackers(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListBlackAttackersWithXRays(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListBlackAttackersFlaggingPins(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListUnpinnedBlackAttackersWithXRays(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListUnpinnedBlackAttackers(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListBlackPieceAttackersWithXRays(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListUnpinnedBlackPieceAttackersWithXRays(const TChessboard* position, int file, int rank, uint8_t* list);
uint8_t ListUnpinnedBlackPieceAttackers(const TChessboard* position, int file, int rank, uint8_t* list);

// The squares of the white men (king included) that the man on square attacks when it is black
// or defends when it is white, in square order; +64 marks one pinned against the white king.
uint8_t ListWhitePiecesReachedBy(const TChessboard* position, uint8_t square, uint8_t* list);

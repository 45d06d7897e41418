// Pin tests, attacker locators and least-valuable-attacker choice.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The square shares a line with the black king, nothing stands between them, and the
// first piece beyond the square is a white piece moving along that line. The piece on
// the square itself is not examined.
bool IsPinnedAgainstBlackKing(const TChessboard* position, int file, int rank);
// The same against the white king and a black line or diagonal mover.
bool IsPinnedAgainstWhiteKing(const TChessboard* position, int file, int rank);

// Whether the piece on pieceSquare (of the given colour) may move to target as far as
// a pin against its own king goes: off every line of its king, on the edge where the
// line from its king ends, moving along the line through itself and its king, or not
// pinned. Without a king of that colour nothing is pinned.
bool IsFreeOfPinForMove(const TChessboard* position, int pieceSquare, int target, bool white);

// Pairs that an attacker locator writes at most; a pair buffer holds this many (file, rank) pairs.
constexpr int AttackerPairCapacity = 16;

// Every white piece attacking (file, rank): 255 none, the attacker's square when exactly one,
// 64 when several. The king counts but is never listed; the other attackers are appended as
// (file, rank) pairs at pairs[2 * *counter], incrementing *counter, while *counter is below
// AttackerPairCapacity. A null buffer lists nothing and leaves the counter alone.
uint8_t LocateWhiteAttackers(const TChessboard* position, int file, int rank, uint8_t* pairs = nullptr,
                             uint64_t* counter = nullptr);
uint8_t LocateBlackAttackers(const TChessboard* position, int file, int rank, uint8_t* pairs = nullptr,
                             uint64_t* counter = nullptr);

// The entry of an attacker list (entries of 64 and more skipped) whose piece is worth least,
// the first among equals; 255 when none is usable.
uint8_t FindLeastValuableAttacker(const TChessboard* position, int count, const uint8_t* list);
uint8_t FindLeastValuableAttackerExcept(const TChessboard* position, int count, const uint8_t* list, uint8_t excluded);
// Piece code of the cheapest unpinned black attacker of the square (king included); 0 when none.
PieceCode FindLeastValuableBlackAttacker(const TChessboard* position, int file, int rank);
// Piece code of the cheapest unpinned white attacker other than the king; 0 when none.
PieceCode FindLeastValuableWhitePieceAttacker(const TChessboard* position, int file, int rank);

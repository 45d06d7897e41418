// The position's services towards the temporary register, the global registers and the
// online tablebase.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "board/Chessboard.h"
#include "online/Tablebase.h"
#include "registers/RegisterStorage.h"

// An ancestor found decided in the temporary register.
struct TAncestorHit {
  uint16_t m_shPlies;  // remaining plies of the ancestor; 0 when none
  uint8_t m_nResult;   // 1 mate, 0 no mate, 255 known under the heuristics in force, 254 none
};

// Walks the ancestors with the same side to move (grandparent first, two plies at a time,
// the root never) and fills hit with the first one the problem's temporary register has
// decided. The ancestors are not written: the one-colour marker goes on a copy of the board.
TAncestorHit* FindAncestorInTempRegister(const TChessboard* position, TAncestorHit* hit);
// The problem's temporary register's answer for the position itself (1 mate, 0 no mate, 255
// known under the heuristics in force, others unknown); 254 when the register's key would not
// show the position's rights (a pending en-passant capture, castling rights the board does not
// imply) or the position is too shallow to be filed. The position is not written.
uint8_t LookUpPositionInTempRegister(const TChessboard* position);

// Starts a background tablebase query of a position with 3 to 7 units: 1 started, 0 not
// started, 255 the query slot was not free in time. A query thread that cannot be started
// after a bounded number of tries gives the slot back (0).
uint8_t StartTablebaseQuery(const TChessboard* position, const TTablebaseCallback& callback);
constexpr int TablebaseThreadStartTries = 100;

// Starts fn on a detached thread; false when no thread could be started. Replaceable for tests
// (null restores the default); returns the previous starter.
using TDetachedThreadStarter = bool (*)(std::function<void()> fn);
TDetachedThreadStarter SetTablebaseThreadStarter(TDetachedThreadStarter starter);

// Single reads of the register's bucket words and entry arrays.
inline void* GetBucketPointer(const TBucketWord& word) { return BucketStorage(word); }
inline TRegisterEntry* GetRegisterEntry(TRegisterEntry* entries, size_t i) { return entries + i; }
inline uint64_t GetBlockEntryCount(const TRegisterEntryBlock* block) { return block->m_nCount; }

// Small list, set and capture tests of the search nodes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// A counted move set: the count in byte 1, the moves from byte 4.
struct TCountedMoveSet {
  uint8_t m_nTag;
  uint8_t m_nCount;
  uint8_t m_aReserved[2];
  TMove m_aMoves[255];
};
static_assert(offsetof(TCountedMoveSet, m_nCount) == 1 && offsetof(TCountedMoveSet, m_aMoves) == 4);

// Whether the set holds a move with the same from, to and promotion kind.
bool IsMoveInMoveSet(const TCountedMoveSet* set, const TMove* move);

// Whether both sets hold the same squares (order does not matter).
bool SameSquareSet(const TSquareSet* a, const TSquareSet* b);

// The unpinned black pieces other than the king attacking (file, rank) once `emptied`
// is empty; their squares go to `squares` (room for 15). Returns the count.
uint8_t ListBlackCapturersWithSquareEmptied(TChessboard* position, int8_t file, int8_t rank, uint8_t* squares,
                                            uint8_t emptied);
// Whether a black piece other than the king attacks (file, rank) once `emptied` is
// empty; its square goes to *square (+0x40 when pinned).
bool FindBlackCapturerWithSquareEmptied(TChessboard* position, int8_t file, int8_t rank, uint8_t* square,
                                        uint8_t emptied);

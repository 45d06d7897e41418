// Fixed-capacity square containers of the work area and the position tests.
#pragma once
#include <cstdint>
#include <type_traits>

// Up to 23 squares and a count; insertion order, no duplicates through AddSquareToSet.
struct TSquareSet {
  static constexpr int Capacity = 23;
  uint8_t m_aSquares[Capacity];
  uint8_t m_nCount;
};
// Up to 64 squares and a count.
struct TSquareList {
  static constexpr int Capacity = 64;
  uint8_t m_aSquares[Capacity];
  uint8_t m_nCount;
};
static_assert(sizeof(TSquareSet) == 24 && sizeof(TSquareList) == 65);
static_assert(std::is_trivially_copyable_v<TSquareSet> && std::is_trivially_copyable_v<TSquareList>);

// Append s unless present. Returns the entry of s; when the container is full
// and s is absent, nothing is added and null is returned.
uint8_t* AddSquareToSet(TSquareSet* set, uint8_t s);
uint8_t* AddSquareToList(TSquareList* list, uint8_t s);
bool IsSquareInSet(const TSquareSet* set, uint8_t s);
bool IsSquareInList(const TSquareList* list, uint8_t s);
inline void ClearSquareSet(TSquareSet* set) { set->m_nCount = 0; }
inline void ClearSquareList(TSquareList* list) { list->m_nCount = 0; }
// Removes the entry at index (index below the count).
void RemoveSquareFromSet(TSquareSet* set, int index);
// Copies src into an empty dst, else appends the squares of src that dst lacks
// (as many as fit).
void MergeSquareSets(TSquareSet* dst, const TSquareSet* src);

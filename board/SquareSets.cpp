#include "board/SquareSets.h"

#include <cstring>

namespace {

template <class C>
uint8_t* AddSquare(C* c, uint8_t s) {
  int n = c->m_nCount;
  if (n > C::Capacity) n = C::Capacity;
  for (int i = 0; i < n; ++i)
    if (c->m_aSquares[i] == s) return &c->m_aSquares[i];
  if (n >= C::Capacity) return nullptr;
  c->m_aSquares[n] = s;
  c->m_nCount = static_cast<uint8_t>(n + 1);
  return &c->m_aSquares[n];
}

template <class C>
bool HasSquare(const C* c, uint8_t s) {
  const int n = c->m_nCount > C::Capacity ? C::Capacity : c->m_nCount;
  for (int i = 0; i < n; ++i)
    if (c->m_aSquares[i] == s) return true;
  return false;
}

}  // namespace

uint8_t* AddSquareToSet(TSquareSet* set, uint8_t s) { return AddSquare(set, s); }
uint8_t* AddSquareToList(TSquareList* list, uint8_t s) { return AddSquare(list, s); }
bool IsSquareInSet(const TSquareSet* set, uint8_t s) { return HasSquare(set, s); }
bool IsSquareInList(const TSquareList* list, uint8_t s) { return HasSquare(list, s); }

void RemoveSquareFromSet(TSquareSet* set, int index) {
  if (index < 0 || index >= set->m_nCount) return;
  std::memmove(&set->m_aSquares[index], &set->m_aSquares[index + 1], set->m_nCount - index - 1);
  --set->m_nCount;
}

void MergeSquareSets(TSquareSet* dst, const TSquareSet* src) {
  if (dst->m_nCount == 0) {
    *dst = *src;
    return;
  }
  for (int i = 0; i < src->m_nCount && i < TSquareSet::Capacity; ++i) AddSquareToSet(dst, src->m_aSquares[i]);
}

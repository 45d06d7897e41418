#include "search/SmallTests.h"

bool IsMoveInMoveSet(const TCountedMoveSet* set, const TMove* move) {
  for (int i = 0; i < set->m_nCount; ++i) {
    const TMove& m = set->m_aMoves[i];
    if (m.from == move->from && m.to == move->to && m.Promotion() == move->Promotion()) return true;
  }
  return false;
}

bool SameSquareSet(const TSquareSet* a, const TSquareSet* b) {
  if (a->m_nCount != b->m_nCount) return false;
  const int n = a->m_nCount > TSquareSet::Capacity ? TSquareSet::Capacity : a->m_nCount;
  for (int i = 0; i < n; ++i) {
    bool found = false;
    for (int j = 0; j < n && !found; ++j) found = b->m_aSquares[j] == a->m_aSquares[i];
    if (!found) return false;
  }
  return true;
}

#include "search/SmallTests.h"

#include "board/AttackerLists.h"
#include "board/FirstAttackers.h"
#include "platform/SpinLock.h"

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

uint8_t ListBlackCapturersWithSquareEmptied(TChessboard* position, int8_t file, int8_t rank, uint8_t* squares,
                                            uint8_t emptied) {
  if (emptied >= 64) return ListUnpinnedBlackPieceAttackers(position, file, rank, squares);
  TRestoreSaved<PieceCode> lifted(&position->m_aBoard[emptied], Empty);
  return ListUnpinnedBlackPieceAttackers(position, file, rank, squares);
}

bool FindBlackCapturerWithSquareEmptied(TChessboard* position, int8_t file, int8_t rank, uint8_t* square,
                                        uint8_t emptied) {
  if (emptied >= 64) return FindBlackPieceAttacker(position, file, rank, square);
  TRestoreSaved<PieceCode> lifted(&position->m_aBoard[emptied], Empty);
  return FindBlackPieceAttacker(position, file, rank, square);
}

#include "search/sorters/BlackSorterScoring.h"

int SideMaterial(const TChessboard* p, bool white) {
  const uint8_t* c = p->m_aCounts;
  if (white)
    return c[CntWhitePawns] + 3 * (c[CntWhiteBishops] + c[CntWhiteKnights]) + 5 * c[CntWhiteRooks] +
           9 * c[CntWhiteQueens];
  return c[CntBlackPawns] + 3 * (c[CntBlackBishops] + c[CntBlackKnights]) + 5 * c[CntBlackRooks] +
         9 * c[CntBlackQueens];
}

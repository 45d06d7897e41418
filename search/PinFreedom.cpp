#include "search/PinFreedom.h"

#include "board/RayGeometry.h"

bool IsPinnedAgainstBlackKingAtSquare(const TChessboard* p, int square) {
  if (square < 0 || square > 63 || p->m_nBlackKingFile > 7 || p->m_nBlackKingRank > 7) return false;
  const int k = p->BlackKingSquare();
  if (!raygeo::SharesLine(square, k) || !raygeo::IsPathClear(p->m_aBoard, square, k)) return false;
  const int sf = raygeo::Sign(FileOf(square) - FileOf(k)), sr = raygeo::Sign(RankOf(square) - RankOf(k));
  const uint8_t beyond = raygeo::FirstOccupied(p->m_aBoard, FileOf(square), RankOf(square), sf, sr);
  if (beyond == NoSquare) return false;
  const PieceCode mask = WhiteBit | (sf != 0 && sr != 0 ? KindBishop : KindRook);
  return (p->m_aBoard[beyond] & mask) == mask;
}

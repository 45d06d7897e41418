#include "search/predicates/PromotionPawnCounts.h"

#include "search/moves/Trials.h"
#include "search/predicates/CaptureTests.h"

namespace {

bool CanSeventhRankPawnMove(const TChessboard* p, int s) {
  if (p->m_aBoard[s + 8] == Empty) return true;
  return (FileOf(s) > 0 && IsBlackPiece(p->m_aBoard[s + 7])) || (FileOf(s) < 7 && IsBlackPiece(p->m_aBoard[s + 9]));
}

}  // namespace

uint8_t CountSeventhRankWhitePawns(const TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0) return 0;
  uint8_t count = 0;
  for (int s = 48; s < 56; ++s) count += p->m_aBoard[s] == WP;
  return count;
}

uint8_t CountPromotableWhitePawns(const TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0) return 0;
  uint8_t count = 0;
  for (int s = 48; s < 56; ++s) count += p->m_aBoard[s] == WP && CanSeventhRankPawnMove(p, s);
  return count;
}

uint8_t CountNearPromotionWhitePawns(TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0) return 0;
  uint8_t count = 0;
  for (int s = 40; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    if (s >= 48) {
      count += CanSeventhRankPawnMove(p, s);
      continue;
    }
    const int ahead = s + 8, promotion = s + 16;
    if (p->m_aBoard[ahead] != Empty || p->m_aBoard[promotion] != Empty) continue;
    if (CanMovedPieceBeCaptured(p, static_cast<uint8_t>(ahead), MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(ahead))))
      continue;
    if (CanBlackCaptureOnWithout(p, FileOf(promotion), RankOf(promotion), static_cast<uint8_t>(s))) continue;
    ++count;
  }
  return count;
}

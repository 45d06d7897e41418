#include "search/predicates/KingZoneReinforcement.h"

#include <cstdlib>

#include "board/BoardTables.h"
#include "search/predicates/LinesAndPins.h"

namespace {

// The white line mover on s reaches the target along its file or rank with the man on m the only
// man strictly between them.
bool MasksAlone(const TChessboard* p, int s, int m, int target) {
  const int df = Sign(FileOf(target) - FileOf(s)), dr = Sign(RankOf(target) - RankOf(s));
  bool seen = false;
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r) && SquareOf(f, r) != target; f += df, r += dr) {
    const int q = SquareOf(f, r);
    if (p->m_aBoard[q] == Empty) continue;
    if (q != m) return false;
    seen = true;
  }
  return seen;
}

}  // namespace

bool DoesWhiteManMaskSliderNearBlackKing(const TChessboard* p, const TMove& move) {
  const int m = move.from, k = p->BlackKingSquare();
  if (m >= 64 || k >= 64 || !IsWhitePiece(p->m_aBoard[m])) return false;
  const uint8_t* c = p->m_aCounts;
  if (!c[CntWhiteRooks] && !c[CntWhiteBishops] && !c[CntWhiteQueens]) return false;
  const int mf = FileOf(m), mr = RankOf(m), kf = FileOf(k), kr = RankOf(k);
  if (std::abs(mf - kf) <= 1) {
    const int target = SquareOf(mf, kr);
    for (int r = 0; r < 8; ++r) {
      const int s = SquareOf(mf, r);
      if (s != target && IsWhiteLineMover(p->m_aBoard[s]) && s != m && MasksAlone(p, s, m, target)) return true;
    }
  }
  if (std::abs(mr - kr) <= 1) {
    const int target = SquareOf(kf, mr);
    for (int f = 0; f < 8; ++f) {
      const int s = SquareOf(f, mr);
      if (s != target && IsWhiteLineMover(p->m_aBoard[s]) && s != m && MasksAlone(p, s, m, target)) return true;
    }
  }
  if (std::abs(std::abs(mf - kf) - std::abs(mr - kr)) <= 1) {
    uint8_t movers[16];
    const uint8_t n = ListWhiteDiagonalMoversSeeingSquare(p, static_cast<uint8_t>(m), movers);
    for (int i = 0; i < n; ++i) {
      const int s = movers[i] & 63;
      const int df = Sign(mf - FileOf(s)), dr = Sign(mr - RankOf(s));
      for (int f = mf + df, r = mr + dr; IsOnBoard(f, r); f += df, r += dr) {
        if (KingDistance(SquareOf(f, r), k) <= 1) return true;
        if (p->At(f, r) != Empty) break;
      }
    }
  }
  return false;
}

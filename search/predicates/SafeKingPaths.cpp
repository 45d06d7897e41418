#include "search/predicates/SafeKingPaths.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/PlainSearch.h"
#include "search/predicates/TrialMoves.h"

namespace {

constexpr int PathCapacity = 64;

bool IsAttacked(TChessboard* p, uint8_t* attacked, int s) {
  if (attacked[s] == 255) {
    const int k = p->WhiteKingSquare();
    if (k < 64) {
      TLiftedSquareScope king(p, static_cast<uint8_t>(k));
      attacked[s] = IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)) ? 1 : 0;
    } else {
      attacked[s] = IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)) ? 1 : 0;
    }
  }
  return attacked[s] != 0;
}

// m would cut the walk short: next to one of the earlier squares, or two steps from one (not the
// last) with a free, unattacked square next to both.
bool WouldShortcutKingPath(TChessboard* p, const uint8_t* earlier, int count, int m, uint8_t* attacked) {
  for (int i = 0; i < count; ++i) {
    const int s = earlier[i], d = KingDistance(s, m);
    if (d <= 1) return true;
    if (d != 2 || i == count - 1) continue;
    for (int f = std::max(FileOf(s), FileOf(m)) - 1; f <= std::min(FileOf(s), FileOf(m)) + 1; ++f)
      for (int r = std::max(RankOf(s), RankOf(m)) - 1; r <= std::min(RankOf(s), RankOf(m)) + 1; ++r) {
        if (!IsOnBoard(f, r)) continue;
        const int q = SquareOf(f, r);
        if (q == s || q == m || IsWhitePiece(p->m_aBoard[q])) continue;
        if (!IsAttacked(p, attacked, q)) return true;
      }
  }
  return false;
}

template <bool Quick>
bool Search(TChessboard* p, int depth, uint8_t* path, uint8_t current, uint8_t target, uint8_t* attacked, uint8_t* reaches) {
  if (IsStopPendingForMe(p) || depth < 1 || depth + 1 >= PathCapacity || current >= 64 || target >= 64) return false;
  uint8_t candidates[8];
  int n = 0;
  for (int f = FileOf(current) - 1; f <= FileOf(current) + 1; ++f)
    for (int r = RankOf(current) - 1; r <= RankOf(current) + 1; ++r) {
      if (!IsOnBoard(f, r)) continue;
      const int m = SquareOf(f, r);
      if (m == current || IsWhitePiece(p->m_aBoard[m]) || IsAttacked(p, attacked, m)) continue;
      if (std::find(path, path + depth, m) != path + depth) continue;
      if (WouldShortcutKingPath(p, path, depth - 1, m, attacked)) continue;
      candidates[n++] = static_cast<uint8_t>(m);
    }
  auto key = [&](int s) {
    return KingDistance(s, target) * 64 + std::abs(FileOf(s) - FileOf(target)) + std::abs(RankOf(s) - RankOf(target));
  };
  std::stable_sort(candidates, candidates + n, [&](uint8_t a, uint8_t b) { return key(a) < key(b); });
  for (int i = 0; i < n; ++i) {
    const uint8_t m = candidates[i];
    path[depth] = m;
    if (KingDistance(m, target) <= 1) {
      path[depth + 1] = target;
      return true;
    }
    if (Quick && reaches[m] == 1) return true;
    if (reaches[m] == 0) continue;
    const bool found = Search<Quick>(p, depth + 1, path, m, target, attacked, reaches);
    reaches[m] = found ? 1 : 0;
    if (found) return true;
  }
  return false;
}

}  // namespace

bool FindSafeKingPath(TChessboard* p, int depth, uint8_t* path, uint8_t current, uint8_t target, uint8_t* attacked,
                      uint8_t* reaches) {
  return Search<false>(p, depth, path, current, target, attacked, reaches);
}

bool FindSafeKingPathQuick(TChessboard* p, int depth, uint8_t* path, uint8_t current, uint8_t target, uint8_t* attacked,
                           uint8_t* reaches) {
  return Search<true>(p, depth, path, current, target, attacked, reaches);
}

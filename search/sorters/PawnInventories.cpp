#include "search/sorters/PawnInventories.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Pins.h"
#include "search/PositionProbes.h"

namespace {

void Append(TSquareList* list, int s) {
  for (int i = 0; i < list->m_nCount; ++i)
    if (list->m_aSquares[i] == s) return;
  if (list->m_nCount < TSquareList::Capacity) list->m_aSquares[list->m_nCount++] = static_cast<uint8_t>(s);
}

template <typename Pred>
uint8_t CountInBlackKingBox(const TChessboard* p, Pred pred) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return 0;
  uint8_t n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if (IsOnBoard(f, r) && pred(p->At(f, r))) ++n;
    }
  return n;
}

bool OnBorder(int s) { return SquareRingTable[s] == 0; }

}  // namespace

uint8_t DistanceKey(int a, int b) {
  const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
  return static_cast<uint8_t>(std::max(df, dr) * 16 + dr + df);
}

uint8_t CountBlackPiecesNextToBlackKing(const TChessboard* p) {
  const uint8_t n = CountInBlackKingBox(p, [](PieceCode c) { return IsBlackPiece(c) && c != BP; });
  return n ? static_cast<uint8_t>(n - 1) : 0;
}

uint8_t CountBlackPawnsNextToBlackKing(const TChessboard* p) {
  return CountInBlackKingBox(p, [](PieceCode c) { return c == BP; });
}

bool IsSeventhRankPawnUnstoppable(TChessboard* p) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  for (int s = 48; s < 56; ++s) {
    if (p->m_aBoard[s] != WP || p->m_aBoard[s + 8] != Empty) continue;
    const int q = s + 8;
    const int d = KingDistance(q, k);
    if (d > 2) return true;
    const bool defended = IsSquareAttackedByWhite(p, FileOf(s), RankOf(s));
    if (d == 1) {
      if (!defended) continue;
      uint8_t list[AttackerListCapacity];
      const uint8_t n = ListWhiteAttackersFlaggingPins(p, FileOf(q), RankOf(q), list);
      if (n >= 2) return true;
      if (n == 1) {
        const int a = list[0] & AttackerSquareMask;
        if (IsSquareAttackedByWhite(p, FileOf(a), RankOf(a))) return true;
      }
      continue;
    }
    // d == 2.
    if (KingDistance(k, s) == 1 && !defended) continue;
    bool beside = false;
    for (int side : {-1, 1}) {
      if (FileOf(s) == 7 && side == 1) continue;
      const int f = FileOf(s) + side;
      if (f < 0) continue;
      const int b = SquareOf(f, 6);
      if (b == k && !IsSquareAttackedByWhite(p, f, 6)) beside = true;
    }
    if (beside) continue;
    return true;
  }
  return false;
}

uint8_t ListLooseBlackPawns(const TChessboard* p, TSquareList* list, uint8_t* key) {
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  uint8_t best = 127;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s), r = RankOf(s);
    bool protectedPawn = false;
    if (r < 6) {
      for (int side : {-1, 1}) {
        const int pf = f + side;
        if (pf < 0 || pf > 7 || p->At(pf, r + 1) != BP) continue;
        const int ps = SquareOf(pf, r + 1);
        bool disregarded = false;
        if (bk != NoSquare && IsPinnedAgainstBlackKing(p, pf, r + 1)) {
          // The pin runs along the protector's capturing diagonal when the king stands on it.
          const int kdf = FileOf(bk) - pf, kdr = RankOf(bk) - (r + 1);
          const bool alongCapture = kdf * side < 0 ? false : (side == -1 ? kdf == -kdr : kdf == kdr);
          const bool offBorder = !OnBorder(ps);
          const bool borderCase = OnBorder(ps) && OnBorder(bk) && FileOf(bk) == pf && pf == (side == -1 ? 0 : 7);
          disregarded = !alongCapture && (offBorder || borderCase);
        }
        if (!disregarded) {
          protectedPawn = true;
          break;
        }
      }
    }
    if (protectedPawn) continue;
    if (bk != NoSquare && KingDistance(s, bk) <= 1) continue;
    Append(list, s);
    if (wk == NoSquare) continue;
    const uint8_t d = DistanceKey(s, wk);
    if (d < best) {
      best = d;
      if (key && bk != NoSquare) *key = DistanceKey(s, bk);
    }
  }
  return best;
}

uint8_t ListLooseWhitePawns(const TChessboard* p, TSquareList* list) {
  const int wk = p->WhiteKingSquare();
  int best = -1;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WP || IsSquareAttackedByWhitePawn(p, FileOf(s), RankOf(s))) continue;
    Append(list, s);
    if (wk != NoSquare) best = std::max<int>(best, DistanceKey(s, wk));
  }
  return best < 0 ? 255 : static_cast<uint8_t>(best);
}

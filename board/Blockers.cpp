#include "board/Blockers.h"

#include <cstdlib>

#include "board/BoardTables.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"

namespace {

using raygeo::Cnt;

template <bool White, bool FirstOnly, bool KeepPins>
uint8_t Collect(const TChessboard* p, int f, int r, uint8_t* out) {
  const PieceCode* b = p->m_aBoard;
  const int t = SquareOf(f, r);
  int n = 0;
  // Appends the candidate when accepted; true once a first-found form is done.
  const auto offer = [&](int sq) {
    if (KeepPins && !IsFreeOfPinForMove(p, sq, t, White)) return false;
    out[2 * n] = static_cast<uint8_t>(FileOf(sq));
    out[2 * n + 1] = static_cast<uint8_t>(RankOf(sq));
    ++n;
    return FirstOnly;
  };

  const PieceCode pawn = White ? WP : BP;
  if (White ? r >= 2 : r <= 5) {
    const int step = White ? -1 : 1;
    const int one = SquareOf(f, r + step);
    if (b[one] == pawn) {
      if (offer(one)) return 1;
    } else if (r == (White ? 3 : 4) && b[one] == Empty && b[SquareOf(f, r + 2 * step)] == pawn) {
      if (offer(SquareOf(f, r + 2 * step))) return 1;
    }
  }

  if (p->m_aCounts[Cnt<White>(CntWhiteKnights)]) {
    if (White && p->m_aTracked[TrkValid] == 1) {
      const int tracked = p->m_aCounts[CntWhiteKnights] >= 2 ? 2 : 1;
      for (int i = 0; i < tracked; ++i) {
        const int k = p->m_aTracked[TrkKnight1 + i];
        if (k < 64 && std::abs(FileOf(k) - f) * std::abs(RankOf(k) - r) == 2 && offer(k)) return 1;
      }
    } else {
      const TKnightOffsets& jumps = KnightOffsetTable[t];
      for (int i = 0; i < jumps.m_nCount; ++i) {
        const int k = t + jumps.m_aOffsets[i];
        if (b[k] == (White ? WN : BN) && offer(k)) return 1;
      }
    }
  }

  const uint8_t* c = p->m_aCounts;
  if (White && p->m_aTracked[TrkValid] == 1) {
    const uint8_t* tr = p->m_aTracked;
    const auto tracked = [&](int sq, bool straight, bool diagonal) {
      if (sq > 63 || sq == t) return false;
      const bool onLine = (straight && raygeo::SharesStraightLine(sq, t)) || (diagonal && raygeo::SharesDiagonal(sq, t));
      return onLine && raygeo::IsPathClear(b, sq, t) && offer(sq);
    };
    if (c[CntWhiteQueens] && tracked(tr[TrkQueen], true, true)) return 1;
    if (c[CntWhiteRooks] && tracked(tr[TrkRook1], true, false)) return 1;
    if (c[CntWhiteRooks] >= 2 && tracked(tr[TrkRook2], true, false)) return 1;
    if (c[CntWhiteBishops] && tracked(tr[TrkBishop1], false, true)) return 1;
    if (c[CntWhiteBishops] >= 2 && tracked(tr[TrkBishop2], false, true)) return 1;
    return static_cast<uint8_t>(n);
  }
  const PieceCode colour = White ? WhiteBit : BlackBit;
  const int queens = c[Cnt<White>(CntWhiteQueens)];
  const auto ray = [&](int df, int dr, PieceCode mask) {
    const uint8_t q = raygeo::FirstOccupied(b, f, r, df, dr);
    return q != NoSquare && (b[q] & mask) == mask && offer(q);
  };
  if (c[Cnt<White>(CntWhiteBishops)] + queens) {
    const PieceCode m = colour | KindBishop;
    if (ray(1, 1, m) || ray(1, -1, m) || ray(-1, 1, m) || ray(-1, -1, m)) return 1;
  }
  if (c[Cnt<White>(CntWhiteRooks)] + queens) {
    const PieceCode m = colour | KindRook;
    if (ray(0, -1, m) || ray(0, 1, m) || ray(-1, 0, m) || ray(1, 0, m)) return 1;
  }
  return static_cast<uint8_t>(n);
}

}  // namespace

uint8_t ListWhiteBlockersOfSquare(const TChessboard* p, int f, int r, uint8_t* pair) { return Collect<true, true, true>(p, f, r, pair); }
uint8_t ListBlackBlockersOfSquare(const TChessboard* p, int f, int r, uint8_t* pair) { return Collect<false, true, true>(p, f, r, pair); }
uint8_t ListWhiteBlockerPairs(const TChessboard* p, int f, int r, uint8_t* pairs) { return Collect<true, false, true>(p, f, r, pairs); }
uint8_t ListBlackBlockerPairs(const TChessboard* p, int f, int r, uint8_t* pairs) { return Collect<false, false, true>(p, f, r, pairs); }
uint8_t ListWhiteMoversToSquare(const TChessboard* p, int f, int r, uint8_t* pairs) { return Collect<true, false, false>(p, f, r, pairs); }

#include "search/predicates/WhiteLinePieces.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"

namespace {

int KingDistance(int a, int b) { return std::max(std::abs(FileOf(a) - FileOf(b)), std::abs(RankOf(a) - RankOf(b))); }

// The white rooks, then the white queens (tracked squares when valid, else a board scan).
int LinePieces(const TChessboard* p, uint8_t out[16], bool rooksOnly, int* rookCount) {
  int n = 0;
  const uint8_t* c = p->m_aCounts;
  const uint8_t* tr = p->m_aTracked;
  const bool tracked = tr[TrkValid] == 1;
  if (tracked) {
    for (int i = 0; i < 2 && i < c[CntWhiteRooks]; ++i)
      if (tr[TrkRook1 + i] < 64) out[n++] = tr[TrkRook1 + i];
  } else if (c[CntWhiteRooks]) {
    for (uint8_t s = 0; s < 64 && n < 10; ++s)
      if (p->m_aBoard[s] == WR) out[n++] = s;
  }
  *rookCount = n;
  if (rooksOnly) return n;
  if (tracked) {
    if (c[CntWhiteQueens] && tr[TrkQueen] < 64) out[n++] = tr[TrkQueen];
  } else if (c[CntWhiteQueens]) {
    for (uint8_t s = 0; s < 64 && n < 16; ++s)
      if (p->m_aBoard[s] == WQ) out[n++] = s;
  }
  return n;
}

}  // namespace

bool IsWhiteUnitCapturable(TChessboard* p, uint8_t s) {
  const uint8_t king = p->BlackKingSquare();
  const bool byKing = king < 64 && KingDistance(s, king) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), king);
  const uint8_t checker = p->m_nBlackCheck;
  if (checker != NoSquare && checker != s) return byKing;
  if (byKing) return true;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return true;
  if (p->m_aBoard[s] == WP && RankOf(s) == 3 && !p->WhiteToMove() && p->m_LastMove.to == s && p->m_LastMove.from == s - 16) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(s) + side;
      if (f < 0 || f > 7) continue;
      const uint8_t from = SquareOf(f, 3);
      if ((p->m_aBoard[from] & ~0x20) == BP && !IsBlackEnPassantIllegal(p, MakeMove(from, static_cast<uint8_t>(s - 8))))
        return true;
    }
  }
  return false;
}

bool IsBlackKingFencedByWhiteLinePiece(TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return false;
  const int bx = FileOf(king), by = RankOf(king);
  uint8_t pieces[16];
  int rooks = 0;
  const int n = LinePieces(p, pieces, false, &rooks);
  for (int i = 0; i < n; ++i) {
    const uint8_t s = pieces[i];
    const int x = FileOf(s), y = RankOf(s);
    if (KingDistance(s, king) == 1) {
      if (!p->WhiteToMove() && IsWhiteUnitCapturable(p, s)) continue;
      if (x == bx || y == by) return true;
    }
    // The fence along the file beside the king, then along the rank beside it.
    for (int axis = 0; axis < 2; ++axis) {
      const int across = axis == 0 ? x - bx : y - by;
      if (std::abs(across) != 1) continue;
      const int from = axis == 0 ? y : x, kingLine = axis == 0 ? by : bx;
      const int d = Sign(kingLine - from);
      if (d == 0) continue;
      const int t = kingLine + d >= 0 && kingLine + d <= 7 ? kingLine + d : kingLine;
      for (int v = from + d; v >= 0 && v <= 7; v += d) {
        const uint8_t q = axis == 0 ? SquareOf(x, v) : SquareOf(v, y);
        if (v == t && !IsWhiteUnitCapturable(p, s)) return true;
        if (p->m_aBoard[q] != Empty) break;
      }
    }
  }
  return false;
}

bool CanWhiteLinePieceReachBlackKingZone(const TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return false;
  const int bx = FileOf(king), by = RankOf(king);
  uint8_t pieces[16];
  int rooks = 0;
  const int n = LinePieces(p, pieces, false, &rooks);
  for (int i = 0; i < n; ++i) {
    const int x = FileOf(pieces[i]), y = RankOf(pieces[i]);
    for (int axis = 0; axis < 2; ++axis) {
      const int across = axis == 0 ? x - bx : y - by;
      if (std::abs(across) > 1) continue;
      const int from = axis == 0 ? y : x, kingLine = axis == 0 ? by : bx;
      if (std::abs(kingLine - from) <= 2) return true;
      const int s = Sign(kingLine - from), target = kingLine - s;
      for (int v = from + 2 * s; v >= 0 && v <= 7; v += s) {
        if (v == target) return true;
        if ((axis == 0 ? p->At(x, v) : p->At(v, y)) != Empty) break;
      }
    }
  }
  for (int i = rooks; i < n; ++i) {
    const int q = pieces[i];
    if (KingDistance(q, king) <= 2) return true;
    const int df = std::abs(FileOf(q) - bx), dr = std::abs(RankOf(q) - by);
    if (std::abs(df - dr) > 2) continue;
    const int sf = Sign(bx - FileOf(q)), sr = Sign(by - RankOf(q));
    for (int f = FileOf(q) + sf, r = RankOf(q) + sr; IsOnBoard(f, r); f += sf, r += sr) {
      if (KingDistance(SquareOf(f, r), king) == 1) return true;
      if (p->At(f, r) != Empty) break;
    }
  }
  return false;
}

bool IsBlackKingBoxedAgainstWhiteRook(const TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64 || p->m_aCounts[CntWhiteRooks] == 0) return false;
  const int bx = FileOf(king), by = RankOf(king);
  uint8_t rooks[16];
  int count = 0;
  LinePieces(p, rooks, true, &count);
  for (int i = 0; i < count; ++i) {
    const int x = FileOf(rooks[i]), y = RankOf(rooks[i]);
    for (int axis = 0; axis < 2; ++axis) {
      const int line = axis == 0 ? x : y, kingLine = axis == 0 ? bx : by;
      if (std::abs(line - kingLine) > 1) continue;
      bool otherExit = false;
      for (int df = -1; df <= 1 && !otherExit; ++df)
        for (int dr = -1; dr <= 1 && !otherExit; ++dr) {
          const int f = bx + df, r = by + dr;
          if ((!df && !dr) || !IsOnBoard(f, r) || (axis == 0 ? f : r) == line) continue;
          otherExit = !IsBlackPiece(p->At(f, r));
        }
      if (otherExit) continue;
      // Along the rook's line toward the king's rank (file): clear up to the square beside the
      // king, or up to the king itself when the rook shares its line.
      const int from = axis == 0 ? y : x, to = axis == 0 ? by : bx;
      const int d = Sign(to - from);
      bool clear = true;
      for (int v = from + d; d != 0 && v != to && clear; v += d)
        clear = (axis == 0 ? p->At(x, v) : p->At(v, y)) == Empty;
      if (d != 0 && clear) return true;
    }
  }
  return false;
}

uint8_t CountBlackKingZoneSquaresSeenByWhiteRook(const TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  int n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(king) + df, r = RankOf(king) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      constexpr int8_t dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      bool seen = false;
      for (const auto& d : dirs) {
        for (int ff = f + d[0], rr = r + d[1]; IsOnBoard(ff, rr) && !seen; ff += d[0], rr += d[1]) {
          const PieceCode c = p->At(ff, rr);
          if (c == Empty) continue;
          seen = c == WR;
          break;
        }
      }
      n += seen ? 1 : 0;
    }
  return static_cast<uint8_t>(n);
}

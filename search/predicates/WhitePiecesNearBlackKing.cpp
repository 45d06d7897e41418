#include "search/predicates/WhitePiecesNearBlackKing.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "search/moves/Trials.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

struct TGeometry {
  int x, y, bx, by, fd, rd;
};

bool Geometry(const TChessboard* p, int file, int rank, TGeometry* g) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || !IsOnBoard(file, rank)) return false;
  *g = {file, rank, FileOf(bk), RankOf(bk), std::abs(file - FileOf(bk)), std::abs(rank - RankOf(bk))};
  return true;
}

// Slides from the piece toward the king by (df, dr); stop(f, r) decides each square: 1 true,
// -1 false, 0 go on.
template <class Stop>
bool Slide(int x, int y, int df, int dr, Stop stop) {
  for (int f = x + df, r = y + dr; IsOnBoard(f, r); f += df, r += dr) {
    const int s = stop(f, r);
    if (s) return s > 0;
  }
  return false;
}

template <class Fits>
uint8_t ListReaching(const TChessboard* p, int file, int rank, uint8_t* out, bool straight, bool diagonal, Fits fits) {
  const uint8_t t = SquareOf(file, rank);
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    if (s == t || !fits(p->m_aBoard[s])) continue;
    const int df = FileOf(s) - file, dr = RankOf(s) - rank;
    const bool onStraight = (df == 0) != (dr == 0), onDiagonal = df && std::abs(df) == std::abs(dr);
    if (!((straight && onStraight) || (diagonal && onDiagonal)) || !IsPathClear(p, s, t)) continue;
    if (!IsMoveFreeOfPin(p, true, static_cast<uint8_t>(s), t)) continue;
    if (out) out[n] = static_cast<uint8_t>(s);
    ++n;
  }
  return static_cast<uint8_t>(n);
}

}  // namespace

bool DoesWhiteFigureReachBlackKingZone(const TChessboard* p, int file, int rank) {
  TGeometry g;
  if (!Geometry(p, file, rank, &g)) return false;
  const PieceCode c = p->At(file, rank);
  if (c == WN) return std::max(g.fd, g.rd) < 4 && g.fd + g.rd < 6;
  if (c != WR && c != WQ && c != WB) return false;
  if (c == WR || c == WQ) {
    const auto pass = [&](int f, int r) { const PieceCode d = p->At(f, r); return d == Empty || d == WR || d == WQ; };
    if (g.fd <= 1 && g.rd <= 1) return true;
    if (g.fd <= 1) {
      if (Slide(g.x, g.y, 0, Sign(g.by - g.y), [&](int f, int r) { return std::abs(r - g.by) <= 1 ? 1 : pass(f, r) ? 0 : -1; }))
        return true;
    } else if (g.rd <= 1) {
      if (Slide(g.x, g.y, Sign(g.bx - g.x), 0, [&](int f, int r) { return std::abs(f - g.bx) <= 1 ? 1 : pass(f, r) ? 0 : -1; }))
        return true;
    }
    if (c == WR) return false;
  }
  if (g.fd == 0) return g.rd <= 2;
  if (g.rd == 0) return g.fd <= 2;
  if (std::abs(g.fd - g.rd) > 2) return false;
  if (g.fd <= 2 && g.rd <= 2) return true;
  const auto pass = [&](int f, int r) { const PieceCode d = p->At(f, r); return d == Empty || d == WB || d == WQ; };
  return Slide(g.x, g.y, Sign(g.bx - g.x), Sign(g.by - g.y), [&](int f, int r) {
    return std::abs(f - g.bx) <= 1 && std::abs(r - g.by) <= 1 ? 1 : pass(f, r) ? 0 : -1;
  });
}

bool CanWhitePieceStepNextToBlackKing(const TChessboard* p, int file, int rank) {
  TGeometry g;
  if (!Geometry(p, file, rank, &g)) return false;
  const PieceCode c = p->At(file, rank);
  const uint8_t bk = p->BlackKingSquare();
  const auto target = [&](int f, int r) {
    return IsOnBoard(f, r) && KingDistance(SquareOf(f, r), bk) == 1 && !IsBlackPiece(p->At(f, r));
  };
  if (c == WN) {
    if (std::max(g.fd, g.rd) >= 4 || g.fd + g.rd >= 6) return false;
    constexpr int8_t jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    for (const auto& j : jumps)
      if (target(file + j[0], rank + j[1])) return true;
    return false;
  }
  if (c != WR && c != WQ && c != WB) return false;
  if (c == WR || c == WQ) {
    if (g.fd <= 1 && g.rd <= 1)
      return target(file - 1, rank) || target(file + 1, rank) || target(file, rank - 1) || target(file, rank + 1);
    const auto walk = [&](int f, int r, bool near) { return near && !IsBlackPiece(p->At(f, r)) ? 1 : p->At(f, r) != Empty ? -1 : 0; };
    if (g.fd <= 1) return Slide(g.x, g.y, 0, Sign(g.by - g.y), [&](int f, int r) { return walk(f, r, std::abs(r - g.by) <= 1); });
    if (g.rd <= 1) return Slide(g.x, g.y, Sign(g.bx - g.x), 0, [&](int f, int r) { return walk(f, r, std::abs(f - g.bx) <= 1); });
    if (c == WR) return false;
  }
  if (g.fd == 0) {
    if (g.rd > 2) return false;
    const int r = rank + Sign(g.by - rank);
    return target(file - 1, r) || target(file + 1, r);
  }
  if (g.rd == 0) {
    if (g.fd > 2) return false;
    const int f = file + Sign(g.bx - file);
    return target(f, rank - 1) || target(f, rank + 1);
  }
  if (std::abs(g.fd - g.rd) > 2) return false;
  const int sf = Sign(g.bx - file), sr = Sign(g.by - rank);
  if (g.fd <= 2 && g.rd <= 2) return IsOnBoard(file + sf, rank + sr) && !IsBlackPiece(p->At(file + sf, rank + sr));
  return Slide(g.x, g.y, sf, sr, [&](int f, int r) {
    if (std::abs(f - g.bx) <= 1 && std::abs(r - g.by) <= 1 && !IsBlackPiece(p->At(f, r))) return 1;
    return p->At(f, r) != Empty ? -1 : 0;
  });
}

bool IsWhitePieceNearBlackKing(const TChessboard* p, int file, int rank) {
  TGeometry g;
  if (!Geometry(p, file, rank, &g)) return false;
  const PieceCode c = p->At(file, rank);
  if (c == WP) return g.by >= rank - 1 && g.by <= rank + 3 && g.fd <= 3;
  if (c == WN) return std::max(g.fd, g.rd) < 5 && g.fd + g.rd < 8;
  if (c != WR && c != WQ && c != WB) return false;
  if (c == WR || c == WQ) {
    if (g.fd <= 2) {
      if (g.rd <= 2) return true;
      if (Slide(g.x, g.y, 0, Sign(g.by - g.y), [&](int f, int r) { return std::abs(r - g.by) <= 2 ? 1 : p->At(f, r) != Empty ? -1 : 0; }))
        return true;
    } else if (g.rd <= 2) {
      if (Slide(g.x, g.y, Sign(g.bx - g.x), 0, [&](int f, int r) { return std::abs(f - g.bx) <= 2 ? 1 : p->At(f, r) != Empty ? -1 : 0; }))
        return true;
    }
    if (c == WR) return false;
  }
  if (g.fd == 0) {
    if (g.rd != 4) return g.rd < 4;
    const int r = rank + Sign(g.by - rank);
    return (file >= 2 && p->At(file - 1, r) == Empty) || (file <= 5 && p->At(file + 1, r) == Empty);
  }
  if (g.rd == 0) {
    if (g.fd != 4) return g.fd < 4;
    const int f = file + Sign(g.bx - file);
    return (rank >= 2 && p->At(f, rank - 1) == Empty) || (rank <= 5 && p->At(f, rank + 1) == Empty);
  }
  if (std::abs(g.fd - g.rd) > 4) return false;
  if (g.fd < 4 && g.rd < 4) return true;
  return Slide(g.x, g.y, Sign(g.bx - g.x), Sign(g.by - g.y), [&](int f, int r) {
    return std::abs(f - g.bx) <= 2 && std::abs(r - g.by) <= 2 ? 1 : p->At(f, r) != Empty ? -1 : 0;
  });
}

uint8_t ListWhiteRooksReachingSquare(const TChessboard* p, int file, int rank, uint8_t* out) {
  return ListReaching(p, file, rank, out, true, false, [](PieceCode c) { return c == WR; });
}
uint8_t ListWhiteBishopsReachingSquare(const TChessboard* p, int file, int rank, uint8_t* out) {
  return ListReaching(p, file, rank, out, false, true, [](PieceCode c) { return c == WB; });
}
uint8_t ListWhiteQueensReachingSquare(const TChessboard* p, int file, int rank, uint8_t* out) {
  if (p->m_aCounts[CntWhiteQueens] == 0) return 0;
  return ListReaching(p, file, rank, out, true, true, [](PieceCode c) { return c == WQ; });
}

void SortSquaresByDistance(TSquareSet* set, uint8_t s) {
  if (!set || s >= 64) return;
  const int n = std::min<int>(set->m_nCount, TSquareSet::Capacity);
  const auto key = [s](uint8_t m) {
    return 16 * KingDistance(s, m) + std::abs(FileOf(s) - FileOf(m)) + std::abs(RankOf(s) - RankOf(m));
  };
  uint8_t sorted[TSquareSet::Capacity];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t m = set->m_aSquares[i];
    if (m >= 64 || std::find(sorted, sorted + k, m) != sorted + k) continue;
    sorted[k++] = m;
  }
  std::stable_sort(sorted, sorted + k, [&](uint8_t a, uint8_t b) { return key(a) < key(b); });
  std::copy(sorted, sorted + k, set->m_aSquares);
  set->m_nCount = static_cast<uint8_t>(k);
}

void ExpandWhiteBishopRouteMap(TChessboard* p, int8_t d[64], TSquareList* frontier, uint8_t t) {
  const uint8_t wk = p->WhiteKingSquare();
  constexpr int steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  while (frontier->m_nCount) {
    TSquareList next{};
    for (int i = 0; i < frontier->m_nCount; ++i) {
      const uint8_t c = frontier->m_aSquares[i];
      if (c >= 64) continue;
      for (const auto& step : steps) {
        for (int f = FileOf(c) + step[0], r = RankOf(c) + step[1]; IsOnBoard(f, r); f += step[0], r += step[1]) {
          const uint8_t h = SquareOf(f, r);
          const PieceCode code = p->m_aBoard[h];
          if (IsBlackPiece(code) && h != t) break;
          if (d[h] < 0) {
            d[h] = static_cast<int8_t>(d[c] + 1);
            bool stop = h == t;
            if (!stop && h != wk && t < 64 && !CanBlackCaptureAfterWhiteMove(p, h, MakeMove(t, h))) {
              if (wk >= 64 || KingDistance(wk, h) != 1) {
                stop = true;
              } else {
                TLiftedSquareScope lifted(p, t);
                stop = IsSquareAttackedByBlack(p, f, r);
              }
            }
            if (stop) AddSquareToList(&next, h);
          }
          if (code != Empty && h != wk) break;
        }
      }
    }
    *frontier = next;
  }
}

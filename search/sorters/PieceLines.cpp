#include "search/sorters/PieceLines.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/LineGeometry.h"
#include "board/Pins.h"
#include "board/TempMove.h"

namespace {

bool IsWhiteLinePiece(PieceCode c) { return c == WR || c == WQ; }

// Every occupied square strictly between a and b (one rank or file) holds a rook or queen, at
// most one of them of the other colour than the unit on a.
bool IsLineBatteryBetween(const TChessboard* p, int a, int b) {
  if (FileOf(a) != FileOf(b) && RankOf(a) != RankOf(b)) return false;
  const bool white = IsWhitePiece(p->m_aBoard[a]);
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  int others = 0;
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    if (KindOf(c) != KindRook && KindOf(c) != KindQueen) return false;
    if (IsWhitePiece(c) != white && ++others > 1) return false;
  }
  return true;
}

bool IsNearBlackKing(const TChessboard* p, int partner) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  if (KingDistance(partner, k) == 1) return true;
  const int pf = FileOf(partner), pr = RankOf(partner), kf = FileOf(k), kr = RankOf(k);
  if (std::abs(pf - kf) <= 1 && pr != kr) {
    const int step = Sign(kr - pr);
    for (int r = pr + step; r >= 0 && r < 8; r += step) {
      if (std::abs(r - kr) <= 1) return true;
      if (p->At(pf, r) != Empty) break;
    }
  }
  if (std::abs(pr - kr) <= 1 && pf != kf) {
    const int step = Sign(kf - pf);
    for (int f = pf + step; f >= 0 && f < 8; f += step) {
      if (std::abs(f - kf) <= 1) return true;
      if (p->At(f, pr) != Empty) break;
    }
  }
  return false;
}

}  // namespace

uint8_t RateWhiteRookLines(TChessboard* p, int x, int y) {
  const int rook = SquareOf(x, y);
  const int k = p->BlackKingSquare();
  const bool blackInCheck = p->m_nBlackCheck != NoSquare;
  auto covered = [&](int s) { return IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), rook); };
  uint8_t result = 0;

  // The rank.
  bool counted = false, failed = false;
  int partner = -1;
  for (int f = 1; f <= 6 && !failed; ++f) {
    if (f == x) continue;
    const int s = SquareOf(f, y);
    const PieceCode c = p->m_aBoard[s];
    if (IsBlackPiece(c)) {
      if (counted) {
        failed = true;
      } else if (c == BR || c == BQ) {
        failed = !(blackInCheck || (k != NoSquare && RankOf(k) != y && IsPinnedAgainstBlackKing(p, f, y)) || covered(s));
      } else {
        failed = IsSquareAttackedByBlackPieces(p, f, y) || (k != NoSquare && KingDistance(s, k) == 1 && !covered(s));
      }
      counted = true;
    } else if (IsWhitePiece(c)) {
      if (IsWhiteLinePiece(c)) partner = s;
      else failed = true;
    }
  }
  if (!failed) {
    if (partner < 0) {
      if (x != 0 && IsWhiteLinePiece(p->At(0, y))) partner = SquareOf(0, y);
      else if (x != 7 && IsWhiteLinePiece(p->At(7, y))) partner = SquareOf(7, y);
    }
    if (partner < 0) {
      result = 1;
    } else {
      result = 5;
      if (IsLineBatteryBetween(p, rook, partner)) {
        if (IsSquareAttackedByBlack(p, FileOf(partner), RankOf(partner))) result |= 16;
        if (IsNearBlackKing(p, partner)) result |= 64;
      }
    }
  }

  // The file.
  counted = false;
  partner = -1;
  for (int r = 1; r <= 6; ++r) {
    if (r == y) continue;
    const int s = SquareOf(x, r);
    const PieceCode c = p->m_aBoard[s];
    if (IsBlackPiece(c)) {
      if (counted) return result;
      if ((c == BR || c == BQ) && !blackInCheck &&
          !((IsPinnedAgainstBlackKing(p, x, r) && k != NoSquare && FileOf(k) != x) || covered(s)))
        return result;
      uint8_t attackers[AttackerListCapacity];
      const uint8_t n = ListUnpinnedBlackAttackersWithXRays(p, x, r, attackers);
      if (n > 1) return result;
      if (n == 1) counted = true;
    } else if (IsWhitePiece(c)) {
      if (!IsWhiteLinePiece(c)) return result;
      partner = s;
    }
  }
  if (partner < 0) {
    if (y != 0 && IsWhiteLinePiece(p->At(x, 0))) partner = SquareOf(x, 0);
    else if (y != 7 && IsWhiteLinePiece(p->At(x, 7))) partner = SquareOf(x, 7);
  }
  if (counted && partner < 0) return result;
  if (partner < 0) return result | 2;
  result |= 10;
  if (IsLineBatteryBetween(p, rook, partner)) {
    if (IsSquareAttackedByBlack(p, FileOf(partner), RankOf(partner))) result |= 32;
    if (IsNearBlackKing(p, partner)) result |= 128;
  }
  return result;
}

namespace {

bool IsSafeForBishop(TChessboard* p, int s, int target) {
  const int wk = p->WhiteKingSquare();
  const uint8_t check = p->m_nWhiteCheck;
  bool kingTakes = false;
  if (wk != NoSquare && KingDistance(wk, s) == 1)
    kingTakes = !IsSquareAttackedByBlackIgnoring(p, FileOf(s), RankOf(s), wk);
  const bool piecesCount = check == NoSquare || check == s ||
                           (check < 64 && wk != NoSquare && IsSquareBetween(static_cast<uint8_t>(s), static_cast<uint8_t>(wk), check));
  if (kingTakes) return false;
  if (piecesCount) {
    uint8_t attacker;
    if (FindUnpinnedWhitePieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return false;
  }
  if (wk == NoSquare || KingDistance(wk, s) != 1) return true;
  return IsSquareAttackedByBlackIgnoring(p, FileOf(s), RankOf(s), target);
}

}  // namespace

uint8_t ComputeBlackBishopDistances(TChessboard* p, int8_t d[64], TSquareList* frontier, uint8_t target) {
  static constexpr int dirs[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  while (frontier->m_nCount) {
    TSquareList next{};
    for (int i = 0; i < frontier->m_nCount; ++i) {
      const int b = frontier->m_aSquares[i];
      for (const auto& dir : dirs)
        for (int f = FileOf(b) + dir[0], r = RankOf(b) + dir[1]; IsOnBoard(f, r); f += dir[0], r += dir[1]) {
          const int s = SquareOf(f, r);
          const PieceCode c = p->m_aBoard[s];
          if (IsBlackPiece(c) && s != target) break;
          if (d[s] < 0) {
            d[s] = static_cast<int8_t>(d[b] + 1);
            if (s == target || IsSafeForBishop(p, s, target)) {
              bool listed = false;
              for (int j = 0; j < next.m_nCount; ++j) listed |= next.m_aSquares[j] == s;
              if (!listed && next.m_nCount < TSquareList::Capacity) next.m_aSquares[next.m_nCount++] = static_cast<uint8_t>(s);
            }
          }
          if (c != Empty && c != WK) break;
        }
    }
    *frontier = next;
  }
  return 0;
}

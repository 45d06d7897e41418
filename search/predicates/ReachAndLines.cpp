#include "search/predicates/ReachAndLines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/PositionProbes.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/KnightRace.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/SafeKingPaths.h"
#include "search/predicates/SquareReach.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool Found(int s, uint8_t out[2]) {
  out[0] = static_cast<uint8_t>(FileOf(s));
  out[1] = static_cast<uint8_t>(RankOf(s));
  return true;
}

bool Sees(const TChessboard* p, int s, int t, bool straight, bool diagonal) {
  if (s >= 64 || s == t) return false;
  const int df = FileOf(t) - FileOf(s), dr = RankOf(t) - RankOf(s);
  const bool onStraight = !df || !dr, onDiagonal = std::abs(df) == std::abs(dr);
  return ((straight && onStraight) || (diagonal && onDiagonal)) && IsPathClear(p, s, t);
}

// The white pawn on s has a pin-free move off the line of direction (df, dr).
bool PawnLeavesLine(const TChessboard* p, int s, int df, int dr) {
  const int f = FileOf(s), r = RankOf(s);
  auto capture = [&](int side) {
    return IsOnBoard(f + side, r + 1) && IsBlackPiece(p->At(f + side, r + 1)) &&
           IsFreeOfPinForMove(p, s, SquareOf(f + side, r + 1), true);
  };
  auto push = [&] { return r < 7 && p->At(f, r + 1) == Empty && IsFreeOfPinForMove(p, s, s + 8, true); };
  if (df == 0) return capture(-1) || capture(1);
  if (dr == 0) return push() || capture(-1) || capture(1);
  // On a diagonal: the push, or the capture along the other diagonal.
  const int other = (df * dr > 0) ? -1 : 1;
  return push() || capture(other);
}

bool IsPawnShieldingExempt(const TChessboard* p, int s) {
  const uint8_t k = p->WhiteKingSquare();
  if (k >= 64) return true;
  const int f = FileOf(s), r = RankOf(s), kf = FileOf(k), kr = RankOf(k);
  if (f == kf && r < 7 && p->At(f, r + 1) == Empty) return true;
  if (r == kr + 1 && std::abs(f - kf) == 1) {
    const int nf = f + (f - kf), nr = r + 1;
    return !IsOnBoard(nf, nr) || IsBlackPiece(p->At(nf, nr));
  }
  return false;
}

bool IsClearableMan(const TChessboard* p, int s, int df, int dr) {
  const PieceCode c = p->m_aBoard[s];
  const int f = FileOf(s), r = RankOf(s);
  if (IsBlackPiece(c)) {
    if (IsSquareAttackedByBlackPieces(p, f, r)) return false;
    const uint8_t bk = p->BlackKingSquare();
    uint8_t list[AttackerListCapacity];
    return bk >= 64 || KingDistance(bk, s) != 1 || ListWhiteAttackersWithXRays(p, f, r, list) > 0;
  }
  if (c == WK) return true;
  if (c != WP) return !IsShieldingWhiteKing(p, f, r);
  if (!IsPawnShieldingExempt(p, s) && IsShieldingWhiteKing(p, f, r)) return false;
  return PawnLeavesLine(p, s, df, dr);
}

// A free diagonal walk of n squares from (f, r) in direction (df, dr).
bool Walk(const PieceCode* board, int f, int r, int df, int dr, int n) {
  for (int i = 1; i <= n; ++i) {
    if (!IsOnBoard(f + i * df, r + i * dr) || board[SquareOf(f + i * df, r + i * dr)] != Empty) return false;
  }
  return true;
}

}  // namespace

bool LocateWhitePieceAttackingSquare(const TChessboard* p, int file, int rank, uint8_t out[2]) {
  const int t = SquareOf(file, rank);
  const uint8_t* c = p->m_aCounts;
  const bool tracked = p->m_aTracked[TrkValid];
  if (c[CntWhiteKnights]) {
    if (tracked) {
      for (int i = 0; i < std::min<int>(c[CntWhiteKnights], 2); ++i) {
        const uint8_t s = p->m_aTracked[TrkKnight1 + i];
        if (s < 64 && std::abs(FileOf(s) - file) * std::abs(RankOf(s) - rank) == 2) return Found(s, out);
      }
    } else {
      const TKnightOffsets& jumps = KnightOffsetTable[t];
      for (int i = 0; i < jumps.m_nCount; ++i)
        if (p->m_aBoard[t + jumps.m_aOffsets[i]] == WN) return Found(t + jumps.m_aOffsets[i], out);
    }
  }
  if (tracked) {
    if (c[CntWhiteQueens] && Sees(p, p->m_aTracked[TrkQueen], t, true, true)) return Found(p->m_aTracked[TrkQueen], out);
    for (int i = 0; i < std::min<int>(c[CntWhiteRooks], 2); ++i)
      if (Sees(p, p->m_aTracked[TrkRook1 + i], t, true, false)) return Found(p->m_aTracked[TrkRook1 + i], out);
    for (int i = 0; i < std::min<int>(c[CntWhiteBishops], 2); ++i)
      if (Sees(p, p->m_aTracked[TrkBishop1 + i], t, false, true)) return Found(p->m_aTracked[TrkBishop1 + i], out);
    return false;
  }
  // The first man on each ray, counted when it is one of the two slider codes.
  auto scan = [&](const int (&dirs)[4][2], PieceCode a, PieceCode b) {
    for (const auto& d : dirs) {
      for (int f = file + d[0], r = rank + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
        const PieceCode m = p->At(f, r);
        if (m == Empty) continue;
        if (m == a || m == b) return Found(SquareOf(f, r), out);
        break;
      }
    }
    return false;
  };
  constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  constexpr int Lines[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  if (c[CntWhiteBishops] + c[CntWhiteQueens] && scan(Diagonals, WB, WQ)) return true;
  if (c[CntWhiteRooks] + c[CntWhiteQueens] && scan(Lines, WR, WQ)) return true;
  return false;
}

bool IsLineClearableForWhite(const TChessboard* p, int ff, int fr, int tf, int tr) {
  const int df = Sign(tf - ff), dr = Sign(tr - fr);
  if ((!df && !dr) || (df && dr && std::abs(tf - ff) != std::abs(tr - fr)) || (df && !dr && tr != fr) ||
      (!df && dr && tf != ff))
    return false;
  int met = 0;
  for (int f = ff + df, r = fr + dr; f != tf || r != tr; f += df, r += dr) {
    const int s = SquareOf(f, r);
    if (p->m_aBoard[s] == Empty) continue;
    if (++met > 1 || !IsClearableMan(p, s, df, dr)) return false;
  }
  return true;
}

bool CanReachZoneAroundSquareDiagonally(const PieceCode board[64], uint8_t a, uint8_t b) {
  const int fa = FileOf(a), ra = RankOf(a);
  const int h = std::max(0, FileOf(b) - 3), d = std::min(7, FileOf(b) + 3);
  const int l = std::max(0, RankOf(b) - 3), f = std::min(7, RankOf(b) + 3);
  if (fa >= h && fa <= d && ra >= l && ra <= f) return true;
  const int fileGap = fa < h ? h - fa : fa > d ? fa - d : 0;
  const int rankGap = ra < l ? l - ra : ra > f ? ra - f : 0;
  const int dist = std::max(fileGap, rankGap);
  if (dist <= 1) return true;
  const int n = dist - 1;
  const int v = std::abs(fa - h), c = std::abs(d - fa), u = std::abs(ra - l), w = std::abs(f - ra);
  auto ne = [&] { return Walk(board, fa, ra, 1, 1, n); };
  auto se = [&] { return Walk(board, fa, ra, 1, -1, n); };
  auto nw = [&] { return Walk(board, fa, ra, -1, 1, n); };
  auto sw = [&] { return Walk(board, fa, ra, -1, -1, n); };
  if (fa <= h + 1) {
    if (ra <= l + 1) return std::abs(u - v) <= 3 && ne();
    if (ra >= f - 1) return std::abs(w - v) <= 3 && se();
    if (std::abs(w - v) <= 3 && ne()) return true;
    return std::abs(u - v) <= 3 && se();
  }
  if (fa < d - 1) {
    if (ra < f - 1) return (std::abs(u - c) <= 3 && ne()) || (std::abs(u - v) <= 3 && nw());
    if (std::abs(w - c) <= 3 && se()) return true;
    return std::abs(w - v) <= 3 && sw();
  }
  if (ra <= l + 1) return std::abs(u - c) <= 3 && nw();
  if (ra >= f - 1) return std::abs(w - c) <= 3 && sw();
  if (std::abs(w - c) <= 3 && nw()) return true;
  return std::abs(u - c) <= 3 && sw();
}

bool CanBlackPieceStopAdvancedWhitePawn(TChessboard* p, uint8_t s) {
  if (!p->m_aCounts[CntWhitePawns] || s >= 64) return false;
  for (uint8_t pawn = 40; pawn < 56; ++pawn) {
    if (p->m_aBoard[pawn] != WP) continue;
    const int x = FileOf(pawn), y = RankOf(pawn);
    const uint8_t front = static_cast<uint8_t>(pawn + 8), l = static_cast<uint8_t>(pawn + 7), r = static_cast<uint8_t>(pawn + 9);
    auto freeCapture = [&](bool left) {
      if (left ? x == 0 : x == 7) return false;
      const uint8_t t = left ? l : r;
      return IsBlackPiece(p->m_aBoard[t]) && IsFreeOfPinForMove(p, pawn, t, true);
    };
    const bool hasFree = freeCapture(true) || freeCapture(false);
    if ((s == front || (y == 5 && s == pawn + 16)) && !IsSquareAttackedByWhitePawn(p, FileOf(s), RankOf(s)) && !hasFree)
      return true;
    const TLiftedManScope lifted(p, pawn);
    const bool frontHeld = p->m_aBoard[front] != Empty || IsSquareAttackedByBlack(p, FileOf(front), RankOf(front));
    auto undefendedBlack = [&](uint8_t t) {
      return IsBlackPiece(p->m_aBoard[t]) && !CanBlackCaptureOnWithout(p, FileOf(t), RankOf(t), pawn);
    };
    if (hasFree) {
      bool examineRight = x < 7;
      if (x > 0 && IsBlackPiece(p->m_aBoard[l]) && s != l && CanPieceCaptureOn(p, l, s)) {
        if (!(x < 7 && undefendedBlack(r))) {
          if (frontHeld) return true;
          examineRight = false;
        }
      }
      if (examineRight && IsBlackPiece(p->m_aBoard[r]) && s != r && CanPieceCaptureOn(p, r, s)) {
        if (!(x > 0 && undefendedBlack(l)) && frontHeld) return true;
      }
      continue;
    }
    if (p->m_aBoard[front] == Empty) {
      if (CanPieceCaptureOn(p, front, s)) return true;
      if (y == 5 && p->m_aBoard[pawn + 16] == Empty && CanPieceCaptureOn(p, static_cast<uint8_t>(pawn + 16), s)) return true;
    }
  }
  return false;
}

namespace {

bool IsKnightJump(int a, int b) {
  const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
  return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}

}  // namespace

bool CanWhitePieceStopBlackPawn(TChessboard* p, uint8_t b) {
  const uint8_t* c = p->m_aCounts;
  if (b >= 64 || !(c[CntWhiteKnights] || c[CntWhiteBishops] || c[CntWhiteRooks] || c[CntWhiteQueens])) return false;
  const int fb = FileOf(b), rb = RankOf(b);
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    const int sf = FileOf(s), sr = RankOf(s);
    if (code == WB || code == WR) {
      // k moves allowed to reach the path square k - 1 ranks below the pawn.
      for (int k = 1; k <= rb + 1; ++k) {
        const int r = rb - k + 1;
        const bool reaches = code == WB ? CanWhiteBishopReachSquare(p, s, fb, r, static_cast<uint8_t>(k))
                                        : CanWhiteRookReachSquare(p, s, fb, r, static_cast<uint8_t>(k));
        if (reaches) return true;
      }
    } else if (code == WQ) {
      for (int k = 0; k <= rb; ++k) {
        const int r = rb - k;
        if (IsSquareAttackedByBlack(p, fb, r)) continue;
        // Two queen moves reach any square: below the pawn an unattacked square is enough.
        if (k >= 1) return true;
        const int df = std::abs(fb - sf), dr = std::abs(r - sr);
        if (s == SquareOf(fb, r)) return true;
        if ((!df || !dr || df == dr) && IsLineClearableForWhite(p, sf, sr, fb, r)) return true;
      }
    } else if (code == WN) {
      const TKnightOffsets& jumps = KnightOffsetTable[s];
      for (int k = 0; k <= rb; ++k) {
        const int q = SquareOf(fb, rb - k);
        if (s == q || IsKnightJump(s, q)) return true;
        if (k == 0) continue;
        for (int i = 0; i < jumps.m_nCount; ++i) {
          const int j = s + jumps.m_aOffsets[i];
          if (IsKnightJump(j, q) && !IsWhitePiece(p->m_aBoard[j]) && !IsSquareAttackedByBlack(p, FileOf(j), RankOf(j)))
            return true;
        }
      }
    }
  }
  return false;
}

bool CanBlackKnightCatchWhitePawn(TChessboard* p, uint8_t knight, int pawnFile, int pawnRank) {
  if (knight >= 64 || !IsOnBoard(pawnFile, pawnRank) || knight == SquareOf(pawnFile, pawnRank)) return false;
  // The first jump follows the same rules, with no square to exclude.
  return CanBlackKnightCatchPawn(p, knight, pawnFile, pawnRank, NoSquare);
}

bool FindSafeWhiteKingRoute(TChessboard* p, uint8_t from, uint8_t to, uint8_t* route, const TSquareList* forbidden) {
  if (from >= 64 || to >= 64) return false;
  uint8_t attacked[64], reaches[64], path[64];
  std::memset(attacked, 255, sizeof attacked);
  std::memset(reaches, 255, sizeof reaches);
  std::memset(path, 0, sizeof path);
  if (forbidden)
    for (int i = 0; i < forbidden->m_nCount && i < TSquareList::Capacity; ++i)
      if (forbidden->m_aSquares[i] < 64) attacked[forbidden->m_aSquares[i]] = 1;
  path[0] = from;
  if (!FindSafeKingPathQuick(p, 1, path, from, to, attacked, reaches)) return false;
  if (route) std::memcpy(route, path, sizeof path);
  return true;
}

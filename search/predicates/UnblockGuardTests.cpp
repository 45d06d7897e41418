#include "search/predicates/UnblockGuardTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"

namespace {

int GuardCount(const TChessboard* p) {
  return p->m_pWorkArea ? std::min<int>(p->m_pWorkArea->m_nUnblockGuardCount, 8) : 0;
}

bool IsKnightJump(int a, int b) {
  const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
  return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}

// The guard on c could get free on target; false when it cannot reach it or has nowhere to go.
bool GuardGetsFreeOn(const TChessboard* p, uint8_t c, uint8_t target) {
  const PieceCode code = p->m_aBoard[c];
  const uint8_t kind = KindOf(code);
  if (kind == KindKnight) return IsKnightJump(c, target);
  if (kind == KindPawn) return c == target + 8;
  const int df = FileOf(target) - FileOf(c), dr = RankOf(target) - RankOf(c);
  const bool straight = (df == 0) != (dr == 0), diagonal = df != 0 && std::abs(df) == std::abs(dr);
  const bool moves = (kind == KindBishop && diagonal) || (kind == KindRook && straight) ||
                     (kind == KindQueen && (straight || diagonal));
  if (!moves) return false;
  const int sf = Sign(df), sr = Sign(dr);
  for (int f = FileOf(c) + sf, r = RankOf(c) + sr; SquareOf(f, r) != target; f += sf, r += sr)
    if (p->At(f, r) != Empty) return false;
  const int bf = FileOf(target) + sf, br = RankOf(target) + sr;
  if (IsOnBoard(bf, br) && !IsBlackPiece(p->At(bf, br))) return true;
  const int cf = FileOf(target) - sr;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) {
      const int f = cf + x, r = br + y;
      if ((!x && !y) || !IsOnBoard(f, r) || SquareOf(f, r) == c) continue;
      if (!IsBlackPiece(p->At(f, r))) return true;
    }
  return false;
}

bool ReachFromEntries(const TChessboard* p, uint8_t target) {
  const int n = GuardCount(p);
  for (int i = 0; i < n; ++i) {
    const uint8_t c = p->m_aUnblockGuards[i];
    if (c >= 64 || c == target) continue;
    if (CountBlackFigureOutlets(p, c) >= 2) continue;
    const uint8_t listed = p->m_pWorkArea->m_aUnblockGuardSquares[i];
    if (listed >= 64 || KingDistance(listed, target) > 2) continue;
    if (GuardGetsFreeOn(p, c, target)) return true;
  }
  return false;
}

}  // namespace

bool IsUnblockGuardSquare(const TChessboard* p, uint8_t square) {
  return IndexOfUnblockGuardSquare(p, square) != 255;
}

uint8_t IndexOfUnblockGuardSquare(const TChessboard* p, uint8_t square) {
  if (!(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) || square >= 64) return 255;
  const int n = GuardCount(p);
  for (int i = 0; i < n; ++i)
    if (p->m_aUnblockGuards[i] == square) return static_cast<uint8_t>(i);
  return 255;
}

bool IsLastMoveOnGuardFigureSquare(const TChessboard* p) { return IsUnblockGuardSquare(p, p->m_LastMove.to); }

uint8_t CountBlackFigureOutlets(const TChessboard* p, uint8_t square) {
  const uint8_t kind = KindOf(p->m_aBoard[square]);
  const int f0 = FileOf(square), r0 = RankOf(square);
  int outlets = 0;
  if (kind == KindKnight) {
    static constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : Jumps) {
      const int f = f0 + j[0], r = r0 + j[1];
      if (IsOnBoard(f, r) && !IsBlackPiece(p->At(f, r)) && ++outlets >= 2) return 2;
    }
    return static_cast<uint8_t>(outlets);
  }
  const bool lines = kind == KindRook || kind == KindQueen, diagonals = kind == KindBishop || kind == KindQueen;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      if ((df && dr) ? !diagonals : !lines) continue;
      const int f1 = f0 + df, r1 = r0 + dr, f2 = f1 + df, r2 = r1 + dr;
      if (IsOnBoard(f2, r2) && p->At(f1, r1) == Empty && p->At(f2, r2) == Empty && ++outlets >= 2) return 2;
    }
  return static_cast<uint8_t>(outlets);
}

bool CanUnblockGuardReachSquare(const TChessboard* p, uint8_t, uint8_t target) {
  return target < 64 && ReachFromEntries(p, target);
}

bool CanUnblockGuardReachSquareFollowingLastMove(TChessboard* p, uint8_t, uint8_t target) {
  const int n = GuardCount(p);
  const TMove& last = p->m_LastMove;
  for (int i = 0; i < n; ++i)
    if (p->m_aUnblockGuards[i] < 64 && last.from == p->m_aUnblockGuards[i] && last.from != last.to)
      p->m_aUnblockGuards[i] = last.to;
  return target < 64 && ReachFromEntries(p, target);
}

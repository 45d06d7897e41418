#include "search/predicates/SliderLines.h"

#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "search/heuristics/NodeHeuristics.h"

namespace {

// The black slider on c moves along the direction (df, dr).
bool IsBlackSliderAlong(PieceCode c, int df, int dr) {
  if (!IsBlackPiece(c)) return false;
  const bool diagonal = df && dr;
  return c == BQ || c == (diagonal ? BB : BR);
}

// The first man from (f, r) stepping (df, dr), the start not examined; NoSquare when none.
uint8_t FirstManOnRay(const TChessboard* p, int f, int r, int df, int dr) {
  for (f += df, r += dr; IsOnBoard(f, r); f += df, r += dr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return static_cast<uint8_t>(SquareOf(f, r));
  return NoSquare;
}

bool ClearBetween(const TChessboard* p, int a, int b) { return a == b || IsPathClear(p, a, b); }

}  // namespace

void ListWhiteSliderSquares(const TChessboard* p, uint8_t* lines, uint8_t* diagonals) {
  if (p->m_aTracked[TrkValid]) {
    const int queens = p->m_aCounts[CntWhiteQueens] ? 1 : 0;
    lines[0] = diagonals[0] = p->m_aTracked[TrkQueen];
    lines[queens] = p->m_aTracked[TrkRook1];
    lines[queens + 1] = p->m_aTracked[TrkRook2];
    diagonals[queens] = p->m_aTracked[TrkBishop1];
    diagonals[queens + 1] = p->m_aTracked[TrkBishop2];
    return;
  }
  int nl = 0, nd = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c == WR || c == WQ) lines[nl++] = s;
    if (c == WB || c == WQ) diagonals[nd++] = s;
  }
}

bool IsAttackedByFreeWhiteBishop(const TChessboard* p, int file, int rank) {
  if (!p->m_aCounts[CntWhiteBishops]) return false;
  const uint8_t s = static_cast<uint8_t>(SquareOf(file, rank));
  static constexpr int rays[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& ray : rays) {
    const uint8_t b = FirstManOnRay(p, file, rank, ray[0], ray[1]);
    if (b != NoSquare && p->m_aBoard[b] == WB && !IsWhitePiecePinnedOffLine(p, b, s)) return true;
  }
  return false;
}

bool DoesMoveCrossTwoBlackLines(const TChessboard* p, const TMove& m) {
  const uint8_t t = m.to;
  if (t >= 64 || IsBlackPiece(p->m_aBoard[t])) return false;
  uint8_t records[8];
  int n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const uint8_t first = FirstManOnRay(p, FileOf(t), RankOf(t), df, dr);
      if (first == NoSquare || !IsBlackSliderAlong(p->m_aBoard[first], df, dr)) continue;
      const int f = FileOf(t) - df, r = RankOf(t) - dr;
      if (IsOnBoard(f, r)) records[n++] = static_cast<uint8_t>(SquareOf(f, r));
    }
  if (n >= 3) return true;
  if (n <= 1) return false;
  const int c = records[0], d = records[1];
  if ((FileOf(c) == FileOf(d) && FileOf(d) == FileOf(t)) || (RankOf(c) == RankOf(d) && RankOf(d) == RankOf(t))) return false;
  auto onDiagonal = [](int a, int b) { return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b)); };
  if (onDiagonal(c, d) && onDiagonal(c, t) && onDiagonal(d, t)) return false;
  return true;
}

bool IsSquareOnBlackLineToMoveTarget(const TChessboard* p, const TMove& m, uint8_t s) {
  const uint8_t t = m.to;
  if (s >= 64 || t >= 64 || s == t || !AreOnOneLine(s, t) || !IsPathClear(p, s, t)) return false;
  const int df = Sign(FileOf(s) - FileOf(t)), dr = Sign(RankOf(s) - RankOf(t));
  const uint8_t first = FirstManOnRay(p, FileOf(s), RankOf(s), df, dr);
  return first != NoSquare && IsBlackSliderAlong(p->m_aBoard[first], df, dr);
}

bool HasDiagonalThenLineRoute(const TChessboard* p, uint8_t s1, uint8_t s2) {
  const uint8_t k = p->BlackKingSquare();
  if (k == NoSquare || s1 >= 64 || s2 >= 64) return false;
  const bool onFile = FileOf(s1) == FileOf(k);
  if (!onFile && RankOf(s1) != RankOf(k)) return false;
  for (int i = 0; i < 8; ++i) {
    int t;
    if (onFile) {
      if (std::abs(i - FileOf(k)) != std::abs(RankOf(s1) - RankOf(k))) continue;
      t = SquareOf(i, RankOf(s1));
    } else {
      if (std::abs(i - RankOf(k)) != std::abs(FileOf(s1) - FileOf(k))) continue;
      t = SquareOf(FileOf(s1), i);
    }
    const bool diagonal = t != s2 && std::abs(FileOf(t) - FileOf(s2)) == std::abs(RankOf(t) - RankOf(s2));
    if (diagonal && ClearBetween(p, t, s1) && ClearBetween(p, t, s2)) return true;
  }
  return false;
}

uint8_t CountMobileWhitePawns(const TChessboard* p) {
  if (!p->m_aCounts[CntWhitePawns]) return 0;
  uint8_t n = 0;
  for (uint8_t s = 8; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s), r = RankOf(s);
    bool mobile = p->m_aBoard[s + 8] == Empty && !IsWhitePiecePinnedOffLine(p, s, static_cast<uint8_t>(s + 8));
    for (int side : {-1, 1}) {
      if (mobile || f + side < 0 || f + side > 7) continue;
      const uint8_t t = static_cast<uint8_t>(SquareOf(f + side, r + 1));
      const PieceCode c = p->m_aBoard[t];
      mobile = IsBlackPiece(c) && c != BK && !IsWhitePiecePinnedOffLine(p, s, t);
    }
    n += mobile;
  }
  return n;
}

bool HasMobilePieceDefendedBlackPawn(const TChessboard* p) {
  for (uint8_t s = 8; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || KindOf(c) != KindPawn) continue;
    const int f = FileOf(s), r = RankOf(s);
    uint8_t list[AttackerListCapacity];
    const uint8_t n = ListUnpinnedBlackPieceAttackers(p, f, r, list);
    bool byPiece = false;
    for (int i = 0; i < n && !byPiece; ++i) byPiece = KindOf(p->m_aBoard[list[i] & AttackerSquareMask]) != KindPawn;
    if (!byPiece) continue;
    const PieceCode below = p->m_aBoard[s - 8];
    if (below == Empty || below == BK) return true;
    for (int side : {-1, 1})
      if (f + side >= 0 && f + side <= 7 && IsWhitePiece(p->m_aBoard[SquareOf(f + side, r - 1)])) return true;
  }
  return false;
}

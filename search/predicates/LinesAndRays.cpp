#include "search/predicates/LinesAndRays.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"

namespace {

// Empty squares from s along the directions, plus one where the first man belongs to `other`.
uint8_t Mobility(const TChessboard* p, uint8_t s, const int (*dirs)[2], bool otherIsBlack) {
  if (s >= 64) return 0;
  uint8_t n = 0;
  for (int i = 0; i < 4; ++i)
    for (int f = FileOf(s) + dirs[i][0], r = RankOf(s) + dirs[i][1]; IsOnBoard(f, r); f += dirs[i][0], r += dirs[i][1]) {
      const PieceCode c = p->m_aBoard[SquareOf(f, r)];
      if (c == Empty) {
        ++n;
        continue;
      }
      if (otherIsBlack ? IsBlackPiece(c) : IsWhitePiece(c)) ++n;
      break;
    }
  return n;
}

constexpr int Diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
constexpr int Lines[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

uint8_t FindWhiteFigureOnDiagonals(const TChessboard* p, uint8_t s) {
  if (s >= 64) return NoSquare;
  static constexpr int order[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& d : order)
    for (int f = FileOf(s) + d[0], r = RankOf(s) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1])
      if (IsWhitePiece(p->m_aBoard[SquareOf(f, r)])) return static_cast<uint8_t>(SquareOf(f, r));
  return NoSquare;
}

uint8_t FindWhiteQueenOrRookSquare(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  if (p->m_aTracked[TrkValid]) {
    if (n[CntWhiteQueens]) return p->m_aTracked[TrkQueen];
    if (n[CntWhiteRooks]) return p->m_aTracked[TrkRook1];
    return NoSquare;
  }
  const PieceCode wanted = n[CntWhiteQueens] ? WQ : n[CntWhiteRooks] ? WR : Empty;
  if (wanted == Empty) return NoSquare;
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == wanted) return s;
  return NoSquare;
}

uint8_t CountWhiteDiagonalMobility(const TChessboard* p, uint8_t s) { return Mobility(p, s, Diagonals, true); }
uint8_t CountBlackDiagonalMobility(const TChessboard* p, uint8_t s) { return Mobility(p, s, Diagonals, false); }
uint8_t CountWhiteLineMobility(const TChessboard* p, uint8_t s) { return Mobility(p, s, Lines, true); }
uint8_t CountBlackLineMobility(const TChessboard* p, uint8_t s) { return Mobility(p, s, Lines, false); }

bool IsPawnBetweenSquares(const TChessboard* p, int ff, int fr, int tf, int tr) {
  const int df = Sign(tf - ff), dr = Sign(tr - fr);
  if (!df && !dr) return false;
  for (int f = ff + df, r = fr + dr; IsOnBoard(f, r) && (f != tf || r != tr); f += df, r += dr)
    if (KindOf(p->m_aBoard[SquareOf(f, r)]) == KindPawn) return true;
  return false;
}

bool IsCastlingPathAttackedByWhite(const TChessboard* p, uint8_t king, uint8_t target) {
  if (king >= 64 || target >= 64) return false;
  const int df = Sign(FileOf(target) - FileOf(king)), dr = Sign(RankOf(target) - RankOf(king));
  if (!df && !dr) return false;
  for (int f = FileOf(king), r = RankOf(king); IsOnBoard(f, r) && (f != FileOf(target) || r != RankOf(target)); f += df, r += dr)
    if (IsSquareAttackedByWhite(p, f, r)) return true;
  return false;
}

// Walks over the white sliders aligned with a square, shared by the discovered-attack tests.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Lines.h"
#include "board/RayGeometry.h"

// Exactly one piece stands between mover and s; it is white and may step off the line (its
// square goes to frontSquare when given).
bool FrontPieceOpens(TChessboard* p, int mover, int s, int* frontSquare = nullptr);

// The white slider that stands behind x seen from s, on their common line with the path from
// x to s clear; its square or 255.
inline uint8_t WhiteSliderBehind(const TChessboard* p, int x, int s) {
  if (!raygeo::SharesLine(x, s) || !raygeo::IsPathClear(p->m_aBoard, x, s)) return NoSquare;
  const int sf = Sign(FileOf(x) - FileOf(s)), sr = Sign(RankOf(x) - RankOf(s));
  return (sf && sr) ? FindWhiteDiagonalMoverOnRay(p, FileOf(x), RankOf(x), sf, sr)
                    : FindWhiteLineMoverOnRay(p, FileOf(x), RankOf(x), sf, sr);
}

// True when fits(mover) holds for some white bishop, rook or queen that shares a line of its
// own kind with s (not standing on s): the tracked squares when they are valid, else a scan of
// the board.
template <class Fn>
bool AnyWhiteSliderAlignedWith(const TChessboard* p, int s, Fn&& fits) {
  const uint8_t* c = p->m_aCounts;
  if (p->m_aTracked[TrkValid] == 1) {
    for (int i = 0; i < c[CntWhiteBishops] && i < 2; ++i) {
      const int b = p->m_aTracked[TrkBishop1 + i];
      if (b < 64 && b != s && raygeo::SharesDiagonal(b, s) && fits(b)) return true;
    }
    for (int i = 0; i < c[CntWhiteRooks] && i < 2; ++i) {
      const int r = p->m_aTracked[TrkRook1 + i];
      if (r < 64 && r != s && raygeo::SharesStraightLine(r, s) && fits(r)) return true;
    }
    if (!c[CntWhiteQueens]) return false;
    const int q = p->m_aTracked[TrkQueen];
    return q < 64 && q != s && raygeo::SharesLine(q, s) && fits(q);
  }
  for (int m = 0; m < 64; ++m) {
    const PieceCode code = p->m_aBoard[m];
    if (m == s) continue;
    if (((IsWhiteLineMover(code) && raygeo::SharesStraightLine(m, s)) ||
         (IsWhiteDiagonalMover(code) && raygeo::SharesDiagonal(m, s))) &&
        fits(m))
      return true;
  }
  return false;
}

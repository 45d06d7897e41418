#include "board/Lines.h"

#include <cstdlib>

#include "board/FirstAttackers.h"
#include "board/RayGeometry.h"
#include "board/LineGeometry.h"

namespace {

using raygeo::Sign;

uint8_t FirstOnRay(const TChessboard* p, int f, int r, int df, int dr, PieceCode mask) {
  if (df < -1 || df > 1 || dr < -1 || dr > 1) return NoSquare;
  const uint8_t q = raygeo::FirstOccupied(p->m_aBoard, f, r, df, dr);
  return q != NoSquare && (p->m_aBoard[q] & mask) == mask ? q : NoSquare;
}

PieceCode SliderMask(PieceCode colour, int df, int dr) { return colour | (df != 0 && dr != 0 ? KindBishop : KindRook); }

bool BlackKingKnown(const TChessboard* p) { return p->m_nBlackKingFile <= 7 && p->m_nBlackKingRank <= 7; }

}  // namespace

uint8_t FindWhiteLineMoverOnRay(const TChessboard* p, int f, int r, int df, int dr) { return FirstOnRay(p, f, r, df, dr, WR); }
uint8_t FindBlackLineMoverOnRay(const TChessboard* p, int f, int r, int df, int dr) { return FirstOnRay(p, f, r, df, dr, BR); }
uint8_t FindWhiteDiagonalMoverOnRay(const TChessboard* p, int f, int r, int df, int dr) { return FirstOnRay(p, f, r, df, dr, WB); }
uint8_t FindBlackDiagonalMoverOnRay(const TChessboard* p, int f, int r, int df, int dr) { return FirstOnRay(p, f, r, df, dr, BB); }
uint8_t FindWhiteSliderOnRay(const TChessboard* p, int f, int r, int df, int dr) {
  return FirstOnRay(p, f, r, df, dr, SliderMask(WhiteBit, df, dr));
}
uint8_t FindBlackSliderOnRay(const TChessboard* p, int f, int r, int df, int dr) {
  return FirstOnRay(p, f, r, df, dr, SliderMask(BlackBit, df, dr));
}
bool IsWhiteLineMoverOnRay(const TChessboard* p, int f, int r, int df, int dr) { return FirstOnRay(p, f, r, df, dr, WR) != NoSquare; }
bool IsWhiteDiagonalMoverOnRay(const TChessboard* p, int f, int r, int df, int dr) { return FirstOnRay(p, f, r, df, dr, WB) != NoSquare; }

bool DoesWhiteLineMoverHoldFile(const TChessboard* p, int file) {
  if (file < 0 || file >= 8 || !BlackKingKnown(p)) return false;
  const int r = p->m_nBlackKingRank;
  if (IsWhiteLineMover(p->m_aBoard[SquareOf(file, r)])) return true;
  return IsWhiteLineMoverOnRay(p, file, r, 0, 1) || IsWhiteLineMoverOnRay(p, file, r, 0, -1);
}

bool DoesWhiteLineMoverHoldRank(const TChessboard* p, int rank) {
  if (rank < 0 || rank >= 8 || !BlackKingKnown(p)) return false;
  const int f = p->m_nBlackKingFile;
  if (IsWhiteLineMover(p->m_aBoard[SquareOf(f, rank)])) return true;
  return IsWhiteLineMoverOnRay(p, f, rank, 1, 0) || IsWhiteLineMoverOnRay(p, f, rank, -1, 0);
}

bool DoesWhiteSliderXRayBlackKing(const TChessboard* p, int s) {
  if (s < 0 || s > 63 || !BlackKingKnown(p)) return false;
  const int k = p->BlackKingSquare();
  if (!raygeo::SharesLine(s, k)) return false;
  const bool straight = raygeo::SharesStraightLine(s, k);
  const PieceCode kind = straight ? KindRook : KindBishop;
  if ((p->m_aBoard[s] & (WhiteBit | kind)) != (WhiteBit | kind)) return false;
  const int step = Sign(FileOf(k) - FileOf(s)) + 8 * Sign(RankOf(k) - RankOf(s));
  int q = s + step;
  while (q != k && p->m_aBoard[q] == Empty) q += step;
  if (q == k) return false;
  const PieceCode between = p->m_aBoard[q];
  if ((between & (BlackBit | kind)) == (BlackBit | kind)) return false;
  for (q += step; q != k; q += step)
    if (p->m_aBoard[q] != Empty) return false;
  return true;
}

bool DoesWhitePieceReachBlackKingZone(const TChessboard* p, int f, int r) {
  if (!IsOnBoard(f, r) || !BlackKingKnown(p)) return false;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  const PieceCode code = p->m_aBoard[SquareOf(f, r)];
  const int adf = std::abs(kf - f), adr = std::abs(kr - r);
  if (code == WP) return kr - r >= 0 && kr - r <= 2 && adf <= 2;
  if (code == WN) return (adf > adr ? adf : adr) <= 3 && adf + adr <= 5;
  if ((code & WR) == WR) {
    if (adf <= 1 && adr <= 1) return true;
    if (adf <= 1) {
      const int sr = Sign(kr - r);
      for (int y = r + sr; y >= 0 && y <= 7; y += sr) {
        if (std::abs(y - kr) <= 1) return true;
        if (p->m_aBoard[SquareOf(f, y)] != Empty) break;
      }
    } else if (adr <= 1) {
      const int sf = Sign(kf - f);
      for (int x = f + sf; x >= 0 && x <= 7; x += sf) {
        if (std::abs(x - kf) <= 1) return true;
        if (p->m_aBoard[SquareOf(x, r)] != Empty) break;
      }
    }
    if ((code & WB) != WB) return false;
  }
  if ((code & WB) == WB) {
    if (f == kf) return adr <= 2;
    if (r == kr) return adf <= 2;
    if (std::abs(adf - adr) > 2) return false;
    if (adf <= 2 && adr <= 2) return true;
    const int sf = Sign(kf - f), sr = Sign(kr - r);
    for (int x = f + sf, y = r + sr; IsOnBoard(x, y); x += sf, y += sr) {
      if (std::abs(x - kf) <= 1 && std::abs(y - kr) <= 1) return true;
      if (p->m_aBoard[SquareOf(x, y)] != Empty) return false;
    }
  }
  return false;
}

bool DoesWhiteCoverSquaresBetween(const TChessboard* p, int fa, int ra, int fb, int rb) {
  if (!IsOnBoard(fa, ra) || !IsOnBoard(fb, rb)) return true;
  TSquareSet set;
  const int n = GetCommonNeighbourSquares(SquareOf(fa, ra), SquareOf(fb, rb), &set);
  for (int i = 0; i < n; ++i) {
    uint8_t attacker;
    if (!FindWhiteAttacker(p, FileOf(set.m_aSquares[i]), RankOf(set.m_aSquares[i]), &attacker)) return false;
  }
  return true;
}

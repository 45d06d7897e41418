#include "search/predicates/OpenLines.h"

#include <cstdlib>

#include "problems/WorkArea.h"

bool IsLineOpenIgnoring(const TChessboard* position, int ignoredFile, int ignoredRank, int fromFile, int fromRank,
                        int toFile, int toRank) {
  const int df = toFile - fromFile, dr = toRank - fromRank;
  const int adf = std::abs(df), adr = std::abs(dr);
  if (adf * adr == 2) return true;
  if (df != 0 && dr != 0 && adf != adr) return false;
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  const int ignored = IsOnBoard(ignoredFile, ignoredRank) ? SquareOf(ignoredFile, ignoredRank) : -1;
  const int steps = adf > adr ? adf : adr;
  for (int i = 1; i < steps; ++i) {
    const int s = SquareOf(fromFile + sf * i, fromRank + sr * i);
    if (s != ignored && position->m_aBoard[s] != Empty) return false;
  }
  return true;
}

namespace {

// A neighbour N of s holding the code, reached by a step that suits the piece, and
// placed off (rook) or on (bishop) the lines of t as the rule asks.
uint8_t FindAround(const TChessboard* position, int s, int t, PieceCode code) {
  if (s >= 64 || t >= 64) return NoSquare;
  const int sf = FileOf(s), sr = RankOf(s);
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const int f = sf + df, r = sr + dr;
      if (!IsOnBoard(f, r) || position->m_aBoard[SquareOf(f, r)] != code) continue;
      const bool sharesFileOrRank = f == FileOf(t) || r == RankOf(t);
      const bool diagonalStep = df != 0 && dr != 0;
      if ((code & KindBishop) && diagonalStep && sharesFileOrRank) return SquareOf(f, r);
      if ((code & KindRook) && !diagonalStep && !sharesFileOrRank) return SquareOf(f, r);
    }
  return NoSquare;
}

}  // namespace

uint8_t FindSpecialHeuristicPiece(const TChessboard* position, const TSpecialHeuristicRecord* record) {
  const PieceCode code = record->m_nPieceCode;
  if (record->m_bUseList) {
    const int n = record->m_Candidates.m_nCount < TSquareSet::Capacity ? record->m_Candidates.m_nCount
                                                                          : TSquareSet::Capacity;
    for (int i = 0; i < n; ++i) {
      const uint8_t s = record->m_Candidates.m_aSquares[i];
      if (s < 64 && position->m_aBoard[s] == code) return s;
    }
    return NoSquare;
  }
  const uint8_t found = FindAround(position, record->m_nSecondSquare, record->m_nFirstSquare, code);
  if (found != NoSquare) return found;
  return FindAround(position, record->m_nFirstSquare, record->m_nSecondSquare, code);
}

#include "search/predicates/PawnNeighbourhoods.h"

#include <cstdlib>

#include "board/BoardTables.h"
#include "problems/WorkArea.h"
#include "search/heuristics/NodeHeuristics.h"

bool IsWhitePawnNextToBlackKing(const TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((df || dr) && IsOnBoard(f, r) && p->At(f, r) == WP) return true;
    }
  return false;
}

bool IsBesideHighWhiteKing(const TChessboard* p, int file, int rank) {
  const uint8_t k = p->WhiteKingSquare();
  if (rank < 5 || k >= 64 || std::abs(FileOf(k) - file) != 1) return false;
  return rank == 5 ? RankOf(k) == 6 : RankOf(k) >= 6;
}

// The man followed from each recorded root square (whatever its kind) is passed when nothing but
// the white king stands ahead of it on its file and, from the second square ahead on, no black
// pawn attacks the squares it must cross.
bool HasPassedPawnNearFile(const TChessboard* p, uint8_t square) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || square >= 64) return false;
  const int file = FileOf(square);
  const int listed = wa->m_RootWhiteFigureSet.m_nCount > TSquareSet::Capacity ? TSquareSet::Capacity
                                                                              : wa->m_RootWhiteFigureSet.m_nCount;
  for (int i = 0; i < listed; ++i) {
    const uint8_t s = TrackPieceFromRoot(p, wa->m_RootWhiteFigureSet.m_aSquares[i]);
    if (s >= 64 || std::abs(FileOf(s) - file) > 1) continue;
    bool passed = true;
    for (int r = RankOf(s) + 1; r <= 7 && passed; ++r) {
      const PieceCode c = p->At(FileOf(s), r);
      if (c != Empty && c != WK) passed = false;
      if (r >= RankOf(s) + 2) {
        if (FileOf(s) > 0 && p->At(FileOf(s) - 1, r) == BP) passed = false;
        if (FileOf(s) < 7 && p->At(FileOf(s) + 1, r) == BP) passed = false;
      }
    }
    if (passed) return true;
  }
  return false;
}

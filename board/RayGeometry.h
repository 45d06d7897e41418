// Small inline helpers of board geometry shared by the rules code.
#pragma once
#include <cstdlib>
#include <initializer_list>

#include "board/Chessboard.h"

namespace raygeo {

using ::Sign;

// True when the two squares share a file, rank or diagonal (and differ).
inline bool SharesLine(int a, int b) {
  if (a == b) return false;
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  return df == 0 || dr == 0 || std::abs(df) == std::abs(dr);
}
inline bool SharesStraightLine(int a, int b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }
inline bool SharesDiagonal(int a, int b) {
  return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b));
}

// The unit step (file, rank) from a towards b when they share a file, rank or diagonal.
inline bool LineStepTowards(int a, int b, int* df, int* dr) {
  if (!SharesLine(a, b)) return false;
  *df = Sign(FileOf(b) - FileOf(a));
  *dr = Sign(RankOf(b) - RankOf(a));
  return true;
}

// Every square strictly between a and b (which share a line) is empty.
inline bool IsPathClear(const PieceCode* board, int a, int b) {
  const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
  const int step = sf + 8 * sr;
  for (int s = a + step; s != b; s += step)
    if (board[s] != Empty) return false;
  return true;
}

// The first occupied square from (f, r) along (df, dr), the start square not examined; 255 at the edge.
inline uint8_t FirstOccupied(const PieceCode* board, int f, int r, int df, int dr) {
  if (df == 0 && dr == 0) return NoSquare;
  for (f += df, r += dr; IsOnBoard(f, r); f += df, r += dr)
    if (board[SquareOf(f, r)] != Empty) return SquareOf(f, r);
  return NoSquare;
}

// The same from a square given by its index.
inline uint8_t FirstOccupied(const PieceCode* board, int from, int df, int dr) {
  return FirstOccupied(board, FileOf(from), RankOf(from), df, dr);
}

inline bool IsEdgeFileOrRank(int v) { return v == 0 || v == 7; }

// Own-colour counter index: base is the white index of m_aCounts.
template <bool White>
constexpr int Cnt(int whiteIndex) { return White ? whiteIndex : whiteIndex + 1; }

}  // namespace raygeo

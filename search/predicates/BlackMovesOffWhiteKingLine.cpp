#include "search/predicates/BlackMovesOffWhiteKingLine.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/MoveGen.h"
#include "search/FixedDepthSolvers.h"

namespace {

bool OnDiagonalOf(int a, int b) { return std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b)); }

bool EmptyBetweenOnRank(const TChessboard* p, int rank, int fileA, int fileB) {
  for (int f = std::min(fileA, fileB) + 1; f < std::max(fileA, fileB); ++f)
    if (p->At(f, rank) != Empty) return false;
  return true;
}

}  // namespace

uint8_t GenerateBlackPawnMovesOffWhiteKingLine(const TChessboard* p, int file, int rank, TMove* out) {
  const int w = p->WhiteKingSquare();
  TMove moves[12];
  const uint8_t n = GenerateBlackPawnMoves(p, file, rank, moves);
  if (w >= 64) return 0;
  uint8_t kept = 0;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    const bool push = FileOf(m.to) == FileOf(m.from);
    bool off;
    if (FileOf(w) == file)
      off = !push;
    else if (RankOf(w) == rank)
      off = true;
    else
      off = push || !OnDiagonalOf(m.to, w);
    if (off) out[kept++] = m;
  }
  return kept;
}

uint8_t GenerateBlackKingMovesOffWhiteKingLine(const TChessboard* p, int file, int rank, TMove* out) {
  const int w = p->WhiteKingSquare();
  if (w >= 64 || !IsOnBoard(file, rank)) return 0;
  const uint8_t k = SquareOf(file, rank);
  const bool orthogonal = FileOf(w) == file || RankOf(w) == rank;
  static constexpr int steps[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};
  uint8_t n = 0;
  for (const auto& step : steps) {
    const int f = file + step[0], r = rank + step[1];
    if (!IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
    const int d = SquareOf(f, r);
    const bool off = orthogonal ? FileOf(d) != FileOf(w) && RankOf(d) != RankOf(w) : !OnDiagonalOf(d, w);
    if (off) out[n++] = MakeMove(k, static_cast<uint8_t>(d));
  }
  if (k != SquareOf(4, 7) || RankOf(w) != 7 || !EmptyBetweenOnRank(p, 7, FileOf(w), 4)) return n;
  const bool free = p->m_nBlackCheck == NoSquare;
  const uint8_t rights = LineCastlingRights(p, false);
  if (free && p->At(7, 7) == BR && p->At(5, 7) == Empty && p->At(6, 7) == Empty && (rights & 1) &&
      !IsSquareAttackedByWhite(p, 5, 7) && !IsSquareAttackedByWhite(p, 6, 7))
    out[n++] = MakeMove(k, SquareOf(6, 7));
  if (free && p->At(0, 7) == BR && p->At(1, 7) == Empty && p->At(2, 7) == Empty && p->At(3, 7) == Empty &&
      !IsSquareAttackedByWhite(p, 3, 7) && !IsSquareAttackedByWhite(p, 2, 7) && (rights & 2))
    out[n++] = MakeMove(k, SquareOf(2, 7));
  return n;
}

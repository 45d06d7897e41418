#include "search/predicates/TrappedPieces.h"

#include <cstring>
#include <initializer_list>

namespace {

// The bishop's walk along the border visits each square at most a few times; deeper walks only
// shuttle and count as caught.
constexpr int MaxBorderWalk = 8;

bool IsBorder(int f, int r) { return f == 0 || f == 7 || r == 0 || r == 7; }
bool IsCorner(int f, int r) { return (f == 0 || f == 7) && (r == 0 || r == 7); }

bool CaughtOnEdge(PieceCode board[64], int square, int depth) {
  if (depth >= MaxBorderWalk) return true;
  const int bf = FileOf(square), br = RankOf(square);
  for (const int df : {-1, 1})
    for (const int dr : {-1, 1}) {
      const int f = bf + df, r = br + dr;
      if (!IsOnBoard(f, r)) continue;
      const int n = SquareOf(f, r);
      if (IsBlockedWhitePawn(board, n) || IsCorner(f, r)) continue;
      if (!IsBorder(f, r)) return false;
      const bool onRankEdge = r == 0 || r == 7;
      const int xf = onRankEdge ? bf + 2 * df : bf, xr = onRankEdge ? br : br + 2 * dr;
      if (!IsOnBoard(xf, xr)) continue;  // beyond a corner: nothing to reach there
      if (IsBlockedWhitePawn(board, SquareOf(xf, xr))) continue;
      if (!IsBorder(xf, xr)) return false;
      const PieceCode taken = board[n], bishop = board[square];
      board[n] = bishop;
      board[square] = Empty;
      const bool caught = CaughtOnEdge(board, n, depth + 1);
      board[square] = bishop;
      board[n] = taken;
      if (!caught) return false;
    }
  return true;
}

}  // namespace

bool IsBlockedWhitePawn(const PieceCode board[64], int s) {
  if (s < 0 || s >= 56 || board[s] != WP) return false;
  if (!IsBlackPiece(board[s + 8])) return false;
  if (FileOf(s) > 0 && IsBlackPiece(board[s + 7])) return false;
  if (FileOf(s) < 7 && IsBlackPiece(board[s + 9])) return false;
  return true;
}

bool IsWhiteBishopCaughtOnEdge(const TChessboard* position, uint8_t square) {
  if (square >= 64) return false;
  PieceCode board[64];
  std::memcpy(board, position->m_aBoard, sizeof board);
  return CaughtOnEdge(board, square, 0);
}

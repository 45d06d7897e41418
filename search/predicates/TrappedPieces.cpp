#include "search/predicates/TrappedPieces.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/RuleServices.h"
#include "search/predicates/LinesAndPins.h"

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

// The black pawn beside and above s (side -1 left, +1 right) may take on s, free of pin.
bool IsFreeBlackPawnGuard(const TChessboard* p, int s, int side) {
  const int f = FileOf(s) + side, r = RankOf(s) + 1;
  if (RankOf(s) >= 6 || !p->m_aCounts[CntBlackPawns] || !IsOnBoard(f, r)) return false;
  const int pawn = SquareOf(f, r);
  return p->m_aBoard[pawn] == BP && IsMoveFreeOfPin(p, false, static_cast<uint8_t>(pawn), static_cast<uint8_t>(s));
}

bool IsGuardedByFreeBlackPawn(const TChessboard* p, int s) {
  return IsFreeBlackPawnGuard(p, s, -1) || IsFreeBlackPawnGuard(p, s, 1);
}

// Black can take back on s: the king where White does not cover s with the king lifted, or an
// unpinned black figure; in check from elsewhere only the king.
bool IsDefendedByBlack(TChessboard* p, int s) {
  const int bk = p->BlackKingSquare();
  if (bk < 64 && KingDistance(bk, s) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), bk)) return true;
  if (p->m_nBlackCheck != NoSquare && p->m_nBlackCheck != s) return false;
  uint8_t attacker;
  return FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker);
}

// A square guarded so that the rook cannot stay there: a free black pawn guards it and, unless
// pawns stand on both sides away from the edge files, a guard is itself held by Black.
bool IsHeldAgainstRook(const TChessboard* p, int s) {
  if (!IsGuardedByFreeBlackPawn(p, s)) return false;
  const int f = FileOf(s), r = RankOf(s) + 1;
  const bool both = f > 0 && f < 7 && p->At(f - 1, r) == BP && p->At(f + 1, r) == BP;
  if (both) return true;
  for (const int side : {-1, 1})
    if (IsFreeBlackPawnGuard(p, s, side) && IsBlackPawnFirmlyGuarded(p, f + side, r)) return true;
  return false;
}

// The white king on the first rank behind a black pawn that Black's pieces hold and no unpinned
// white figure can take.
bool IsKingWalledIn(const TChessboard* p, int s) {
  if (p->m_aBoard[s] != WK || RankOf(s) != 0 || p->m_aBoard[s + 8] != BP) return false;
  uint8_t attacker;
  return IsSquareAttackedByBlackPieces(p, FileOf(s), 1) && !FindUnpinnedWhitePieceAttacker(p, FileOf(s), 1, &attacker);
}

// The direction (df, dr) from the rook on square is closed.
bool IsRookDirectionClosed(TChessboard* p, int square, int df, int dr) {
  int f = FileOf(square) + df, r = RankOf(square) + dr;
  for (; IsOnBoard(f, r); f += df, r += dr) {
    const int s = SquareOf(f, r);
    const PieceCode c = p->m_aBoard[s];
    if (IsBlockedWhitePawn(p->m_aBoard, s)) return true;
    if (c == BP) {
      if (IsGuardedByFreeBlackPawn(p, s)) return true;
      if (!IsDefendedByBlack(p, s)) return false;
      uint8_t list[AttackerListCapacity];
      return ListUnpinnedWhitePieceAttackers(p, f, r, list) < 2;
    }
    if (c == BB || c == BN) return IsGuardedByFreeBlackPawn(p, s);
    if (!IsHeldAgainstRook(p, s)) return IsKingWalledIn(p, s);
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

bool IsWhiteRookTrappedByPawns(const TChessboard* position, uint8_t square) {
  if (square >= 64) return false;
  // The test lifts the black king for one attack test and puts it back.
  TChessboard* p = const_cast<TChessboard*>(position);
  for (const auto& [df, dr] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
    if (!IsRookDirectionClosed(p, square, df, dr)) return false;
  return true;
}

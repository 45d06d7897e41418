#include "search/predicates/PawnPaths.h"

#include <initializer_list>

#include "board/TempMove.h"

namespace {

// A black pawn, also one that may only capture.
bool IsBlackPawnCode(PieceCode c) { return c == BP || c == (BP | 0x20); }

}  // namespace

bool HasWhitePawnBelowOnFile(const TChessboard* p, int file, int rank) {
  if (file < 0 || file > 7) return false;
  for (int r = rank - 1; r >= 1; --r)
    if (r < 8 && p->At(file, r) == WP) return true;
  return false;
}

bool IsWhitePawnPathFreeWithoutMan(TChessboard* p, uint8_t pawnSquare, uint8_t lifted) {
  TLiftedPiece record;
  const bool lift = lifted < 64 && p->m_aBoard[lifted] != Empty;
  if (lift) LiftPiece(&record, p, lifted);
  bool free = true;
  const int file = FileOf(pawnSquare);
  for (int r = RankOf(pawnSquare) + 1; r <= 6 && free; ++r) {
    const PieceCode c = p->At(file, r);
    if (c == WP || IsBlackPawnCode(c)) free = false;
    for (const int side : {-1, 1}) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const PieceCode n = p->At(f, r);
      if (IsBlackPawnCode(n)) free = false;
    }
  }
  if (lift) RestoreLiftedPiece(&record);
  return free;
}

namespace {

// Walks down from square; true when it attacks or reaches the target.
bool Walk(const TChessboard* p, int file, int rank, int square) {
  const int f = FileOf(square), r = RankOf(square);
  if (f == file && r == rank) return true;
  if (r <= rank) return false;
  if (r == rank + 1 && (f == file - 1 || f == file + 1)) return true;
  const int below = r - 1;
  const PieceCode straight = p->At(f, below);
  if ((straight == Empty || IsBlackPawnCode(straight)) && Walk(p, file, rank, SquareOf(f, below))) return true;
  for (const int side : {-1, 1}) {
    const int g = f + side;
    if (g < 0 || g > 7) continue;
    if (IsWhitePiece(p->At(g, below)) && Walk(p, file, rank, SquareOf(g, below))) return true;
  }
  return false;
}

}  // namespace

bool CanBlackPawnComeToAttackStep(const TChessboard* p, int file, int rank, uint8_t square) {
  return square < 64 && Walk(p, file, rank, square);
}

bool CanBlackPawnComeToAttack(const TChessboard* p, int file, int rank, uint8_t start) {
  if (start >= 64 || RankOf(start) <= rank) return false;
  return Walk(p, file, rank, start);
}

#include "search/predicates/FigureEscapes.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/Pins.h"
#include "search/PositionProbes.h"
#include "search/predicates/RookQueenEscapes.h"
#include "search/predicates/TrialMoves.h"

namespace {

// White does not cover s, or another black piece defends it and White's cheapest attacker
// is of the accepted kind (queen only for the queen, rook or queen for the rook).
bool IsFair(TChessboard* p, uint8_t figure, int s, bool queen) {
  TLiftedManScope lifted(p, figure);
  const int f = FileOf(s), r = RankOf(s);
  if (!IsSquareCoveredByWhite(p, f, r)) return true;
  if (!IsSquareAttackedByBlackPieces(p, f, r)) return false;
  const PieceCode cheapest = KindOf(FindLeastValuableWhitePieceAttacker(p, f, r));
  return queen ? cheapest == KindQueen : (cheapest == KindRook || cheapest == KindQueen);
}

// A white man on n that is neither worth taking at once: lost to a free pawn, or covered by
// White with no other black man defending it.
bool IsGuardedWhiteMan(TChessboard* p, uint8_t figure, int n) {
  const int f = FileOf(n), r = RankOf(n);
  if (IsSquareAttackedByWhitePawn(p, f, r)) return true;
  TLiftedManScope lifted(p, figure);
  uint8_t list[64];
  return IsSquareCoveredByWhite(p, f, r) && ListUnpinnedBlackAttackers(p, f, r, list) == 0;
}

bool RookNeighbourCounts(TChessboard* p, uint8_t figure, int df, int dr) {
  const int nf = FileOf(figure) + df, nr = RankOf(figure) + dr, n = SquareOf(nf, nr);
  const PieceCode here = p->m_aBoard[n];
  if (IsFair(p, figure, n, false) && CountRookEscapeDirections(p, static_cast<uint8_t>(n), PackStep(-df, -dr)) != 0) return true;
  if (here == WR || here == WQ || here == WN) return true;
  if (here != Empty && IsGuardedWhiteMan(p, figure, n)) return false;
  return IsOnBoard(nf + df, nr + dr) && !IsBlackPiece(p->At(nf + df, nr + dr));
}

bool QueenNeighbourCounts(TChessboard* p, uint8_t figure, int df, int dr) {
  const int nf = FileOf(figure) + df, nr = RankOf(figure) + dr, n = SquareOf(nf, nr);
  const PieceCode here = p->m_aBoard[n];
  if (IsFair(p, figure, n, true) && CountQueenEscapeDirections(p, static_cast<uint8_t>(n), PackStep(-df, -dr)) != 0) return true;
  if (here == WQ) return true;
  if (here != Empty && IsGuardedWhiteMan(p, figure, n)) return false;
  for (int f = nf + df, r = nr + dr; IsOnBoard(f, r); f += df, r += dr) {
    const PieceCode c = p->At(f, r);
    if (IsBlackPiece(c)) return false;
    if (c == WQ) return true;
    if (IsFair(p, figure, SquareOf(f, r), true)) return true;
    if (c != Empty) return false;
  }
  return false;
}

uint8_t CountEscapes(TChessboard* p, uint8_t square, bool queen) {
  if (square >= 64) return 0;
  uint8_t count = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((!df && !dr) || (!queen && df && dr)) continue;
      const int f = FileOf(square) + df, r = RankOf(square) + dr;
      if (!IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
      if (queen ? QueenNeighbourCounts(p, square, df, dr) : RookNeighbourCounts(p, square, df, dr)) ++count;
    }
  return count;
}

}  // namespace

uint8_t CountBlackRookEscapes(TChessboard* position, uint8_t square) { return CountEscapes(position, square, false); }

uint8_t CountBlackQueenEscapes(TChessboard* position, uint8_t square) { return CountEscapes(position, square, true); }

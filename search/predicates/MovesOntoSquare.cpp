#include "search/predicates/MovesOntoSquare.h"

#include <algorithm>

#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"

namespace {

// Listing order: knights, queens, bishops, rooks, pawns, the king last.
int KindRank(PieceCode code) {
  switch (KindOf(code)) {
    case KindKnight: return 0;
    case KindQueen: return 1;
    case KindBishop: return 2;
    case KindRook: return 3;
    case KindPawn: return 4;
    default: return 5;
  }
}

}  // namespace

uint8_t ListLegalWhiteMovesToSquare(TChessboard* p, uint8_t target, TMove* out) {
  if (target >= 64) return 0;
  const uint8_t king = p->WhiteKingSquare();
  const uint8_t checker = p->m_nWhiteCheck;
  bool kingOnly = false;
  if (checker != NoSquare && king < 64) {
    // A double check leaves only the king; so does a single check when the square neither
    // takes the checker nor stands between it and the king.
    kingOnly = target != checker && !IsSquareBetween(king, target, checker);
  }
  TMove moves[MaxMoves];
  int n = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c)) continue;
    if (kingOnly && c != WK) continue;
    TMove piece[PieceMoveCapacity];
    const uint8_t k = GenerateWhitePieceMoves(p, s, piece);
    for (int i = 0; i < k && n < MaxMoves; ++i) {
      // Castling is no king step onto the square.
      if (c == WK && (piece[i].to > s ? piece[i].to - s : s - piece[i].to) == 2) continue;
      if (piece[i].to == target) moves[n++] = piece[i];
    }
  }
  n = FilterLegalWhiteMoves(p, moves, static_cast<uint8_t>(n));
  std::stable_sort(moves, moves + n, [p](const TMove& a, const TMove& b) {
    return KindRank(p->m_aBoard[a.from]) < KindRank(p->m_aBoard[b.from]);
  });
  std::copy(moves, moves + n, out);
  return static_cast<uint8_t>(n);
}

#include "search/predicates/BlackFigureAttacks.h"

#include "board/BoardTables.h"

namespace {

// Calls hit for every square the black man on s attacks under the walk rule; true as soon as
// hit answers true.
template <typename Hit>
bool AnyAttackedSquare(const TChessboard* p, uint8_t s, Hit hit) {
  const PieceCode c = p->m_aBoard[s];
  if (!IsBlackPiece(c)) return false;
  const int f = FileOf(s), r = RankOf(s);
  auto at = [&](int tf, int tr) { return IsOnBoard(tf, tr) && hit(static_cast<uint8_t>(SquareOf(tf, tr))); };
  auto walk = [&](int df, int dr) {
    for (int tf = f + df, tr = r + dr; IsOnBoard(tf, tr); tf += df, tr += dr) {
      const uint8_t t = static_cast<uint8_t>(SquareOf(tf, tr));
      if (hit(t)) return true;
      if (IsBlackPiece(p->m_aBoard[t])) return false;
    }
    return false;
  };
  switch (KindOf(c)) {
    case KindPawn: return at(f - 1, r - 1) || at(f + 1, r - 1);
    case KindKnight: {
      static constexpr int jumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
      for (const auto& j : jumps)
        if (at(f + j[0], r + j[1])) return true;
      return false;
    }
    case KindRook:
    case KindBishop:
    case KindQueen: {
      const bool lines = (KindOf(c) & KindRook) != 0, diagonals = (KindOf(c) & KindBishop) != 0;
      if (lines && (walk(1, 0) || walk(-1, 0) || walk(0, 1) || walk(0, -1))) return true;
      if (diagonals && (walk(1, 1) || walk(1, -1) || walk(-1, 1) || walk(-1, -1))) return true;
      return false;
    }
    default: return false;
  }
}

}  // namespace

bool DoesBlackFigureAttackNearBlackKing(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->BlackKingSquare();
  if (s >= 64 || k == NoSquare) return false;
  return AnyAttackedSquare(p, s, [&](uint8_t t) { return IsWhitePiece(p->m_aBoard[t]) && KingDistance(t, k) <= 2; });
}

bool DoesBlackFigureAttackWhitePiece(const TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  return AnyAttackedSquare(p, s, [&](uint8_t t) {
    const PieceCode c = p->m_aBoard[t];
    return IsWhitePiece(c) && KindOf(c) != KindKing && KindOf(c) != KindPawn;
  });
}

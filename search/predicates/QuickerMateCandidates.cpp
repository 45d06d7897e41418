#include "search/predicates/QuickerMateCandidates.h"

#include "board/LineGeometry.h"
#include "search/predicates/LinesAndPins.h"

uint8_t AddLegalQueenPromotionsOfPawn(TChessboard* position, TMove* out, uint8_t square) {
  const TChessboard* p = position;
  if (square >= 64 || RankOf(square) != 6 || p->m_aBoard[square] != WP) return 0;
  const uint8_t checker = p->m_nWhiteCheck, king = p->WhiteKingSquare();
  if (checker == 64) return 0;
  uint8_t count = 0;
  const auto add = [&](int to) { out[count++] = TMove{square, static_cast<uint8_t>(to), KindQueen, 0}; };
  const int push = square + 8;
  if (p->m_aBoard[push] == Empty &&
      (checker == NoSquare || (king < 64 && IsSquareBetween(static_cast<uint8_t>(push), king, checker))) &&
      IsMoveFreeOfPin(p, true, square, static_cast<uint8_t>(push)))
    add(push);
  for (const int to : {square + 7, square + 9}) {
    if ((to == square + 7 && FileOf(square) == 0) || (to == square + 9 && FileOf(square) == 7)) continue;
    if (!IsBlackPiece(p->m_aBoard[to])) continue;
    if (checker != NoSquare && checker != to) continue;
    if (IsMoveFreeOfPin(p, true, square, static_cast<uint8_t>(to))) add(to);
  }
  return count;
}

uint8_t ListLegalWhiteQueenPromotions(TChessboard* position, TMove* out) {
  uint8_t count = 0;
  for (uint8_t s = 48; s < 56; ++s)
    if (position->m_aBoard[s] == WP) count = static_cast<uint8_t>(count + AddLegalQueenPromotionsOfPawn(position, out + count, s));
  return count;
}

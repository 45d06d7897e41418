#include "board/PromotionTypeCode.h"

#include "board/ChessException.h"

namespace {

uint64_t AppendDigits(uint64_t value, int count, uint64_t code) {
  for (int i = 0; i < count; ++i) value = value * 16 + code;
  return value;
}

}  // namespace

uint64_t PromotionPositionTypeCode(TChessboard* position) {
  bool whitePromotion = false;
  for (int s = 56; s < 64; ++s)
    if (position->m_aBoard[s] == WP) {
      whitePromotion = true;
      break;
    }
  uint8_t* counts = position->m_aCounts;
  for (int i = 0; i < 10; ++i) counts[i] = 0;
  int whiteKings = 0, blackKings = 0, promotionPawns = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = position->m_aBoard[s];
    if (code == WK) {
      ++whiteKings;
      continue;
    }
    if (code == BK) {
      ++blackKings;
      continue;
    }
    if (code == WP && s < 8) throw ChessException("White pawn cannot be located on first line");
    if (code == BP && s >= 56) throw ChessException("Black pawn cannot be located on 8th line");
    if ((code == WP && s >= 56) || (code == BP && s < 8)) {
      ++promotionPawns;
      continue;
    }
    const int counter = CounterIndexOf(code);
    if (counter >= 0) ++counts[counter];
  }
  if (promotionPawns != 1) throw ChessException("Improper number of pawns on promotion square");
  if (whiteKings != 1 || blackKings != 1) throw ChessException("Improper number of kings");

  static const int order[10] = {CntWhiteQueens, CntWhiteRooks, CntWhiteBishops, CntWhiteKnights, CntWhitePawns,
                                CntBlackQueens, CntBlackRooks, CntBlackBishops, CntBlackKnights, CntBlackPawns};
  uint64_t value = 0;
  for (int i = 0; i < 10; ++i) {
    if (i == 5 && whitePromotion) value = AppendDigits(value, 1, 11);
    value = AppendDigits(value, counts[order[i]], static_cast<uint64_t>(i + 1));
  }
  if (!whitePromotion) value = AppendDigits(value, 1, 12);
  return value * 2;
}

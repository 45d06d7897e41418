#include "board/MaterialCounts.h"

void CountUnits(const TChessboard* board, uint8_t* figures, uint8_t* pawns, uint8_t* whiteFigures, uint8_t* whitePawns) {
  int nf = 0, np = 0, wf = 0, wp = 0;
  for (PieceCode c : board->m_aBoard) {
    if (c == Empty) continue;
    const bool white = IsWhitePiece(c);
    if (KindOf(c) == KindPawn) {
      ++np;
      wp += white;
    } else {
      ++nf;
      wf += white;
    }
  }
  *figures = static_cast<uint8_t>(nf);
  *pawns = static_cast<uint8_t>(np);
  *whiteFigures = static_cast<uint8_t>(wf);
  *whitePawns = static_cast<uint8_t>(wp);
}

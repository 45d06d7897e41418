#include "search/predicates/AttackAfterMove.h"

#include <cstdlib>

#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"

bool DoesMovedManAttackSquare(const TChessboard* p, uint8_t square, const TMove& m) {
  const uint8_t d = m.to;
  if (d == square || d >= 64 || square >= 64) return false;
  const int df = FileOf(square) - FileOf(d), dr = RankOf(square) - RankOf(d);
  const int adf = std::abs(df), adr = std::abs(dr);
  switch (p->m_aBoard[m.from]) {
    case BK: return adf <= 1 && adr <= 1;
    case BP: return adf == 1 && dr == -1;
    case BN: return adf * adr == 2;
    case BB: return adf == adr && IsPathClearIgnoring(p, d, square, m.from);
    case BR: return (!df || !dr) && IsPathClearIgnoring(p, d, square, m.from);
    case BQ: return (!df || !dr || adf == adr) && IsPathClearIgnoring(p, d, square, m.from);
    default: return false;
  }
}

uint8_t ListBlackMovesToAttackSquare(TChessboard* p, int file, int rank, TMove* out, uint8_t excluded) {
  const uint8_t target = SquareOf(file, rank);
  int n = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || s == excluded) continue;
    if (c != BK && IsBlackFigureFrozenByPin(p, FileOf(s), RankOf(s))) continue;
    TMove moves[PieceMoveCapacity];
    uint8_t k = GenerateBlackPieceMoves(p, s, moves);
    k = FilterLegalBlackMoves(p, moves, k);
    for (int i = 0; i < k && n < MaxMoves; ++i)
      if (DoesMovedManAttackSquare(p, target, moves[i])) out[n++] = moves[i];
  }
  return static_cast<uint8_t>(n);
}

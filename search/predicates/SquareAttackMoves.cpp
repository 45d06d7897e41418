#include "search/predicates/SquareAttackMoves.h"

#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/predicates/TrialMoves.h"

namespace {

// The white king next to the square, or an unpinned white piece attacking it.
bool HasWhiteAttacker(const TChessboard* p, int square) {
  const int king = p->WhiteKingSquare();
  if (king < 64 && KingDistance(king, square) == 1) return true;
  uint8_t attacker;
  return FindUnpinnedWhitePieceAttacker(p, FileOf(square), RankOf(square), &attacker);
}

}  // namespace

uint8_t ListWhiteMovesAttackingSquare(TChessboard* p, TMove* out, uint8_t square) {
  TMove moves[MaxMoves];
  uint8_t n = 0;
  if (p->m_nWhiteCheck != NoSquare) {
    n = GenerateWhiteEvasions(p, moves);
  } else {
    for (int s = 0; s < 64 && n < MaxMoves; ++s)
      if (IsWhitePiece(p->m_aBoard[s])) {
        TMove own[MaxMoves];
        const uint8_t k = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), own);
        for (int i = 0; i < k && n < MaxMoves; ++i) moves[n++] = own[i];
      }
  }
  n = FilterLegalWhiteMoves(p, moves, n);
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) {
    bool attacks;
    {
      TTrialMoveScope trial(p, moves[i]);
      attacks = HasWhiteAttacker(p, square);
    }
    if (attacks) out[count++] = moves[i];
  }
  return count;
}

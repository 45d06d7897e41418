#include "search/predicates/BlackInterposition.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Blockers.h"
#include "board/Evasions.h"
#include "board/LineGeometry.h"
#include "search/SearchServices.h"
#include "search/moves/Trials.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool DoesBlockHold(TChessboard* p, const TMove& m) {
  const int f = FileOf(m.to), r = RankOf(m.to);
  if (!IsSquareAttackedByWhiteAfterMove(p, f, r, m)) return true;
  if (IsSquareAttackedByBlackPiecesAfterMove(p, f, r, m)) return true;
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64 || KingDistance(king, m.to) > 1) return false;
  TTrialMoveScope trial(p, m);
  p->m_LastMove = m;
  uint8_t attackers[64];
  return ListWhiteAttackersWithXRays(p, f, r, attackers) <= 1;
}

bool InterposeInCheck(TChessboard* p, uint8_t a, uint8_t b) {
  TMove evasions[MaxMoves];
  const uint8_t n = GenerateBlackEvasions(p, evasions);
  for (uint8_t i = 0; i < n; ++i) {
    const TMove& m = evasions[i];
    if (!IsSquareBetween(m.to, a, b)) continue;
    if (p->m_aBoard[m.from] == BK) {
      TChessboard lifted = *p;
      lifted.m_aBoard[m.from] = Empty;
      if (IsSquareCoveredByWhite(&lifted, FileOf(m.to), RankOf(m.to))) continue;
    } else if (!IsMoveFreeOfPin(p, false, m.from, m.to)) {
      continue;
    }
    if (DoesBlockHold(p, m)) return true;
  }
  return false;
}

}  // namespace

bool CanBlackInterposeSafelyBetween(TChessboard* p, uint8_t a, uint8_t b) {
  if (a >= 64 || b >= 64 || a == b) return false;
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  if (df && dr && df != dr && df != -dr) return false;
  if (p->m_nBlackCheck != NoSquare) return InterposeInCheck(p, a, b);
  const int step = 8 * Sign(dr) + Sign(df);
  for (int s = a + step; s != b; s += step) {
    uint8_t pair[2];
    if (ListBlackBlockersOfSquare(p, FileOf(s), RankOf(s), pair) == 0) continue;
    const uint8_t from = static_cast<uint8_t>(SquareOf(pair[0], pair[1]));
    const bool promotes = p->m_aBoard[from] == BP && (RankOf(s) == 0 || RankOf(s) == 7);
    if (DoesBlockHold(p, MakeMove(from, static_cast<uint8_t>(s), promotes ? KindQueen : 0))) return true;
  }
  return false;
}

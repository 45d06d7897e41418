#include "search/predicates/CaptureAfterTrial.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/solvers/SmallDepthSolvers.h"

namespace {

void RecountBlackCheck(TChessboard* q) {
  const uint8_t k = q->BlackKingSquare();
  if (k >= 64) return;
  uint8_t list[32];
  const uint8_t n = ListWhitePieceAttackers(q, FileOf(k), RankOf(k), list);
  q->m_nBlackCheck = n == 0 ? NoSquare : n == 1 ? static_cast<uint8_t>(list[0] & 0x3F) : DoubleCheck;
}

bool KingTakes(TChessboard* q, uint8_t s, int minDistance) {
  const uint8_t k = q->BlackKingSquare();
  if (k >= 64) return false;
  const int d = KingDistance(k, s);
  return d <= 1 && d >= minDistance && !IsSquareCoveredByWhiteIgnoring(q, FileOf(s), RankOf(s), k);
}

bool CaptureTest(TChessboard* q, uint8_t s, bool kingWithoutCheck) {
  const int x = FileOf(s), y = RankOf(s);
  const uint8_t check = q->m_nBlackCheck;
  if (check != NoSquare && check != s) return KingTakes(q, s, 1);
  if (kingWithoutCheck && KingTakes(q, s, 0)) return true;
  uint8_t attacker;
  if (FindUnpinnedBlackPieceAttacker(q, x, y, &attacker)) return true;
  const TMove& last = q->m_LastMove;
  if (q->m_aBoard[s] == WP && y == 3 && last.to == s && last.to - last.from == 16 && (q->m_shPliesLeft & 1) == 0)
    for (const int side : {-1, 1}) {
      const int f = x + side;
      if (f < 0 || f > 7 || q->At(f, 3) != BP) continue;
      if (!IsBlackEnPassantIllegal(q, MakeMove(static_cast<uint8_t>(SquareOf(f, 3)), static_cast<uint8_t>(SquareOf(x, 2)))))
        return true;
    }
  return false;
}

}  // namespace

bool CanBlackCaptureOnSquareAfterMove(TChessboard* p, uint8_t square, const TMove& move) {
  return RunInPlaceTrial(p, move, [&](TChessboard* q) { return CaptureTest(q, square, false); });
}

bool CanBlackCaptureOnSquareAfterMoveRechecked(TChessboard* p, uint8_t square, const TMove& move) {
  return RunInPlaceTrial(p, move, [&](TChessboard* q) {
    RecountBlackCheck(q);
    return CaptureTest(q, square, false);
  });
}

bool CanBlackCaptureOnSquareAvoidingMateAfterMove(TChessboard* p, uint8_t square, const TMove& move) {
  return RunInPlaceTrial(p, move, [&](TChessboard* q) {
    RecountBlackCheck(q);
    return CaptureTest(q, square, true) && CanBlackCaptureOnSquareAvoidingMateInOne(q, FileOf(square), RankOf(square));
  });
}

#include "search/predicates/WinnableFigures.h"

#include <initializer_list>
#include <utility>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "search/predicates/TrialMoves.h"

namespace {

// Index of the least valuable entry of list accepted by keep; -1 when none.
template <typename Keep>
int LeastValuable(const TChessboard* p, const uint8_t* list, int n, Keep keep) {
  int best = -1;
  for (int i = 0; i < n; ++i)
    if (keep(i) && (best < 0 || PieceValue(p->m_aBoard[list[i] & AttackerSquareMask]) <
                                    PieceValue(p->m_aBoard[list[best] & AttackerSquareMask])))
      best = i;
  return best;
}

bool IsWon(TChessboard* p, uint8_t s) {
  const int v = PieceValue(p->m_aBoard[s]);
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  const bool blackKingNear = bk != NoSquare && KingDistance(bk, s) == 1;
  const uint8_t check = p->m_nWhiteCheck;
  if (check != NoSquare && check != s) {
    if (wk == NoSquare || KingDistance(wk, s) != 1) return false;
    TLiftedSquareScope lifted(p, wk);
    return !IsSquareAttackedByBlack(p, FileOf(s), RankOf(s));
  }
  uint8_t all[AttackerListCapacity], list[AttackerListCapacity];
  const int raw = ListWhiteAttackersWithXRays(p, FileOf(s), RankOf(s), all);
  int n = 0;
  for (int i = 0; i < raw; ++i)
    if (!(p->m_nHeur & SH_SWEEPINGWHITEROOK) || p->m_aBoard[all[i] & AttackerSquareMask] == WR) list[n++] = all[i];
  if (n == 0) return false;
  auto direct = [&](int i) { return (list[i] & (AttackerPinned | AttackerXRay)) == 0; };
  const int a1 = LeastValuable(p, list, n, direct);
  if (a1 < 0) return false;
  const uint8_t a1Square = list[a1] & AttackerSquareMask;
  if (PieceValue(p->m_aBoard[a1Square]) < v) return true;
  int directCount = 0;
  for (int i = 0; i < n; ++i) directCount += direct(i);
  uint8_t defenders[AttackerListCapacity];
  int d = 0;
  if (a1Square == wk) {
    if (blackKingNear) return false;
    TLiftedSquareScope lifted(p, wk);
    uint8_t found = NoSquare;
    if (FindBlackPieceAttacker(p, FileOf(s), RankOf(s), &found)) return false;
  } else if (n == 1) {
    TLiftedSquareScope lifted(p, a1Square);
    d = ListUnpinnedBlackPieceAttackers(p, FileOf(s), RankOf(s), defenders);
  } else {
    d = ListUnpinnedBlackPieceAttackers(p, FileOf(s), RankOf(s), defenders);
  }
  if (d == 0) return n > 1 || !blackKingNear;
  const int x = LeastValuable(p, defenders, d, [](int) { return true; });
  const int xValue = PieceValue(p->m_aBoard[defenders[x] & AttackerSquareMask]);
  if (n > 1 && directCount > 1) {
    const int a2 = LeastValuable(p, list, n, [&](int i) { return direct(i) && i != a1; });
    if (a2 >= 0 && PieceValue(p->m_aBoard[list[a2] & AttackerSquareMask]) < xValue) return true;
  }
  if (d == 1 && directCount >= 2 && PieceValue(p->m_aBoard[a1Square]) <= xValue) return !blackKingNear || directCount >= 3;
  return false;
}

}  // namespace

uint8_t FindWinnableBlackFigure(TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  const std::pair<PieceCode, int> kinds[4] = {{BQ, CntBlackQueens}, {BR, CntBlackRooks}, {BB, CntBlackBishops}, {BN, CntBlackKnights}};
  for (const auto& [code, counter] : kinds) {
    if (!n[counter]) continue;
    for (uint8_t s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == code && IsWon(p, s)) return s;
  }
  return NoSquare;
}

uint8_t SumWhiteFigureValues(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return static_cast<uint8_t>(9 * n[CntWhiteQueens] + 5 * n[CntWhiteRooks] + 3 * n[CntWhiteBishops] + 3 * n[CntWhiteKnights]);
}

uint8_t SumBlackFigureValues(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return static_cast<uint8_t>(9 * n[CntBlackQueens] + 5 * n[CntBlackRooks] + 3 * n[CntBlackBishops] + 3 * n[CntBlackKnights]);
}

bool IsSquareHitByWhiteMinorOrQueenAfterMove(TChessboard* p, uint8_t square, const TMove& move) {
  TTrialMoveScope trial(p, move);
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListUnpinnedWhitePieceAttackers(p, FileOf(square), RankOf(square), list);
  for (int i = 0; i < n; ++i) {
    const PieceCode c = p->m_aBoard[list[i] & AttackerSquareMask];
    if (c == WB || c == WN || c == WQ) return true;
  }
  return false;
}

#include "search/WhiteMoveSteps.h"

#include <algorithm>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "platform/SpinLock.h"
#include "problems/Heuristics.h"
#include "search/PositionTests.h"
#include "problems/WorkArea.h"

bool NextWhiteFigureMoves(const TChessboard* p, TMove* moves, uint8_t* count, uint8_t* cursor) {
  if (p->m_nWhiteCheck != NoSquare) {
    const uint8_t n = GenerateWhiteEvasions(p, moves + *count);
    *count = static_cast<uint8_t>(*count + n);
    return false;
  }
  for (int s = *cursor; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    const uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
    if (n == 0) continue;
    *count = n;
    *cursor = static_cast<uint8_t>(s + 1);
    return true;
  }
  *cursor = 64;
  return false;
}

namespace {

// With the black king lifted, White covers the square.
bool IsCoveredWithBlackKingLifted(TChessboard* c, int square) {
  const uint8_t king = c->BlackKingSquare();
  if (king >= 64) return IsSquareCoveredByWhite(c, FileOf(square), RankOf(square));
  TRestoreSaved<PieceCode> lifted(&c->m_aBoard[king], Empty);
  return IsSquareCoveredByWhite(c, FileOf(square), RankOf(square));
}

int CaptureReduction(PieceCode captured, int square) {
  switch (KindOf(captured)) {
    case KindKnight:
    case KindBishop: return 1;
    case KindRook: return 2;
    case KindQueen: return 3;
    case KindPawn: return square <= 8 ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

uint8_t ScoreAndSortWhiteMoves(TChessboard* p, uint8_t n, TMove* moves) {
  const TSolverWorkArea* area = p->m_pWorkArea;
  const bool skipPassive = (p->m_nHeur & SH_SKIPWORSTWHITEMOVES) && area && area->m_bSkipPassive;
  const bool guardsOn = (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) != 0;
  const int guardCount = area ? std::min<int>(area->m_nUnblockGuardCount, 8) : 0;
  const uint8_t king = p->BlackKingSquare();
  int legal = 0;
  for (int i = 0; i < n; ++i) {
    TMove& m = moves[i];
    if (skipPassive && IsPassiveWhiteMove(p, m)) {
      m.score = static_cast<uint8_t>(ScoreDrop);
      continue;
    }
    TChessboard* c = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(c, &made)) {
      m.score = static_cast<uint8_t>(ScoreDrop);
      continue;
    }
    ++legal;
    int s = 0;
    if (c->m_nBlackCheck != NoSquare)
      s = -8;
    else if (IsMateInOneThreat(c))
      s = -4;

    const int t = m.to;
    const int d = king < 64 ? KingDistance(t, king) : 8;
    const bool checkFromElsewhere = c->m_nBlackCheck != NoSquare && c->m_nBlackCheck != t;
    uint8_t attacker;
    if (c->m_LastMove.Promotion() == KindQueen) {
      bool safe;
      if (!checkFromElsewhere)
        safe = (d >= 2 || IsCoveredWithBlackKingLifted(c, t)) && !FindUnpinnedBlackPieceAttacker(c, FileOf(t), RankOf(t), &attacker);
      else
        safe = !(d == 1 && !IsCoveredWithBlackKingLifted(c, t));
      if (safe) s -= 4;
    } else {
      const PieceCode man = c->m_aBoard[t];
      if (man == WN || man == WB || man == WR || man == WQ) {
        bool hangs;
        if (!checkFromElsewhere)
          hangs = (d < 2 && !IsCoveredWithBlackKingLifted(c, t)) ||
                  FindUnpinnedBlackPieceAttacker(c, FileOf(t), RankOf(t), &attacker);
        else
          hangs = d == 1 && !IsCoveredWithBlackKingLifted(c, t);
        if (hangs) s += 2;
      }
    }
    if (GetBlackSafePromotionGain(c) > 0) s += 4;

    const PieceCode captured = p->m_aBoard[t];
    if (PieceValue(captured) != 0 && IsBlackPiece(captured)) {
      int r = CaptureReduction(captured, t);
      if (guardsOn)
        for (int g = 0; g < guardCount; ++g)
          if (p->m_aUnblockGuards[g] == t) {
            r = r ? 2 * r : 1;
            break;
          }
      s -= r;
    }
    m.score = static_cast<uint8_t>(static_cast<int8_t>(s));
  }
  std::stable_sort(moves, moves + n, [](const TMove& a, const TMove& b) { return a.SignedScore() < b.SignedScore(); });
  return static_cast<uint8_t>(legal);
}

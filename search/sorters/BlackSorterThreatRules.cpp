#include "search/sorters/BlackSorterThreatRules.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/moves/SafeChecks.h"
#include "search/predicates/BlackCaptures.h"
#include "search/predicates/GlobalRuleTests.h"
#include "search/predicates/KingZoneSquares.h"
#include "search/predicates/ReplyProbes.h"
#include "search/solvers/FigureProbes.h"

namespace {

bool OnOuterRing(uint8_t s) { return s < 64 && (FileOf(s) == 0 || FileOf(s) == 7 || RankOf(s) == 0 || RankOf(s) == 7); }

}  // namespace

bool HasBlackPawnPromotingMove(TChessboard* p, uint8_t s) {
  if (s >= 64 || p->m_aBoard[s] != BP) return false;
  TMove moves[MaxMoves];
  uint8_t n = GenerateBlackPawnMoves(p, FileOf(s), RankOf(s), moves);
  n = FilterLegalBlackMoves(p, moves, n);
  for (uint8_t i = 0; i < n; ++i) {
    const uint8_t t = moves[i].to;
    if (t >= 64) continue;
    if (FileOf(t) == FileOf(s) ? t + 8 == s : IsWhitePiece(p->m_aBoard[t])) return true;
  }
  return false;
}

int16_t ScoreUnitNextToEdgeWhiteKing(const TReplyScoringContext& c) {
  if (!!c.lightScoring || !c.expensiveTests) return 0;
  TChessboard* C = c.child;
  const uint8_t to = c.reply.to;
  if (to >= 64 || !OnOuterRing(c.parent->WhiteKingSquare())) return 0;
  if (!IsBlackFigureNearWhiteKing(C, FileOf(to), RankOf(to)) || CountWhiteKingFreeNeighbours(C) > 1 ||
      HasUncoveredSquareNextToWhiteKing(C))
    return 0;
  if (CanWhiteLegallyCaptureOn(C, to)) return 0;
  if (C->m_nWhiteCheck == NoSquare && !HasBlackCheckOrSafeMove(C, 0, 255)) return 0;
  return HasWhiteSafeDiscoveredCheck(C) ? 0 : -1;
}

TScoreDelta ScoreRunnerRules(const TReplyScoringContext& c) {
  TScoreDelta d;
  const uint8_t r = c.runner;
  if (r >= 64 || c.reply.from == r) return d;
  TChessboard* P = c.parent;
  TChessboard* C = c.child;
  const int rf = FileOf(r), rr = RankOf(r);
  // White can take the runner: worth a lot unless the reply won enough material meanwhile.
  if (CanWhiteLegallyCaptureOn(C, r)) {
    const bool excused = WasValuableFigureCaptured(C) && SideMaterial(C, false) >= SideMaterial(C, true) &&
                         (r > 15 || !HasBlackPawnPromotingMove(P, r));
    if (!excused) {
      const int16_t bonus = static_cast<int16_t>(16 + 2 * (c.blackStrong ? 1 : 0));
      if (C->m_nWhiteCheck != NoSquare) {
        const uint8_t wk = P->WhiteKingSquare();
        if (wk < 64 && KingDistance(wk, r) == 1 && !IsSquareAttackedByBlackIgnoring(P, rf, rr, wk)) d.minor += bonus;
      } else if (IsSquareAttackedByWhitePawn(C, rf, rr)) {
        d.minor += bonus;
      } else if (IsSquareAttackedByBlack(C, rf, rr)) {
        d.major += 1;
      } else {
        d.minor += bonus;
      }
    }
  }
  if (!c.lightScoring && c.expensiveTests && c.parentFlights >= 2 && !HasWhiteSafeDiscoveredCheckFull(C)) {
    d.major -= 1;
    d.discoveredCheck = true;
  }
  // The reply blocks the runner, which has nothing to take.
  if (r >= 8 && c.reply.to == r - 8) {
    const bool left = rf != 0 && IsWhitePiece(P->m_aBoard[r - 9]);
    const bool right = rf != 7 && IsWhitePiece(P->m_aBoard[r - 7]);
    if (!left && !right) d.major += 1;
  }
  return d;
}

TScoreDelta ScoreThreatRules(const TReplyScoringContext& c) {
  if (c.reducedScoring) return {};
  TScoreDelta d = ScoreRunnerRules(c);
  d.minor = static_cast<int16_t>(d.minor + ScoreUnitNextToEdgeWhiteKing(c));
  return d;
}

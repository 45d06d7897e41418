#include "search/sorters/BlackSorterAfterCapture.h"

#include <algorithm>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "search/moves/SafeChecks.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/PawnRaces.h"
#include "search/predicates/ReplyProbes.h"
#include "search/predicates/SeventhRankPromotion.h"
#include "search/predicates/WinnableFigures.h"
#include "search/solvers/ThreatTests.h"
#include "search/sorters/BlackSorterCaptureStage.h"

namespace {

int Figures(const TChessboard* p, bool white) {
  const uint8_t* c = p->m_aCounts;
  return white ? c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights]
               : c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
}


// The capturing unit can be won back at once: not weighed yet, so the capture is charged.
bool CanWhiteWinCaptorBack(TChessboard*) { return false; }

}  // namespace

TScoreDelta ScoreFigureCaptureMaterial(const TReplyScoringContext& c) {
  TScoreDelta d;
  TChessboard* P = c.parent;
  TChessboard* C = c.child;
  const int cls = CaptureClassOf(P, c.reply);
  const PieceCode kind = cls ? KindOf(P->m_aBoard[c.reply.to]) : 0;
  if (cls == 0 || kind == KindPawn || !c.expensiveTests) return d;
  enum { Unasked, None, Found } promotion = Unasked;
  const uint32_t heur = P->m_nHeur;
  const bool materialFlag = (P->m_shFlags & 0x100) != 0;
  bool charge = false;
  if (materialFlag ||
      ((heur & (SH_ASSERTBLACKKINGSURROUNDED | SH_FINDFORCEDMATE)) && Figures(P, false) > 3 &&
       SumBlackFigureValues(P) > SumWhiteFigureValues(P))) {
    promotion = HasWhitePawnSafePromotion(C) ? Found : None;
    charge = promotion == None;
  }
  if (charge) {
    const bool exempt = !c.lightScoring && materialFlag && !WasValuableFigureCaptured(C) &&
                        SideMaterial(C, false) - PieceValue(C->m_aBoard[c.reply.to]) <= SideMaterial(C, true) &&
                        CanWhiteWinCaptorBack(C);
    if (!exempt) d.major -= static_cast<int16_t>(cls);
  }
  const uint8_t bk = P->BlackKingSquare();
  if ((heur & SH_ASSERTBLACKKINGSURROUNDED) && Figures(P, true) <= 3 && bk < 64 && KingDistance(bk, c.reply.to) <= 2) {
    if (promotion == Unasked) promotion = HasWhitePawnSafePromotion(C) ? Found : None;
    if (promotion == None) d.major -= 5;
  }
  return d;
}

TScoreDelta ScoreCapturesNearBlackKing(const TReplyScoringContext& c) {
  TScoreDelta d;
  TChessboard* P = c.parent;
  TChessboard* C = c.child;
  const uint8_t from = c.reply.from, to = c.reply.to;
  if (from >= 64 || to >= 64) return d;
  const bool kingMove = P->m_aBoard[from] == BK;
  const int cls = CaptureClassOf(P, c.reply);
  const int r = c.replyFlights, p = c.parentFlights;
  if (cls > 0) {
    if (c.lightScoring || !c.expensiveTests) return d;
    const uint8_t bk0 = P->BlackKingSquare(), bk1 = C->BlackKingSquare();
    const uint8_t* m = C->m_aCounts;
    if ((P->m_shFlags & 0x2) && bk0 < 64 && bk1 < 64 && SquareRing(bk0) == 0 && SquareRing(bk1) == 0 &&
        (m[CntWhiteRooks] + m[CntWhiteQueens] == 0 || cls >= 3) && r >= 3 && !CanWhiteCaptureOn(C, FileOf(to), RankOf(to)))
      d.major -= 3;
    if (!kingMove) return d;
    // The black king takes: weighed by what Black keeps against White.
    const int w = SideMaterial(C, true);
    if (r <= p || SideMaterial(C, false) <= w + 1 || HasWhiteSafeDiscoveredCheck(C)) return d;
    const int n = CountBlackPawnsAbleToPromote(C);
    const int b = SideMaterial(C, false) + 2 * n;
    if (b < 2 * w || HasWhiteMateThreat(C))
      d.minor -= static_cast<int16_t>(b < 3 * w / 2 ? cls : 2 * cls);
    else
      d.minor -= static_cast<int16_t>(4 * cls + 2 * n);
    return d;
  }
  // A quiet black man placed next to its king.
  const uint8_t bk = P->BlackKingSquare();
  if (kingMove || bk >= 64 || KingDistance(to, bk) > 1 || KingDistance(from, bk) < 2) return d;
  if (c.lightScoring) {
    d.minor += 1;
    return d;
  }
  if (!c.expensiveTests) return d;
  if (SideMaterial(C, true) <= SideMaterial(C, false) && r >= 2 && !HasWhiteSafeDiscoveredCheck(C)) return d;
  uint8_t list[AttackerListCapacity];
  if (ListWhiteAttackersWithXRays(P, FileOf(to), RankOf(to), list) <= 1) d.minor += 1;
  return d;
}

#include "search/sorters/BlackSorterPawnCaptures.h"

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "board/Lines.h"
#include "search/SearchServices.h"
#include "search/predicates/GlobalRuleTests.h"
#include "search/predicates/KingZoneSquares.h"
#include "search/predicates/PawnRaces.h"
#include "search/predicates/SeventhRankPromotion.h"

namespace {

}  // namespace

TScoreDelta ScoreWhitePawnCapture(const TReplyScoringContext& c) {
  TScoreDelta d;
  TChessboard* P = c.parent;
  TChessboard* C = c.child;
  const uint8_t from = c.reply.from, to = c.reply.to;
  if (from >= 64 || to >= 64 || from == to || P->m_aBoard[to] != WP) return d;
  const int tf = FileOf(to), tr = RankOf(to);
  const uint8_t* n = P->m_aCounts;

  if (tr == 6) {
    // The pawn could have promoted: the test may play on the child's slot, which is restored.
    bool promotes;
    {
      RestoreSavedPosition keep(C);
      promotes = CanWhitePawnPromoteKeepingQueen(P, to);
    }
    if (promotes) {
      const uint8_t* m = C->m_aCounts;
      if (m[CntWhiteRooks] + m[CntWhiteQueens] == 0)
        d.minor -= 10;
      else if (n[CntWhiteQueens] == 0)
        d.minor -= 6;
    }
  } else {
    if (!(P->m_shFlags & 0x2) &&
        (c.reducedScoring ||
         (c.expensiveTests && !CanWhitePawnRunToPromotion(P, tf, tr) && !IsSquareAboveCoveredByWhite(P, tf, tr))))
      d.minor += 3;
    // A sixth-rank pawn backing a seventh-rank pawn next to the black king.
    if (tr == 5 && !c.reducedScoring && c.expensiveTests && c.parentFlights == 0 && c.replyFlights > 0) {
      const uint8_t bk = P->BlackKingSquare();
      auto qualifies = [&](int f) {
        return f >= 0 && f <= 7 && P->m_aBoard[SquareOf(f, 6)] == WP && bk < 64 && KingDistance(SquareOf(f, 6), bk) == 1;
      };
      if ((qualifies(tf - 1) || qualifies(tf + 1)) && DoesWhitePieceReachBlackKingZone(P, tf, 5)) {
        d.major -= 1;
        if (SideMaterial(P, false) > SideMaterial(P, true)) d.major -= 1;
        if (P->m_nHeur & SH_FINDFORCEDMATE) d.major -= 1;
      }
    }
  }

  // Pawn endings.
  const bool retake = CanWhiteLegallyCaptureOn(C, to);
  if (n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] == 0) {
    if (c.reducedScoring || n[CntWhitePawns] == 1 || !retake) {
      const uint8_t lead = FindMostPromisingWhitePawn(P);
      if (lead < 64 && RankOf(lead) == tr)
        d.major -= 1;
      else
        d.minor -= 1;
    }
  }
  // The captor of a pawn that could run.
  if (!c.reducedScoring && CanWhitePawnRunToPromotion(P, tf, tr)) {
    const PieceCode k = KindOf(P->m_aBoard[from]);
    const bool figure = k == KindBishop || k == KindRook || k == KindQueen || k == KindKnight;
    d.minor -= figure && retake ? 1 : 2;
  }
  return d;
}

#include "search/predicates/ForcingWhiteMoves.h"

#include "board/BoardTables.h"
#include "board/Move.h"
#include "board/Evasions.h"
#include "board/KingFlight.h"
#include "search/RestrictedMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/PromotionStopper.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/PassThreats.h"
#include "search/predicates/SolverPredicates.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteThreatMoves.h"

namespace {

// The shared sweep: with pinCaptures the capture onto a white pin line counts, and the caller's
// first n entries are skipped.
uint8_t CollectForcingMoves(TChessboard* p, uint8_t n, TMove* list, bool pinCaptures) {
  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteMovesOrEvasions(p, moves);
  const uint8_t* c = p->m_aCounts;
  const bool heavy = c[CntWhiteRooks] + c[CntWhiteQueens] > 0 &&
                     c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] <= 4;
  const uint8_t callers = n;
  int out = n;
  for (int i = 0; i < count && out < MaxMoves; ++i) {
    const TMove& m = moves[i];
    bool listed = false;
    for (int j = 0; j < callers && !listed; ++j) listed = SameMove(list[j], m);
    if (listed) continue;
    const PieceCode mover = p->m_aBoard[m.from];
    PieceCode captured = p->m_aBoard[m.to];
    if (mover == WP && captured == Empty && FileOf(m.from) != FileOf(m.to)) captured = BP;
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(child, &made)) continue;
    if (child->m_nBlackCheck != NoSquare || HasBlackSingleLegalMove(child) ||
        (pinCaptures && captured != Empty && child->m_aBoard[m.to] != WP && IsSquareOnWhitePinLine(child, m.to))) {
      list[out++] = m;
      continue;
    }
    bool threat;
    if (captured != Empty && heavy && !(PieceValue(captured) <= 3 && CouldWhiteTakeBlackQueen(p)))
      threat = CanBlackTakeUnitOn(child, m.to) ? ThreatensMateInOne(child) > 0 : ThreatensMateInTwo(child) != 0;
    else
      threat = ThreatensMateInOne(child) > 0;
    if (threat) {
      list[out++] = m;
      continue;
    }
    if (child->m_shPliesLeft <= 2 || CountMaterial(child->m_aCounts, false) >= CountMaterial(child->m_aCounts, true)) continue;
    const uint8_t f = CountBlackKingFlightSquares(child);
    const bool figure = captured != Empty && captured != BP;
    const uint8_t v = figure || (captured == BP && DoesWhiteManStopBlackPromotion(child, m.to)) ? 1 : 0;
    if (f > v || FindWhitePieceEnPrise(child) != NoSquare) continue;
    if ((HasBlackSafeReply(child) != 0) == (f != 0)) list[out++] = m;
  }
  return static_cast<uint8_t>(out);
}

}  // namespace

uint8_t AppendForcingWhiteMoves(TChessboard* p, uint8_t n, TMove* list) { return CollectForcingMoves(p, n, list, true); }

uint8_t ListForcingWhiteMoves(TChessboard* p, TMove* list) { return CollectForcingMoves(p, 0, list, false); }

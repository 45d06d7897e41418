// Every position test of search/predicates leaves the position byte for byte as it found it,
// asked on random playout positions with a spread of squares and the legal moves.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/predicates/BlackCaptures.h"
#include "search/predicates/CapturesAndExchange.h"
#include "search/predicates/CheckingMoves.h"
#include "search/predicates/CheckingPromotions.h"
#include "search/predicates/DiscoveredLines.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/KingFlights.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/PawnRuns.h"
#include "search/predicates/ReplySorterTests.h"
#include "search/predicates/ShortProbes.h"
#include "search/predicates/SingleMoveChecks.h"
#include "search/predicates/SquareLists.h"
#include "search/predicates/SquareReach.h"
#include "search/predicates/StalemateProbes.h"
#include "tests/search/PositionTable.h"

namespace {

void Check(TChessboard* p, const char* name, const std::function<void()>& call) {
  TChessboard before;
  std::memcpy(static_cast<void*>(&before), p, sizeof before);
  call();
  ASSERT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << name;
}

TEST(PredicatesUnchanged, EveryTestRestoresThePositionOnRandomPlayouts) {
  int positions = 0;
  postable::ForEachPlayoutPosition(2024, 3000, [&](TChessboard* p) {
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    const bool white = p->WhiteToMove();
    Check(p, "position tests without arguments", [&] {
      HasNoCastlingOrEnPassant(p);
      FindKeyFigurePin(p);
      SquareBetweenOpposedKings(p);
      DoesMovedBlackPawnThreatenWhiteFigure(p);
      GetBlackKingEdgeSide(p);
      CountWhitePawnsOn7th(p);
      CanBlackCaptureWhiteFigure(p);
      IsBlackRookPlacementSafe(p);
      CanWhiteWinBlackQueenOnOpenedDiagonal(p);
      CanWhiteTakeKingGuardedFigure(p);
      FindBlackFigureExposedByLastMove(p);
      IsQueenPawnMatePatternOnSeventh(p);
      HasBlackQueenCheckedThreeTimes(p);
      CanSomeWhitePawnPromoteWithCheck(p);
      IsSomeWhitePawnUnstoppable(p);
      CanBlackKingStepTowardWhiteKing(p);
      GetBlackKingAreaBreadth(p);
      MinBlackKingFlightsAfterPromotion(p);
      IsLastMovedFigureHanging(p);
      CanWhiteWinLastMovedFigure(p);
      CanWhitePromoteWhereLastMoverGuarded(p);
      if (p->m_pParent) CanWhiteWinBlackInterposition(p);
      if (white) {
        HasWhiteCheckingMove(p);
        TMove out[256];
        sorting::ListSafeWhiteMoves(p, out);
        if (p->m_LastMove.to < 64 && p->m_aBoard[p->m_LastMove.to] == WP) IsMovedWhitePawnLost(p);
      } else {
        HasBlackCheckingMove(p);
        CanBlackFigureGiveCheck(p);
        IsBlackStalemate(p);
      }
    });
    for (int s = 0; s < 64; s += 3) {
      const uint8_t q = static_cast<uint8_t>(s);
      const int f = FileOf(s), r = RankOf(s);
      Check(p, "square tests", [&] {
        FindFreeWhitePawnAttacker(p, f, r);
        IsBlackPieceEnclosed(p, f, r);
        CountMobileBlackPawnsExcept(p, q);
        uint8_t list[64];
        ListWhiteDiagonalMoversSeeingSquare(p, q, list);
        IsSquareTouchedByListedFigure(p, q);
        DoesWhiteWinExchangeOn(p, f, r);
        FindProfitableWhiteCapturer(p, f, r, NoSquare);
        CanWhiteDiagonalMoverTakeUnanswered(p, f, r);
        CanWhiteLineMoverTakeUnanswered(p, f, r);
        CanBlackWinFigureOnSquare(p, f, r);
        IsBlackFigureNearWhiteKing(p, f, r);
        IsSquareOnKingSliderLine(p, q);
        HasBlackKingFlightNextToSquare(p, q);
        DoesFigureCoverBlackKingZone(p, q);
        MinBlackKingFlightsAfterMoves(p, q);
        DoesEveryWhiteMoveOntoSquareStalemate(p, q);
        if (IsWhitePiece(p->m_aBoard[s])) {
          FindMostValuableWinnableCapture(p, q);
          CanWhiteFigureTakeEqualBlackFigure(p, q);
          CanBlackTakeUnitOn(p, q);
        }
        if (p->m_aBoard[s] == BP) {
          FindBlackPawnForkMove(p, q);
          IsBlackPawnRunHelped(p, q);
        }
        if (p->m_aBoard[s] == WP && RankOf(s) == 6) {
          CanWhitePawnPromoteNearBlackKing(p, q);
          CanWhitePawnPromoteWithCheck(p, q);
        }
        if (p->m_aBoard[s] == WP && (RankOf(s) == 5 || RankOf(s) == 6)) CanWhitePawnReachEighthRankSafely(p, f, r);
        if (p->m_aBoard[s] != Empty && KindOf(p->m_aBoard[s]) != KindKing) {
          CanWhitePawnPromoteWithSquareEmptied(p, q);
          CanWhitePawnPromoteWithout(p, q);
        }
        if (p->m_aBoard[s] == BQ) CanBlackQueenGiveCheck(p, q);
        if (p->m_aBoard[s] == WQ) CanWhiteQueenGiveCheck(p, q);
      });
    }
    for (const TMove& m : legal) {
      Check(p, "move tests", [&] {
        IsMoveFreeOfPin(p, white, m.from, m.to);
        CountBlackKingFlightsAfterMove(p, m);
        CountBlackKingFlightsOnChild(p, m);
        IsBlackStalematedAfterMove(p, m);
        GetBlackKingAreaBreadthAfterMove(p, m.from, m.to);
        CanWhiteWinFigureAfterMove(p, FileOf(m.to), RankOf(m.to), m);
        CanWhiteWinFigureAfterMoveFromTo(p, FileOf(m.to), RankOf(m.to), m.from, m.to);
        IsSquareAttackedByBlackAfterMove(p, FileOf(m.to), RankOf(m.to), m);
        IsSquareAttackedByWhiteAfterMoveAndLift(p, m.to, m, m.from);
        uint8_t list[64];
        ListBlackAttackersWithXRaysAfterMove(p, FileOf(m.to), RankOf(m.to), list, m);
        DoesFigureCoverBlackKingZoneAfterMove(p, m.to, m);
        HasBlackKingFlightNextToSquareAfterMove(p, m.to, m);
        if (white) {
          IsPassiveWhiteMove(p, m);
          WouldMoveExposeWhiteKing(p, m.from, m.to);
          DoesMoveKeepBlackPromotionSquaresGuarded(p, m.from, m.to);
          const uint8_t bk = p->BlackKingSquare();
          if (bk < 64) {
            for (int s = 0; s < 64; s += 9)
              if (IsBlackPiece(p->m_aBoard[s]) && KindOf(p->m_aBoard[s]) != KindKing)
                DoesWhiteMovePinBlackFigure(p, m, static_cast<uint8_t>(s), bk);
          }
        } else {
          DoesBlackMoveCheckWhiteKing(p, m);
          const uint8_t wk = p->WhiteKingSquare();
          DoesBlackMoveDiscoverAttack(p, m, wk);
          DoesMoveUncoverBlackSliderOn(p, m, wk);
          WouldBlackMoveAttackSquare(p, wk, m);
          WouldBlackMoveAttackSquareWithout(p, wk, m, m.to);
        }
      });
    }
    ++positions;
  });
  EXPECT_EQ(positions, 3000);
}

}  // namespace

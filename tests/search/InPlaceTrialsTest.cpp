// Single tests in the position after an in-place trial, against the raw board.
#include <gtest/gtest.h>

#include "search/predicates/BlackMenNearKing.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/KingSurroundings.h"
#include "search/predicates/SafeInterposition.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

TEST(InPlaceTrials, AttackTestsAfterMovesAgreeWithRawBoardOnRandomPlayouts) {
  int trials = 0;
  postable::ForEachPlayoutPosition(99, 1500, [&](TChessboard* p) {
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      PieceCode after[64];
      postable::ApplyToRawBoard(p, m, after);
      for (int s = 0; s < 64; s += 3) {
        ASSERT_EQ(postable::Unchanged(p, "IsSquareAttackedByBlackAfterMove",
                                      [&] { return IsSquareAttackedByBlackAfterMove(p, FileOf(s), RankOf(s), m); }),
                  testboards::OracleAttackedBy(after, s, false))
            << MoveToCoordinates(m) << " " << s;
      }
      const bool queenPromotion = m.Promotion() == 0 || m.Promotion() == KindQueen;
      if (queenPromotion) {
        const int k = testboards::KingSquareOf(after, !IsWhitePiece(p->m_aBoard[m.from]));
        ASSERT_EQ(postable::Unchanged(p, "DoesPieceAttackSquareAfterMoveFromTo",
                                      [&] { return DoesPieceAttackSquareAfterMoveFromTo(p, k, m.to, m.from, m.to); }),
                  testboards::OracleAttacks(after, m.to, k))
            << MoveToCoordinates(m);
      }
      ++trials;
    }
  });
  EXPECT_GT(trials, 10000);
}

// The single-test members agree with the same test asked of the child the generators make.
TEST(InPlaceTrials, SingleTestMembersAgreeWithTheChildPosition) {
  int trials = 0;
  postable::ForEachPlayoutPosition(1234, 800, [&](TChessboard* p) {
    const int bk = p->BlackKingSquare();
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      TChessboard* child = MakeChildByGenerators(p, m);
      ASSERT_EQ(postable::Unchanged(p, "CountWhiteAttacksAroundBlackKingAfterMove",
                                    [&] { return CountWhiteAttacksAroundBlackKingAfterMove(p, m); }),
                CountWhiteAttacksAroundBlackKing(child)) << MoveToCoordinates(m);
      for (int s = 0; s < 64; s += 7) {
        const int f = FileOf(s), r = RankOf(s);
        ASSERT_EQ(postable::Unchanged(p, "HasWeakGuardNextToBlackKingAfterMove",
                                      [&] { return HasWeakGuardNextToBlackKingAfterMove(p, f, r, m); }),
                  HasWeakGuardNextToBlackKing(child, f, r)) << MoveToCoordinates(m) << " " << s;
        ASSERT_EQ(postable::Unchanged(p, "CanBlackFigureReachKingZoneAfterMove",
                                      [&] { return CanBlackFigureReachKingZoneAfterMove(p, f, r, m); }),
                  CanBlackFigureReachKingZone(child, f, r)) << MoveToCoordinates(m) << " " << s;
      }
      const bool queenPromotion = m.Promotion() == 0 || m.Promotion() == KindQueen;
      if (!queenPromotion || bk == NoSquare) continue;
      for (int s = 0; s < 64; s += 5) {
        TMove trial[MaxMoves], direct[MaxMoves];
        // The guard list reads the castling history, which a trial leaves alone: only the
        // record's restoration is checked.
        postable::Unchanged(p, "ListSafeBlackGuardMovesAfterMoveFromTo", [&] {
          return ListSafeBlackGuardMovesAfterMoveFromTo(p, static_cast<uint8_t>(s), m.from, m.to, trial);
        });
        const int k = postable::Unchanged(p, "ListBlackInterpositionsAfterMoveFromTo", [&] {
          return ListBlackInterpositionsAfterMoveFromTo(p, static_cast<uint8_t>(s), static_cast<uint8_t>(bk), m.from, m.to, trial);
        });
        ASSERT_EQ(k, ListBlackInterpositions(child, static_cast<uint8_t>(s), static_cast<uint8_t>(bk), direct))
            << MoveToCoordinates(m) << " " << s;
      }
      ++trials;
    }
  });
  EXPECT_GT(trials, 5000);
}

TEST(InPlaceTrials, LiftAndListTables) {
  postable::RunTable("IsSquareAttackedByWhiteAfterMoveAndLift", {
      {"4k3/8/8/8/8/8/4B3/R3K3 w - -", "", {Sq("h5"), Sq("e2")}, 1, "a1a5"},    // the rook reaches h5
      {"4k3/8/8/8/8/8/4B3/R3K3 w - -", "", {Sq("h5"), Sq("a5")}, 1, "a1a5"},    // the bishop still does
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("h5"), Sq("a5")}, 0, "a1a5"},
  }, [](TChessboard* p, const TCase& c) {
    return int(IsSquareAttackedByWhiteAfterMoveAndLift(p, static_cast<uint8_t>(c.Arg(0)), c.Move(), static_cast<uint8_t>(c.Arg(1))));
  });
  postable::RunTable("ListBlackBackRankAttackersAfterMove", {
      {"r3k3/8/8/8/8/8/8/4K3 b - -", "", {3}, 2, "a8b8"},      // the rook on b8 and the king on e8
  }, [](TChessboard* p, const TCase& c) {
    uint8_t list[40];
    return int(ListBlackBackRankAttackersAfterMove(p, c.Arg(0), list, c.Move()));
  });
}

}  // namespace

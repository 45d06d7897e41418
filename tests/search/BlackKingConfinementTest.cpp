// The black king's room and the goal tests of the shallow searches: table rows through the
// shared harness.
#include <gtest/gtest.h>

#include <vector>

#include "problems/WorkArea.h"
#include "search/predicates/BlackKingConfinement.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(BlackKingConfinement, FlightList) {
  const std::vector<TCase> rows = {
      // A corner: three squares at most.
      {"7k/8/8/8/8/8/8/K7 b - - 0 1", "", {}, 3},
      // The king is not lifted: f5 behind it on the rook's rank counts as free.
      {"8/8/8/R3k3/8/8/8/K7 b - - 0 1", "", {}, 7},
      {"4k3/R7/8/8/8/8/8/4K3 b - - 0 1", "", {}, 2},
  };
  postable::RunTable("ListBlackKingFlightSquares", rows, [](TChessboard* p, const TCase&) { return int(ListBlackKingFlightSquares(p)); });
  postable::TTablePosition pos = postable::PositionOf("7k/8/8/8/8/8/8/K7 b - - 0 1", "");
  ASSERT_EQ(ListBlackKingFlightSquares(pos.position), 3);
  const uint8_t* list = pos.position->m_pWorkArea->m_aBlackKingFlights;
  EXPECT_EQ(list[0], Sq("g7"));
  EXPECT_EQ(list[1], Sq("g8"));
  EXPECT_EQ(list[2], Sq("h7"));
}

TEST(BlackKingConfinement, FlightsWithOneManLifted) {
  const std::vector<TCase> rows = {
      {"4k3/R7/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e8"), Sq("a7")}, 5},
      {"4k3/R7/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e8"), Sq("h1")}, 2},
      // A black man lifted from next to the king frees its square.
      {"3nk3/R7/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e8"), Sq("d8")}, 2},
      {"3nk3/R7/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("e8"), Sq("h1")}, 1},
  };
  postable::RunTable("CountBlackKingFlightsAtWithout", rows, [](TChessboard* p, const TCase& c) {
    return int(CountBlackKingFlightsAtWithout(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

TEST(BlackKingConfinement, InnerFlights) {
  const std::vector<TCase> rows = {
      // King g7: the bishop holds g6 and f7, a rook move to the 6th rank or the f-file takes f6;
      // h6, h7 and h8 do not count.
      {"8/6k1/8/7B/8/8/1R6/K7 w - - 0 1", "", {}, 1},
      // Without the bishop no single rook move covers f6, f7 and g6.
      {"8/6k1/8/8/8/8/1R6/K7 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("CanWhiteDenyInnerFlights", rows, [](TChessboard* p, const TCase&) { return int(CanWhiteDenyInnerFlights(p)); });
}

TEST(BlackKingConfinement, GoalTests) {
  struct TRow {
    const char* fen;
    const char* line;
    const char* goalSquare;
    int taken;  // HasWhiteTakenBlackPawnSince
    int gone;   // IsRecordedManGone
  };
  const std::vector<TRow> rows = {
      // A pawn taken on the 6th rank does not count, on the 5th it does.
      {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", "e5d6", "d6", 0, 1},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "d5", 1, 1},
      // A queen promoted in the line and taken counts as a pawn; a knight does not.
      {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "b2b1q a1b1", "b2", 1, 1},
      {"4k3/8/8/8/8/8/8/Rn2K3 w - - 0 1", "a1b1", "b1", 0, 1},
      // Nothing taken: the recorded knight still stands (on its new square).
      {"4k3/8/8/8/8/8/8/Rn2K3 b - - 0 1", "b1c3 a1a2", "b1", 0, 0},
  };
  for (const TRow& r : rows) {
    postable::TTablePosition pos = postable::PositionOf(r.fen, r.line);
    TChessboard* p = pos.position;
    p->m_pWorkArea->m_shGoalPlies = pos.root->board.m_shPliesLeft;
    p->m_pWorkArea->m_nGoalSquare = uint8_t(Sq(r.goalSquare));
    EXPECT_EQ(postable::Unchanged(p, "HasWhiteTakenBlackPawnSince", [&] { return int(HasWhiteTakenBlackPawnSince(p)); }), r.taken)
        << r.fen << " | " << r.line;
    EXPECT_EQ(postable::Unchanged(p, "IsRecordedManGone", [&] { return int(IsRecordedManGone(p)); }), r.gone) << r.fen << " | " << r.line;
  }
}

TEST(BlackKingConfinement, MaterialGainGoalIsRestored) {
  postable::TTablePosition pos = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "");
  TSolverWorkArea* wa = pos.position->m_pWorkArea;
  wa->m_pfnGoalTest = HasWhiteTakenBlackPawnSince;
  CanWhiteGainMaterialNearBlackKing(pos.position);
  EXPECT_EQ(wa->m_pfnGoalTest, HasWhiteTakenBlackPawnSince);
  pos.position->m_shPliesLeft = 3;
  EXPECT_EQ(CanWhiteGainMaterialNearBlackKing(pos.position), 0);
  EXPECT_EQ(wa->m_pfnGoalTest, HasWhiteTakenBlackPawnSince);
  // Three white figures close to the king and no mobile black figure (the knight on g8 can move).
  const std::vector<TCase> rows = {
      {"7k/5QR1/5N2/8/8/8/8/K7 b - - 0 1", "", {}, 1},
      {"6nk/5QR1/5N2/8/8/8/8/K7 b - - 0 1", "", {}, 0},
      {"7k/5Q2/5N2/8/8/8/8/K7 b - - 0 1", "", {}, 0},
  };
  postable::RunTable("AreWhiteFiguresCloseAndBlackFrozen", rows,
                     [](TChessboard* p, const TCase&) { return int(AreWhiteFiguresCloseAndBlackFrozen(p)); });
}

}  // namespace

// The black-reply sorter's questions, by tables, and the every-move-allows-mate test against
// brute force over random playouts.
#include <gtest/gtest.h>

#include "search/moves/MakeMove.h"
#include "search/predicates/ReplySorterTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

// Black, to move on p, mates in one.
bool OracleBlackMatesInOne(TChessboard* p) {
  for (const TMove& m : postable::OracleLegalMoves(p)) {
    if (!postable::OracleGivesCheck(p, m)) continue;
    TChessboard* child = CopyToChildSlot(p);
    TMove copy = m;
    if (MakeBlackMove(child, &copy, 0) == BlackMoveRefused) continue;
    if (postable::OracleLegalMoves(child).empty()) return true;
  }
  return false;
}

TEST(ReplySorterTests, EveryMoveAllowsMateAgreesWithBruteForceOnRandomPlayouts) {
  int positions = 0;
  postable::ForEachPlayoutPosition(606, 3000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const bool answer = postable::Unchanged(p, "DoesEveryWhiteMoveAllowBlackMate", [&] { return DoesEveryWhiteMoveAllowBlackMate(p); });
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    bool all = true, anyCheck = false;
    for (const TMove& m : legal) {
      TChessboard* child = CopyToChildSlot(p);
      TMove copy = m;
      ASSERT_TRUE(MakeWhiteMove(child, &copy));
      anyCheck = anyCheck || child->m_nBlackCheck != NoSquare;
      all = all && child->m_nBlackCheck == NoSquare && OracleBlackMatesInOne(child);
    }
    const bool expected = legal.empty() ? p->m_nWhiteCheck != NoSquare : all && !anyCheck;
    ASSERT_EQ(answer, expected) << positions;
    ++positions;
  });
  EXPECT_GT(positions, 1000);
}

TEST(ReplySorterTests, EdgeCaseTables) {
  postable::RunTable("DoesEveryWhiteMoveAllowBlackMate", {
      {"7k/8/8/8/8/8/5q2/6K1 w - -", "", {}, 0},          // White's king takes
      {"7k/8/8/8/8/5q2/8/6K1 w - -", "", {}, 0},          // Kh2 escapes every mate
      {"k7/8/8/8/8/8/5q2/4r1K1 w - -", "", {}, 1},        // checkmated: in check with no evasion
  }, [](TChessboard* p, const TCase&) { return int(DoesEveryWhiteMoveAllowBlackMate(p)); });
  postable::RunTable("DoesFigureCoverBlackKingZone", {
      {"4k3/8/8/8/8/1N6/8/4K3 w - -", "", {Sq("b3")}, 0},  // three files, five ranks
      {"8/8/4k3/8/1N6/8/8/4K3 w - -", "", {Sq("b4")}, 1},  // three files, two ranks
      {"8/8/4k3/8/8/1N6/8/4K3 w - -", "", {Sq("b3")}, 0},  // three files, three ranks
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("a1")}, 0},
      {"4k3/8/8/8/8/8/8/3RK3 w - -", "", {Sq("d1")}, 1},
      {"4k3/8/8/8/8/8/8/Q3K3 w - -", "", {Sq("a1")}, 0},
      {"5k2/8/8/8/Q7/8/8/4K3 w - -", "", {Sq("a4")}, 1},   // the diagonal a4-e8
  }, [](TChessboard* p, const TCase& c) { return int(DoesFigureCoverBlackKingZone(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("FindBlackPawnForkMove", {
      {"4k3/4p3/8/3N1N2/8/8/8/4K3 b - -", "", {Sq("e7")}, Sq("e6")},
      {"4k3/4p3/8/3N1N2/8/8/8/4K3 b - -", "", {Sq("d7")}, 255},
      {"4k3/4p3/3N4/1B3N2/8/8/8/4K3 b - -", "", {Sq("e7")}, 255},    // double check: nothing
  }, [](TChessboard* p, const TCase& c) { return int(FindBlackPawnForkMove(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("FindBlackFigureExposedByLastMove", {
      {"4k3/8/8/4n3/3p4/8/1B6/4K3 b - -", "d4d3", {}, Sq("e5")},
      {"4k3/8/5p2/4n3/3p4/8/1B6/4K3 b - -", "d4d3", {}, 255},         // equal values and Black recaptures
      {"4k3/8/5p2/4r3/3p4/8/1B6/6K1 b - -", "d4d3", {}, Sq("e5")},    // a rook is worth more
  }, [](TChessboard* p, const TCase&) { return int(FindBlackFigureExposedByLastMove(p)); });
  postable::RunTable("IsBlackPawnRunHelped", {
      {"4k3/8/8/1n6/3p4/R7/8/4K3 b - -", "b5c3", {Sq("d4")}, 1},
      {"4k3/8/8/1n6/3p4/R7/3P4/4K3 b - -", "b5c3", {Sq("d4")}, 0},    // blocked below
      {"4k3/8/8/1n6/3p4/R7/8/4K3 b - -", "e8d8", {Sq("d4")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(IsBlackPawnRunHelped(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("CanWhiteTakeKingGuardedFigure", {
      {"4k3/3n4/8/1B6/8/8/8/4K3 w - -", "", {}, 1},
      {"4k3/3n4/8/1B6/Q7/8/8/4K3 w - -", "", {}, 0},                // the queen behind counts as a second attacker
      {"4k3/3n4/2p5/1B6/8/8/8/4K3 w - -", "", {}, 0},               // blocked
  }, [](TChessboard* p, const TCase&) { return int(CanWhiteTakeKingGuardedFigure(p)); });
  postable::RunTable("CanWhitePawnPromoteNearBlackKing", {
      {"2k5/P7/8/8/8/8/8/4K3 w - -", "", {Sq("a7")}, 1},
      {"2k5/P7/8/8/4b3/8/8/4K3 w - -", "", {Sq("a7")}, 0},
      {"7k/P7/8/8/8/8/8/4K3 w - -", "", {Sq("a7")}, 1},             // the queen on a8 sees g8 along the rank
  }, [](TChessboard* p, const TCase& c) { return int(CanWhitePawnPromoteNearBlackKing(p, static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace

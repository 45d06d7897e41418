// Advancing black pawns of the king march and the nearest listed square.
#include <gtest/gtest.h>

#include <cstring>

#include "board/SquareSets.h"
#include "search/predicates/MarchSquareTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// args: the listed square; every square is flagged unless arg 1 names one left unflagged. The
// answer: the number of collected pawns, or -1 when the result disagrees with the set.
int Advancing(TChessboard* p, const TCase& c) {
  uint8_t flags[64];
  std::memset(flags, 1, sizeof flags);
  if (c.Arg(1)) flags[c.Arg(1)] = 0;
  const uint8_t list[1] = {static_cast<uint8_t>(c.Arg(0))};
  TSquareSet out;
  ClearSquareSet(&out);
  const bool any = CollectAdvancingBlackPawns(p, 1, list, flags, &out);
  return any == (out.m_nCount > 0) ? out.m_nCount : -1;
}

TEST(MarchSquareTests, AdvancingBlackPawns) {
  postable::RunTable("CollectAdvancingBlackPawns", {
      // d5 over the pawn on d4 to the empty d3.
      {"4k3/8/8/3p4/3p4/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 2},
      // A white knight on d3 stops both.
      {"4k3/8/8/3p4/3p4/3N4/8/4K3 w - - 0 1", "", {Sq("d5")}, 0},
      // The white king below counts as open.
      {"4k3/8/8/3p4/3p4/3K4/8/8 w - - 0 1", "", {Sq("d5")}, 2},
      // The neighbour on e6 is collected too, unless unflagged.
      {"4k3/8/4p3/3p4/8/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 2},
      {"4k3/8/4p3/3p4/8/8/8/4K3 w - - 0 1", "", {Sq("d5"), Sq("e6")}, 1},
      // The listed square itself unflagged or without a black pawn: nothing.
      {"4k3/8/4p3/3p4/8/8/8/4K3 w - - 0 1", "", {Sq("d5"), Sq("d5")}, 0},
      {"4k3/8/4p3/3P4/8/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 0},
  }, Advancing);
}

TEST(MarchSquareTests, NearestListedSquare) {
  TSquareList list;
  ClearSquareList(&list);
  EXPECT_EQ(FindNearestListedSquare(&list, Sq("e4")), NoSquare);
  for (const char* s : {"a1", "g6", "c2", "h8"}) AddSquareToList(&list, Sq(s));
  EXPECT_EQ(FindNearestListedSquare(&list, Sq("e4")), Sq("g6"));  // g6 and c2 both 2 away: first listed
  EXPECT_EQ(FindNearestListedSquare(&list, Sq("b1")), Sq("a1"));
  EXPECT_EQ(FindNearestListedSquare(&list, Sq("h8")), Sq("h8"));
}

}  // namespace

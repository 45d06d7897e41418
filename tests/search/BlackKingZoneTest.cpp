// Black king zone counts and tests of the heuristics selection: table rows of the edge cases.
#include <gtest/gtest.h>

#include "board/SquareSets.h"
#include "search/predicates/BlackKingZone.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(BlackKingZone, CountRows) {
  postable::RunTable("CountWhitePawnsAroundBlackKingDeep",
                     {{"8/8/8/4k3/8/8/3P4/K7 w - - 0 1", "", {}, 1}, {"8/8/4k3/8/8/8/3P4/K7 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(CountWhitePawnsAroundBlackKingDeep(p)); });
  postable::RunTable("CountFreeSquaresAtDistanceTwoFromBlackKing",
                     {{"k7/8/8/8/8/8/8/7K w - - 0 1", "", {}, 5}, {"k7/8/8/8/8/8/8/2R4K w - - 0 1", "", {}, 2}},
                     [](TChessboard* p, const TCase&) { return int(CountFreeSquaresAtDistanceTwoFromBlackKing(p)); });
  postable::RunTable("CountWhiteUnitsWithinFourOfBlackKing", {{"k7/8/8/8/3N4/8/PP6/K6R w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(CountWhiteUnitsWithinFourOfBlackKing(p)); });
  postable::RunTable("CountBlackRooksNearWhiteKing",
                     {// One rook seeing two squares beside the king counts once; a pinned one only along its pin.
                      {"7k/8/8/8/8/8/r7/4K3 w - - 0 1", "", {}, 1},
                      {"4k3/4r3/8/8/8/8/8/3RK3 w - - 0 1", "", {}, 1},
                      {"3k4/3r4/8/8/8/8/8/3QK3 w - - 0 1", "", {}, 1},   // along its pin line
                      {"2k5/3r4/4B3/8/8/8/8/4K3 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(CountBlackRooksNearWhiteKing(p)); });
}

TEST(BlackKingZone, GuardRows) {
  const auto sole = [](TChessboard* p, const TCase&) {
    TSquareSet set{};
    FindCapturableSoleGuardOfBlackKingZone(p, &set);
    return set.m_nCount ? int(set.m_aSquares[0]) : -1;
  };
  postable::RunTable("FindCapturableSoleGuardOfBlackKingZone",
                     {// The rook on d1 alone guards d4..d6 and a black knight takes it.
                      {"8/8/8/4k3/8/4n3/8/K2R4 w - - 0 1", "", {}, Sq("d1")},
                      // Nobody takes it.
                      {"8/8/8/4k3/8/8/8/K2R4 w - - 0 1", "", {}, -1},
                      // d4 guarded twice (the rook on a4 too): d5 gives the sole guard d1.
                      {"8/8/8/4k3/R7/4n3/8/K2R4 w - - 0 1", "", {}, Sq("d1")}},
                     sole);
  const auto guards = [](TChessboard* p, const TCase& c) {
    TSquareSet set{};
    if (c.Arg(0)) CollectFreeBlackKingZoneLineGuards(p, &set);
    else CollectFreeBlackKingZoneGuards(p, &set);
    return int(set.m_nCount);
  };
  postable::RunTable("CollectFreeBlackKingZoneGuards",
                     {// A pawn is in neither set; the king is in the first when it touches the zone.
                      {"8/8/8/4k3/8/2P2K2/8/3R4 w - - 0 1", "", {0}, 2},
                      {"8/8/8/4k3/8/2P2K2/8/3R4 w - - 0 1", "", {1}, 1}},
                     guards);
  postable::RunTable("IsBlackKingPawnWallOrBishopBlock",
                     {{"8/8/3p1p2/3PkP2/4P3/4K3/8/8 w - - 0 1", "", {}, 1},
                      {"8/4p3/3p1p2/3PkP2/4P3/4K3/8/8 w - - 0 1", "", {}, 0},
                      // Bishop block: d4 below the king on d5, a black pawn on d6, the king on c3.
                      {"8/8/3p4/3k4/3B4/2K5/8/8 w - - 0 1", "", {}, 1},
                      {"8/8/3p4/3k4/3B4/2K5/8/6r1 w - - 0 1", "", {}, 1},
                      {"8/8/3p4/3k4/3B4/2K5/8/3r4 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(IsBlackKingPawnWallOrBishopBlock(p)); });
}

}  // namespace

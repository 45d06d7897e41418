// Black room beyond a first step, the black king's second step, line obstruction, closed files
// and the white queen's lines: table rows of the edge cases.
#include <gtest/gtest.h>

#include "search/predicates/BlackRoomAndQueenLines.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(BlackRoomAndQueenLines, Rows) {
  postable::RunTable("HasBlackRookRoomAroundStep",
                     {// The rook in the corner: its only free square is the first step (a7), and a7's
                      // further squares are black.
                      {"rn5k/1p6/p7/8/8/8/8/K7 w - - 0 1", "", {F("a8"), R("a8"), F("a7"), R("a7")}, 0},
                      {"rn5k/8/p7/8/8/8/8/K7 w - - 0 1", "", {F("a8"), R("a8"), F("a7"), R("a7")}, 1}},
                     [](TChessboard* p, const TCase& c) {
                       return int(HasBlackRookRoomAroundStep(p, c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3)));
                     });
  postable::RunTable("CountBestBlackKingSecondStepSquares",
                     {{"k7/8/8/8/8/8/8/7K w - - 0 1", "", {Sq("a8")}, 8},
                      {"k7/8/8/8/8/8/1Q6/7K w - - 0 1", "", {Sq("a8")}, 2},
                      {"k7/8/1Q6/8/8/8/8/7K w - - 0 1", "", {Sq("a8")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CountBestBlackKingSecondStepSquares(p, c.Arg(0))); });
  postable::RunTable("MeasureLineObstruction",
                     {{"k7/8/8/8/8/8/8/7K w - - 0 1", "", {0, 3, 7, 3}, 0},
                      {"k7/8/8/8/2n1p3/8/8/7K w - - 0 1", "", {0, 3, 7, 3}, 2},
                      {"k7/8/8/8/4p3/2n5/8/7K w - - 0 1", "", {0, 3, 7, 3}, 8}},   // the pawn defended by the knight
                     [](TChessboard* p, const TCase& c) { return int(MeasureLineObstruction(p, c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3))); });
  postable::RunTable("IsFileBlockedBelow",
                     {{"k7/8/8/8/8/8/8/4K3 w - - 0 1", "", {F("e1"), R("e1")}, 0},
                      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "", {F("e3"), R("e3")}, 1},
                      {"k7/8/8/8/8/8/8/3NK3 w - - 0 1", "", {F("e3"), R("e3")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(IsFileBlockedBelow(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("CanWhiteQueenReachFileOfSquare",
                     {// Already on the file with nothing between: false.
                      {"k7/8/8/8/8/8/8/3QK3 w - - 0 1", "", {F("d6"), R("d6"), Sq("d1")}, 0},
                      // Along its rank to the corner d3, then up the clear file.
                      {"7k/8/8/8/8/Q7/8/4K3 w - - 0 1", "", {F("d6"), R("d6"), Sq("a3")}, 1},
                      // The corner d3 covered by a black knight: the diagonal corner d6 is tried.
                      {"7k/8/8/4n3/8/Q7/8/4K3 w - - 0 1", "", {F("d6"), R("d6"), Sq("a3")}, 1},
                      {"7k/8/8/4n3/4n3/Q7/8/4K3 w - - 0 1", "", {F("d6"), R("d6"), Sq("a3")}, 0}},  // both covered
                     [](TChessboard* p, const TCase& c) { return int(CanWhiteQueenReachFileOfSquare(p, c.Arg(0), c.Arg(1), c.Arg(2))); });
  postable::RunTable("CanWhiteQueenReachRankOfSquare", {{"k7/8/8/8/8/8/8/3QK3 w - - 0 1", "", {F("f6"), R("f6"), Sq("d1")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(CanWhiteQueenReachRankOfSquare(p, c.Arg(0), c.Arg(1), c.Arg(2))); });
}

}  // namespace

// Position solver tests: table rows of their edge cases.
#include <gtest/gtest.h>

#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/predicates/PositionSolverTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PositionSolverTests, Rows) {
  postable::RunTable("TraceFigureToRootSquare",
                     {{"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1 a8a5 d1e1 a5h5", {Sq("h5")}, Sq("a8")},
                      {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1 a8a5", {Sq("e8")}, Sq("e8")}},
                     [](TChessboard* p, const TCase& c) { return int(TraceFigureToRootSquare(p, c.Arg(0))); });
  postable::RunTable("NextBlackFigureSquare",
                     {{"4k3/pp6/8/8/3n4/8/8/4K2r w - - 0 1", "", {255}, Sq("h1")},
                      {"4k3/pp6/8/8/3n4/8/8/4K2r w - - 0 1", "", {Sq("h1")}, Sq("d4")},
                      {"4k3/pp6/8/8/3n4/8/8/4K2r w - - 0 1", "", {Sq("d4")}, 255}},
                     [](TChessboard* p, const TCase& c) { return int(NextBlackFigureSquare(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("FindMostAdvancedWhitePawn",
                     {{"4k3/8/1P4P1/8/8/8/8/4K3 w - - 0 1", "", {}, Sq("g6")}, {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 255}},
                     [](TChessboard* p, const TCase&) { return int(FindMostAdvancedWhitePawn(p)); });
  postable::RunTable("WasQueenPromotedRecently",
                     {{"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8q h8h7", {}, 1},
                      // Three white moves later it is forgotten.
                      {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "a7a8q h8h7 a1b1 h7h6 b1c1 h6h5 c1d1 h5h4", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(WasQueenPromotedRecently(p)); });
  postable::RunTable("ListWhiteKingUnmaskingSquares",
                     {{"7k/8/8/8/8/2K5/1B6/8 w - - 0 1", "", {}, 6},
                      // A man between the kings: none.
                      {"7k/8/8/4p3/8/2K5/1B6/8 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) {
                       TSquareList list{};
                       return int(ListWhiteKingUnmaskingSquares(p, &list));
                     });
  postable::RunTable("FindSafeCheckingQueenCapture",
                     {{"4k3/8/8/4n3/8/8/8/K3Q3 w - - 0 1", "", {}, Sq("e5")},
                      // The knight defended once the queen has taken: none.
                      {"4k3/8/3p4/4n3/8/8/8/K3Q3 w - - 0 1", "", {}, 255},
                      // White in check: none.
                      {"4k3/8/8/4n3/8/8/8/r3K1Q1 w - - 0 1", "", {}, 255}},
                     [](TChessboard* p, const TCase&) { return int(FindSafeCheckingQueenCapture(p)); });
  postable::RunTable("CountBlackPiecesNearBlackKingExcept",
                     {{"4k3/3n4/8/8/8/8/8/K7 w - - 0 1", "", {255}, 1},
                      {"4k3/3n4/8/8/8/8/8/K2R4 w - - 0 1", "", {Sq("d7")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CountBlackPiecesNearBlackKingExcept(p, static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace

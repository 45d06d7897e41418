// Small tests of the position solver: table rows through the shared harness.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "problems/WorkArea.h"
#include "search/predicates/SolverSmallTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SolverSmallTests, LastMovesAndFigures) {
  const std::vector<TCase> back = {
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e8d8 a2a1", {}, 1},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e8d8 a2a3", {}, 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2", {}, 0},
  };
  postable::RunTable("IsLastMoveBackAndForth", back, [](TChessboard* p, const TCase&) { return int(IsLastMoveBackAndForth(p)); });
  const std::vector<TCase> figures = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
      {"n3k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
      {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1n", {}, 0},
      {"4k3/8/8/8/8/8/8/n3K3 b - - 0 1", "e8d8", {}, 1},
      {"r3k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b2b1n", {}, 1},
  };
  postable::RunTable("HasBlackFigureNotJustPromoted", figures,
                     [](TChessboard* p, const TCase&) { return int(HasBlackFigureNotJustPromoted(p)); });
  const std::vector<TCase> beside = {
      {"8/8/8/8/4p3/5P2/6K1/k7 b - - 0 1", "e4f3", {}, 1},
      // Defended by the g4 pawn; directly below the king it counts all the same.
      {"8/8/8/8/4p1p1/5P2/6K1/k7 b - - 0 1", "e4f3", {}, 0},
      {"8/8/8/8/4pKp1/5P2/8/k7 b - - 0 1", "e4f3", {}, 1},
      // The kings two steps apart; a black pawn above the white king.
      {"8/8/8/8/4p3/5P2/6K1/4k3 b - - 0 1", "e4f3", {}, 0},
      {"8/8/8/8/4p3/5Pp1/6K1/k7 b - - 0 1", "e4f3", {}, 0},
  };
  postable::RunTable("IsBlackPawnCaptureBesideWhiteKing", beside,
                     [](TChessboard* p, const TCase&) { return int(IsBlackPawnCaptureBesideWhiteKing(p)); });
}

TEST(SolverSmallTests, LineMoversNeighboursAndRecaptures) {
  const std::vector<TCase> bear = {
      {"4k3/8/8/8/8/P7/8/R3K3 w - - 0 1", "", {0, 4}, 1},
      {"4k3/8/8/8/P7/P7/8/R3K3 w - - 0 1", "", {0, 4}, 0},
      {"4k3/8/8/8/8/8/1Q6/4K3 w - - 0 1", "", {3, 3}, 0},
      {"4k3/8/8/8/8/8/1Q6/4K3 w - - 0 1", "", {1, 5}, 1},
  };
  postable::RunTable("DoesWhiteLineMoverBearOnSquare", bear, [](TChessboard* p, const TCase& c) {
    return int(DoesWhiteLineMoverBearOnSquare(p, c.Arg(0), c.Arg(1)));
  });
  const std::vector<TCase> lines = {
      {"4k3/8/8/Q7/8/8/8/R3K3 w - - 0 1", "", {Sq("a3")}, 2 * 10000 + Sq("a1") * 100 + Sq("a5")},
      {"4k3/8/8/Q7/p7/8/8/R3K3 w - - 0 1", "", {Sq("a3")}, 1 * 10000 + Sq("a1") * 100},
  };
  postable::RunTable("ListWhiteLineMoversAttacking", lines, [](TChessboard* p, const TCase& c) {
    uint8_t out[64] = {};
    const int n = ListWhiteLineMoversAttacking(p, uint8_t(c.Arg(0)), out);
    return n * 10000 + out[0] * 100 + (n > 1 ? out[1] : 0);
  });
  const std::vector<TCase> diagonal = {
      {"8/8/8/8/8/2k5/8/7K w - - 0 1", "", {Sq("a1")}, Sq("b2")},
      {"8/8/8/8/3k4/8/8/7K w - - 0 1", "", {Sq("a1")}, NoSquare},
      {"8/8/4k3/8/8/8/8/7K w - - 0 1", "", {Sq("e4")}, Sq("d5")},
  };
  postable::RunTable("FindDiagonalNeighbourNextToBlackKing", diagonal, [](TChessboard* p, const TCase& c) {
    return int(FindDiagonalNeighbourNextToBlackKing(p, uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> recapture = {
      // The e6 pawn bore on the black king's zone; a bishop retakes it, a knight does not match.
      {"3nk3/8/4P3/8/2B5/8/8/4K3 b - - 0 1", "d8e6", {}, 1},
      {"3nk3/8/4P3/8/5N2/8/8/4K3 b - - 0 1", "d8e6", {}, 0},
      {"3nk3/8/4P3/8/2B5/8/8/4K3 b - - 0 1", "d8c6", {}, 0},
  };
  postable::RunTable("CanWhiteRecaptureLikeForLike", recapture,
                     [](TChessboard* p, const TCase&) { return int(CanWhiteRecaptureLikeForLike(p)); });
}

}  // namespace

namespace {

TEST(SolverSmallTests, BlackKingBoxedAfterKingMove) {
  using postable::TCase;
  const std::vector<TCase> rows = {
      // The king steps into the corner in front of the white king: boxed.
      {"6k1/8/6K1/8/8/8/P7/8 w - - 0 1", "a2a3 g8h8", {0}, 1},
      // Toward the open side it keeps a flight.
      {"6k1/8/6K1/8/8/8/P7/8 w - - 0 1", "a2a3 g8f8", {0}, 0},
      // A white figure, or the exclusion flag, rules the test out.
      {"6k1/8/6K1/8/8/8/N7/8 w - - 0 1", "a2b4 g8h8", {0}, 0},
      {"6k1/8/6K1/8/8/8/P7/8 w - - 0 1", "a2a3 g8h8", {1}, 0},
      // The last move was no king move.
      {"6k1/7p/6K1/8/8/8/P7/8 w - - 0 1", "a2a3 h7h6", {0}, 0},
  };
  postable::RunTable("IsBlackKingBoxedAfterKingMove", rows, [](TChessboard* p, const TCase& c) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    TChessboard* root = p;
    while (root->m_pParent) root = root->m_pParent;
    TChessboard* savedRoot = wa->m_pRootPosition;
    wa->m_pRootPosition = root;
    wa->m_bKingBoxExcluded = static_cast<uint8_t>(c.Arg(0));
    wa->m_nBoxedKingFromSquare = -1;
    const int answer = IsBlackKingBoxedAfterKingMove(p);
    if (answer) {
      EXPECT_EQ(wa->m_nBoxedKingFromSquare, p->m_LastMove.from);
      EXPECT_EQ(wa->m_shBoxedKingPlies, p->m_shPliesLeft);
      // A record from fewer plies left does not stop it; one from more plies does.
      EXPECT_TRUE(IsBlackKingBoxedAfterKingMove(p));
      wa->m_shBoxedKingPlies = static_cast<uint16_t>(p->m_shPliesLeft + 2);
      EXPECT_FALSE(IsBlackKingBoxedAfterKingMove(p));
    }
    wa->m_bKingBoxExcluded = 0;
    wa->m_nBoxedKingFromSquare = -1;
    wa->m_pRootPosition = savedRoot;
    return answer;
  });
}

}  // namespace

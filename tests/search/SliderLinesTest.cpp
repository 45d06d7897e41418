// Slider lines, routes and pawn mobility: table rows through the shared harness and the mobile
// pawn count against generate-and-filter on playouts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "board/BoardTables.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/predicates/SliderLines.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SliderLines, SliderSquaresAndFreeBishops) {
  auto root = perftboards::MakeRoot("4k3/8/8/8/8/8/8/R1B1KB1R w - - 0 1", 41);
  TChessboard* p = &root->board;
  uint8_t lines[4] = {99, 99, 99, 99}, diagonals[4] = {99, 99, 99, 99};
  p->m_aTracked[TrkValid] = 0;
  ListWhiteSliderSquares(p, lines, diagonals);
  EXPECT_EQ(std::set<int>(lines, lines + 2), (std::set<int>{Sq("a1"), Sq("h1")}));
  EXPECT_EQ(std::set<int>(diagonals, diagonals + 2), (std::set<int>{Sq("c1"), Sq("f1")}));
  // Tracked squares without a queen: the rooks and bishops at the start.
  uint8_t tracked[8] = {uint8_t(Sq("a1")), uint8_t(Sq("h1")), uint8_t(Sq("c1")), uint8_t(Sq("f1")), NoSquare, NoSquare, NoSquare, 1};
  std::memcpy(p->m_aTracked, tracked, 8);
  ListWhiteSliderSquares(p, lines, diagonals);
  EXPECT_EQ(lines[0], Sq("a1"));
  EXPECT_EQ(lines[1], Sq("h1"));
  EXPECT_EQ(diagonals[0], Sq("c1"));
  EXPECT_EQ(diagonals[1], Sq("f1"));

  const std::vector<TCase> bishops = {
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", "", {4, 2}, 1},
      {"4k3/8/8/8/8/8/8/2Q1K3 w - - 0 1", "", {4, 2}, 0},
      {"4k3/8/8/8/8/8/3p4/2B1K3 w - - 0 1", "", {4, 2}, 0},
      // Pinned on the e-file... a bishop on the king's diagonal pinned off the ray.
      {"4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", "", {4, 2}, 0},
      {"4k3/8/8/8/7b/8/5B2/4K3 w - - 0 1", "", {6, 2}, 1},
  };
  postable::RunTable("IsAttackedByFreeWhiteBishop", bishops, [](TChessboard* q, const TCase& c) {
    return int(IsAttackedByFreeWhiteBishop(q, c.Arg(0), c.Arg(1)));
  });
}

TEST(SliderLines, CrossedLinesAndRoutes) {
  const std::vector<TCase> cross = {
      // Between two rooks of one rank; a rook on the file and a bishop on the diagonal.
      {"4k3/8/8/8/8/8/8/r3K2r w - - 0 1", "", {}, 0, "e1f1"},
      {"4k3/8/8/8/8/8/8/r3K2r w - - 0 1", "", {}, 0, "e1d1"},
      {"3rk3/8/8/8/8/8/1b6/4K3 w - - 0 1", "", {}, 1, "e1d4"},
      {"3rk3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0, "e1d4"},
  };
  postable::RunTable("DoesMoveCrossTwoBlackLines", cross,
                     [](TChessboard* p, const TCase& c) { return int(DoesMoveCrossTwoBlackLines(p, c.Move())); });
  const std::vector<TCase> beyond = {
      {"4k3/8/8/r7/8/8/8/4K3 w - - 0 1", "", {Sq("b5")}, 1, "e1e5"},
      {"4k3/8/8/R7/8/8/8/4K3 w - - 0 1", "", {Sq("b5")}, 0, "e1e5"},
      {"4k3/8/8/n7/8/8/8/4K3 w - - 0 1", "", {Sq("b5")}, 0, "e1e5"},
      {"4k3/8/8/r7/8/8/8/4K3 w - - 0 1", "", {Sq("b4")}, 0, "e1e5"},
      {"4k3/8/8/r1p5/8/8/8/4K3 w - - 0 1", "", {Sq("b5")}, 0, "e1e5"},
  };
  postable::RunTable("IsSquareOnBlackLineToMoveTarget", beyond, [](TChessboard* p, const TCase& c) {
    return int(IsSquareOnBlackLineToMoveTarget(p, c.Move(), uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> routes = {
      // e5 on the king's file two ranks below it: along the rank to c5 or g5 (on the king's
      // diagonals), then along a diagonal to a3 or e3.
      {"8/4k3/8/4R3/8/8/8/4K3 b - - 0 1", "", {Sq("e5"), Sq("a3")}, 1},
      {"8/4k3/8/4R3/8/8/8/4K3 b - - 0 1", "", {Sq("e5"), Sq("e3")}, 1},
      {"8/4k3/8/4R3/8/8/8/4K3 b - - 0 1", "", {Sq("e5"), Sq("a4")}, 0},
      {"8/4k3/8/3pR3/8/8/8/4K3 b - - 0 1", "", {Sq("e5"), Sq("a3")}, 0},
      {"8/4k3/8/4R3/8/8/8/4K3 b - - 0 1", "", {Sq("d5"), Sq("a3")}, 0},
  };
  postable::RunTable("HasDiagonalThenLineRoute", routes, [](TChessboard* p, const TCase& c) {
    return int(HasDiagonalThenLineRoute(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1))));
  });
}

TEST(SliderLines, PawnMobility) {
  const std::vector<TCase> mobile = {
      {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", "", {}, 3},
      // Blocked; its only capture is of the black king's square; pinned on a diagonal.
      {"8/8/8/8/2k5/1pp5/1P6/4K3 w - - 0 1", "", {}, 1},
      {"8/8/8/8/8/3kp3/4P3/K7 b - - 0 1", "", {}, 0},
      {"4k3/8/8/8/7b/8/5P2/4K3 w - - 0 1", "", {}, 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("CountMobileWhitePawns", mobile, [](TChessboard* p, const TCase&) { return int(CountMobileWhitePawns(p)); });
  postable::ForEachPlayoutPosition(1437, 600, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck != NoSquare) return;
    std::set<int> pawns;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      if (p->m_aBoard[m.from] != WP) continue;
      const bool push = FileOf(m.to) == FileOf(m.from) && m.to == m.from + 8;
      const bool capture = FileOf(m.to) != FileOf(m.from) && IsBlackPiece(p->m_aBoard[m.to]);
      if (push || capture) pawns.insert(m.from);
    }
    EXPECT_EQ(int(CountMobileWhitePawns(p)), int(pawns.size()));
  });
  const std::vector<TCase> defended = {
      // Guarded by a knight, its own king in front; guarded only by a pawn; blocked by a white man.
      {"8/8/8/8/1n6/3p4/3k4/7K b - - 0 1", "", {}, 1},
      {"8/8/8/8/4p3/3p4/3P4/k6K b - - 0 1", "", {}, 0},
      {"8/8/8/8/1n6/3p4/3P4/k6K b - - 0 1", "", {}, 0},
      {"8/8/8/8/1n6/3p4/2NP4/k6K b - - 0 1", "", {}, 1},
  };
  postable::RunTable("HasMobilePieceDefendedBlackPawn", defended,
                     [](TChessboard* p, const TCase&) { return int(HasMobilePieceDefendedBlackPawn(p)); });
}

}  // namespace

// Pawn paths, pawn races and pawn neighbourhoods: table rows through the shared harness.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "problems/WorkArea.h"
#include "search/SearchServices.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/predicates/PawnNeighbourhoods.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PawnNeighbourhoods, PawnsNextToKings) {
  const std::vector<TCase> near = {
      {"8/8/8/3k4/3P4/8/8/4K3 w - - 0 1", "", {}, 1},
      {"8/8/8/3k4/8/4P3/8/4K3 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("IsWhitePawnNextToBlackKing", near, [](TChessboard* p, const TCase&) { return int(IsWhitePawnNextToBlackKing(p)); });
  const std::vector<TCase> beside = {
      {"8/3K4/8/8/8/8/8/7k w - - 0 1", "", {Sq("e6")}, 1},
      {"8/3K4/8/8/8/8/8/7k w - - 0 1", "", {Sq("c7")}, 1},
      {"3K4/8/5k2/8/8/8/8/8 w - - 0 1", "", {Sq("e6")}, 0},
      {"3K4/8/5k2/8/8/8/8/8 w - - 0 1", "", {Sq("c7")}, 1},
      {"8/3K4/8/8/8/8/8/7k w - - 0 1", "", {Sq("d6")}, 0},
      {"8/3K4/8/8/8/8/8/7k w - - 0 1", "", {Sq("e5")}, 0},
  };
  postable::RunTable("IsBesideHighWhiteKing", beside, [](TChessboard* p, const TCase& c) {
    return int(IsBesideHighWhiteKing(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
}

TEST(PawnNeighbourhoods, PassedPawnNearFile) {
  const std::vector<TCase> rows = {
      // The white king on the path does not stop the walk; a black pawn beside the pawn's own
      // square is ignored, one beside the second square ahead stops it.
      {"8/8/4K3/8/8/3pP3/8/k7 w - - 0 1", "", {Sq("e3"), Sq("d1")}, 1},
      {"8/8/8/3p4/8/4P3/8/k3K3 w - - 0 1", "", {Sq("e3"), Sq("e1")}, 0},
      {"8/8/8/8/8/4P3/8/k3K3 w - - 0 1", "", {Sq("e3"), Sq("g1")}, 0},
      {"4b3/8/8/8/8/4P3/8/k3K3 w - - 0 1", "", {Sq("e3"), Sq("f1")}, 0},
      // The recorded man was taken: skipped.
      {"k7/8/8/3p4/8/8/4P3/4K3 w - - 0 1", "e2e4 d5e4", {Sq("e2"), Sq("e1")}, 0},
  };
  postable::RunTable("HasPassedPawnNearFile", rows, [](TChessboard* p, const TCase& c) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    const TSquareSet saved = wa->m_RootWhiteFigureSet;
    wa->m_RootWhiteFigureSet.m_nCount = 1;
    wa->m_RootWhiteFigureSet.m_aSquares[0] = static_cast<uint8_t>(c.Arg(0));
    const int answer = HasPassedPawnNearFile(p, static_cast<uint8_t>(c.Arg(1)));
    wa->m_RootWhiteFigureSet = saved;
    return answer;
  });
  // Followed from its root square after it moved.
  auto pos = postable::PositionOf("k7/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4 a8b8");
  pos.position->m_pWorkArea->m_RootWhiteFigureSet.m_nCount = 1;
  pos.position->m_pWorkArea->m_RootWhiteFigureSet.m_aSquares[0] = Sq("e2");
  EXPECT_TRUE(HasPassedPawnNearFile(pos.position, Sq("f5")));
}

TEST(PawnNeighbourhoods, ObstructingPawns) {
  const std::vector<TCase> rows = {
      // Directly above on the file counts, the neighbours on that rank do not; higher ones do.
      {"4k3/8/8/8/3ppp2/8/8/4K3 w - - 0 1", "", {Sq("e3")}, 1},
      {"4k3/8/3p1p2/8/4p3/8/8/4K3 w - - 0 1", "", {Sq("e3")}, 3},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e7")}, 0},
  };
  postable::RunTable("CountBlackPawnsObstructing", rows, [](TChessboard* p, const TCase& c) {
    return int(CountBlackPawnsObstructing(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
  const std::vector<TCase> ahead = {
      // On the a-file only the a- and b-files are looked at.
      {"4k3/8/8/2p5/8/8/8/4K3 w - - 0 1", "", {Sq("a3")}, 0},
      {"4k3/8/8/1p6/8/8/8/4K3 w - - 0 1", "", {Sq("a3")}, 1},
      {"4k3/1p6/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("a7")}, 0},
  };
  postable::RunTable("HasBlackPawnAheadOfSquare", ahead, [](TChessboard* p, const TCase& c) {
    return int(HasBlackPawnAheadOfSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
}

}  // namespace

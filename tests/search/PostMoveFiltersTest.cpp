// The filters after a white move: the edge-bishop rule under the strict edge heuristic, pass 2
// untouched, the sweeping rook switched off after an unanswered capture, and a rejection made
// doubtful by the node.
#include <gtest/gtest.h>

#include <string>

#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/PlainSearch.h"
#include "search/moves/MakeMove.h"
#include "search/nodes/MateSearchCore.h"
#include "tests/board/CopyMakeBoards.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

// The child after the coordinate move, made on the root with the given heuristics and pass.
TChessboard* Child(searchtest::Root& root, const char* move, uint32_t heur, uint8_t pass) {
  TChessboard* p = &root->board;
  p->m_nPass = pass;
  p->m_nHeur = heur;
  p->m_nHeurParams = ComputeHeurParams(p);
  TChessboard* c = CopyToChildSlot(p);
  EXPECT_TRUE(MakeWhiteMove(c, copymake::Move(move))) << move;
  return c;
}

}  // namespace

TEST(PostMoveFilters, EdgeBishopKeepsToTheKingsDiagonals) {
  const char* fen = "7k/6p1/8/8/3B4/8/8/K7 w - -";  // the bishop on d4 stands on the h8 king's diagonal
  const uint32_t heur = SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL;
  struct TCase {
    const char* move;
    uint32_t heur;
    uint8_t pass;
    bool strict;
    bool kept;
  };
  const TCase cases[] = {
      {"d4c3", heur, 1, true, true},                       // along the diagonal
      {"d4e3", heur, 1, true, false},                      // off every diagonal of the king
      {"d4e3", heur, 2, true, true},                       // pass 2: no filter
      {"d4e3", heur, 1, false, true},                      // the edge rule not strict
      {"d4e3", SH_KEEPKINGONTHEEDGE, 1, true, true},       // without the diagonal rule
      {"a1b1", heur, 1, true, true},                       // not a bishop move
  };
  for (const TCase& c : cases) {
    auto root = MakeRoot(fen, 3, c.pass);
    root->board.m_pWorkArea->m_bEdgeStrict = c.strict ? 1 : 0;
    TChessboard* child = Child(root, c.move, c.heur, c.pass);
    EXPECT_EQ(ApplyPostMoveFilters(child), c.kept) << c.move << " pass " << int(c.pass);
  }
}

// A capture of a black figure that neither the king nor another black piece can answer
// switches SH_SWEEPINGWHITEROOK off in the child only.
TEST(PostMoveFilters, SweepingRookOffAfterAnUnansweredCapture) {
  auto root = MakeRoot("4k3/8/8/8/8/8/1n6/KR5b w - -", 3, 1);
  TChessboard* child = Child(root, "b1b2", SH_SWEEPINGWHITEROOK, 1);
  ASSERT_TRUE(ApplyPostMoveFilters(child));
  EXPECT_EQ(child->m_nHeur & SH_SWEEPINGWHITEROOK, 0u);
  EXPECT_NE(root->board.m_nHeur & SH_SWEEPINGWHITEROOK, 0u);
  // A capture the black rook can answer keeps the heuristic.
  auto guarded = MakeRoot("1r2k3/8/8/8/8/8/1n6/KR5b w - -", 3, 1);
  TChessboard* kept = Child(guarded, "b1b2", SH_SWEEPINGWHITEROOK, 1);
  ASSERT_TRUE(ApplyPostMoveFilters(kept));
  EXPECT_NE(kept->m_nHeur & SH_SWEEPINGWHITEROOK, 0u);
}

// A node that rejected a move answers doubtful, not a proven "no mate"; pass 2 proves it.
TEST(PostMoveFilters, ARejectedMoveMakesTheNodeDoubtful) {
  const char* fen = "7k/6p1/8/8/3B4/8/8/K7 w - -";
  auto first = MakeRoot(fen, 2, 1);
  first->board.m_pWorkArea->m_bEdgeStrict = 1;
  first->board.m_nHeur = SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL;
  first->board.m_nHeurParams = ComputeHeurParams(&first->board);
  EXPECT_EQ(FindMateAtDepth(&first->board, 0), 255);
  auto plain = MakeRoot(fen, 2, 2);
  EXPECT_EQ(FindMateAtDepth(&plain->board, 0), 0);
}

// The first-move tests of the pass drivers give the rejecting heuristic's bit; a root move
// that captures an unanswered black figure loses the sweeping rook in the child only.
TEST(PostMoveFilters, FirstMoveTestsNameTheHeuristic) {
  auto root = MakeRoot("7k/6p1/8/8/3B4/8/8/K7 w - -", 3, 1);
  root->board.m_pWorkArea->m_bEdgeStrict = 1;
  TChessboard* off = Child(root, "d4e3", SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, 1);
  EXPECT_EQ(TestFirstMoveHeuristics(off), SH_DONTLEAVEMAINDIAGONAL);
  TChessboard* along = Child(root, "d4c3", SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, 1);
  EXPECT_EQ(TestFirstMoveHeuristics(along), 0u);
  TChessboard* second = Child(root, "d4e3", SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL, 2);
  EXPECT_EQ(TestFirstMoveHeuristics(second), 0u);
  auto capture = MakeRoot("4k3/8/8/8/8/8/1n6/KR5b w - -", 3, 1);
  TChessboard* c = Child(capture, "b1b2", SH_SWEEPINGWHITEROOK, 1);
  EXPECT_EQ(TestFirstMoveHeuristics(c), 0u);
  EXPECT_EQ(c->m_nHeur & SH_SWEEPINGWHITEROOK, 0u);
}

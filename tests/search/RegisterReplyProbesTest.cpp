// Register probes of the short searches: they prove a mate or a no-mate only from what the
// register holds (or from the short mate test of the fallback), never from a guess.
#include <gtest/gtest.h>

#include <vector>

#include "board/MoveGen.h"
#include "board/Perft.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "tests/search/SearchRoots.h"

namespace {

// A root with `plies` left in a search of pliesAtRoot plies and a sized register.
searchtest::Root ProbeRoot(const char* fen, uint16_t plies, uint16_t pliesAtRoot) {
  auto root = searchtest::MakeRoot(fen, 6);
  searchtest::SizeRegister(root.get());
  root->board.m_shPliesLeft = plies;
  root->board.m_shPliesAtRoot = pliesAtRoot;
  return root;
}

// Files a verdict for every legal black reply of p (mate for all but the reply numbered `escape`).
void SeedReplies(searchtest::Root& root, int escape = -1) {
  TChessboard* p = &root->board;
  TMove replies[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, replies);
  for (int i = 0, legal = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (MakeBlackMove(child, &replies[i], 0) != BlackMoveMade) continue;
    root->problem.m_TempRegister.InsertPosition(child, child->m_shPliesLeft, legal++ != escape);
  }
}

TEST(RegisterReplyProbes, EveryReplyKnownOnlyFromTheRegister) {
  // Two replies (Kb8, g2), each mated at once by Rh8.
  const char* fen = "k7/8/1K6/8/8/6p1/8/7R b - -";
  {
    auto root = ProbeRoot(fen, 4, 11);
    ASSERT_FALSE(root->board.WhiteToMove());
    EXPECT_EQ(IsMateAfterEveryReplyInRegisters(&root->board), -1);  // true, but not known
    SeedReplies(root);
    EXPECT_EQ(IsMateAfterEveryReplyInRegisters(&root->board), 1);
  }
  {
    auto root = ProbeRoot(fen, 4, 11);
    SeedReplies(root, 1);
    EXPECT_EQ(IsMateAfterEveryReplyInRegisters(&root->board), 0);
  }
  {
    auto root = ProbeRoot(fen, 4, 9);  // a root of nine plies asks no temporary register
    SeedReplies(root);
    EXPECT_EQ(IsMateAfterEveryReplyInRegisters(&root->board), -1);
  }
  // Checkmate now, stalemate now.
  EXPECT_EQ(IsMateAfterEveryReplyInRegisters(&ProbeRoot("k7/1Q6/1K6/8/8/8/8/8 b - -", 4, 11)->board), 1);
  EXPECT_EQ(IsMateAfterEveryReplyInRegisters(&ProbeRoot("k7/2Q5/1K6/8/8/8/8/8 b - -", 4, 11)->board), 0);
}

TEST(RegisterReplyProbes, ProbeWithShortMateFallback) {
  const char* mate2 = "kbK5/pp6/1P6/8/8/8/8/R7 w - -";
  const char* none = "k7/8/8/8/8/8/8/4K2R w - -";
  {
    auto root = ProbeRoot(mate2, 5, 11);
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 0), 254);  // unknown: no proof
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 6), 1);    // the mate in two, on a capped copy
    EXPECT_EQ(root->board.m_shPliesLeft, 5);
  }
  {
    auto root = ProbeRoot(none, 5, 11);
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 6), 254);  // no mate in two proves no more
    root->board.m_shPliesLeft = 3;  // but the fallback filed its no-mate of three plies
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 0), 0);
  }
  {
    auto root = ProbeRoot(none, 5, 11);
    root->problem.m_TempRegister.InsertPosition(&root->board, 5, true);
    root->board.m_shPliesLeft = 3;
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 0), 254);  // a mate of 5 plies is not one of 3
    root->board.m_shPliesLeft = 5;
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 0), 1);
  }
  {
    auto root = ProbeRoot(none, 5, 11);
    root->problem.m_TempRegister.InsertPosition(&root->board, 7, false);
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 0), 0);
    root->board.m_shPliesAtRoot = 9;  // never probed
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 0), 254);
  }
  {
    auto root = ProbeRoot(mate2, 5, 9);
    root->problem.m_TempRegister.InsertPosition(&root->board, 7, false);
    EXPECT_EQ(ProbeRegisterOrShortMate(&root->board, 6), 1);  // not probed; the fallback runs
  }
  {
    // Reached by a black double step that White may take en passant: the board alone is no key.
    auto root = ProbeRoot("k7/3p4/8/4P3/8/8/8/K6R b - -", 6, 11);
    TChessboard* p = searchtest::PlayLine(&root->board, {"d7d5"}, true);
    root->problem.m_TempRegister.InsertPosition(p, 3, true);
    EXPECT_EQ(ProbeRegisterOrShortMate(p, 0), 254);
  }
}

}  // namespace

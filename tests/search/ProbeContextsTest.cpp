// Cloned search contexts for parallel probes: the cloned parent chain, the source's per-ply
// data, and the probe task on threads against the plain mate oracle.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "board/Perft.h"
#include "problems/WorkArea.h"
#include "search/control/ProbeContexts.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

namespace {

TEST(ProbeContexts, ClonedChainLiesInTheNewStack) {
  auto root = searchtest::MakeRoot("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 4);
  TChessboard* start = &root->board;
  TSolverWorkArea* s = start->m_pWorkArea;
  TChessboard* p = perftboards::PlayLine(root.get(), {"h5f7", "e8e7", "f7e6"});
  ASSERT_EQ(p->m_shPliesLeft, start->m_shPliesLeft - 3);
  static TMove dummy[4];
  for (int i = 0; i < BoardStackSize; ++i) {
    s->m_aPlyMoveCount[i] = static_cast<uint8_t>(i % 7 + 1);
    s->m_apPlyMoveList[i] = dummy;
  }
  std::vector<TChessboard> sourceChain;
  for (TChessboard* x = p; x; x = x->m_pParent) sourceChain.push_back(*x);

  TClonedSearchContext ctx = CloneSearchContext(p);
  ASSERT_NE(ctx.m_pRoot, nullptr);
  ASSERT_NE(ctx.m_pPosition, nullptr);
  TSolverWorkArea* w = ctx.m_pRoot->m_pWorkArea;
  ASSERT_NE(w, s);
  EXPECT_EQ(w->m_pParentState, s);
  EXPECT_EQ(w->m_pParentBoardStack, s->m_pBoardStack);
  EXPECT_EQ(w->m_pRootPosition, ctx.m_pRoot);

  // The chain of the copy: the same boards, every one in the new stack but the new root.
  size_t i = 0;
  const TChessboard* last = nullptr;
  for (TChessboard* x = ctx.m_pPosition; x; x = x->m_pParent, ++i) {
    ASSERT_LT(i, sourceChain.size());
    EXPECT_EQ(0, std::memcmp(x->m_aBoard, sourceChain[i].m_aBoard, 64)) << i;
    EXPECT_EQ(x->m_shPliesLeft, sourceChain[i].m_shPliesLeft);
    EXPECT_EQ(x->m_pWorkArea, w);
    if (x != ctx.m_pRoot) EXPECT_TRUE(x >= w->m_pBoardStack && x < w->m_pBoardStack + BoardStackSize) << i;
    last = x;
  }
  EXPECT_EQ(i, sourceChain.size());
  EXPECT_EQ(last, ctx.m_pRoot);

  // The source chain is untouched; its per-ply data above the position's plies are cleared.
  i = 0;
  for (TChessboard* x = p; x; x = x->m_pParent, ++i) EXPECT_EQ(x->m_pParent, sourceChain[i].m_pParent);
  for (int ply = 0; ply < BoardStackSize; ++ply) {
    const bool kept = ply <= p->m_shPliesLeft;
    EXPECT_EQ(s->m_aPlyMoveCount[ply], kept ? ply % 7 + 1 : 0) << ply;
    EXPECT_EQ(s->m_apPlyMoveList[ply], kept ? dummy : nullptr) << ply;
  }
  ReleaseClonedSearchContext(&ctx);
  EXPECT_EQ(ctx.m_pRoot, nullptr);
}

// A chain whose top is a root copy in the stack slot just above its first position, with the
// new root further up: the copy of that slot becomes the top of the cloned chain.
TEST(ProbeContexts, RootCopyInTheStackStaysTheTop) {
  auto root = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", 4);
  TChessboard* start = &root->board;
  TSolverWorkArea* s = start->m_pWorkArea;
  TChessboard* worker = &s->m_pBoardStack[6];
  *worker = *start;
  worker->m_shPliesLeft = worker->m_shPliesAtRoot = 5;
  worker->m_pParent = nullptr;
  TChessboard* x = MakeChildByGenerators(worker, perftboards::Coord("a1a7"));
  ASSERT_EQ(x, &s->m_pBoardStack[5]);
  TClonedSearchContext ctx = CloneSearchContext(x);
  ASSERT_NE(ctx.m_pPosition, nullptr);
  TSolverWorkArea* w = ctx.m_pRoot->m_pWorkArea;
  EXPECT_EQ(ctx.m_pPosition->m_pParent, &w->m_pBoardStack[6]);
  EXPECT_EQ(w->m_pBoardStack[6].m_pParent, nullptr);
  EXPECT_EQ(w->m_pRootPosition, &w->m_pBoardStack[6]);
  EXPECT_EQ(x->m_pParent, worker);
  ReleaseClonedSearchContext(&ctx);
}

// One probe thread per white move of a two-mover, each on its own cloned context.
TEST(ProbeContexts, ParallelProbesAgreeWithTheOracle) {
  for (const char* fen : {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -", "k7/8/1K6/8/8/8/8/2Q5 w - -",
                          "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -"}) {
    SCOPED_TRACE(fen);
    auto root = searchtest::MakeRoot(fen, 2);
    TChessboard* p = &root->board;
    TMove moves[LegalMoveCapacity];
    const int n = std::min(GenerateLegalMovesByGenerators(p, moves), 12);
    std::vector<TClonedSearchContext> contexts;
    std::vector<bool> expected;
    for (int i = 0; i < n; ++i) {
      TChessboard* child = MakeChildByGenerators(p, moves[i]);
      expected.push_back(oracle::BlackIsMated(child, child->m_shPliesLeft));
      contexts.push_back(CloneSearchContext(child));
      ASSERT_NE(contexts.back().m_pPosition, nullptr);
    }
    std::vector<uint8_t> out(static_cast<size_t>(n), 99);
    std::atomic<uint64_t> sum{0}, done{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
      threads.emplace_back([&, i] { RunForcedMateTask(contexts[i].m_pPosition, &out[i], &sum, &done); });
    for (auto& t : threads) t.join();
    uint64_t mates = 0;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(out[i], expected[i] ? 1 : 0) << MoveToCoordinates(moves[i]);
      mates += expected[i];
      ReleaseClonedSearchContext(&contexts[i]);
    }
    EXPECT_EQ(sum.load(), mates);
    EXPECT_EQ(done.load(), static_cast<uint64_t>(n));
  }
}

}  // namespace

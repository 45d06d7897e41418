// Quicker-mate look-ups: the depth schedule with its cut and slack, the restore of the
// position and the run records on every exit (unwinds included), nesting, stops, and the
// members against the mate oracle.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/Perft.h"
#include "platform/Platform.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "search/PlainSearch.h"
#include "search/RunControl.h"
#include "search/Unwind.h"
#include "search/nodes/MateSearchCore.h"
#include "search/nodes/QuickerMate.h"
#include "board/HeuristicBits.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

struct TTrialRecord {
  uint16_t plies, cut, slack;
  uint8_t nesting;
};
std::vector<TTrialRecord> g_trials;
int g_mateAt = -1;      // depth at which the fake trial answers a mate
int g_throwAt = -1;     // depth at which it throws an unwind
bool g_scribble = false;  // the fake trial changes the position and the counters first

uint8_t FakeTrial(TChessboard* p, uint8_t) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  g_trials.push_back({p->m_shPliesLeft, wa->m_shQuickerMateRun, wa->m_shQuickerMateSlack, wa->m_nQuickerMateNesting});
  if (g_scribble) {
    p->m_aBoard[0] = p->m_aBoard[0] == Empty ? WN : Empty;
    p->m_nHeur ^= 0x1234;
    wa->m_bLongerMateAccepted = 1;
    if (p->m_pProblem) p->m_pProblem->m_nNodes += 1000;
  }
  if (p->m_shPliesLeft == g_throwAt) throw TUnwindToPly{200, 0};
  return p->m_shPliesLeft == g_mateAt ? 1 : 0;
}

struct TFakeReset {
  TFakeReset() {
    g_trials.clear();
    g_mateAt = g_throwAt = -1;
    g_scribble = false;
  }
};

struct TRunRecords {
  uint8_t nesting, longer;
  uint16_t cut, slack, startPlies, plies;
  TChessboard* start;
  uint64_t nodes;
  std::vector<uint16_t> marks;
  explicit TRunRecords(TChessboard* p) {
    const TSolverWorkArea* wa = p->m_pWorkArea;
    nesting = wa->m_nQuickerMateNesting;
    longer = wa->m_bLongerMateAccepted;
    cut = wa->m_shQuickerMateRun;
    slack = wa->m_shQuickerMateSlack;
    startPlies = wa->m_shQuickerMateStartPlies;
    start = wa->m_pQuickerMateStart;
    plies = p->m_shPliesLeft;
    nodes = p->m_pProblem->m_nNodes.load();
    marks.assign(wa->m_ashPlyValue, wa->m_ashPlyValue + 40);
  }
  bool operator==(const TRunRecords&) const = default;
};

std::vector<std::string> SparseFens(int count, unsigned seed, int maxPieces) {
  std::mt19937 rng(seed);
  std::vector<std::string> fens;
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RandomBoard(rng);
    int pieces = 0;
    for (PieceCode c : b.m_aBoard) pieces += c != Empty;
    if (pieces > maxPieces || testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

const char* const kQuiet = "7k/8/8/8/8/8/8/K7 w - -";

}  // namespace

// Cap 13 on 25 plies: depths 1 to 13; the outermost run opens the slack at depth 7
// (7 + 6 = 13, 25 - 7 = 18 > 14) with 9 moves and narrows it with the cut afterwards.
TEST(QuickerMate, DepthScheduleCutAndSlack) {
  TFakeReset reset;
  auto root = MakeRoot(kQuiet, 13);
  ASSERT_EQ(root->board.m_shPliesLeft, 25);
  EXPECT_FALSE(RunQuickerMateLookUp(&root->board, 13, false, FakeTrial));
  const std::vector<uint16_t> depths{1, 3, 5, 7, 9, 11, 13}, slacks{0, 0, 0, 9, 8, 7, 6};
  ASSERT_EQ(g_trials.size(), depths.size());
  for (size_t k = 0; k < depths.size(); ++k) {
    EXPECT_EQ(g_trials[k].plies, depths[k]);
    EXPECT_EQ(g_trials[k].cut, (25 - depths[k]) / 2);
    EXPECT_EQ(g_trials[k].slack, slacks[k]) << depths[k];
    EXPECT_EQ(g_trials[k].nesting, 1);
    // A register mate accepted under the slack stays within the position's plies.
    EXPECT_LE(g_trials[k].plies + 2 * g_trials[k].slack, 25);
  }
  // Few plies: no slack (25 - 7 > 14 fails with 19 plies), the cap is never passed.
  g_trials.clear();
  auto shorter = MakeRoot(kQuiet, 10);
  EXPECT_FALSE(RunQuickerMateLookUp(&shorter->board, 13, false, FakeTrial));
  for (const TTrialRecord& t : g_trials) EXPECT_EQ(t.slack, 0);
  EXPECT_EQ(g_trials.back().plies, 13);
  // No more depths than the position has plies; the single step searches only the last.
  g_trials.clear();
  auto two = MakeRoot(kQuiet, 2);
  EXPECT_FALSE(RunQuickerMateLookUp(&two->board, 9, false, FakeTrial));
  ASSERT_EQ(g_trials.size(), 2u);
  EXPECT_EQ(g_trials.back().plies, 3);
  g_trials.clear();
  auto five = MakeRoot(kQuiet, 8);
  EXPECT_FALSE(RunQuickerMateLookUp(&five->board, 9, true, FakeTrial));
  ASSERT_EQ(g_trials.size(), 1u);
  EXPECT_EQ(g_trials[0].plies, 9);
  // The first mating depth ends the run; no position with 0 plies is searched.
  g_trials.clear();
  g_mateAt = 5;
  EXPECT_TRUE(RunQuickerMateLookUp(&root->board, 13, false, FakeTrial));
  EXPECT_EQ(g_trials.size(), 3u);
  root->board.m_shPliesLeft = 0;
  EXPECT_FALSE(RunQuickerMateLookUp(&root->board, 13, false, FakeTrial));
}

// The position, the run records, the borrowed repetition marks and the node count are as at
// entry after every call: a mate, no mate, and an unwind passing through at any depth.
TEST(QuickerMate, RestoresEverythingOnEveryExit) {
  auto root = MakeRoot(kQuiet, 13);
  TChessboard* p = &root->board;
  TSolverWorkArea* wa = p->m_pWorkArea;
  for (int k = 0; k < 40; ++k) wa->m_ashPlyValue[k] = static_cast<uint16_t>(100 + k);
  for (int nesting : {0, 2}) {
    wa->m_nQuickerMateNesting = static_cast<uint8_t>(nesting);
    wa->m_shQuickerMateRun = nesting ? 4 : 0;
    wa->m_shQuickerMateSlack = nesting ? 3 : 0;
    for (int throwAt : {-1, 1, 7, 13}) {
      for (int mateAt : {-1, 9}) {
        TFakeReset reset;
        g_scribble = true;
        g_throwAt = throwAt;
        g_mateAt = mateAt;
        const TChessboard before = *p;
        const TRunRecords records(p);
        bool threw = false;
        try {
          RunQuickerMateLookUp(p, 13, false, FakeTrial);
        } catch (const TUnwindToPly&) {
          threw = true;
        }
        EXPECT_EQ(threw, throwAt > 0 && (mateAt < 0 || throwAt < mateAt));
        EXPECT_EQ(std::memcmp(&before, p, sizeof before), 0) << throwAt << " " << mateAt;
        TRunRecords after(p);
        // Inside an enclosing run a longer mate accepted by a trial stays recorded.
        if (nesting) after.longer = records.longer;
        EXPECT_TRUE(after == records) << "nesting " << nesting << " throw " << throwAt << " mate " << mateAt;
      }
    }
  }
}

// A nested run adds its cut to the enclosing one's and widens an open slack by the same
// amount, so a register mate still fits the real plies of the outer position.
TEST(QuickerMate, NestedRunsAddTheirCut) {
  TFakeReset reset;
  auto root = MakeRoot(kQuiet, 13);
  std::vector<TTrialRecord> inner;
  static std::vector<TTrialRecord>* s_inner;
  s_inner = &inner;
  auto outerTrial = [](TChessboard* p, uint8_t b) -> uint8_t {
    FakeTrial(p, b);
    if (p->m_shPliesLeft != 9) return 0;
    // An inner run at a node with 5 plies of the outer trial at 9 (slack 8, cut 8).
    TChessboard* child = CopyToChildSlot(p);
    child->m_shPliesLeft = 5;
    const size_t mark = g_trials.size();
    RunQuickerMateLookUp(child, 3, false, FakeTrial);
    s_inner->assign(g_trials.begin() + static_cast<long>(mark), g_trials.end());
    return 0;
  };
  EXPECT_FALSE(RunQuickerMateLookUp(&root->board, 13, false, outerTrial));
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0].nesting, 2);
  EXPECT_EQ(inner[0].cut, 8 + 2);    // (5 - 1) / 2 more
  EXPECT_EQ(inner[0].slack, 8 + 2);
  EXPECT_EQ(inner[1].cut, 8 + 1);    // (5 - 3) / 2 more
  EXPECT_EQ(inner[1].slack, 8 + 1);
  EXPECT_EQ(root->board.m_pWorkArea->m_nQuickerMateNesting, 0);
  EXPECT_EQ(root->board.m_pWorkArea->m_shQuickerMateSlack, 0);
}

// A stop aimed at every worker or at this one ends the run with no mate; one aimed at another
// worker does not.
TEST(QuickerMate, StopRequestsEndTheRun) {
  TFakeReset reset;
  auto root = MakeRoot(kQuiet, 13);
  TSolveControlState& control = root->problem.m_SolveControlState;
  control.ResetForRun();
  control.RaiseControlState(ControlStopRequested, static_cast<int16_t>(root->board.m_pWorkArea->m_shWorkerNumber + 1));
  g_mateAt = 3;
  EXPECT_TRUE(RunQuickerMateLookUp(&root->board, 13, false, FakeTrial));
  control.ResetForRun();
  control.RequestStopAll();
  g_trials.clear();
  EXPECT_FALSE(RunQuickerMateLookUp(&root->board, 13, false, FakeTrial));
  EXPECT_TRUE(g_trials.empty());
  control.ResetForRun();
}

// The members with the real search answer exactly what the oracle finds within min(cap,
// plies); the position and the run records are unchanged afterwards.
TEST(QuickerMate, MembersAgreeWithTheOracle) {
  int mates = 0;
  for (const std::string& fen : SparseFens(400, 2517, 8)) {
    for (int moves : {2, 3}) {
      auto root = MakeRoot(fen, moves);
      TChessboard* p = &root->board;
      const TChessboard before = *p;
      const TRunRecords records(p);
      const bool in2 = oracle::WhiteMates(p, 3);
      const bool inPlies = oracle::WhiteMates(p, 2 * moves - 1);
      mates += inPlies;
      EXPECT_EQ(LookForQuickerMateUpTo2(p), in2) << fen << " #" << moves;
      EXPECT_EQ(LookForQuickerMateUpTo3(p), inPlies) << fen << " #" << moves;
      EXPECT_EQ(LookForQuickerMateUnbounded(p), inPlies) << fen << " #" << moves;
      EXPECT_EQ(std::memcmp(&before, p, sizeof before), 0) << fen;
      EXPECT_TRUE(TRunRecords(p) == records) << fen;
    }
  }
  EXPECT_GT(mates, 15) << mates;
}

// The automatic depth of the look-up by setting, and its refusal inside a sub-search.
TEST(QuickerMate, DepthBySetting) {
  auto root = MakeRoot("7k/8/8/8/8/8/8/KQ6 w - -", 15);
  TChessboard* p = &root->board;
  p->m_shPliesLeft = 30;
  p->m_nHeur = 0;
  EXPECT_EQ(QuickerMateDepthBySetting(p), 11);  // 13, capped without heuristics
  p->m_nHeur = SH_ONECOLORPLAYPOSSIBLE;
  EXPECT_EQ(QuickerMateDepthBySetting(p), 7);   // 13 / 2 + 3 = 9 is above 7: 13 / 2 + 1
  p->m_nHeur = SH_SWEEPINGWHITEROOK;
  EXPECT_EQ(QuickerMateDepthBySetting(p), 9);
  p->m_nHeur = 0;
  p->m_shPliesLeft = 6;
  EXPECT_EQ(QuickerMateDepthBySetting(p), 5);   // d - 1
  TSolverWorkArea* wa = p->m_pWorkArea;
  wa->m_nShortSearchNesting = 1;
  EXPECT_FALSE(LookForQuickerMateBySetting(p));
  EXPECT_EQ(wa->m_nQuickerMateNesting, 0);
  wa->m_nShortSearchNesting = 0;
  p->m_shPliesLeft = 3;
  EXPECT_FALSE(LookForQuickerMateBySetting(p));  // depth 2: the lone queen has no mate in one
}

namespace {

std::atomic<int> g_nSkipReports{0};

// The first progress report inside the run places a skip request for a node at 12 plies:
// every node of the trials lies below it and returns a made-up verdict (a mate at 11).
void PlaceSkipAtTwelve(TChessboard* position, void*) {
  if (g_nSkipReports++ != 0) return;
  TSolveControlState& control = position->m_pProblem->m_SolveControlState;
  control.RequestSkipMoves(position->m_pWorkArea->m_shWorkerNumber, 12, 13, RequestSkip, 1, TMove{}, true,
                           platform::TickCountMs());
}

}  // namespace

// A window request that cuts the trials short makes the run answer "not found", and the cut
// nodes file nothing.
TEST(QuickerMate, ACutTrialProvesNothing) {
  auto root = MakeRoot("8/8/8/3k4/8/8/8/K6R w - -", 7);  // 13 plies, no mate within 11
  searchtest::SizeRegister(root.get());
  TChessboard* p = &root->board;
  p->m_shPliesAtRoot = 21;
  root->problem.m_SolveControlState.ResetForRun();
  g_nSkipReports = 0;
  SetEngineProgressCallback(PlaceSkipAtTwelve);
  const bool mate = LookForQuickerMateUpTo6(p);
  SetEngineProgressCallback(nullptr);
  EXPECT_GE(g_nSkipReports.load(), 1);
  EXPECT_FALSE(mate);
  root->problem.m_SolveControlState.ResetForRun();
}

// A node above a cut files no verdict: after a skip request below the root the register
// holds no answer for the root position.
TEST(QuickerMate, NodesAboveACutFileNothing) {
  auto root = MakeRoot("8/8/8/3k4/8/8/8/K6R w - -", 7);
  searchtest::SizeRegister(root.get());
  TChessboard* p = &root->board;
  p->m_shPliesAtRoot = 21;
  root->problem.m_SolveControlState.ResetForRun();
  g_nSkipReports = 0;
  SetEngineProgressCallback(PlaceSkipAtTwelve);
  FindMateAtDepth(p, 0);
  SetEngineProgressCallback(nullptr);
  root->problem.m_SolveControlState.ResetForRun();
  EXPECT_GE(g_nSkipReports.load(), 1);
  EXPECT_EQ(root->problem.m_TempRegister.Find(13, p, 0, 0), RegisterUndetermined);
}

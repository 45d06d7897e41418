// The relaxation of the heuristics between passes and the root preparation of a pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/HeuristicBits.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/heuristics/PassHeuristics.h"
#include "board/ChessException.h"
#include "board/Evasions.h"
#include "tests/search/PositionTable.h"

namespace {

// A bare black king on the edge against rook, knight and bishop (three white figures).
constexpr const char* ThreeFigures = "4k3/8/8/8/8/8/8/RNB1K3 w - - 0 1";

uint64_t g_nNow = 0;
uint64_t FakeClock() { return g_nNow; }
std::vector<std::string> g_vecLog;
void CollectLog(const std::string& line) { g_vecLog.push_back(line); }

class Relaxation : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pfnClock = SetRelaxationClock(&FakeClock);
    m_pfnSink = SetRelaxationLogSink(&CollectLog);
    g_vecLog.clear();
  }
  void TearDown() override {
    SetRelaxationClock(m_pfnClock);
    SetRelaxationLogSink(m_pfnSink);
  }
  RelaxationClock m_pfnClock = nullptr;
  RelaxationLogSink m_pfnSink = nullptr;
};

TEST_F(Relaxation, MainChainTakesOneStepPerCall) {
  auto pos = postable::PositionOf(ThreeFigures, nullptr);
  TChessboard* p = pos.position;
  const uint32_t order[] = {SH_SWEEPINGWHITEROOK, SH_ZUGZWANG,      SH_SEASNAKE,
                            SH_ONECOLORPLAYPOSSIBLE, SH_KEEPKINGNEARCORNER, SH_DONTLEAVEMAINDIAGONAL,
                            SH_KEYWHITEFIGURE,    SH_SINGLEQUEENMATE, SH_DONTLETBLACKQUEENCHECKTWICE,
                            SH_SKIPWORSTWHITEMOVES, SH_SAVEQUEEN_ROOK, SH_AREKINGSNEAR};
  uint32_t heur = SH_KEYSQUARE;
  for (uint32_t bit : order) heur |= bit;
  p->m_nHeur = heur;
  p->m_nOneColourPlay = 0x3;
  for (uint32_t bit : order) {
    SCOPED_TRACE(bit);
    EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
    heur &= ~bit;
    EXPECT_EQ(p->m_nHeur, heur);
  }
  EXPECT_EQ(p->m_nOneColourPlay & 0x3, 0);
  // The sea snake went without a square set: the problem is in safe mode.
  EXPECT_EQ(p->m_pProblem->m_bSafeMode, 1);
  // A bit the chain does not name goes with the last step, which reports nothing left.
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 0);
  EXPECT_EQ(p->m_nHeur, 0u);
  EXPECT_EQ(p->m_nHeurParams, 0u);
  EXPECT_EQ(p->m_pWorkArea->m_nRelaxationStep, 13);
}

TEST_F(Relaxation, DisabledRelaxationEmptiesTheSet) {
  auto pos = postable::PositionOf(ThreeFigures, nullptr);
  pos.position->m_nHeur = SH_KEEPKINGONTHEEDGE | SH_ZUGZWANG;
  pos.position->m_pWorkArea->m_bRelaxationAllowed = 0;
  EXPECT_EQ(TryRelaxSpecialHeuristics(pos.position), 0);
  EXPECT_EQ(pos.position->m_nHeur, 0u);
}

TEST_F(Relaxation, BlackToMoveFollowsTheParent) {
  auto pos = postable::PositionOf(ThreeFigures, "a1a2");
  TChessboard* child = pos.position;
  TChessboard* parent = child->m_pParent;
  ASSERT_NE(parent, nullptr);
  parent->m_nHeur = SH_ZUGZWANG | SH_AREKINGSNEAR;
  child->m_nHeur = parent->m_nHeur;
  EXPECT_EQ(TryRelaxSpecialHeuristics(child), 1);
  EXPECT_EQ(child->m_nHeur, SH_AREKINGSNEAR);
  EXPECT_EQ(parent->m_nHeur, SH_AREKINGSNEAR);
  EXPECT_EQ(TryRelaxSpecialHeuristics(child), 0);
  EXPECT_EQ(child->m_nHeur, 0u);

  // Without a parent nothing changes.
  const uint32_t kept = SH_ZUGZWANG;
  child->m_nHeur = kept;
  child->m_pParent = nullptr;
  EXPECT_EQ(TryRelaxSpecialHeuristics(child), 0);
  EXPECT_EQ(child->m_nHeur, kept);
}

TEST_F(Relaxation, SuspendedGuardsAndKeyFigureSwap) {
  auto pos = postable::PositionOf(ThreeFigures, nullptr);
  TChessboard* p = pos.position;
  TSolverWorkArea* w = p->m_pWorkArea;
  // A guard suspension of the last call is undone first, whatever the call then relaxes.
  p->m_nHeur = SH_SWEEPINGWHITEROOK | SH_AREKINGSNEAR;
  w->m_bGuardsSuspended = 1;
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(p->m_nHeur, SH_DONTLETFIGUREUNBLOCK | SH_AREKINGSNEAR);
  EXPECT_EQ(w->m_bGuardsSuspended, 0);

  // The guards and the key figure take turns for one pass each.
  p->m_nHeur = SH_DONTLETFIGUREUNBLOCK | SH_AREKINGSNEAR;
  w->m_bSwapGuardsAndKeyFigure = 1;
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(p->m_nHeur, SH_KEYWHITEFIGURE | SH_AREKINGSNEAR);
  EXPECT_EQ(w->m_bSwapGuardsAndKeyFigure, 1);
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(w->m_bSwapGuardsAndKeyFigure, 0);
  EXPECT_EQ(p->m_nHeur, SH_AREKINGSNEAR) << "the guards came back and went as the chain's next step";
}

TEST_F(Relaxation, EdgeHeuristicSteps) {
  auto pos = postable::PositionOf(ThreeFigures, nullptr);
  TChessboard* p = pos.position;
  TSolverWorkArea* w = p->m_pWorkArea;
  // Strict with exceptions and allowed to turn: the surround assertion replaces it.
  p->m_nHeur = SH_KEEPKINGONTHEEDGE;
  w->m_bEdgeStrict = w->m_bEdgeAlmostStrict = w->m_bEdgeToSurroundAllowed = 1;
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(p->m_nHeur, SH_ASSERTBLACKKINGSURROUNDED);
  // The strict surround assertion loses its option first, then goes.
  w->m_bAssertSurroundedStrict = 1;
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(w->m_bAssertSurroundedStrict, 0);
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 0);

  // Strict on the edge, few mobile black men: the strict option goes, the heuristic stays.
  p->m_nHeur = SH_KEEPKINGONTHEEDGE;
  w->m_bEdgeStrict = 1;
  w->m_bEdgeAlmostStrict = 1;
  w->m_bEdgeToSurroundAllowed = 0;
  w->m_nMobileBlackMen = 1;
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(w->m_bEdgeStrict, 0);
  EXPECT_EQ(p->m_nHeur, SH_KEEPKINGONTHEEDGE);
  // Then the final edge step: with the surround flag the assertion takes its place.
  w->m_bEdgeThenSurround = 1;
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(p->m_nHeur, SH_ASSERTBLACKKINGSURROUNDED);
}

// The time-dependent stage step at the end of an exhausted FindForcedMate cycle.
struct TTimedCase {
  uint64_t calcTime;
  uint8_t stage;
  int32_t result;        // -1 accepted; 1 refused (the cycle ends, another heuristic stays)
  uint8_t stageAfter;
  bool logged;
};

TEST_F(Relaxation, TimeDependentStep) {
  const TTimedCase cases[] = {
      {999, 3, -1, 4, true},  {1000, 3, 1, 3, true},  {800, 3, -1, 4, true}, {1200, 3, 1, 3, true},
      {799, 3, -1, 4, false}, {1201, 3, 1, 3, false}, {0, 5, -1, 6, false},  {10, 4, -1, 6, false},
      {10, 6, 1, 6, false},
  };
  for (const TTimedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "calcTime " << c.calcTime << " stage " << int(c.stage));
    auto pos = postable::PositionOf(ThreeFigures, nullptr);
    TChessboard* p = pos.position;
    TSolverWorkArea* w = p->m_pWorkArea;
    TChessProblem* pr = p->m_pProblem;
    p->m_nHeur = SH_FINDFORCEDMATE | SH_AREKINGSNEAR;
    w->m_nHeuristicsStage = w->m_nInitialHeuristicsStage = c.stage;
    w->m_nFfmRelaxCount = 0;
    pr->m_nSolveStartTick = pr->m_nPassStartTick = 5000;
    g_nNow = 5000 + c.calcTime;
    g_vecLog.clear();
    EXPECT_EQ(TryRelaxSpecialHeuristics(p), c.result);
    EXPECT_EQ(w->m_nHeuristicsStage, c.stageAfter);
    EXPECT_EQ((p->m_nHeur & SH_FINDFORCEDMATE) != 0, c.result < 0);
    ASSERT_EQ(g_vecLog.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_EQ(g_vecLog[0], "Time dependent relaxation near the limit: calcTime=" + std::to_string(c.calcTime) +
                                 " msec.; limit=1000 msec. " +
                                 (c.calcTime < 1000 ? "(additional relaxation accepted)"
                                                    : "(additional relaxation refused)"));
    }
    EXPECT_EQ(pr->m_aRelaxationTicks[1], g_nNow);
  }
}

TEST_F(Relaxation, TimeDependentStepStampsAndLimits) {
  auto pos = postable::PositionOf(ThreeFigures, nullptr);
  TChessboard* p = pos.position;
  TSolverWorkArea* w = p->m_pWorkArea;
  TChessProblem* pr = p->m_pProblem;
  auto arm = [&](uint8_t step) {
    p->m_nHeur = SH_FINDFORCEDMATE | SH_AREKINGSNEAR;
    w->m_nHeuristicsStage = w->m_nInitialHeuristicsStage = 3;
    w->m_nRelaxationStep = step;
  };
  pr->m_nSolveStartTick = 5000;
  pr->m_nPassStartTick = 9000;
  g_nNow = 9010;
  // A stamp of this solving fixed by another worker is used as it stands.
  arm(0);
  pr->m_aRelaxationTicks[1] = 6000;  // older than the pass start: a huge time, refused
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(pr->m_aRelaxationTicks[1], 6000u);
  EXPECT_TRUE(g_vecLog.empty());
  // The last step with a stamp, and the steps past the table: refused, nothing read or written.
  arm(127);
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), -1);
  EXPECT_EQ(pr->m_aRelaxationTicks[128], 9010u);
  for (uint8_t step : {uint8_t{128}, uint8_t{200}, uint8_t{254}}) {
    arm(step);
    EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1) << int(step);
    EXPECT_EQ(w->m_nHeuristicsStage, 3);
  }
  // Stage 2 with a white queen is never advanced by the timed step.
  auto queen = postable::PositionOf("4k3/8/8/8/8/8/8/QNB1K3 w - - 0 1", nullptr);
  TChessboard* q = queen.position;
  q->m_nHeur = SH_FINDFORCEDMATE | SH_AREKINGSNEAR;
  q->m_pWorkArea->m_nHeuristicsStage = q->m_pWorkArea->m_nInitialHeuristicsStage = 2;
  q->m_pProblem->m_nSolveStartTick = q->m_pProblem->m_nPassStartTick = 9000;
  EXPECT_EQ(TryRelaxSpecialHeuristics(q), 1);
  EXPECT_EQ(q->m_pWorkArea->m_nHeuristicsStage, 2);
}

TEST_F(Relaxation, FindForcedMateCycle) {
  auto pos = postable::PositionOf(ThreeFigures, nullptr);
  TChessboard* p = pos.position;
  TSolverWorkArea* w = p->m_pWorkArea;
  // The preliminary pass gives back the set kept before it.
  p->m_nHeur = SH_FINDFORCEDMATE | SH_KEEPKINGONTHEEDGE;
  w->m_bFfmPreliminary = 1;
  RelaxEdgeHeuristicsForPreliminaryFFM(p);
  EXPECT_EQ(p->m_nHeur, SH_FINDFORCEDMATE | SH_KEEPKINGWITHINEXTEDGE);
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(p->m_nHeur, SH_FINDFORCEDMATE | SH_KEEPKINGONTHEEDGE);
  EXPECT_EQ(w->m_bFfmPreliminary, 0);
  // Without the preliminary flag the swap does nothing.
  RelaxEdgeHeuristicsForPreliminaryFFM(p);
  EXPECT_EQ(p->m_nHeur, SH_FINDFORCEDMATE | SH_KEEPKINGONTHEEDGE);
  // The stage climbs by the cycle's limit, the custom cycle restarts once, then it goes.
  w->m_nHeuristicsStage = w->m_nInitialHeuristicsStage = 1;
  w->m_nFfmRelaxCount = 1;
  w->m_nFfmCustomRelaxCount = 2;
  w->m_bFfmCustom = 1;
  p->m_pProblem->m_nSolveStartTick = 1;  // a pass start of 0: the timed step is refused
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(w->m_nHeuristicsStage, 2);
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(w->m_nHeuristicsStage, 3);
  g_nNow = 1u << 30;
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(w->m_bFfmCustom, 0);
  EXPECT_EQ(w->m_nHeuristicsStage, 1);
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(w->m_nHeuristicsStage, 2);
  EXPECT_EQ(TryRelaxSpecialHeuristics(p), 1);
  EXPECT_EQ(p->m_nHeur, SH_KEEPKINGONTHEEDGE);
}

TEST_F(Relaxation, LogLinesBeforeAndAfter) {
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("tavrel-relaxlog-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  auto pos = postable::PositionOf(ThreeFigures, nullptr);
  pos.position->m_nHeur = SH_ZUGZWANG | SH_AREKINGSNEAR;
  g_bTryRelaxSpecialHeuristicsLog = true;
  TryRelaxSpecialHeuristics(pos.position);
  g_bTryRelaxSpecialHeuristicsLog = false;
  TryRelaxSpecialHeuristics(pos.position);
  std::ifstream in("TryRelaxSpecialHeuristics.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  fs::current_path(previous);
  fs::remove_all(dir);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(" BEFORE th=0 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(" AFTER  th=0 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[0].find("SH_ZUGZWANG"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].find("SH_ZUGZWANG"), std::string::npos) << lines[1];
}

TEST(FirstMoveHeuristics, ListedMovesToFront) {
  auto m = [](uint8_t from, uint8_t to, uint8_t flags = 0) { return TMove{from, to, flags, 0}; };
  struct TCase {
    std::vector<TMove> list, listed, expected;
  };
  const TCase cases[] = {
      {{m(1, 2), m(3, 4), m(5, 6)}, {m(5, 6)}, {m(5, 6), m(1, 2), m(3, 4)}},
      {{m(1, 2), m(3, 4), m(5, 6)}, {m(1, 2)}, {m(1, 2), m(3, 4), m(5, 6)}},  // already first
      {{m(1, 2), m(3, 4), m(5, 6)}, {m(3, 4), m(5, 6)}, {m(5, 6), m(3, 4), m(1, 2)}},
      {{m(1, 2), m(3, 4, KindQueen), m(3, 4, KindRook)}, {m(3, 4, KindRook)}, {m(3, 4, KindRook), m(1, 2), m(3, 4, KindQueen)}},
      {{m(1, 2), m(3, 4, 0x80 | KindQueen)}, {m(3, 4, KindQueen)}, {m(3, 4, 0x80 | KindQueen), m(1, 2)}},  // marks ignored
      {{m(1, 2), m(3, 4)}, {}, {m(1, 2), m(3, 4)}},
  };
  for (const TCase& c : cases) {
    std::vector<TMove> list = c.list;
    MoveListedMovesToFront(static_cast<uint8_t>(list.size()), list.data(), c.listed.data(),
                           static_cast<uint8_t>(c.listed.size()));
    ASSERT_EQ(list.size(), c.expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].from, c.expected[i].from) << i;
      EXPECT_EQ(list[i].to, c.expected[i].to) << i;
      EXPECT_EQ(list[i].flags, c.expected[i].flags) << i;
    }
  }
}

TEST(FirstMoveHeuristics, ClearFfmAndKeyFigure) {
  auto pos = postable::PositionOf(ThreeFigures, nullptr);
  TChessboard* p = pos.position;
  p->m_nHeur = SH_FINDFORCEDMATE | SH_KEYWHITEFIGURE | SH_AREKINGSNEAR;
  ClearFfmAndKeyFigureHeuristics(p);
  EXPECT_EQ(p->m_nHeur, SH_AREKINGSNEAR);
  p->m_nHeurParams = 77;
  ClearFfmAndKeyFigureHeuristics(p);
  EXPECT_EQ(p->m_nHeurParams, 77u) << "nothing to clear: nothing recomputed";
}

// ---- Root preparation --------------------------------------------------------------

// A root and its generated first moves.
struct TPrepared {
  explicit TPrepared(const char* fen) : pos(postable::PositionOf(fen, nullptr)) {
    count = static_cast<uint8_t>(GenerateWhiteMovesOrEvasions(pos.position, moves));
  }
  postable::TTablePosition pos;
  TMove moves[MaxMoves] = {};
  uint8_t count = 0;
};

int g_nPromptCalls = 0;
int g_nPromptAnswer = 1;
int FakePrompt(TChessboard*, uint8_t, TMove*) {
  ++g_nPromptCalls;
  return g_nPromptAnswer;
}
int ThrowingPrompt(TChessboard*, uint8_t, TMove*) { throw "Error in GetAnswerCountFromMap!"; }

TEST(RootPreparation, TrivialBishopEndings) {
  struct TCase {
    const char* fen;
    bool trivial;
  };
  const TCase cases[] = {
      {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},   // bishops on both colours
      {"4k3/8/8/8/8/8/8/B1B1K3 w - - 0 1", true},    // both on dark squares
      {"4k3/8/8/8/8/8/8/4K1B1 w - - 0 1", true},     // one bishop
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},       // bare kings
      {"4k3/7p/8/8/8/8/8/B1B1K3 w - - 0 1", false},  // Black has a pawn
      {"4k3/8/8/8/8/8/8/B1B1K1N1 w - - 0 1", false}, // a knight too
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.fen);
    TPrepared t(c.fen);
    uint8_t known = 9;
    const uint8_t n = PrepareSolvingPass(t.pos.position, t.count, t.moves, &known);
    EXPECT_EQ(known, 0);
    EXPECT_EQ(n == 0, c.trivial);
    EXPECT_EQ(t.pos.position->m_pWorkArea->m_bInRootPreparation, 0);
    EXPECT_EQ(t.pos.position->m_pWorkArea->m_nRootAnalysisDepth, 0);
  }
}

TEST(RootPreparation, KeepsEveryLegalMoveAndTheHeuristics) {
  TPrepared t("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  TChessboard* p = t.pos.position;
  p->m_nHeur = SH_SKIPWORSTWHITEMOVES | SH_KEEPKINGONTHEEDGE;
  p->m_pWorkArea->m_bSkipPassive = 1;
  std::vector<uint32_t> before;
  for (int i = 0; i < t.count; ++i) before.push_back(t.moves[i].from | t.moves[i].to << 8);
  uint8_t known = 0;
  const uint8_t n = PrepareSolvingPass(p, t.count, t.moves, &known);
  ASSERT_EQ(n, t.count) << "no legal first move may leave the list";
  std::vector<uint32_t> after;
  for (int i = 0; i < n; ++i) after.push_back(t.moves[i].from | t.moves[i].to << 8);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(before, after);
  EXPECT_EQ(p->m_nHeur, SH_SKIPWORSTWHITEMOVES | SH_KEEPKINGONTHEEDGE);
  EXPECT_EQ(p->m_pProblem->m_nHeuristicsOnStart, p->m_nHeur);
  EXPECT_EQ(p->m_pProblem->m_shRootWhiteMaterial, 10);
  EXPECT_EQ(p->m_pProblem->m_shRootBlackMaterial, 0);
  p->m_nPass = 2;
  PrepareSolvingPass(p, n, t.moves, &known);
  EXPECT_EQ(p->m_pProblem->m_sHeuristicsOnStart, "none");
}

TEST(RootPreparation, HeuristicsPrompt) {
  for (int answer : {1, 2}) {
    SCOPED_TRACE(answer);
    TPrepared t("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    TChessProblem* pr = t.pos.position->m_pProblem;
    pr->m_pfnPromptHeuristics = &FakePrompt;
    g_nPromptCalls = 0;
    g_nPromptAnswer = answer;
    uint8_t known = 0;
    const uint8_t n = PrepareSolvingPass(t.pos.position, t.count, t.moves, &known);
    EXPECT_EQ(g_nPromptCalls, 1);
    EXPECT_EQ(n == 0, answer != 1);
    EXPECT_EQ(pr->m_bSolvingCancelled, answer != 1 ? 1 : 0);
    EXPECT_EQ(pr->m_SolveControlState.State() == ControlStopRequested, answer != 1);
    // A choice restored from an interrupted run is not asked again.
    pr->m_sRecoveredHeuristics = "SH_KEEPKINGONTHEEDGE";
    PrepareSolvingPass(t.pos.position, t.count, t.moves, &known);
    EXPECT_EQ(g_nPromptCalls, 1);
  }
}

TEST(RootPreparation, TextFailureBecomesTheRunsError) {
  TPrepared t("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
  TChessboard* p = t.pos.position;
  p->m_pProblem->m_pfnPromptHeuristics = &ThrowingPrompt;
  uint8_t known = 0;
  try {
    PrepareSolvingPass(p, t.count, t.moves, &known);
    ADD_FAILURE() << "no error";
  } catch (const ChessException& e) {
    EXPECT_NE(e.m_strMessage.find("Error in GetAnswerCountFromMap!"), std::string::npos) << e.m_strMessage;
  }
  EXPECT_EQ(p->m_pWorkArea->m_bInRootPreparation, 0);
  EXPECT_EQ(p->m_pWorkArea->m_nRootAnalysisDepth, 0);
}

}  // namespace

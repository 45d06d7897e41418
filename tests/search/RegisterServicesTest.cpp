#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <vector>

#include "search/services/RegisterServices.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "tests/board/PositionFixtures.h"

namespace {

using fixtures::Pos;
using testboards::Sq;

// A line of positions from a root with rootPlies plies down to lastPlies, all with the
// same side-neutral last move.
struct TLine {
  TChessProblem problem;
  std::vector<TChessboard> boards;

  TLine(std::initializer_list<const char*> fens, uint16_t rootPlies) {
    problem.m_TempRegister.ResizeBuckets(1024, false);
    boards.reserve(fens.size());
    uint16_t plies = rootPlies;
    for (const char* fen : fens) {
      TChessboard b = Pos(fen, plies & 1);
      b.m_shPliesLeft = plies--;
      b.m_shPliesAtRoot = rootPlies;
      b.m_pProblem = &problem;
      b.m_pParent = boards.empty() ? nullptr : &boards.back();
      b.m_LastMove = MakeMove(Sq("h7"), Sq("h6"));
      boards.push_back(b);
    }
  }
  TChessboard& At(uint16_t plies) { return boards[boards.front().m_shPliesLeft - plies]; }
  void Store(uint16_t plies, bool mate) { problem.m_TempRegister.Insert(At(plies).m_aBoard, plies, mate); }
};

const char* const kFens[] = {"4k3/8/8/8/8/8/8/R3K3", "4k3/8/8/8/8/8/8/1R2K3", "3k4/8/8/8/8/8/8/1R2K3",
                             "3k4/8/8/8/8/8/8/2R1K3", "2k5/8/8/8/8/8/8/2R1K3", "2k5/8/8/8/8/8/8/3RK3",
                             "1k6/8/8/8/8/8/8/3RK3"};

TEST(RegisterServicesTest, AncestorLookUp) {
  TLine line({kFens[0], kFens[1], kFens[2], kFens[3], kFens[4]}, 11);  // plies 11 (root) .. 7
  TAncestorHit hit;
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_shPlies, 0);
  EXPECT_EQ(hit.m_nResult, 254);

  line.Store(9, true);
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_shPlies, 9);
  EXPECT_EQ(hit.m_nResult, 1);

  // The grandparent of the position with 9 plies is the root, which is never looked up.
  line.Store(11, false);
  FindAncestorInTempRegister(&line.At(9), &hit);
  EXPECT_EQ(hit.m_shPlies, 0);
  EXPECT_EQ(hit.m_nResult, 254);
}

TEST(RegisterServicesTest, ShortTasksAreNeverLookedUp) {
  TLine line({kFens[0], kFens[1], kFens[2], kFens[3], kFens[4]}, 9);  // #5: plies 9 .. 5
  line.Store(7, true);
  TAncestorHit hit;
  FindAncestorInTempRegister(&line.At(5), &hit);
  EXPECT_EQ(hit.m_nResult, 254);
}

TEST(RegisterServicesTest, EnPassantAncestorIsSkipped) {
  // The position with 9 plies (White to move) follows d7-d5 beside a white pawn on e5.
  TLine line({"4k3/3p4/8/4P3/8/8/8/4K3", "4k3/3p4/8/4P3/8/8/8/4K3", "4k3/8/8/3pP3/8/8/8/4K3",
              "4k3/8/8/3pP3/8/8/8/3K4", "3k4/8/8/3pP3/8/8/8/3K4"},
             11);
  line.At(9).m_LastMove = MakeMove(Sq("d7"), Sq("d5"));
  line.Store(9, true);
  TAncestorHit hit;
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_nResult, 254);
  // Another last move: the board tells everything, and the entry is found.
  line.At(9).m_LastMove = MakeMove(Sq("h7"), Sq("h6"));
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_nResult, 1);
}

TEST(RegisterServicesTest, CastlingRightsMustMatchTheRooks) {
  // King e1 and rook h1 at the ancestor; the root has no rook on h1: the right is gone.
  TLine line({"4k3/8/8/8/8/8/8/4K2R", "4k3/8/8/8/8/8/7R/4K3", "3k4/8/8/8/8/8/8/4K2R", "4k3/8/8/8/8/8/8/4K2R",
              "3k4/8/8/8/8/8/8/4K2R"},
             11);
  line.Store(9, true);
  TAncestorHit hit;
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_nResult, 1);  // root has king e1 and rook h1 and nothing moved: rights intact
  line.At(11).m_aBoard[Sq("h1")] = Empty;
  line.At(11).m_aBoard[Sq("a1")] = WR;
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_nResult, 254);
}

TEST(RegisterServicesTest, HeuristicAnswersOnlyInThePassWithHeuristics) {
  TLine line({kFens[0], kFens[1], kFens[2], kFens[3], kFens[4], kFens[5], kFens[6]}, 13);  // 13 .. 7
  line.Store(11, true);
  TChessboard& a9 = line.At(9);
  a9.m_nHeur = 0x4;
  a9.m_nHeurParams = 0x12;
  line.problem.m_TempRegister.Insert(9, &a9, a9.m_nHeur, a9.m_nHeurParams);
  TAncestorHit hit;
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_shPlies, 9);
  EXPECT_EQ(hit.m_nResult, 255);
  a9.m_nPass = 2;
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_shPlies, 11);
  EXPECT_EQ(hit.m_nResult, 1);
}

TEST(RegisterServicesTest, OneColourMarkerGoesOnACopy) {
  TLine line({kFens[0], kFens[1], kFens[2], kFens[3], kFens[4]}, 11);
  TChessboard& a9 = line.At(9);
  a9.m_nOneColourPlay = 1;
  PieceCode marked[64];
  std::memcpy(marked, a9.m_aBoard, 64);
  ASSERT_EQ(marked[Sq("b1")], WR);
  marked[Sq("d1")] = BB;  // the first empty odd square from b1
  line.problem.m_TempRegister.Insert(marked, 9, true);
  const TChessboard before = a9;
  TAncestorHit hit;
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_nResult, 1);
  EXPECT_EQ(std::memcmp(&a9, &before, sizeof a9), 0);
  // The plain board is a different key.
  a9.m_nOneColourPlay = 0;
  FindAncestorInTempRegister(&line.At(7), &hit);
  EXPECT_EQ(hit.m_nResult, 254);
}

// ---- Tablebase queries ----------------------------------------------------------------

struct TLevelsGuard {
  int16_t saved = g_shLichessLevels;
  ~TLevelsGuard() {
    g_shLichessLevels = saved;
    SetTablebaseThreadStarter(nullptr);
  }
};

bool SlotIsFree() {
  if (!AcquireTablebaseQuerySlot()) return false;
  ReleaseTablebaseQuerySlot();
  return true;
}

TEST(RegisterServicesTest, TablebaseQueryConditions) {
  TLevelsGuard guard;
  TChessProblem problem;
  TChessboard small = Pos("4k3/8/8/8/8/8/8/R3K3");
  small.m_pProblem = &problem;
  g_shLichessLevels = -1;
  problem.m_shLichessLevelsOption = 0;
  EXPECT_EQ(StartTablebaseQuery(&small, nullptr), 0);

  g_shLichessLevels = 0;
  TChessboard eight = Pos("4k3/pppp4/8/8/8/8/PP6/4K3");
  eight.m_pProblem = &problem;
  EXPECT_EQ(StartTablebaseQuery(&eight, nullptr), 0);
  EXPECT_TRUE(SlotIsFree());

  TChessboard two = Pos("4k3/8/8/8/8/8/8/4K3");
  EXPECT_EQ(StartTablebaseQuery(&two, nullptr), 0);

  // A started query calls back from its own thread and gives the slot back.
  std::promise<bool> done;
  auto answer = done.get_future();
  EXPECT_EQ(StartTablebaseQuery(&small, [&](const TChessboard& p, bool found) {
              EXPECT_EQ(std::memcmp(p.m_aBoard, small.m_aBoard, 64), 0);
              done.set_value(found);
            }),
            1);
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(answer.get());  // no client yet: nothing is found
  for (int i = 0; i < 100 && !SlotIsFree(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(SlotIsFree());

  // The problem's own level switches queries on.
  g_shLichessLevels = -1;
  problem.m_shLichessLevelsOption = 1;
  std::promise<bool> second;
  auto secondAnswer = second.get_future();
  EXPECT_EQ(StartTablebaseQuery(&small, [&](const TChessboard&, bool found) { second.set_value(found); }), 1);
  ASSERT_EQ(secondAnswer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

std::atomic<int> g_nFailedStarts{0};

TEST(RegisterServicesTest, FailingThreadStartGivesTheSlotBack) {
  TLevelsGuard guard;
  g_shLichessLevels = 0;
  g_nFailedStarts = 0;
  SetTablebaseThreadStarter([](std::function<void()>) {
    ++g_nFailedStarts;
    return false;
  });
  TChessboard small = Pos("4k3/8/8/8/8/8/8/R3K3");
  EXPECT_EQ(StartTablebaseQuery(&small, nullptr), 0);
  EXPECT_EQ(g_nFailedStarts.load(), TablebaseThreadStartTries);
  EXPECT_TRUE(SlotIsFree());
}

// ---- Register clears ---------------------------------------------------------------------

class TRecordingHook : public platform::UiHook {
 public:
  explicit TRecordingHook(TAggregatedTemporaryChessboardRegister* reg) : m_pRegister(reg) {}
  void ShowMessage(const std::string&, const std::string&, platform::MessageKind) override {}
  platform::Answer Ask(const std::string&, const std::string&, bool, platform::Answer a) override { return a; }
  void Invalidate() override {
    ++m_nCalls;
    if (m_pRegister->m_Lock.m_nExclusive.load() || m_pRegister->m_TableLock.m_nExclusive.load()) ++m_nCallsUnderLock;
  }
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }

  TAggregatedTemporaryChessboardRegister* m_pRegister;
  int m_nCalls = 0;
  int m_nCallsUnderLock = 0;
};

TEST(RegisterServicesTest, ClearAsksForRepaintsOutsideTheLocks) {
  TAggregatedTemporaryChessboardRegister reg;
  reg.ResizeBuckets(8192, false);
  const TChessboard b = Pos("4k3/8/8/8/8/8/8/R3K3");
  reg.Insert(b.m_aBoard, 9, true);
  EXPECT_EQ(reg.Find(9, b.m_aBoard, 0, 0), 1);
  TRecordingHook hook(&reg);
  platform::UiHook* previous = platform::SetUiHook(&hook);
  SetRegisterRepaintIntervalForTesting(0);

  reg.ClearPumpingMessages(true, false, NoReleaseLimit);
  EXPECT_GT(hook.m_nCalls, 0);
  EXPECT_EQ(hook.m_nCallsUnderLock, 0);
  EXPECT_TRUE(reg.m_Table.HasArray());  // kept, emptied
  EXPECT_EQ(reg.Find(9, b.m_aBoard, 0, 0), 254);

  reg.Insert(b.m_aBoard, 9, true);
  hook.m_nCalls = 0;
  reg.Clear(1, false);  // the aggregated clear holds the register lock around the table clear
  EXPECT_GT(hook.m_nCalls, 0);
  EXPECT_EQ(hook.m_nCallsUnderLock, 0);

  hook.m_nCalls = 0;
  reg.ClearPumpingMessages(true, true, NoReleaseLimit);  // no pumping asked
  EXPECT_EQ(hook.m_nCalls, 0);

  reg.ClearPumpingMessages(false, true, NoReleaseLimit);
  EXPECT_FALSE(reg.m_Table.HasArray());

  SetRegisterRepaintIntervalForTesting(600);
  platform::SetUiHook(previous);
}

}  // namespace

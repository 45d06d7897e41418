// The temporary register's window commands: save, pin, load, empty and unpin with their
// refusals while a run goes on, and the position id text.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>

#include "ScriptedUi.h"
#include "bench/ProblemLines.h"
#include "board/ChessboardId.h"
#include "platform/UiHook.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterTestBoards.h"
#include "solving/RunningProblems.h"
#include "solving/TmpRegCommands.h"

namespace {

namespace fs = std::filesystem;

using ScriptUi = testui::TScriptedUi;

class TmpRegCommands : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel_tmpregcmd_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    previous = platform::SetUiHook(&ui);
    problem = problemlines::ProblemFromLine({1, "1k6/5Q2/2K5/8/4b3/2P5/8/8 w - - 0 1", 4});
    problem->m_TempRegister.ResizeBuckets(1024, false);
    for (uint32_t i = 0; i < 50; ++i)
      problem->m_TempRegister.TTemporaryChessboardRegister<0>::Insert(register_test::MakeBoard(i & 0x7F).data(), 7, true);
    commands.saveDialog = [this] { return choice; };
    commands.chooseFile = [this](bool) { return chosen; };
    commands.pinChanged = [this] { ++pinChanges; };
  }
  void TearDown() override {
    SetProblemRunning(false, Number);
    platform::SetUiHook(previous);
    fs::remove_all(dir);
  }
  int Entries() { return problem->m_TempRegister.Find(7, register_test::MakeBoard(3).data(), 0, 0); }

  static constexpr int32_t Number = 7301;
  fs::path dir;
  ScriptUi ui;
  platform::UiHook* previous = nullptr;
  std::unique_ptr<TChessProblem> problem;
  TTmpRegCommandUi commands;
  TTmpRegSaveChoice choice{true, 64, true};
  std::string chosen;
  int pinChanges = 0;
};

TEST_F(TmpRegCommands, SaveAndPinRefusedWhileRunningThenLoadBack) {
  chosen = (dir / "pinned.tmpReg").string();
  const int stored = Entries();
  ASSERT_NE(stored, 255);
  // A running, unpaused analysis: refused, nothing written.
  SetProblemRunning(true, Number);
  EXPECT_FALSE(SaveTmpReg(problem.get(), Number, true, true, commands));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Analysis pending. Stop it or pause it before trying to save temporary data");
  EXPECT_FALSE(fs::exists(chosen));
  // Paused: saved and pinned with the dialog's limit.
  ASSERT_TRUE(problem->m_SolveControlState.RequestPause(-1));
  ASSERT_TRUE(SaveTmpReg(problem.get(), Number, true, true, commands));
  EXPECT_TRUE(fs::exists(chosen));
  EXPECT_EQ(problem->m_wsPinnedRegisterPath, chosen);
  EXPECT_EQ(problem->m_nPinnedRegisterNumber, 64);
  EXPECT_EQ(pinChanges, 1);
  // Loading and emptying while it runs: refused and asked (declined).
  EXPECT_FALSE(LoadTmpReg(problem.get(), Number, true, commands));
  EXPECT_EQ(ui.messages.back(), "Analysis is pending.");
  ui.answers = {platform::Answer::No};
  ClearTmpReg(problem.get(), Number);
  EXPECT_EQ(Entries(), stored);
  SetProblemRunning(false, Number);

  // An existing file: declining the overwrite keeps it; a cancelled dialog writes nothing.
  const auto size = fs::file_size(chosen);
  ui.answers = {platform::Answer::No};
  EXPECT_FALSE(SaveTmpReg(problem.get(), Number, true, false, commands));
  EXPECT_EQ(fs::file_size(chosen), size);
  choice.ok = false;
  chosen = (dir / "other.tmpReg").string();
  EXPECT_FALSE(SaveTmpReg(problem.get(), Number, true, false, commands));
  EXPECT_FALSE(fs::exists(chosen));

  // Emptied, then loaded back from the pinned file.
  ClearTmpReg(problem.get(), Number);
  EXPECT_NE(Entries(), stored);
  chosen = problem->m_wsPinnedRegisterPath;
  ASSERT_TRUE(LoadTmpReg(problem.get(), Number, true, commands));
  ASSERT_FALSE(ui.status.empty());
  EXPECT_EQ(ui.status.front(), "Loading file...");
  EXPECT_EQ(Entries(), stored);
  // A cancelled file dialog loads nothing.
  chosen.clear();
  EXPECT_FALSE(LoadTmpReg(problem.get(), Number, true, commands));
}

TEST_F(TmpRegCommands, UnpinAsksFirst) {
  problem->m_wsPinnedRegisterPath = "x.tmpReg";
  problem->m_nPinnedRegisterNumber = 5;
  ui.answers = {platform::Answer::No};
  UnpinTmpReg(problem.get(), commands);
  EXPECT_EQ(problem->m_wsPinnedRegisterPath, "x.tmpReg");
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0], "Are you sure you want to unpin file\nx.tmpReg\nfrom current problem?");
  ui.answers = {platform::Answer::Yes};
  UnpinTmpReg(problem.get(), commands);
  EXPECT_TRUE(problem->m_wsPinnedRegisterPath.empty());
  EXPECT_EQ(problem->m_nPinnedRegisterNumber, 0);
  EXPECT_EQ(pinChanges, 1);
  UnpinTmpReg(problem.get(), commands);  // nothing pinned: no question
  EXPECT_EQ(ui.questions.size(), 2u);
}

TEST_F(TmpRegCommands, PositionIdText) {
  TChessboard* board = problem->GetStartPosition();
  TChessboardId id;
  id.Encode(board->m_aBoard);
  const std::string a6 = ToAlphanum6(id);
  EXPECT_EQ(ShowPositionId(board, false), " Id: " + a6 + "\n Id (as a unique file name): " + a6 + "." + LetterCaseBits(a6));
  EXPECT_EQ(ShowPositionId(board, true), ShowPositionId(board, false) + "\n FEN code: " + GetFen(board, false));
}

}  // namespace

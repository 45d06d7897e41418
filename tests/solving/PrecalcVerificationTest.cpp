// The verification commands with their questions: one type (repair chosen now or at the first
// stored 0, a second pass over an earlier failures file, an unmerged second-pass file) and all
// types (lists of missing types per piece count, batch checks with their program-log lines).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptedUi.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"
#include "solving/PrecalcVerification.h"
#include "solving/ResultTexts.h"

namespace fs = std::filesystem;
using platform::Answer;

namespace {

class PrecalcVerification : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = fs::temp_directory_path() / ("tavrel_pv_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    m_OldCwd = fs::current_path();
    fs::current_path(m_Dir);  // the failures files go to the current directory
    g_sPrecalcStartDirectory = m_Dir.string();
    ResetPrecalcDirectoryCache();
    m_OldLog = ProgramLogPath();
    SetProgramLogPath((m_Dir / "Tavrel.log").string());
    m_pPrevious = platform::SetUiHook(&ui);
    SetGlobalRegisterManager(&m_Manager);
    m_Saved = {g_nUseDataPackedForRandomAccess, g_bGlobalRegisterForceDiskAccess};
    g_nUseDataPackedForRandomAccess = 0;  // the generation of the fixture asks nothing
    g_bGlobalRegisterForceDiskAccess = 0;
    std::string error;
    TGenerationOptions o;
    o.threads = 4;
    for (const char* t : {"Q", "R"}) ASSERT_EQ(GeneratePositionType(t, o, &error), GenerationDone) << error;
    m_Original = Bytes(Data());
  }
  void TearDown() override {
    m_Manager.UnloadRegisters(false, 0);
    SetGlobalRegisterManager(nullptr);
    platform::SetUiHook(m_pPrevious);
    g_nUseDataPackedForRandomAccess = m_Saved.first;
    g_bGlobalRegisterForceDiskAccess = m_Saved.second;
    SetProgramLogPath(m_OldLog);
    g_sPrecalcStartDirectory.clear();
    ResetPrecalcDirectoryCache();
    fs::current_path(m_OldCwd);
    fs::remove_all(m_Dir);
  }
  std::string Data() const { return (m_Dir / "Precalc" / "R.precalc").string(); }
  static std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::string Text(const std::string& path) {
    const auto b = Bytes(path);
    return {b.begin(), b.end()};
  }
  // KRK with a mate in 8 stored as "no mate" (fixable) and a mate in 7 stored as 3 (too short:
  // not fixable).
  void Corrupt() {
    m_Corrupt = m_Original;
    for (size_t i = 1; i < m_Corrupt.size() && (!m_nZeroed || !m_nShortened); ++i) {
      if (!m_nZeroed && m_Original[i] == 8) m_nZeroed = i;
      else if (!m_nShortened && m_Original[i] == 7) m_nShortened = i;
    }
    m_Corrupt[m_nZeroed] = 0;
    m_Corrupt[m_nShortened] = 3;
    std::ofstream out(Data(), std::ios::binary | std::ios::trunc);
    out.write(m_Corrupt.data(), static_cast<std::streamsize>(m_Corrupt.size()));
  }
  static TPrecalcCheckOptions Options() {
    TPrecalcCheckOptions o;
    o.threads = 4;
    return o;
  }

  testui::TScriptedUi ui;
  TGlobalRegisterManager m_Manager;
  fs::path m_Dir, m_OldCwd;
  std::string m_OldLog;
  platform::UiHook* m_pPrevious = nullptr;
  std::vector<char> m_Original, m_Corrupt;
  size_t m_nZeroed = 0, m_nShortened = 0;
  std::pair<uint8_t, uint8_t> m_Saved;
};

const char* const FixQuestion =
    "Should program try to fix data, in case an error is encountered?\n\nNote: select CANCEL to ask later";

TEST_F(PrecalcVerification, OneTypeAsksThenRepairsOnlyTheFixableFault) {
  Corrupt();
  ui.answers = {Answer::Cancel, Answer::Yes};  // decide at the first stored 0: fix
  TVerificationResult v;
  std::string error;
  ASSERT_EQ(CheckPrecalcData("R", Options(), &v, &error), GenerationDone) << error;
  EXPECT_EQ(ui.questions, (std::vector<std::string>{FixQuestion, "Error encountered. Try fix?"}));
  const auto after = Bytes(Data());
  EXPECT_EQ(after[m_nZeroed], 8);
  EXPECT_EQ(after[m_nShortened], 3);  // left as it is, and listed
  EXPECT_NE(Text("PrecalcFailuresR.txt").find(std::to_string(m_nShortened) + ","), std::string::npos);
  ASSERT_FALSE(ui.status.empty());
  EXPECT_EQ(ui.status.back(), "Complete (" + std::to_string(v.faults) + " fault(s) found, " +
                                  std::to_string(v.fixable) + " fixable, " + std::to_string(v.fixed) + " fixed)");
  EXPECT_GE(v.fixed, 1u);
  EXPECT_LT(v.fixable, v.faults);

  // The failures file is not empty: a second pass over it, without repairing.
  ui.questions.clear();
  ui.answers = {Answer::No, Answer::Yes};
  ASSERT_EQ(CheckPrecalcData("R", Options(), &v, &error), GenerationDone) << error;
  ASSERT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(ui.questions[1], "Unempty log file PrecalcFailuresR.txt already exists\nApply second-pass fixes to data?");
  EXPECT_NE(Text("PrecalcFailuresR_pass2.txt").find(std::to_string(m_nShortened) + ","), std::string::npos);
  EXPECT_TRUE(Bytes(Data()) == after);

  // Its second-pass file exists now: the user merges it first, nothing runs.
  ui.messages.clear();
  ui.answers = {Answer::Yes, Answer::Yes};
  EXPECT_EQ(CheckPrecalcData("R", Options(), &v, &error), GenerationCancelled);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Istnieje plik 2-giego passu PrecalcFailuresR_pass2.txt\n\n Zmerge'uj go ręcznie z plikiem "
                            "1-szego passu PrecalcFailuresR.txt");

  // No repair chosen: the file stays; a type without data says so.
  ui.answers = {Answer::No, Answer::No};
  Corrupt();
  ASSERT_EQ(CheckPrecalcData("R", Options(), &v, &error), GenerationDone) << error;
  EXPECT_TRUE(Bytes(Data()) == m_Corrupt);
  EXPECT_EQ(v.fixed, 0u);
  // The failures file keeps the lines of the first run and has those of this one after them.
  const std::string listed = "\n" + Text("PrecalcFailuresR.txt"), line = "\n" + std::to_string(m_nShortened) + ",";
  EXPECT_NE(listed.find(line, listed.find(line) + 1), std::string::npos) << listed;
  ui.messages.clear();
  ui.answers = {Answer::Yes};
  EXPECT_EQ(CheckPrecalcData("P", Options(), &v, &error), GenerationFailed);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"No information about positions of this type"});
}

TEST_F(PrecalcVerification, AllTypesListMissingTypesAndLogEachCheck) {
  Corrupt();
  // Three pieces without pawns are all there (B and N need no data): no list; with pawns P is
  // missing, and No ends the command.
  ui.answers = {Answer::No};
  EXPECT_TRUE(VerifyPrecalculatedDataFiles(true, "", Options()));
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0],
            "List of missing precalculated data for positions with 3 pieces with pawns:\nP\n\nShould program look for "
            "missing precalculated data for positions with more pieces?");
  EXPECT_TRUE(Bytes(Data()) == m_Corrupt);  // batch mode repairs nothing
  const std::string log = Text("Tavrel.log");
  for (const std::string line :
       {"Starting verification of precalculated data for position type Q\n",
        "Verification of precalculated data for position type Q complete - all OK\n",
        "Starting verification of precalculated data for position type R\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_NE(log.find("Verification of precalculated data for position type R complete: "), std::string::npos) << log;
  EXPECT_NE(log.find(" failure(s) detected\n"), std::string::npos) << log;

  // From the type R on; without verification only the lists.
  fs::remove("Tavrel.log");
  ui.questions.clear();
  ui.answers = {Answer::No};
  EXPECT_TRUE(VerifyPrecalculatedDataFiles(true, "R", Options()));
  EXPECT_EQ(Text("Tavrel.log").find("type Q"), std::string::npos);
  EXPECT_NE(Text("Tavrel.log").find("type R"), std::string::npos);
  fs::remove("Tavrel.log");
  ui.answers = {Answer::No};
  EXPECT_TRUE(VerifyPrecalculatedDataFiles(false, "", Options()));
  EXPECT_FALSE(fs::exists("Tavrel.log"));

  // A stop ends the command after the first check's line.
  std::atomic<bool> stop{true};
  TPrecalcCheckOptions o = Options();
  o.stop = &stop;
  ui.questions.clear();
  EXPECT_FALSE(VerifyPrecalculatedDataFiles(true, "", o));
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_NE(Text("Tavrel.log").find("type Q complete - all OK but stopped by user.\n"), std::string::npos);
  EXPECT_EQ(Text("Tavrel.log").find("type R"), std::string::npos);
}

// Left open (Cancel), a second pass asks at its first stored 0; a partially generated file
// asks nothing about repairs and shows its longest stored mate.
TEST_F(PrecalcVerification, SecondPassAsksLaterAndPartialFilesShowTheirLongestMate) {
  Corrupt();
  std::ofstream("PrecalcFailuresR.txt") << m_nZeroed << ",x,0,15\n" << m_nShortened << ",x,5,13\n";
  ui.answers = {Answer::Cancel, Answer::Yes, Answer::Yes};  // ask later; second pass; fix
  TVerificationResult v;
  std::string error;
  ASSERT_EQ(CheckPrecalcData("R", Options(), &v, &error), GenerationDone) << error;
  ASSERT_EQ(ui.questions.size(), 3u);
  EXPECT_EQ(ui.questions[2], "Error encountered. Try fix?");
  EXPECT_EQ(v.checked, 2u);
  EXPECT_EQ(v.faults, 2u);
  EXPECT_EQ(v.fixable, 1u);
  EXPECT_EQ(v.fixed, 1u);
  EXPECT_EQ(Bytes(Data())[m_nZeroed], 8);
  EXPECT_EQ(Bytes(Data())[m_nShortened], 3);
  const std::string second = Text("PrecalcFailuresR_pass2.txt");
  EXPECT_EQ(second.find(std::to_string(m_nZeroed) + ","), std::string::npos);
  EXPECT_EQ(second.rfind(std::to_string(m_nShortened) + ",", 0), 0u) << second;

  // A generation stopped by its 8-move limit, kept: verified without a repair question.
  fs::remove_all(m_Dir / "Precalc");
  TGenerationOptions o;
  o.threads = 4;
  o.maxMoves = 8;
  ui.answers = {Answer::No};  // keep the partial files
  ASSERT_EQ(GeneratePositionType("R", o, &error), GenerationFailed);
  ui.questions.clear();
  ui.messages.clear();
  TPrecalcCheckOptions partial = Options();
  partial.partial = true;
  ASSERT_EQ(CheckPrecalcData("R", partial, &v, &error), GenerationDone) << error;
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Max. mate in the partially generated file is #8"});
  EXPECT_EQ(ui.status.back(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)");
}

}  // namespace

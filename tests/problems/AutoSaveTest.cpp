#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/PrivateProfile.h"
#include "problems/AutoSave.h"
#include "problems/Problem.h"
#include "problems/ProblemFile.h"

namespace fs = std::filesystem;
using platform::GetPrivateProfileKeys;
using platform::GetPrivateProfileString;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AutoSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel_autosave_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ini = (dir / "AutoSave.tmpReg.ini").string();
    cp = (dir / "AutoSave.cp").string();
    ReadProblemFileText("1 #3 { D: Loyd's rook\n FEN: 7k/8/6K1/8/8/8/8/R7 }", "t.cp", problems);
    problem = problems.at(1).get();
    problem->GetStartPosition();
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Key(const char* key) { return GetPrivateProfileString("AutoSave", key, "<missing>", ini); }

  fs::path dir;
  std::string ini, cp;
  TProblemMap problems;
  TChessProblem* problem = nullptr;
};

TEST_F(AutoSaveTest, SingleSolutionRun) {
  problem->m_nSolveMode = SolveSingle;
  problem->m_nHeuristicsOnStart = 0x44;
  problem->m_sHeuristicsOnStart = "SH_KEEPKINGONTHEEDGE";
  problem->m_nHeuristicsSelectedByUser = 4;
  WriteAutoSave(*problem, ini, cp);
  EXPECT_EQ(GetPrivateProfileKeys("AutoSave", ini),
            (std::vector<std::string>{"FEN", "Stipulation", "Description", "HybridBruteForce", "BruteForce",
                                      "AllSolutions", "MaxMemRatioForPrecalculatedData", "MaxMemRatioPerProblem",
                                      "ProcessId", "ProcessFileName", "HeuristicsOnStartString", "HeuristicsOnStart",
                                      "HeuristicsOnStartSelectedByUser"}));
  EXPECT_EQ(Key("FEN"), "7k/8/6K1/8/8/8/8/R7");
  EXPECT_EQ(Key("Stipulation"), "3");
  EXPECT_EQ(Key("Description"), "Loyd's rook");
  EXPECT_EQ(Key("HybridBruteForce"), "0");
  EXPECT_EQ(Key("BruteForce"), "0");
  EXPECT_EQ(Key("AllSolutions"), "0");
  EXPECT_EQ(Key("MaxMemRatioForPrecalculatedData"), "20");
  EXPECT_EQ(Key("ProcessId"), std::to_string(::getpid()));
  EXPECT_FALSE(Key("ProcessFileName").empty());
  EXPECT_EQ(Key("HeuristicsOnStartString"), "SH_KEEPKINGONTHEEDGE");
  EXPECT_EQ(Key("HeuristicsOnStart"), "68");
  EXPECT_EQ(Key("HeuristicsOnStartSelectedByUser"), "4");
  EXPECT_EQ(ReadBytes(cp), "1 #3 \n{  FEN: 7k/8/6K1/8/8/8/8/R7\n}\n");
  // The one-problem file reads as a problem file.
  TProblemMap again;
  ReadProblemFileText(ReadBytes(cp), cp, again);
  EXPECT_EQ(again.at(1)->m_shPlies, 5);
}

TEST_F(AutoSaveTest, SecondPhaseOfHybridBruteForce) {
  problem->m_nHybridBruteForcePhase = 2;
  WriteAutoSave(*problem, ini, cp);
  EXPECT_EQ(Key("HybridBruteForce"), "2");
  EXPECT_EQ(Key("BruteForce"), "1");
  EXPECT_EQ(Key("AllSolutions"), "1");
  EXPECT_EQ(Key("HeuristicsOnStart"), "<missing>");
  EXPECT_EQ(Key("HeuristicsOnStartString"), "<missing>");
  EXPECT_EQ(ReadBytes(cp), "1 #3 HybridBruteForce\n{  FEN: 7k/8/6K1/8/8/8/8/R7\n}\n");
}

TEST_F(AutoSaveTest, ModeWordsAndEmptyHeuristicsText) {
  problem->m_nSolveMode = SolveAll | SolveThreadedBit;
  WriteAutoSave(*problem, ini, cp);
  EXPECT_EQ(Key("AllSolutions"), "1");
  EXPECT_EQ(Key("HeuristicsOnStartString"), "none");
  EXPECT_EQ(ReadBytes(cp), "1 #3 AllSolutions\n{  FEN: 7k/8/6K1/8/8/8/8/R7\n}\n");
  problem->m_bBruteForceOn = 1;
  WriteAutoSave(*problem, ini, cp);
  EXPECT_EQ(ReadBytes(cp), "1 #3 BruteForce\n{  FEN: 7k/8/6K1/8/8/8/8/R7\n}\n");
}

TEST_F(AutoSaveTest, WithoutProblemPathOnlyTheSettingsAreWritten) {
  WriteAutoSave(*problem, ini, "");
  EXPECT_TRUE(fs::exists(ini));
  EXPECT_FALSE(fs::exists(cp));
  WriteAutoSave(*problem, ini, (dir / "no" / "folder.cp").string());  // skipped silently
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "app/shell/IniFile.h"
#include "app/shell/Options.h"
#include "online/Tablebase.h"

namespace fs = std::filesystem;
using namespace tavrel::app;

namespace {

constexpr uint64_t GiB = uint64_t(1) << 30;

TOptions Read(const std::string& text, std::vector<TOptionsNotice>* notices = nullptr, uint64_t memory = 16 * GiB) {
  return ReadOptions(TIniDocument(text), memory, notices);
}

TEST(OptionsTest, MissingFileGivesEveryDefaultWithoutNotices) {
  std::vector<TOptionsNotice> notices;
  const TOptions o = Read("", &notices);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(o.LanguageId, 1);
  EXPECT_EQ(o.QuickMode, 1);
  EXPECT_EQ(o.SchedulerLevels, 6);
  EXPECT_EQ(o.CustomScheduler, 1);
  EXPECT_EQ(o.SchedulerThreadPool, 1);
  EXPECT_EQ(o.LichessLevels, 1);
  EXPECT_EQ(o.WarnAboutSecondInstanceOfProgram, 2);
  EXPECT_EQ(o.MaxMemRatioForTempReg, 20);
  EXPECT_EQ(o.MaxMemRatioForPrecalculatedData, 20);
  EXPECT_EQ(o.LetAnalyzeTheSameMoveInTwoThreads, 1);
  EXPECT_EQ(o.ShowMainVariant, 1);
  EXPECT_EQ(o.MinimizeToTray, 2);
  EXPECT_EQ(o.UseDataPackedForRandomAccess, 2);
  EXPECT_EQ(o.UseGlobalRules, 1);
  EXPECT_EQ(o.GlobalRegisterForceDiskAccess, 1);
  EXPECT_EQ(o.MultithreadingLevels, 1);
  EXPECT_EQ(o.AutoSaveMinutes, 240u);
  EXPECT_EQ(o.AutoSaveMB, 256u);
  EXPECT_EQ(o.MaxStipulationForBulkInsert, 6u);
  EXPECT_EQ(o.PrepareSolutionDescription, 2);
  EXPECT_EQ(o.SolutionDetailsMoves, 10);
  EXPECT_TRUE(o.PrecalcPath.empty());
  EXPECT_TRUE(o.SiteMessagesHost.empty());
  EXPECT_EQ(o.TempRegMemoryLimitMB, 3276u);  // 16384 * 20 / 100
  EXPECT_EQ(o.PooledTaskLimit, 3276u);
  EXPECT_EQ(o.PrecalcMemoryQuota, 20 * 16 * GiB / 100);
  EXPECT_EQ(OptionKeys().size(), 43u);
}

// Every key read from the file, with its range rule, under differently cased names.
TEST(OptionsTest, EveryKeyIsReadCaseInsensitively) {
  std::string text = "[CHESS]\n";
  for (const std::string& key : OptionKeys()) {
    std::string mixed = key;
    for (size_t i = 0; i < mixed.size(); i += 2) mixed[i] = static_cast<char>(std::tolower(mixed[i]));
    text += mixed + " = " + (key == "PrecalcPath" ? "data/pre" : "7") + "\n";
  }
  std::vector<TOptionsNotice> notices;
  const TOptions o = Read(text, &notices);
  EXPECT_EQ(o.LanguageId, 7);
  EXPECT_EQ(o.QuickMode, 1);                         // booleans become 1
  EXPECT_EQ(o.SchedulerLevels, 8);                   // read + 1
  EXPECT_EQ(o.ObserverLevels, 7);
  EXPECT_EQ(o.LichessLevels, 7);
  EXPECT_EQ(o.UseMainVariantAsSortIndications, 2);   // above 1 becomes 2
  EXPECT_EQ(o.AskForGlobalRegisterRecompression, 7); // not above UseDataPackedForRandomAccess (7)
  EXPECT_EQ(o.PrecalcPath, "data/pre");
  EXPECT_EQ(o.MultithreadingLevels, 7);
  EXPECT_EQ(o.UsePredefinedIndications, 7);
  EXPECT_EQ(o.AutoSaveMinutes, 7u);
  EXPECT_EQ(o.CustomLogging, 7);
  EXPECT_EQ(o.MaxStipulationForBulkInsert, 7u);
  EXPECT_EQ(o.PrepareSolutionDescription, 7);
  EXPECT_EQ(o.SolutionDetailsMoves, 7);
  // LogMoves box, then the CustomLogging box.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].text, "CustomLogging is ON (ini setting)");
}

TEST(OptionsTest, RangeRulesAndNotices) {
  struct Case {
    std::string text;
    int notices;
  };
  {
    const TOptions o = Read("[chess]\nSchedulerLevels=0\nMaxMemRatioForTempReg=300\nUseMainVariantAsSortIndications=7\n");
    EXPECT_EQ(o.SchedulerLevels, 1);
    EXPECT_EQ(o.MaxMemRatioForTempReg, 44);  // low 8 bits of 300
    EXPECT_EQ(o.UseMainVariantAsSortIndications, 2);
    TIniDocument out;
    WriteOptions(o, out);
    EXPECT_EQ(out.GetString("chess", "SchedulerLevels", ""), "0");
    EXPECT_EQ(out.GetString("chess", "UseMainVariantAsSortIndications", ""), "2");
  }
  {
    std::vector<TOptionsNotice> notices;
    const TOptions o = Read("[chess]\nAskForGlobalRegisterRecompression=2\nUseDataPackedForRandomAccess=1\n", &notices);
    EXPECT_EQ(o.AskForGlobalRegisterRecompression, 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].caption, "Warning");
  }
  {
    std::vector<TOptionsNotice> notices;
    const TOptions o = Read("[chess]\nCustomLogging=1\nLogMoves=0\nLanguageId=0\n", &notices);
    EXPECT_EQ(o.LogMoves, 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].caption, "Informacja");
    TIniDocument out;
    WriteOptions(o, out);
    EXPECT_EQ(out.GetString("chess", "LogMoves", ""), "1");
  }
  {
    const TOptions o = Read("[chess]\nQuickMode=abc\nPrecalcPath=\n");
    EXPECT_EQ(o.QuickMode, 0);  // a non-numeric value reads as 0
    EXPECT_TRUE(o.PrecalcPath.empty());
  }
}

TEST(OptionsTest, WrittenKeysAndRoundTripKeepUnknownLines) {
  const std::string original =
      "; my settings\n[other]\nx=1\n[chess]\nLanguageId=2\nUnknownKey=keep me\nquickmode=0\nMultithreadingLevels=3\n";
  TIniDocument doc(original);
  TOptions o = ReadOptions(doc, 8 * GiB, nullptr);
  EXPECT_EQ(o.QuickMode, 0);
  o.AutoSaveMinutes = 15;
  o.WarnAboutSecondInstanceOfProgram = 9;
  WriteOptions(o, doc);
  const std::string text = doc.Text();
  EXPECT_NE(text.find("; my settings\n[other]\nx=1\n[chess]\nLanguageId=2\nUnknownKey=keep me\n"), std::string::npos);
  EXPECT_NE(text.find("QuickMode=0\n"), std::string::npos);  // replaced in place, once
  EXPECT_EQ(text.find("quickmode"), std::string::npos);
  EXPECT_EQ(doc.GetString("chess", "WarnAboutSecondInstanceOfProgram", ""), "2");
  EXPECT_EQ(doc.GetString("chess", "AutoSaveMinutes", ""), "15");
  // LanguageId is written by the language commands, not here.
  EXPECT_EQ(doc.GetString("chess", "LanguageId", ""), "2");
  size_t written = 0;
  for (const char* key :
       {"QuickMode", "SchedulerLevels", "CustomScheduler", "SchedulerThreadPool", "ObserverLevels", "LichessLevels",
        "WarnAboutSecondInstanceOfProgram", "PromptHeuristics", "MaxMemRatioForTempReg", "ClearRegisterOnStartSolving",
        "GlobalRegisterForceDiskAccess", "MaxMemRatioForPrecalculatedData", "CommentCompatibilityMode",
        "ShowMainVariant", "UseMainVariantAsSortIndications", "LogMoves", "LetAnalyzeTheSameMoveInTwoThreads",
        "RegisterInfoLog", "TryRelaxSpecialHeuristicsLog", "MinimizeToTray", "MultithreadingLevels",
        "EnableManualEngineControl", "UsePredefinedIndications", "UseGlobalRules", "PrepareSolutionDescription",
        "SolutionDetailsMoves", "AutoSaveMinutes", "AutoSaveMB"})
    written += doc.Get("chess", key).has_value();
  EXPECT_EQ(written, 28u);
  // Reading the written file gives the same settings.
  const TOptions again = ReadOptions(TIniDocument(text), 8 * GiB, nullptr);
  EXPECT_EQ(again.AutoSaveMinutes, 15u);
  EXPECT_EQ(again.MultithreadingLevels, 3);
  EXPECT_EQ(again.WarnAboutSecondInstanceOfProgram, 2);
  EXPECT_EQ(again.QuickMode, 0);
  EXPECT_EQ(again.LanguageId, 2);
}

TEST(OptionsTest, ConcurrentFileUpdatesLoseNoKey) {
  const fs::path dir = fs::temp_directory_path() / ("tavrel_opts_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "options.ini";
  std::ofstream(file) << "[chess]\nKeep=1\n";
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) EXPECT_TRUE(WriteIniValue(file, "chess", "K" + std::to_string(t) + "_" + std::to_string(i), "v"));
    });
  for (auto& th : threads) th.join();
  const TIniDocument doc = LoadIniFile(file);
  EXPECT_EQ(doc.GetString("chess", "Keep", ""), "1");
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(doc.Get("chess", "K" + std::to_string(t) + "_" + std::to_string(i)));
  // No temporary file is left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().find(".tmp") != std::string::npos;
  EXPECT_EQ(files, 0);
  fs::remove_all(dir);
}

TEST(OptionsTest, OutsideHostsAreSettingsAndMustBePlainNames) {
  EXPECT_TRUE(Read("").Hosts.pdb.empty());
  const TOptions o = Read("[chess]\nHostPDB=pdb.example\nHostYACPDB=evil.example/x?y\nHostSite=site.example:8443\n");
  EXPECT_EQ(o.Hosts.pdb, "pdb.example");
  EXPECT_TRUE(o.Hosts.yacpdb.empty());  // a path or query is not a host
  EXPECT_EQ(o.Hosts.site, "site.example:8443");
}

TEST(OptionsTest, TablebaseLevelsReachTheEngine) {
  // LichessLevels switches the online look-ups of the search; the engine reads it from the
  // options, negative meaning off.
  const int16_t saved = g_shLichessLevels;
  for (const auto& [text, level] : std::vector<std::pair<std::string, int16_t>>{
           {"", 1}, {"[chess]\nLichessLevels=-1\n", -1}, {"[chess]\nLichessLevels=3\n", 3}}) {
    g_shLichessLevels = 99;
    ApplyOptionsToEngine(Read(text));
    EXPECT_EQ(g_shLichessLevels.load(), level) << text;
  }
  g_shLichessLevels = saved;
}

TEST(OptionsTest, ThreadRule) {
  struct Case {
    unsigned cores, logical;
    uint8_t levelsRead;
    unsigned threads;
    uint8_t levels;
  };
  for (const Case& c : {Case{8, 8, 0, 4, 2}, Case{6, 12, 0, 4, 2}, Case{6, 6, 0, 6, 0}, Case{64, 64, 1, 8, 2},
                        Case{100, 200, 1, 10, 2}, Case{4, 8, 1, 4, 1}}) {
    const TThreadRule r = ApplyThreadRule(c.cores, c.logical, c.levelsRead);
    EXPECT_EQ(r.threads, c.threads) << c.cores;
    EXPECT_EQ(r.levels, c.levels) << c.cores;
  }
}

}  // namespace

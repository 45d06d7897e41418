// The options dialog without a window: the checks of its entries (with the values put
// back after a failure), the memory texts, and what Save writes into options.ini.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/shell/IniFile.h"
#include "app/shell/OptionsDialogModel.h"
#include "board/ChessException.h"

namespace fs = std::filesystem;
using namespace tavrel::app;

namespace {

TOptionsState State() {
  TOptionsState s;
  s.threads = 4;
  s.options.MultithreadingLevels = 2;
  s.physicalMemory = uint64_t(16) << 30;
  return s;
}

struct Case {
  const char* name;
  std::map<int, std::string> text;
  bool ok;
  const char* message;  // first message prefix, "" none
};

TEST(OptionsDialog, ValidationEdgeTable) {
  g_nLanguageId = 1;
  using namespace optctl;
  const Case cases[] = {
      {"defaults", {}, true, ""},
      {"temp 100", {{TempRatio, "100"}}, true, ""},
      {"temp 101", {{TempRatio, "101"}}, false, "Improper value in field with memory ratio for temporary data."},
      {"temp -5", {{TempRatio, "-5"}}, false, "Improper value in field with memory ratio for temporary data."},
      {"temp empty", {{TempRatio, ""}}, false, "Improper value in field with memory ratio for temporary data."},
      {"precalc 50%", {{PrecalcRatio, "50%"}}, false, "Improper value in field with memory ratio for precalculated data."},
      {"scheduler 9", {{Scheduler, "9"}}, true, ""},
      {"scheduler 10", {{Scheduler, "10"}}, false, "Invalid number of scheduler levels (min=0, max=9)."},
      {"scheduler abc", {{Scheduler, "abc"}}, false, "Invalid number of scheduler levels"},
      {"scheduler 5x", {{Scheduler, "5x"}}, true, ""},
      {"scheduler 0", {{Scheduler, "0"}}, true, "Note: Due to SchedulerLevels=0"},
      {"lichess -1", {{Lichess, "-1"}}, true, ""},
      {"lichess 255", {{Lichess, "255"}}, true, ""},
      {"lichess -2", {{Lichess, "-2"}}, false, "Invalid number of levels of analysis"},
      {"lichess 256", {{Lichess, "256"}}, false, "Invalid number of levels of analysis"},
      {"threads 4 levels 0", {{Threads, "4"}, {Levels, "0"}}, true, "Improper value in multithreading levels option"},
      {"threads 64 levels 2", {{Threads, "64"}, {Levels, "2"}}, true, ""},
      {"threads 64 levels 3", {{Threads, "64"}, {Levels, "3"}}, false, "Too many threads and/or multithreading levels."},
      {"threads 4 levels 7", {{Threads, "4"}, {Levels, "7"}}, true, ""},
      {"threads 4 levels 8", {{Threads, "4"}, {Levels, "8"}}, false, "Too many threads"},
      {"autosave empty", {{AutoSaveMinutes, ""}, {AutoSaveMB, ""}}, true, ""},
      {"autosave 00", {{AutoSaveMinutes, "00"}}, false, "Invalid settings for auto save"},
      {"autosave -1", {{AutoSaveMB, "-1"}}, false, "Invalid settings for auto save"},
  };
  for (const Case& c : cases) {
    TOptionsState s = State();
    TOptionsEntries e = FillOptionsEntries(s);
    for (const auto& [id, t] : c.text) e.text[id] = t;
    bool threadsChanged = false;
    std::vector<TOptionsMessage> messages;
    EXPECT_EQ(ValidateOptions(e, &s, &threadsChanged, &messages), c.ok) << c.name;
    if (*c.message) {
      ASSERT_FALSE(messages.empty()) << c.name;
      EXPECT_EQ(messages.front().text.rfind(c.message, 0), 0u) << c.name << ": " << messages.front().text;
    } else {
      EXPECT_TRUE(messages.empty()) << c.name << ": " << messages.front().text;
    }
  }
}

TEST(OptionsDialog, ValuesReadAndPutBack) {
  g_nLanguageId = 1;
  using namespace optctl;
  TOptionsState s = State();
  TOptionsEntries e = FillOptionsEntries(s);
  bool changed = false;
  std::vector<TOptionsMessage> messages;
  // Threads 0: one thread and one level, the level field not read.
  e.text[Threads] = "0";
  e.text[Levels] = "junk";
  ASSERT_TRUE(ValidateOptions(e, &s, &changed, &messages));
  EXPECT_EQ(s.threads, 1u);
  EXPECT_EQ(s.options.MultithreadingLevels, 1);
  EXPECT_TRUE(changed);
  e.text[Threads] = "100";
  e.text[Levels] = "1";
  ASSERT_TRUE(ValidateOptions(e, &s, &changed, &messages));
  EXPECT_EQ(s.threads, 64u);
  // A failing later check puts back the ratios and scheduler levels of the same run.
  TOptionsState before = State();
  TOptionsState t = before;
  TOptionsEntries f = FillOptionsEntries(t);
  f.text[TempRatio] = "55";
  f.text[PrecalcRatio] = "33";
  f.text[Scheduler] = "3";
  f.text[Lichess] = "-2";
  messages.clear();
  EXPECT_FALSE(ValidateOptions(f, &t, &changed, &messages));
  EXPECT_EQ(t.options.MaxMemRatioForTempReg, before.options.MaxMemRatioForTempReg);
  EXPECT_EQ(t.options.MaxMemRatioForPrecalculatedData, before.options.MaxMemRatioForPrecalculatedData);
  EXPECT_EQ(t.options.SchedulerLevels, before.options.SchedulerLevels);
  // Zero details fields store their defaults; manual control warns once.
  TOptionsState u = State();
  TOptionsEntries g = FillOptionsEntries(u);
  g.text[DetailsMoves] = "0";
  g.text[DetailsMaxMB] = "0";
  g.checked[ManualOff] = false;
  g.checked[ManualOn] = true;
  messages.clear();
  ASSERT_TRUE(ValidateOptions(g, &u, &changed, &messages));
  EXPECT_EQ(u.options.SolutionDetailsMoves, 10);
  EXPECT_EQ(u.solutionDetailsMaxMB, 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text.rfind("Note that manual engine control", 0), 0u);
  messages.clear();
  ASSERT_TRUE(ValidateOptions(g, &u, &changed, &messages));
  EXPECT_TRUE(messages.empty());
  // Memory texts.
  EXPECT_EQ(MemoryAmountText(uint64_t(20) * (uint64_t(16) << 30) / 100), "3.2 GB");
  EXPECT_EQ(MemoryAmountText(uint64_t(5) * (uint64_t(8) << 30) / 100), "409 MB");
  EXPECT_EQ(MemoryAmountText(uint64_t(25) * (uint64_t(16) << 30) / 100), "4.0 GB");
  int value = 7;
  EXPECT_FALSE(ReadDlgItemNumber("", &value));
  EXPECT_EQ(value, 0);
  value = 7;
  EXPECT_FALSE(ReadDlgItemNumber("1a", &value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(ReadDlgItemNumber(" 99999999999 ", &value));
  EXPECT_EQ(value, 2147483647);
}

TEST(OptionsDialog, SaveWritesTheChangedKeys) {
  g_nLanguageId = 1;
  using namespace optctl;
  const fs::path dir = fs::temp_directory_path() / ("tavrel_options_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path ini = dir / "options.ini";
  std::ofstream(ini) << "[chess]\nLanguageId=1\nQuickMode=1\nSomeOtherKey=kept\n";
  TOptionsState s = State();
  TOptionsEntries e = FillOptionsEntries(s);
  e.text[TempRatio] = "35";
  e.text[Scheduler] = "4";
  e.checked[QuickYes] = false;
  e.checked[QuickNo] = true;
  e.checked[PromptHeuristics] = true;
  e.text[AutoSaveMinutes] = "60";
  bool changed = false;
  std::vector<TOptionsMessage> messages;
  ASSERT_TRUE(ValidateOptions(e, &s, &changed, &messages));
  ASSERT_TRUE(WriteOptionsFile(s.options, ini));
  std::ifstream in(ini);
  std::stringstream text;
  text << in.rdbuf();
  const TIniDocument doc(text.str());
  EXPECT_EQ(doc.GetInt("chess", "MaxMemRatioForTempReg", -1), 35);
  EXPECT_EQ(doc.GetInt("chess", "SchedulerLevels", -1), 3);  // the file holds the levels minus one
  EXPECT_EQ(doc.GetInt("chess", "QuickMode", -1), 0);
  EXPECT_EQ(doc.GetInt("chess", "PromptHeuristics", -1), 1);
  EXPECT_EQ(doc.GetInt("chess", "AutoSaveMinutes", -1), 60);
  EXPECT_EQ(doc.GetString("chess", "SomeOtherKey", ""), "kept");
  fs::remove_all(dir);
}

TEST(OptionsDialog, TextsInThreeLanguages) {
  for (int id : OptionsTextControls())
    for (int language = 0; language < 3; ++language) EXPECT_FALSE(OptionsDialogText(id, language).empty()) << id;
  EXPECT_EQ(OptionsDialogText(0, 0), "Opcje");
  EXPECT_EQ(OptionsDialogText(0, 2), "Параметри");
  EXPECT_EQ(OptionsDialogText(955, 1), "&Save settings");
}

// Every control of the help list has its English tip; the global-rules tip names the site when one is set.
TEST(OptionsDialogModel, HelpTips) {
  for (int id : {861, 866, 921, 922, 925, 972, 951, 969, 229, 230, 976, 977, 978, 997, 998, 999, 987, 966, 940, 973, 986,
                 982, 983, 984, 240, 241, 406, 407, 408, 989, 990, 991, 995, 994})
    EXPECT_FALSE(OptionsHelpTip(id, "").empty()) << id;
  EXPECT_EQ(OptionsHelpTip(861, "").rfind("Number of threads of the analysis (applies only", 0), 0u);
  EXPECT_EQ(OptionsHelpTip(921, ""), OptionsHelpTip(922, ""));
  EXPECT_TRUE(OptionsHelpTip(1, "").empty());
  EXPECT_EQ(OptionsHelpTip(240, "").find("Details will be published"), std::string::npos);
  const std::string withSite = OptionsHelpTip(241, "example.org");
  EXPECT_EQ(withSite.substr(withSite.size() - 40), "Details will be published on example.org");
}

}  // namespace

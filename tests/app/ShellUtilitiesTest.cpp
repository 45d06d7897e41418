#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "app/shell/FileUtils.h"
#include "app/shell/Menus.h"
#include "app/shell/MenuState.h"
#include "app/shell/ShellServices.h"
#include "app/shell/TextUtils.h"

namespace fs = std::filesystem;
using namespace tavrel::app;

namespace {

class ShellFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tavrel_shell_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST(TextUtilsTest, NumbersTrimsAndSplits) {
  EXPECT_EQ(IntToString(7, 2), "07");
  EXPECT_EQ(IntToString(123, 2), "123");
  EXPECT_EQ(IntToString(5, 0), "5");
  EXPECT_EQ(IntToString(-5, 3), "0-5");
  EXPECT_EQ(PadLeftTwoDigits(""), "00");
  EXPECT_EQ(PadLeftTwoDigits("5"), "05");
  EXPECT_EQ(PadLeftTwoDigits("123"), "123");
  EXPECT_EQ(TrimChars("\r\rab\r", '\r'), "ab");
  EXPECT_EQ(TrimChars("   ", ' '), "");
  std::vector<std::string> pieces{"keep"};
  SplitString("a,,b,", ',', pieces);
  EXPECT_EQ(pieces, (std::vector<std::string>{"keep", "a", "", "b", ""}));
  std::vector<std::string> fields{"old"};
  SplitAtDelimiters("6;*;x;", ";", fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"6", "*", "x"}));
  SplitAtDelimiters("", ";", fields);
  EXPECT_TRUE(fields.empty());
  EXPECT_EQ(CodePointCount("Łódź"), 4u);
  EXPECT_EQ(StripControlCharacters("a\x01" "b\x7f\tc"), "ab\tc");
}

TEST(TextUtilsTest, PolishSortKeyAndSegments) {
  EXPECT_EQ(MakePolishSortKey("Łódź"), "Lzzzozzzdzzzz");
  EXPECT_EQ(MakePolishSortKey("ł"), "łzzz");
  EXPECT_EQ(MakePolishSortKey("Äx"), "Äx");  // not in the table
  std::vector<TTextSegment> segs{{"ab", "", ""}, {"cd", "", ""}, {"ef", "http://x", ""}};
  CutSegmentsToText(segs, "abc...");
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[1].display, "c...");
  std::vector<TTextSegment> plain{{"ab", "", ""}, {"cd", "", ""}};
  CutSegmentsToText(plain, "abcdxyz");
  EXPECT_EQ(plain, (std::vector<TTextSegment>{{"ab", "", ""}, {"cd", "", ""}}));
}

TEST_F(ShellFilesTest, BackupsNeverReplaceAnExistingFile) {
  const fs::path x = dir / "x";
  Write(x, "new");
  Write(dir / "x.BAK", "old0");
  Write(dir / "x.BAK1", "old1");
  EXPECT_EQ(MakeBackupFile(x, false), dir / "x.BAK2");
  EXPECT_EQ(Read(dir / "x.BAK2"), "new");
  EXPECT_EQ(Read(dir / "x.BAK"), "old0");
  Write(x, "newer");
  EXPECT_EQ(MakeBackupFile(x, true), dir / "x.BAK");
  EXPECT_EQ(Read(dir / "x.BAK"), "newer");
  EXPECT_FALSE(fs::exists(x));
  EXPECT_TRUE(MakeBackupFile(dir / "missing", false).empty());
  fs::create_directories(dir / "folder");
  EXPECT_TRUE(MakeBackupFile(dir / "folder", false).empty());
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST_F(ShellFilesTest, RenameWithRetriesNeverReplaces) {
  Write(dir / "a", "A");
  Write(dir / "b", "B");
  EXPECT_NE(RenameWithRetries(dir / "a", dir / "b", 0), 0);
  EXPECT_EQ(Read(dir / "a"), "A");
  EXPECT_EQ(Read(dir / "b"), "B");
  EXPECT_NE(RenameWithRetries(dir / "a", dir / "b", 2), 0);  // sleeps 0 and 100 ms
  EXPECT_EQ(RenameWithRetries(dir / "a", dir / "c", 3), 0);
  EXPECT_EQ(Read(dir / "c"), "A");
}

TEST_F(ShellFilesTest, SmallFileHelpers) {
  const fs::path e = dir / "empty";
  EXPECT_TRUE(CreateEmptyFileIfAbsent(e));
  Write(e, "content");
  EXPECT_FALSE(CreateEmptyFileIfAbsent(e));
  EXPECT_EQ(Read(e), "content");
  EXPECT_EQ(GetPathFileSize(e), 7u);
  EXPECT_EQ(GetPathFileSize(dir / "none"), 0u);
  const fs::path later = dir / "later";
  EXPECT_FALSE(IsDirectoryCached(later));
  fs::create_directories(later);
  EXPECT_FALSE(IsDirectoryCached(later));  // the first answer stays

  fs::create_directories(dir / "tmp");
  Write(dir / "tmp" / "12_1.cp", "");
  const std::string text = "line\nsecond";
  const fs::path written = WriteTempProblemFile(dir, "12_", &text, false);
  EXPECT_EQ(written, dir / "tmp" / "12_2.cp");
  EXPECT_EQ(Read(written), "UTF-8\r\n\r\nline\r\nsecond");
  EXPECT_EQ(WriteTempProblemFile(dir, "12_", nullptr, true), dir / "tmp" / "12_1.cpx");
}

TEST_F(ShellFilesTest, AutoSaveOfferAndBackup) {
  const fs::path reg = AutoSaveTmpRegPath(dir);
  EXPECT_EQ(DecideAutoSaveOffer(dir, ::getpid()), TAutoSaveOffer::None);  // no register file
  fs::create_directories(reg.parent_path());
  Write(reg, "register");
  fs::path ini = reg;
  ini += ".ini";
  EXPECT_EQ(DecideAutoSaveOffer(dir, ::getpid()), TAutoSaveOffer::None);  // no ProcessId
  // Written by this very process: offered (the owner is not another instance).
  Write(ini, "[AutoSave]\nProcessId=" + std::to_string(::getpid()) + "\nProcessFileName=" +
                 GetProcessImagePath(::getpid()) + "\n");
  EXPECT_EQ(DecideAutoSaveOffer(dir, ::getpid()), TAutoSaveOffer::InformOnly);  // no AutoSave.cp
  Write(AutoSaveCpPath(dir), "UTF-8\n");
  EXPECT_EQ(DecideAutoSaveOffer(dir, ::getpid()), TAutoSaveOffer::AskToResume);
  // Owned by another running process with the same executable: no offer.
  EXPECT_EQ(DecideAutoSaveOffer(dir, ::getpid() + 1), TAutoSaveOffer::None);
  // The owner has ended (an id no process has).
  Write(ini, "[AutoSave]\nProcessId=999999999\nProcessFileName=/x\n");
  EXPECT_EQ(DecideAutoSaveOffer(dir, ::getpid()), TAutoSaveOffer::AskToResume);

  MoveAutoSaveToBackup(dir, true, ::getpid());  // not ours: stays
  EXPECT_TRUE(fs::exists(reg));
  fs::path bak = reg;
  bak += ".BAK";
  Write(bak, "older");
  MoveAutoSaveToBackup(dir, false, ::getpid());
  EXPECT_FALSE(fs::exists(reg));
  EXPECT_EQ(Read(bak), "register");
}

TEST_F(ShellFilesTest, ProgramLogLines) {
  const fs::path log = dir / "Tavrel.log";
  EXPECT_TRUE(AppendProgramLog(log, "Program opened", "/bin/tavrel"));
  EXPECT_TRUE(AppendProgramLog(log, "Program close", "/bin/tavrel"));
  const std::string text = Read(log);
  EXPECT_NE(text.find(", " + std::to_string(::getpid()) + ": Program opened (/bin/tavrel)\n"), std::string::npos);
  EXPECT_NE(text.find("Program close (/bin/tavrel)\n"), std::string::npos);
  EXPECT_EQ(ProgramLogLine("2026-01-02 03:04:05", 42, "Program opened", "p"), "2026-01-02 03:04:05, 42: Program opened (p)\n");
  EXPECT_FALSE(AppendProgramLog(dir / "no" / "such" / "Tavrel.log", "x", "y"));
}

TEST(MenusTest, EveryCommandHasThreeTextsAndUniqueIds) {
  std::set<int> seen;
  for (int id : MainMenuCommandIds()) {
    EXPECT_TRUE(seen.insert(id).second) << id;
    const TLabel* l = FindMenuLabel(id);
    ASSERT_NE(l, nullptr) << id;
    EXPECT_STRNE(l->polish, "") << id;
    EXPECT_STRNE(l->english, "") << id;
    EXPECT_STRNE(l->ukrainian, "") << id;
  }
  EXPECT_EQ(MainMenuBar().size(), 9u);
  // Accelerators reach a command of the dispatch range; no key twice.
  std::set<std::tuple<bool, bool, bool, int>> keys;
  for (const TAccelerator& a : AcceleratorTable()) {
    EXPECT_TRUE(keys.insert({a.ctrl, a.shift, a.alt, a.key}).second) << a.id;
    EXPECT_GE(a.id, 120);
    EXPECT_LE(a.id, 695);
  }
  EXPECT_EQ(AcceleratorTable().size(), 38u);
}

TEST(MenusTest, LabelSpotChecks) {
  struct Case {
    int id;
    int language;
    const char* text;
  };
  for (const Case& c : {Case{122, 0, "Otwórz plik z problemami (.cp) ...\tCtrl+O"},
                        Case{122, 2, "Відкрийте файл шахової задачі (.cp) ...\tCtrl+O"},
                        Case{123, 1, "&Save changes\tCtrl + S"}, Case{140, 0, "&Rozwiąż\tF5"},
                        Case{140, 2, "Вирішити\tF5"}, Case{140, 7, "&Solve problem\tF5"},
                        Case{152, 2, "Знайдіть найкращий захист для чорних"}, Case{203, 0, "&Poniżej normalnego (zalecany)"},
                        Case{185, 2, "Про програму"}, Case{300, 0, "Pokaż program"}, Case{310, 1, "Close program"},
                        Case{255, 2, "Приступайте до аналізу свого наступного ходу"},
                        Case{320, 0, "Otwórz stronę w przeglądarce"}, Case{286, 0, "&English"},
                        Case{2000, 1, "Procesor 0"}})
    EXPECT_STREQ(FindMenuLabel(c.id)->For(c.language), c.text) << c.id << " " << c.language;
  EXPECT_STREQ(MainMenuBar()[0].title.For(2), "Ф&айл");
  EXPECT_STREQ(MainMenuBar()[8].title.For(0), "&Language/Język/Mова");
}

TEST(MenuStateTest, StateTable) {
  TMenuStateInput idle;
  auto s = ComputeMenuStates(idle);
  EXPECT_TRUE(s[140] && s[141] && s[288] && s[137] && s[164]);
  EXPECT_FALSE(s[142] || s[143] || s[144] || s[149] || s[150] || s[176] || s[123]);
  EXPECT_FALSE(s[196] || s[197]);

  TMenuStateInput regression = idle;  // every solve item greyed, skip enabled
  regression.regressionTestRunning = true;
  s = ComputeMenuStates(regression);
  EXPECT_FALSE(s[140] || s[141] || s[677] || s[679] || s[288] || s[152] || s[164]);
  EXPECT_TRUE(s[149] && s[142] && s[143]);

  TMenuStateInput afterKey = idle;  // two plies into a #2: white to move again
  afterKey.pliesAtRoot = 3;
  afterKey.remainingPlies = 1;
  afterKey.boardIsStart = false;
  s = ComputeMenuStates(afterKey);
  EXPECT_TRUE(s[150] && s[176] && s[140]);
  EXPECT_FALSE(s[288] || s[234]);

  TMenuStateInput mated = idle;  // black to move, 0 plies left
  mated.remainingPlies = 0;
  mated.pliesAtRoot = 3;
  s = ComputeMenuStates(mated);
  EXPECT_FALSE(s[152] || s[153] || s[164]);

  TMenuStateInput anim = idle;
  anim.variantAnimation = 1;
  anim.hasVariants = anim.hasMainVariant = true;
  s = ComputeMenuStates(anim);
  EXPECT_TRUE(s[278] && s[142]);
  EXPECT_FALSE(s[274] || s[275] || s[276] || s[277] || s[279] || s[280]);
  anim.variantAnimation = 2;
  s = ComputeMenuStates(anim);
  EXPECT_FALSE(s[143]);
  EXPECT_TRUE(s[144]);

  TMenuStateInput shown = idle;  // a finished whole-solution display counts as idle
  shown.showWholeSolution = 1;
  shown.remainingPlies = 2;
  shown.pliesAtRoot = 3;
  shown.blackMatedOnShownBoard = true;
  s = ComputeMenuStates(shown);
  EXPECT_TRUE(s[137] && s[171] && s[177]);
  EXPECT_FALSE(s[140]);

  TMenuStateInput history = idle;
  history.viewHistoryIndex = 0;
  history.viewHistorySize = 1;
  s = ComputeMenuStates(history);
  EXPECT_FALSE(s[167] || s[168]);
}

TEST(ShellServicesTest, BusyIconCounts) {
  TBusyCounter c;
  TBusyChange ch = c.Apply(1);
  EXPECT_TRUE(ch.startAnimation);
  EXPECT_EQ(ch.bigIcon, TIcon::Busy);
  EXPECT_FALSE(c.Apply(1).startAnimation);  // the second problem
  EXPECT_FALSE(c.Apply(0).stopAnimation);   // the first end does not stop it
  ch = c.Apply(-1);                         // pausing the only running one
  EXPECT_TRUE(ch.stopAnimation);
  EXPECT_EQ(ch.bigIcon, TIcon::Paused);
  EXPECT_TRUE(ch.smallPausedFrame);
  EXPECT_TRUE(c.Apply(2).startAnimation);  // resumed
  ch = c.Apply(0);
  EXPECT_EQ(ch.bigIcon, TIcon::Normal);
  EXPECT_EQ(c.Busy(), 0);
  EXPECT_EQ(c.Paused(), 0);
  EXPECT_TRUE(c.Apply(5).startAnimation);  // any positive value begins
  EXPECT_TRUE(c.Apply(-7).stopAnimation);  // any other value ends
  for (int i = 0; i < 9; ++i) EXPECT_EQ(c.NextFrame(), i % 8);
}

TEST(ShellServicesTest, TextsAndFilters) {
  EXPECT_EQ(MainWindowTitle(), "Zindra - Quorvane 9.3");
  EXPECT_EQ(FileDialogFilter("cp"), "CP Files (*.cp)|*.cp");
  EXPECT_EQ(FileDialogFilter(".cp"), "CP Files (*.cp)|*.cp");
  EXPECT_EQ(FileDialogFilter("*"), "* Files (*.*)|*.*");
  EXPECT_EQ(SaveDialogDefaultExtension(".cp"), ".cp");
  EXPECT_EQ(QuitWhileSolvingText(1, 2), "Search for solution is pending for 2 problem(s).\nAre you sure you want to quit?");
  EXPECT_EQ(ProblemCountStatus(1, 3, true),
            "WARNING: This is not the first instance of the program running.\nNumber of chess problems in this file: 3");
  EXPECT_EQ(ElapsedText(3725), "1:02:05");
  TCommandGate gate;
  {
    auto pass = gate.TryEnter();
    EXPECT_TRUE(pass);
    EXPECT_FALSE(gate.TryEnter());  // a nested command is refused
  }
  EXPECT_TRUE(gate.TryEnter());
}

TEST(ShellServicesTest, SiteMessages) {
  std::vector<std::string> shown;
  auto show = [&](const std::string& t) { shown.push_back(t); };
  const std::string file = "// 9;*;x;Hidden\n5;*;x;Hello\n7;*;x;World\n";
  unsigned last = ProcessSiteMessages(file, 0, show);
  EXPECT_EQ(last, 5u);
  last = ProcessSiteMessages(file, last, show);
  EXPECT_EQ(last, 7u);
  EXPECT_EQ(ProcessSiteMessages(file, last, show), 0u);
  EXPECT_EQ(shown, (std::vector<std::string>{"Hello", "World"}));
  struct Case {
    const char* line;
    unsigned id;
  };
  for (const Case& c : {Case{"3;9.2;x;Old", 0}, Case{"3;9.3;x;Now", 3}, Case{"3;10.0;x;Later", 3}, Case{"3;9;x;Bad", 0},
                        Case{"3;9.3.1.2;x;Bad", 0}, Case{"4;any;x;Text", 4}, Case{"6;*;x;a;b", 0}, Case{"6;*;x;", 0},
                        Case{"0;*;x;Zero", 0}})
    EXPECT_EQ(ProcessSiteMessageLine(c.line, 0, nullptr), c.id) << c.line;
  EXPECT_EQ(ProcessSiteMessages("", 0, show), 0u);
}

TEST(ShellServicesTest, LinksFromFilesAreChecked) {
  EXPECT_TRUE(IsSafeWebLink("https://example.org/p?id=1"));
  EXPECT_TRUE(IsSafeWebLink("http://x.y"));
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://x\n-rm", "http://", "",
                          "-https://x", "ftp://x"})
    EXPECT_FALSE(IsSafeWebLink(bad)) << bad;
}

}  // namespace

#include "app/shell/Tooltips.h"

namespace {

TEST(TooltipsTest, PolishBodyWithATranslatedTitle) {
  using tavrel::app::TTool;
  EXPECT_EQ(tavrel::app::TooltipText(TTool::NextProblem, 0, false), "Następny problem");
  EXPECT_EQ(tavrel::app::TooltipText(TTool::NextProblem, 1, false), "Next problem\nNastępny problem");
  EXPECT_EQ(tavrel::app::TooltipText(TTool::NextProblem, 2, false), "Наступна проблема\nNastępny problem");
  EXPECT_EQ(tavrel::app::TooltipText(TTool::Stipulation, 1, true), "");  // shown only while idle
  EXPECT_NE(tavrel::app::TooltipText(TTool::SolveButton, 1, true), "");
  for (int t = 0; t < static_cast<int>(TTool::Count); ++t)
    for (int language : {1, 2})
      EXPECT_FALSE(tavrel::app::TooltipTitleTooLong(tavrel::app::TooltipTitle(static_cast<TTool>(t), language))) << t;
  EXPECT_FALSE(tavrel::app::TooltipTitleTooLong(std::string(99, 'x')));
  EXPECT_TRUE(tavrel::app::TooltipTitleTooLong(std::string(100, 'x')));
}

}  // namespace

#include "app/shell/LayoutHelpers.h"

namespace {

using namespace tavrel::app;

TEST(LayoutHelpersTest, RectanglesAndFrames) {
  EXPECT_EQ(RectFromSize(5, 6, 0, 3), (TRect{5, 6, 5, 8}));
  const TRect r{10, 10, 20, 20};
  EXPECT_FALSE(IsPointInRect(r, 20, 15));
  EXPECT_TRUE(IsPointInRect(r, 15, 20));
  TRect d{0, 0, 1, 5};
  DeflateRectByOne(d);
  EXPECT_EQ(d, (TRect{0, 1, 1, 4}));
  EXPECT_EQ(TwoColourDashLength(TRect{0, 0, 100, 60}), 16);
  EXPECT_EQ(TwoColourDashLength(TRect{0, 0, 101, 60}), 16);
  EXPECT_EQ(TablebaseKeyToPanelKey(0), 0x7FFF);
  EXPECT_EQ(TablebaseKeyToPanelKey(0x7FFF), 32766);
  EXPECT_EQ(TablebaseKeyToPanelKey(5), 5);
}

TEST(LayoutHelpersTest, RegisterCountTexts) {
  struct Case {
    uint32_t n;
    const char* text;
  };
  for (const Case& c : {Case{0, ""}, Case{949, "949"}, Case{950, "1.0k"}, Case{5000, "4.9k"}, Case{10240, "10k"},
                        Case{972800, "1.0M"}, Case{10485760, "10M"}, Case{1073741824, "1.0G"}})
    EXPECT_EQ(FormatRegisterEntryCount(c.n), c.text) << c.n;
}

TEST(LayoutHelpersTest, FittingAndMoveTexts) {
  const auto sevenPerChar = [](const std::string& s) { return static_cast<int>(CodePointCount(s)) * 7; };
  std::vector<TTextSegment> segs{{"abcdefghij", "", ""}, {"klmnopqrst", "L", ""}};
  EXPECT_EQ(FitTextToWidth("abc", sevenPerChar, 100, &segs), "abc");
  EXPECT_EQ(segs.size(), 2u);  // fits: left alone
  const std::string fitted = FitTextToWidth("abcdefghijklmnopqrst", sevenPerChar, 84, &segs);
  EXPECT_LE(sevenPerChar(fitted), 84);
  EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
  std::string joined;
  for (const auto& s : segs) joined += s.display;
  EXPECT_EQ(joined, fitted);
  EXPECT_EQ(StripMoveAnnotations("1.e4 e5 2.Nf3!"), "e4 e5 Nf3");
  EXPECT_EQ(StripMoveAnnotations("12. Bxf7+"), " Bf7");
  EXPECT_EQ(StripMoveAnnotations("1...e5"), "..e5");
  EXPECT_EQ(StripMoveAnnotations("0-0 Ra1#"), "0-0 Ra1");
}

TEST(LayoutHelpersTest, ThreadsPerLevelAndAllocatorText) {
  EXPECT_EQ(ThreadsAtLevel(4, 8, 1), 4u);
  EXPECT_EQ(ThreadsAtLevel(4, 8, 2), 8u);
  EXPECT_EQ(ThreadsAtLevel(8, 8, 3), 8u);
  EXPECT_EQ(ChunkAllocatorStatistics({10, 2, 1280, 640}),
            "Number of allocated chunks = 10 (1 MB)\nNumber of unused chunks waiting to deallocate = 2 (0 MB)\n"
            "Total allocation units      = 1280\nTotal free allocation units = 640 (usage=50%)\n");
  EXPECT_NE(ChunkAllocatorStatistics({}).find("usage=100%"), std::string::npos);
}

}  // namespace

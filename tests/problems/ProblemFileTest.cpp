#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "board/ChessException.h"
#include "platform/UiHook.h"
#include "problems/CpParser.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"
#include "TestSquares.h"

namespace fs = std::filesystem;

namespace {


std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string DataPath(const char* name) { return std::string(TAVREL_TEST_DATA) + "/cp/" + name; }

// Records the messages and answers the questions of the engine.
class RecordingUi : public platform::UiHook {
 public:
  RecordingUi() { m_pPrevious = platform::SetUiHook(this); }
  ~RecordingUi() override { platform::SetUiHook(m_pPrevious); }
  void ShowMessage(const std::string& text, const std::string& caption, platform::MessageKind) override {
    messages.push_back(caption + ": " + text);
  }
  platform::Answer Ask(const std::string& text, const std::string&, bool, platform::Answer) override {
    questions.push_back(text);
    return answer;
  }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }

  std::vector<std::string> messages, questions;
  platform::Answer answer = platform::Answer::Yes;

 private:
  platform::UiHook* m_pPrevious;
};

class TempDir {
 public:
  TempDir() {
    path = fs::temp_directory_path() / ("tavrel_cp_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const char* name) const { return (path / name).string(); }
  fs::path path;
};

// Reads a text; the error message, or "" when it reads.
std::string ReadError(const std::string& text, TProblemMap* out = nullptr) {
  TProblemMap problems;
  try {
    ReadProblemFileText(text, "t.cp", problems);
  } catch (const ChessException& e) {
    EXPECT_TRUE(problems.empty());
    return e.m_strMessage;
  }
  if (out) out->swap(problems);
  return "";
}

TChessProblem& ReadOne(const std::string& text, TProblemMap& problems) {
  const std::string error = ReadError(text, &problems);
  EXPECT_EQ(error, "");
  if (problems.size() != 1) throw std::runtime_error("expected one problem");
  return *problems.begin()->second;
}

std::string BoardText(TChessProblem& p) {
  std::string out;
  const TChessboard* b = p.GetStartPosition();
  for (int sq = 0; sq < 64; ++sq)
    if (b->m_aBoard[sq]) out += std::to_string(sq) + ":" + std::to_string(b->m_aBoard[sq]) + " ";
  return out;
}

// ---- Round trip ----------------------------------------------------------------

TEST(ProblemFileTest, RoundTripOfEveryKeywordIsByteIdentical) {
  const std::string path = DataPath("roundtrip.cp");
  TProblemCollection collection;
  LoadProblemFile(path, collection, false, false);
  ASSERT_EQ(collection.m_mapProblems.size(), 7u);
  EXPECT_EQ(WriteCollectionText(collection, true), ReadBytes(path));

  TChessProblem& p1 = *collection.m_mapProblems.at(1);
  EXPECT_EQ(p1.m_nOptions, OPT_NoMirror | OPT_MirrorOnly | OPT_AllSolutions | OPT_StopOnDual | OPT_StopOn3Sol |
                               OPT_StopOn4Sol | OPT_UseMainVariantAsSortIndications | OPT_GuiCheck | OPT_SafeMode |
                               OPT_RequiresSyzygy | OPT_AllSolutionsRequiresSyzygy | OPT_NoGlobReg |
                               OPT_DontRelaxHeuristics | OPT_DontRunPassTwo | OPT_Answer);
  EXPECT_EQ(p1.m_shGuiCheckCount, 3);
  EXPECT_EQ(p1.m_nGlobRegMbOption, 512);
  EXPECT_EQ(p1.m_shSchedulerLevelsOption, 0);
  EXPECT_EQ(p1.m_shLichessLevelsOption, 3);
  EXPECT_EQ(p1.m_bStopRelaxOnFirstSolution, 1);
  EXPECT_EQ(p1.m_Requires, (std::set<std::string>{"KQkr", "KRk"}));
  EXPECT_EQ(p1.m_AllSolutionsRequires, (std::set<std::string>{"KBNk"}));
  EXPECT_EQ(p1.m_Tags, (std::set<std::string>{"classic", "miniature"}));
  ASSERT_EQ(p1.m_Variants.size(), 2u);
  EXPECT_EQ(p1.m_Variants.at("Main variant").m_Moves.at(0).m_wsComment, "key");
  EXPECT_EQ(p1.m_nVariantsAsSortIndications, 1);
  EXPECT_EQ(p1.m_SortIndications.ToText(), "~b7; 1.Ra1-a6; 2.b7+");
  EXPECT_EQ(p1.m_nPinnedRegisterNumber, 3);
  EXPECT_EQ(p1.m_wsPinnedRegisterPath, "registers/problem1.tmpReg");
  EXPECT_EQ(p1.m_wsDescription, "Mate in two with a rook sacrifice");
  ASSERT_EQ(p1.m_Answer.m_vecMoves.size(), 1u);
  EXPECT_EQ(p1.m_Answer.m_vecMoves[0].from, Sq("a1"));
  EXPECT_EQ(p1.m_Answer.m_vecMoves[0].to, Sq("a6"));
  EXPECT_EQ(p1.m_shPlies, 3);

  TChessProblem& p2 = *collection.m_mapProblems.at(2);
  EXPECT_EQ(p2.m_nKind, ProblemSelfMate);
  EXPECT_EQ(p2.m_shPlies, 7);
  EXPECT_EQ(p2.m_nThreadsOption, 4);
  EXPECT_EQ(p2.m_nLevelsOption, 2);
  EXPECT_EQ(p2.m_nVariantsAsSortIndications, 2);
  EXPECT_EQ(p2.m_HeuristicOptions.at(0x4), "STRICT,incl.corner");
  EXPECT_EQ(p2.m_HeuristicOptions.at(0x40000), "E4");
  EXPECT_EQ(p2.m_HeuristicOptions.at(0x8000000), "OFF");
  EXPECT_EQ(p2.m_LookForBestDefencesAfterVariant.m_Moves.size(), 2u);
  EXPECT_EQ(p2.m_LookForBestDefencesAfterMoves.m_vecMoves.size(), 2u);
  EXPECT_EQ(p2.m_nOptions & (OPT_ExpectedSortWhiteMoves | OPT_ExpectedSortWhiteMovesOnly | OPT_Answer),
            OPT_ExpectedSortWhiteMoves);
  EXPECT_EQ(p2.m_ExpectedSortWhiteMoves.m_vecMoves.size(), 3u);

  TChessProblem& p3 = *collection.m_mapProblems.at(3);
  const auto& swm = p3.m_ExpectedSortWhiteMoves.m_vecMoves;
  ASSERT_EQ(swm.size(), 4u);
  EXPECT_EQ(swm[1].to, Sq("c1"));
  EXPECT_EQ(swm[2].Promotion(), KindQueen);
  EXPECT_EQ(swm[3].Promotion(), KindKnight);

  TChessProblem& p5 = *collection.m_mapProblems.at(5);
  EXPECT_EQ(p5.m_nKind, ProblemGamePosition);
  EXPECT_EQ(p5.m_shPlies, 255);
  EXPECT_EQ(p5.m_GameMoves.size(), 10u);
  EXPECT_EQ(collection.m_mapProblems.at(7)->m_nKind, ProblemGamePosition);
}

TEST(ProblemFileTest, WindowsLineEndsReadLikeLineFeeds) {
  const std::string lf = ReadBytes(DataPath("roundtrip.cp"));
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  TProblemMap problems;
  ASSERT_EQ(ReadError(crlf, &problems), "");
  TProblemCollection collection;
  for (auto& [n, p] : problems) collection.m_mapProblems[n] = p.release();
  EXPECT_EQ(WriteCollectionText(collection, true), lf);
}

TEST(ProblemFileTest, NormalisedFormsAreListedAndStable) {
  // What the writer normalises: the order of problems; keyword spelling and order;
  // ONLYIFAVAIL as Requires; GUICHECKBESTDEFENCEANDAUX as GUICHECK; StopOn4Sol and
  // UsePredefinedSettings (one bit) both written; default clauses folded into the
  // problems' AllSolutions; sorted tags and variants; "{}" for an unnamed variant and no
  // check or mate marks on variant moves; sort indications by depth joined with "; ";
  // the pinned path and the description trimmed; White/Black pieces as a FEN; the
  // section names Description, Answer, ExpectedSortWhiteMoves; capture signs of answers
  // from the position; comments dropped; the FEN of a game's start (the initial position).
  TProblemCollection collection;
  LoadProblemFile(DataPath("normalised_input.cp"), collection, false, false);
  const std::string expected = ReadBytes(DataPath("normalised_expected.cp"));
  EXPECT_EQ(WriteCollectionText(collection, true), expected);
  TProblemCollection again;
  LoadProblemFile(DataPath("normalised_expected.cp"), again, false, false);
  EXPECT_EQ(WriteCollectionText(again, true), expected);
}

TEST(ProblemFileTest, KeywordsThatTheWriterOnceDroppedAreWritten) {
  TProblemMap problems;
  TChessProblem& p = ReadOne(
      "1 #2 THREADS 8^2 NOGLOBREG GLOBREGMB 64 SCHEDULERLEVELS 3 LICHESSLEVELS 1 DONTRELAXHEURISTICS DONTRUNPASSTWO "
      "STOPRELAXHEURISTICSONFIRSTSOLUTION ALLSOLUTIONSREQUIRES KQk sh_keysquare(d5) "
      "LOOKFORBESTDEFENCESAFTER(e2-e4;d2-d4) { FEN: 4k3/8/8/8/8/8/8/4K3 EXPECTEDSORTWHITEMOVESONLY: Ke1-d2 }",
      problems);
  EXPECT_EQ(WriteProblemText(p, true),
            "\n1 #2 THREADS 8^2 NoGlobReg GlobRegMB 64 SchedulerLevels 3 LichessLevels 1 DontRelaxHeuristics "
            "DontRunPassTwo StopRelaxHeuristicsOnFirstSolution SH_KEYSQUARE(d5) LookForBestDefencesAfter(e2-e4;d2-d4) "
            "AllSolutionsRequires KQk\n{\n\tFEN: 4k3/8/8/8/8/8/8/4K3\n\tExpectedSortWhiteMovesOnly:  Ke1-d2\n}\n");
}

// ---- Grammar of one problem ------------------------------------------------------

TEST(ProblemFileTest, HeadersAndBodies) {
  TProblemMap problems;
  {
    TChessProblem& p = ReadOne("3 s#2 AllSolutions { White: Kg1 Black: Kg3 }", problems);
    EXPECT_EQ(p.m_nKind, ProblemSelfMate);
    EXPECT_EQ(p.m_shPlies, 5);
    EXPECT_EQ(p.m_shPlies2, 5);
    EXPECT_EQ(p.m_nOptions, OPT_AllSolutions);
    EXPECT_EQ(BoardText(p), std::to_string(Sq("g1")) + ":65 " + std::to_string(Sq("g3")) + ":129 ");
  }
  {
    TChessProblem& p = ReadOne("7 NoMirror //#TAGS\n//#t\n{ FEN: 4k3/8/8/8/8/8/8/4K3 }", problems);
    EXPECT_EQ(p.m_nKind, ProblemGamePosition);
    EXPECT_EQ(p.m_shPlies, 255);
    EXPECT_EQ(p.m_nOptions, OPT_NoMirror);
    EXPECT_EQ(p.m_Tags.size(), 1u);
  }
  {
    TChessProblem& p = ReadOne("1 #2 THREADS 4 { FEN: 4k3/8/8/8/8/8/8/4K3 }", problems);
    EXPECT_EQ(p.m_nThreadsOption, 4);
    EXPECT_EQ(p.m_nLevelsOption, -1);
  }
  {
    TChessProblem& p = ReadOne("1 #2 GUICHECK{ FEN: 4k3/8/8/8/8/8/8/4K3 }", problems);
    EXPECT_EQ(p.m_shGuiCheckCount, 1);
    EXPECT_EQ(p.m_nOptions, OPT_GuiCheck);
  }
  {
    TChessProblem& p = ReadOne("1 #2 { W: Ke1 B: } ", problems);
    EXPECT_EQ(BoardText(p), std::to_string(Sq("e1")) + ":65 ");
  }
  {
    TChessProblem& p =
        ReadOne("1 #2 { FEN: 4k3/8/8/8/8/8/8/R3K3 A: Ra1-a8 e1:d2 0-0-0, 0-0 ,e7-e8q }", problems);
    const auto& a = p.m_Answer.m_vecMoves;
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[1].from, Sq("e1"));
    EXPECT_EQ(a[1].to, Sq("d2"));
    EXPECT_EQ(a[2].to, Sq("c1"));
    EXPECT_EQ(a[3].to, Sq("g1"));
    EXPECT_EQ(a[4].Promotion(), KindQueen);
  }
  {
    TChessProblem& p = ReadOne(
        "1 #2\n//@SortIndications: Qd4\n//@tmpreg=2,x.tmpReg\n//@other comment line\n{ FEN: 4k3/8/8/8/8/8/8/4K3 }",
        problems);
    EXPECT_EQ(p.m_SortIndications.ToText(), "Qd4");
    EXPECT_EQ(p.m_wsPinnedRegisterPath, "x.tmpReg");
    EXPECT_EQ(p.m_nPinnedRegisterNumber, 2);
  }
  {
    TChessProblem& p = ReadOne("1 #2\n//@tmpreg=0,ignored\n{ FEN: 4k3/8/8/8/8/8/8/4K3 }", problems);
    EXPECT_TRUE(p.m_wsPinnedRegisterPath.empty());
  }
  {
    TChessProblem& p = ReadOne("1 { FEN: 8/8/8/8/8/8/8/8 MOVES: e2-e4 e7-e5 Ng1:f3 }", problems);
    EXPECT_EQ(p.m_GameMoves.size(), 3u);
    ASSERT_NE(p.m_pCurrent, nullptr);
    EXPECT_EQ(p.m_pCurrent->m_aBoard[Sq("f3")], WN);
  }
}

TEST(ProblemFileTest, ProblemsWithoutUtf8MarkReadInTheAnsiCodePage) {
  TProblemMap problems;
  TChessProblem& p = ReadOne("1 #2\n//#TAGS\n//#\xBF\xF3\xB3\xE6\n{ D: caf\xE9\n FEN: 4k3/8/8/8/8/8/8/4K3 }", problems);
  EXPECT_EQ(*p.m_Tags.begin(), "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87");
  EXPECT_EQ(p.m_wsDescription, "caf\xC3\xA9");
}

TEST(ProblemFileTest, TwoGamePositionsKeepTheirOwnMoves) {
  TProblemMap problems;
  ASSERT_EQ(ReadError("1 { FEN: 8/8/8/8/8/8/8/8 MOVES: e2-e4 e7-e5 }\n"
                      "2 { FEN: 8/8/8/8/8/8/8/8 MOVES: d2-d4 d7-d5 c2-c4 }",
                      &problems),
            "");
  EXPECT_NE(WriteProblemText(*problems.at(1), true).find("Moves:     e2-e4 e7-e5\n"), std::string::npos);
  EXPECT_NE(WriteProblemText(*problems.at(2), true).find("Moves:     d2-d4 d7-d5 c2-c4\n"), std::string::npos);
}

TEST(ProblemFileTest, SingleLineTextsStayOnTheirLine) {
  TProblemMap problems;
  TChessProblem& p = ReadOne("1 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 }", problems);
  p.m_wsDescription = "two\nlines";
  p.m_Tags.insert("tag\r\nwith break");
  const std::string text = WriteProblemText(p, true);
  TProblemMap again;
  TChessProblem& q = ReadOne(text, again);
  EXPECT_EQ(q.m_wsDescription, "two lines");
  EXPECT_EQ(*q.m_Tags.begin(), "tag  with break");
}

// ---- Broken inputs ---------------------------------------------------------------

TEST(ProblemFileTest, BrokenInputsGiveTheErrorAndTheLine) {
  const std::string kings = "\tFEN: 4k3/8/8/8/8/8/8/4K3\n";
  std::string hugeLine = "UTF-8\n1 #2\n{\n\tD: " + std::string(MaxProblemFileLineBytes + 1, 'x') + "\n" + kings + "}\n";
  std::string manyMoves = "1 { FEN: 8/8/8/8/8/8/8/8 MOVES:";
  for (int i = 0; i < 64; ++i) manyMoves += " Ng1-f3 Ng8-f6 Nf3-g1 Nf6-g8";
  manyMoves += " }";
  RecordingUi ui;  // the repeated numbers of manyProblems are warned about
  std::string manyProblems;
  for (size_t i = 0; i <= MaxProblemsPerFile; ++i)
    manyProblems += std::to_string(i + 1) + " #2{FEN:8/8/8/8/8/8/8/8 }\n";
  struct Case {
    std::string name, text, message;
  } cases[] = {
      {"too many problems", manyProblems,
       "Too many problems in one file (at most 100000)\nwhen loading file t.cp, line 100000"},
      {"truncated body", "UTF-8\n1 #2\n{\n" + kings,
       "Error parsing problem 1: Unexpected end of file.\nwhen loading file t.cp, line 4"},
      {"truncated header", "UTF-8\n1 #", "Error parsing problem 1: Unexpected end of file.\nwhen loading file t.cp, line 2"},
      {"no problem", "UTF-8\n// nothing\n", "Error parsing problem 0: Unexpected end of file.\nwhen loading file t.cp, line 2"},
      {"unknown keyword", "UTF-8\n1 #2 FOO\n{\n" + kings + "}\n",
       "Error parsing problem 1: Opening bracket expected { or unrecognized option encountered: FOO\nwhen loading "
       "file t.cp, line 2"},
      {"bad FEN", "UTF-8\n1 #2\n{\n\tFEN: 4k3/9/8/8/8/8/8/4K3\n}\n",
       "Error parsing problem 1: Improper FEN code\nwhen loading file t.cp, line 4"},
      {"FEN with more fields", "UTF-8\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n}\n",
       "Error parsing problem 1: Closing bracket expected.\nwhen loading file t.cp, line 4"},
      {"stipulation zero", "UTF-8\n1 #0\n{\n" + kings + "}\n",
       "Error parsing problem 1: Number of moves out of range (1 to 299): 0\nwhen loading file t.cp, line 2"},
      {"stipulation not a number", "UTF-8\n1 #x\n{\n" + kings + "}\n",
       "Error parsing problem 1: Number of moves out of range (1 to 299): x\nwhen loading file t.cp, line 2"},
      {"stipulation too long", "UTF-8\n1 s#300\n{\n" + kings + "}\n",
       "Error parsing problem 1: Number of moves out of range (1 to 299): 300\nwhen loading file t.cp, line 2"},
      {"wrong encoding", "UTF-8\n1 #2\n{\n\tD: caf\xE9\n" + kings + "}\n",
       "The file is marked as UTF-8 but holds a byte sequence that is not UTF-8\nwhen loading file t.cp, line 4"},
      {"huge line", hugeLine,
       "Line too long (more than 1048576 characters)\nwhen loading file t.cp, line 4"},
      {"NUL byte", std::string("UTF-8\n1 #2\n{\n\tFEN: 4k3/8/8\0/8/8/8/8/4K3\n}\n", 42),
       "Unexpected character (code 0) in the text\nwhen loading file t.cp, line 4"},
      {"second problem broken", "UTF-8\n1 #2\n{\n" + kings + "}\n2 #2\n{\n\tW: Ke1, Ke1\n\tB: Ke8\n}\n",
       "Error parsing problem 2: Square e1 already occupied.\nwhen loading file t.cp, line 8"},
      {"unclosed comment", "UTF-8\n/* open\n1 #2\n", "Error parsing problem 0: Unexpected end of file before comment "
                                                   "closed.\nwhen loading file t.cp, line 3"},
      {"bad default clause", "UTF-8\n//!default #0 AllSolutions\n1 #2 {" + kings + "}",
       "Error in 'default' clause.\nwhen loading file t.cp, line 2"},
      {"default clause word", "UTF-8\n//!default #3 StopOnDual\n1 #2 {" + kings + "}\n2 s#3 {" + kings + "}",
       "Error parsing problem 2: Unrecognizable option: StopOnDual\nwhen loading file t.cp, line 5"},
      {"answer ends with comma", "UTF-8\n1 #2\n{\n" + kings + "\tA: e1-e2,\n}\n",
       "Error parsing problem 1: Invalid correct answer ('from' element): }\nwhen loading file t.cp, line 6"},
      {"answer to its own square", "1 #2 {" + kings + "A: b8-b8N }",
       "Error parsing problem 1: Invalid correct answer ('to' element): b8N\nwhen loading file t.cp, line 2"},
      {"answer promotes to a pawn", "1 #2 {" + kings + "A: h7-h8P }",
       "Error parsing problem 1: Invalid correct answer ('to' element): h8P\nwhen loading file t.cp, line 2"},
      {"game move promotes to a king", "1 { FEN: 8/8/8/8/8/8/8/8 MOVES: e2-e4K }",
       "Error parsing problem 1: Invalid 'to' position: E4K\nwhen loading file t.cp, line 1"},
      {"castling without comma", "1 #2 {" + kings + "A: 0-0 e1-e2 }",
       "Error parsing problem 1: Comma should separate various solutions of the problem, but encountered: e1\nwhen "
       "loading file t.cp, line 2"},
      {"black section missing", "1 #2 { W: Ke1 }",
       "Error parsing problem 1: Black figures identifier expected (B, BL or BLACK).\nwhen loading file t.cp, line 1"},
      {"white section missing", "1 #2 { FOO }",
       "Error parsing problem 1: White figures identifier expected (W, WH or WHITE).\nwhen loading file t.cp, line 1"},
      {"bad piece letter", "1 #2 { W: Xe1 B: Ke8 }",
       "Error parsing problem 1: Unknown figure letter: X\nwhen loading file t.cp, line 1"},
      {"bad variant", "1 #2\n//!VARIANTS\n//!{v} e2-e9\n{" + kings + "}",
       "Error parsing problem 1: Improper full description of move\nwhen loading file t.cp, line 3"},
      {"bad sort indication", "1 #2\n//@SortIndications: Qd4, Zz\n{" + kings + "}",
       "Error parsing problem 1: Unknown figure letter: Z\nwhen loading file t.cp, line 2"},
      {"no opening bracket", "1 #2\n//#TAGS\n//#t\nFEN", "Error parsing problem 1: Opening bracket expected.\nwhen "
                                                         "loading file t.cp, line 4"},
      {"slash", "1 #2 / {", "Error parsing problem 1: Unexpected lexem (slash).\nwhen loading file t.cp, line 1"},
      {"too many game moves", manyMoves,
       "Error parsing problem 1: Too many moves in the Moves section (at most 254 plies).\nwhen loading file t.cp, "
       "line 1"},
      {"illegal game move", "1 { FEN: 8/8/8/8/8/8/8/8 MOVES: e2-e4 e2-e4 }",
       "Error parsing problem 1: Illegal move in Moves section: e2-e4\nwhen loading file t.cp, line 1"},
      {"heuristic option", "1 #2 SH_KEYSQUARE d4 {" + kings + "}",
       "Error parsing problem 1: Unexpected lexem after SH_KEYSQUARE: d4 (expected opening bracket or OFF)\nwhen "
       "loading file t.cp, line 1"},
      {"requires no word", "1 #2 Requires { FEN: 4k3/8/8/8/8/8/8/4K3 }",
       "Error parsing problem 1: Alphanumeric identifier expected. Found: {\nwhen loading file t.cp, line 1"},
      {"look for best defences", "1 #2 LookForBestDefencesAfter(e2-e4) {" + kings + "}",
       "Error parsing problem 1: Unexpected lexems after LookForBestDefencesAfter (expected exactly one semicolon "
       "between the brackets)\nwhen loading file t.cp, line 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.text), c.message) << c.name;
}

TEST(ProblemFileTest, FailedLoadLeavesTheCollectionUntouched) {
  TempDir dir;
  RecordingUi ui;
  TProblemCollection collection;
  WriteBytes(dir / "good.cp", "UTF-8\n1 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 }\n");
  LoadProblemFile(dir / "good.cp", collection, false, true);
  ASSERT_EQ(collection.m_mapProblems.size(), 1u);
  TChessProblem* first = collection.m_mapProblems.at(1);
  WriteBytes(dir / "bad.cp", "UTF-8\n1 #3 { FEN: 4k3/8/8/8/8/8/8/4K3 }\n2 #2 { FEN: x }\n");
  EXPECT_THROW(LoadProblemFile(dir / "bad.cp", collection, false, true), ChessException);
  ASSERT_EQ(collection.m_mapProblems.size(), 1u);
  EXPECT_EQ(collection.m_mapProblems.at(1), first);
  EXPECT_EQ(first->m_shPlies, 3);
  EXPECT_EQ(collection.m_strPath, dir / "good.cp");
  EXPECT_EQ(collection.m_bLoading.load(), 0);
  EXPECT_TRUE(ui.messages.empty());
  try {
    LoadProblemFile(dir / "missing.cp", collection, false, false);
    FAIL();
  } catch (const ChessException& e) {
    EXPECT_EQ(e.m_strMessage, "Error opening file: " + (dir / "missing.cp"));
  }
}

// A file whose problem numbers repeat, or fall outside the number range (where they
// would collide), is refused with the line: keeping only some of its problems would lose
// the others at the next save. A file loaded over the collection replaces its problems
// of the same numbers, with a warning each.
TEST(ProblemFileTest, RepeatedNumbersRefuseTheFileAndReplaceTheCollectionsWithAWarning) {
  TempDir dir;
  RecordingUi ui;
  TProblemCollection collection;
  const std::string kings = "{ FEN: 4k3/8/8/8/8/8/8/4K3 }\n";
  const struct {
    std::string text, message;
  } refused[] = {
      {"1 #2 " + kings + "2 #2 " + kings + "\n// the same number\n1 #3 " + kings,
       "Problem id 1 defined more than once.\nwhen loading file " + (dir / "a.cp") + ", line 5"},
      {"1 #2 " + kings + "99999999998 #2 " + kings + "99999999999 #2 " + kings,
       "Error parsing problem 0: Problem number 99999999998 is out of range (at most 2147483647).\n"
       "when loading file " + (dir / "a.cp") + ", line 2"},
      {"2147483648 #2 " + kings,
       "Error parsing problem 0: Problem number 2147483648 is out of range (at most 2147483647).\n"
       "when loading file " + (dir / "a.cp") + ", line 1"},
  };
  for (const auto& c : refused) {
    WriteBytes(dir / "a.cp", c.text);
    try {
      LoadProblemFile(dir / "a.cp", collection, false, false);
      ADD_FAILURE() << c.text;
    } catch (const ChessException& e) {
      EXPECT_EQ(e.m_strMessage, c.message);
    }
    EXPECT_TRUE(collection.m_mapProblems.empty());
  }
  EXPECT_TRUE(ui.messages.empty());

  // The numbers next to the limit are numbers of their own.
  WriteBytes(dir / "a.cp", "0 #2 " + kings + "2147483646 #2 " + kings + "2147483647 #2 " + kings);
  TProblemCollection extremes;
  LoadProblemFile(dir / "a.cp", extremes, false, false);
  EXPECT_EQ(extremes.m_mapProblems.size(), 3u);
  EXPECT_EQ(extremes.m_mapProblems.count(2147483646), 1u);
  EXPECT_EQ(extremes.m_mapProblems.count(std::numeric_limits<int32_t>::max()), 1u);
  EXPECT_TRUE(ui.messages.empty());

  WriteBytes(dir / "a.cp", "1 #3 " + kings);
  LoadProblemFile(dir / "a.cp", collection, false, false);
  EXPECT_EQ(collection.m_mapProblems.at(1)->m_shPlies, 5);

  WriteBytes(dir / "b.cp", "1 #4 { FEN: 4k3/8/8/8/8/8/8/4K3 }\n2 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 }\n");
  LoadProblemFile(dir / "b.cp", collection, false, false);
  EXPECT_EQ(collection.m_mapProblems.at(1)->m_shPlies, 7);
  EXPECT_EQ(collection.m_mapProblems.size(), 2u);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Warning: Problem id 1 defined more than once - the last definition prevails.");
}

// ---- Saving ------------------------------------------------------------------------

TEST(ProblemFileTest, SaveReplacesTheFileAndKeepsABackup) {
  TempDir dir;
  TProblemCollection collection;
  const std::string path = dir / "c.cp";
  const std::string original = ReadBytes(DataPath("roundtrip.cp"));
  WriteBytes(path, original);
  LoadProblemFile(path, collection, false, true);
  collection.m_mapProblems.at(12)->m_wsDescription = "changed";
  WriteProblemFile(path, collection);
  EXPECT_EQ(ReadBytes(path + ".BAK"), original);
  EXPECT_NE(ReadBytes(path).find("\tDescription: changed\n"), std::string::npos);
  WriteProblemFile(path, collection);
  EXPECT_TRUE(fs::exists(path + ".BAK1"));
  int files = 0;
  for (auto& e : fs::directory_iterator(dir.path)) (void)e, ++files;
  EXPECT_EQ(files, 3);  // no temporary file left
}

TEST(ProblemFileTest, FailedSaveLeavesTheOldFileWhole) {
  TempDir dir;
  TProblemCollection collection;
  const std::string path = dir / "c.cp";
  const std::string original = ReadBytes(DataPath("roundtrip.cp"));
  WriteBytes(path, original);
  LoadProblemFile(path, collection, false, false);
  collection.m_mapProblems.at(12)->m_wsDescription = std::string(MaxProblemFileLineBytes, 'd');
  EXPECT_THROW(WriteProblemFile(path, collection), ChessException);
  EXPECT_EQ(ReadBytes(path), original);
  EXPECT_FALSE(fs::exists(path + ".BAK"));
  collection.m_mapProblems.at(12)->m_wsDescription.clear();
  try {
    WriteProblemFile(dir / "no/such/folder.cp", collection);
    FAIL();
  } catch (const ChessException& e) {
    EXPECT_EQ(e.m_strMessage, "Error opening file: " + (dir / "no/such/folder.cp"));
  }
}

TEST(ProblemFileTest, HiddenProblemIsNotWritten) {
  TProblemCollection collection;
  TProblemMap problems;
  ASSERT_EQ(ReadError("2147483647 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 } 3 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 }", &problems), "");
  for (auto& [n, p] : problems) collection.m_mapProblems[n] = p.release();
  EXPECT_EQ(WriteCollectionText(collection, true), "UTF-8\n\n3 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/4K3\n}\n");
}

TEST(ProblemFileTest, CommentCompatibilityWritesTwoFilesAndReadsTheFullOne) {
  TempDir dir;
  TProblemCollection collection;
  const std::string path = dir / "c.cp";
  WriteBytes(path, "1 #2\n//!VARIANTS\n//!{v} e1-e2[note]\n{ FEN: 4k3/8/8/8/8/8/8/4K3 }\n");
  LoadProblemFile(path, collection, false, false);
  g_bCommentCompatibilityMode = true;
  WriteProblemFile(path, collection);
  TProblemCollection again;
  LoadProblemFile(path, again, false, false);
  g_bCommentCompatibilityMode = false;
  EXPECT_NE(ReadBytes(path + "x").find("//!{v} e1-e2[note]\n"), std::string::npos);
  EXPECT_NE(ReadBytes(path).find("//!{v} e1-e2\n"), std::string::npos);
  EXPECT_EQ(again.m_mapProblems.at(1)->m_Variants.at("v").m_Moves.at(0).m_wsComment, "note");
}

TEST(ProblemFileTest, NewFileForAMissingPath) {
  TempDir dir;
  RecordingUi ui;
  TProblemCollection collection;
  const std::string path = dir / "new.cp";
  LoadProblemFile(path, collection, true, true);
  EXPECT_EQ(ReadBytes(path),
            "UTF-8\n1 #2\n{\n\tDesc: Click here to change problem description\n\tWhite: Ke1\n\tBlack: Ke8\n}\n");
  ASSERT_EQ(collection.m_mapProblems.size(), 1u);
  TChessProblem& p = *collection.m_mapProblems.at(1);
  EXPECT_EQ(p.m_wsDescription, "Click here to change problem description");
  EXPECT_EQ(BoardText(p), std::to_string(Sq("e1")) + ":65 " + std::to_string(Sq("e8")) + ":129 ");
  EXPECT_EQ(collection.m_strFileName, "new.cp");

  EXPECT_FALSE(CreateNewProblemFile(path, nullptr, 0));
  ui.answer = platform::Answer::No;
  EXPECT_FALSE(CreateNewProblemFile(path, nullptr, 1));
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0], "File " + path + " already exists.\nDo you want to replace it with a new file?");
  ui.answer = platform::Answer::Yes;
  EXPECT_TRUE(CreateNewProblemFile(path, nullptr, 1));
  EXPECT_TRUE(CreateNewProblemFile(path, nullptr, 2));
}

TEST(ProblemFileTest, PinnedRegisterPathsStayInTheProblemFileFolder) {
  struct Case {
    const char* pinned;
    const char* resolved;  // null: refused
  } cases[] = {
      {"reg.tmpReg", "/data/cp/reg.tmpReg"},
      {"  sub/reg.tmpReg ", "/data/cp/sub/reg.tmpReg"},
      {"sub\\reg.tmpReg", "/data/cp/sub/reg.tmpReg"},
      {"./reg.tmpReg", "/data/cp/reg.tmpReg"},
      {"../reg.tmpReg", nullptr},
      {"sub/../../reg.tmpReg", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\Windows\\reg.tmpReg", nullptr},
      {"\\\\server\\share\\reg", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto resolved = ResolvePinnedRegisterPath("/data/cp/problems.cp", c.pinned);
    if (c.resolved) {
      ASSERT_TRUE(resolved.has_value()) << c.pinned;
      EXPECT_EQ(resolved->string(), c.resolved) << c.pinned;
    } else {
      EXPECT_FALSE(resolved.has_value()) << c.pinned;
    }
  }
  EXPECT_EQ(ResolvePinnedRegisterPath("problems.cp", "r.tmpReg")->string(), "r.tmpReg");
}

TEST(ProblemFileTest, ParsingAProblemOpensNoFileItNames) {
  // The pinned path is only stored: a missing file named there does not matter.
  TProblemMap problems;
  TChessProblem& p = ReadOne("1 #2\n//@tmpreg=1,/no/such/file.tmpReg\n{ FEN: 4k3/8/8/8/8/8/8/4K3 }", problems);
  EXPECT_EQ(p.m_wsPinnedRegisterPath, "/no/such/file.tmpReg");
  EXPECT_FALSE(ResolvePinnedRegisterPath("/x/p.cp", p.m_wsPinnedRegisterPath).has_value());
}

}  // namespace

namespace {

TEST(ProblemFileTest, SampleProblemsReadAndWriteBack) {
  const std::string path = std::string(TAVREL_TEST_DATA) + "/../../resources/sample_problems.cp";
  TProblemCollection collection;
  LoadProblemFile(path, collection, false, false);
  ASSERT_EQ(collection.m_mapProblems.size(), 4u);
  EXPECT_EQ(WriteCollectionText(collection, true), ReadBytes(path));
  for (const auto& [number, problem] : collection.m_mapProblems) {
    EXPECT_TRUE(problem->m_nKind == ProblemDirectMate) << number;
    ASSERT_EQ(problem->m_Answer.m_vecMoves.size(), 1u) << number;
    const TVariant& main = problem->m_Variants.at("Main variant");
    EXPECT_EQ(main.m_Moves.size(), problem->m_shPlies) << number;
    EXPECT_TRUE(SameMove(main.m_Moves.at(0).m_Move, problem->m_Answer.m_vecMoves[0])) << number;
    EXPECT_FALSE(problem->m_wsDescription.empty()) << number;
  }
}

}  // namespace

namespace {

// Inputs on which the writer once produced text that read back differently.
TEST(ProblemFileTest, WrittenTextReadsBackTheSame) {
  const char* inputs[] = {
      "1 #2 { D:\r paced \r\n FEN: 4k3/8/8/8/8/8/8/4K3 }",
      "1 #2 SH_KEYSQUARE(\xE9) { FEN: 4k3/8/8/8/8/8/8/4K3 }",
      "13 { FEN: 8/8/8/8/8/8/8/8 MOVES: e2-e4 A: }",
      "1 #2\n//@tmpreg=4, \r \n{ FEN: 4k3/8/8/8/8/8/8/4K3 }",
      "1 #2 LookForBestDefencesAfter( e2-e4 ;  d2-d4 ) { FEN: 4k3/8/8/8/8/8/8/4K3 }",
  };
  for (const char* input : inputs) {
    TProblemMap first;
    ASSERT_EQ(ReadError(input, &first), "") << input;
    const std::string written = WriteProblemText(*first.begin()->second, true);
    TProblemMap second;
    ASSERT_EQ(ReadError("UTF-8\n" + written, &second), "") << written;
    EXPECT_EQ(WriteProblemText(*second.begin()->second, true), written) << input;
  }
}

}  // namespace

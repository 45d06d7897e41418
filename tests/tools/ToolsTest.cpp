// The command-line tools run as processes: their output, messages and exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TRun {
  int status = -1;
  std::string out, err;
};

std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = fs::path(::testing::TempDir()) / ("tavrel_tools_" + std::to_string(getpid()));
    fs::create_directories(m_Dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_Dir, ec);
  }

  std::string File(const std::string& name, const std::string& text) {
    const fs::path path = m_Dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  TRun Run(const std::string& tool, const std::vector<std::string>& args) {
    const std::string errPath = (m_Dir / "stderr.txt").string();
    std::string command = Quoted(std::string(TAVREL_TOOL_DIR) + "/" + tool);
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " 2>" + Quoted(errPath);
    TRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(errPath, std::ios::binary);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    return run;
  }

  fs::path m_Dir;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The words of a problem's result line: number, #n, status, keys=..., ms=..., [nodes=...].
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

constexpr const char* MateInEight = "4k3/8/4K3/8/8/8/8/R7 w - - 0 1 #8";    // every rook move is a key
constexpr const char* NoMateInEight = "8/8/8/3k4/8/8/8/R3K3 w - - 0 1 #8";  // a long search to prove

TEST_F(ToolsTest, ARunStoppedByTheTimeLimitIsReportedStoppedInEveryMode) {
  const std::string file = File("stop.txt", std::string(NoMateInEight) + "\n" + MateInEight + "\n");
  const std::set<std::string> allKeys = {"a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8",
                                         "a1b1", "a1c1", "a1d1", "a1e1", "a1f1", "a1g1", "a1h1"};
  for (const char* mode : {"single", "all", "brute", "hybrid"}) {
    const TRun run = Run("tavrel-solve", {"--mode", mode, "--time-limit", "0.05", file});
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << mode << "\n" << run.out;
    const std::vector<std::string> nomate = Words(lines[0]), mate = Words(lines[1]);
    ASSERT_GE(nomate.size(), 5u) << lines[0];
    ASSERT_GE(mate.size(), 5u) << lines[1];
    EXPECT_EQ(nomate[2], "stopped") << mode;
    EXPECT_EQ(nomate[3], "keys=") << mode;
    // Single mode proves the mate at once; the others are stopped before the run ends (the
    // quicker-mate look-ups may have proven every key by then, the king moves are still open).
    const bool single = std::string(mode) == "single";
    EXPECT_EQ(mate[2], single ? "mate" : "stopped") << mode;
    std::istringstream keys(mate[3].substr(5));
    int count = 0;
    for (std::string key; std::getline(keys, key, ',');) {
      EXPECT_EQ(allKeys.count(key), 1u) << mode << " " << key;
      ++count;
    }
    EXPECT_GE(count, 1) << mode;
    if (!single) EXPECT_LE(count, 14) << mode;
    EXPECT_EQ(lines[2].rfind(single ? "solved 1 of 2 problems" : "solved 0 of 2 problems", 0), 0u) << lines[2];
    EXPECT_EQ(run.status, 3) << mode;
  }
}

TEST_F(ToolsTest, SolveExitStatusTellsWhetherEveryProblemWasSolved) {
  const std::string good = File("good.txt", "; two problems\nkbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 #2\n\n"
                                            "4k3/8/8/8/8/8/8/4K3 w - - 0 1 #2\n");
  TRun run = Run("tavrel-solve", {good});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("solved 2 of 2 problems"), std::string::npos) << run.out;

  const std::string bad = File("bad.txt", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 #2\nnot a problem #2\n");
  run = Run("tavrel-solve", {bad});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.out.find("2 #0 error keys="), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("solved 1 of 2 problems"), std::string::npos) << run.out;

  const std::string empty = File("empty.txt", "");
  EXPECT_EQ(Run("tavrel-solve", {empty}).status, 0);
  EXPECT_EQ(Run("tavrel-solve", {(m_Dir / "missing.txt").string()}).status, 1);
  EXPECT_EQ(Run("tavrel-solve", {"--mode", "fast", good}).status, 2);
  EXPECT_EQ(Run("tavrel-solve", {}).status, 2);

  const std::string repeated =
      File("repeated.cp", "1 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 }\n1 #3 { FEN: 4k3/8/8/8/8/8/8/4K3 }\n");
  run = Run("tavrel-solve", {repeated});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Problem id 1 defined more than once.\nwhen loading file " + repeated + ", line 2"),
            std::string::npos)
      << run.err;
}

TEST_F(ToolsTest, ADirectoryIsRefusedAsTheInputFile) {
  const struct {
    const char* tool;
    const char* message;
  } cases[] = {{"tavrel-solve", "is a directory, not a problem file"},
               {"fen-check", "is a directory, not a file of FEN lines"}};
  for (const auto& c : cases) {
    const TRun run = Run(c.tool, {m_Dir.string()});
    EXPECT_EQ(run.status, 1) << c.tool;
    EXPECT_EQ(run.out, "") << c.tool;
    EXPECT_NE(run.err.find(m_Dir.string() + " " + c.message), std::string::npos) << c.tool << ": " << run.err;
  }
}

TEST_F(ToolsTest, HelpPrintsTheUsageOfEveryTool) {
  for (const char* tool : {"tavrel-solve", "fen-check", "perft"}) {
    for (const char* option : {"--help", "-h"}) {
      const TRun run = Run(tool, {option});
      EXPECT_EQ(run.status, 0) << tool;
      EXPECT_EQ(run.out.rfind(std::string("usage: ") + tool + " ", 0), 0u) << tool << ": " << run.out;
      EXPECT_EQ(run.err, "") << tool;
    }
  }
}

// The node count is printed only where the search counted the nodes it visited.
TEST_F(ToolsTest, NodesAreNeverReportedAsZero) {
  const std::string file = File("two.txt", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1 #2\n"
                                           "4k3/8/8/8/8/8/8/4K3 w - - 0 1 #2\n"
                                           "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4 #1\n");
  for (const char* mode : {"single", "all"}) {
    const TRun run = Run("tavrel-solve", {"--mode", mode, file});
    EXPECT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (size_t i = 0; i < 3; ++i) {
      const std::vector<std::string> words = Words(lines[i]);
      ASSERT_GE(words.size(), 5u) << lines[i];
      EXPECT_TRUE(words[2] == "mate" || words[2] == "nomate") << lines[i];
      if (words.size() == 6) {
        ASSERT_EQ(words[5].rfind("nodes=", 0), 0u) << lines[i];
        EXPECT_NE(words[5], "nodes=0") << mode << ": " << lines[i];
      } else {
        EXPECT_EQ(words.size(), 5u) << lines[i];
      }
    }
  }
}

TEST_F(ToolsTest, TooManyMenAreAnIllegalPositionForEveryTool) {
  const std::string fen = "k7/pppppppp/pppppppp/p7/8/8/8/K7 w - - 0 1";
  const std::string message = "Illegal number of black pawns (more than 8).";
  TRun run = Run("tavrel-solve", {File("many.txt", fen + " #2\n")});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out.rfind("1 #2 error keys=", 0), 0u) << run.out;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  run = Run("fen-check", {File("many.fen", fen + "\n")});
  EXPECT_EQ(run.out, "line 1: error: " + message + "\n\n0 positions read, 1 with errors\n");
  run = Run("perft", {fen, "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "perft: " + message + "\n");
}

TEST_F(ToolsTest, PerftReadsItsArgumentsLikeEveryOtherReader) {
  TRun run = Run("perft", {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "400\n");
  run = Run("perft", {"r3k2r/8/8/8/8/8/8/R3K2R", "w", "KQkq", "-", "1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "26\n");

  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } refused[] = {
      {{"4k3/8/8/8/8/8/8/4K3 w - -", ""}, 2, "perft: DEPTH must be a number from 0 to 64\n"},
      {{"4k3/8/8/8/8/8/8/4K3 w - -", "+1"}, 2, "perft: DEPTH must be a number from 0 to 64\n"},
      {{"4k3/8/8/8/8/8/8/4K3 w - -", "65"}, 2, "perft: DEPTH must be a number from 0 to 64\n"},
      {{"4k3/8/8/8/8/8/8/4K3 w KQ -", "1"}, 1,
       "perft: Castling right K needs the king and the rook on their squares.\n"},
      {{"4k3/8/8/8/8/8/8/4K3 w - e6", "1"}, 1, "perft: En passant square e6 does not fit the position.\n"},
  };
  for (const auto& c : refused) {
    run = Run("perft", c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.out, "") << c.args[0] << " " << c.args[1];
    EXPECT_EQ(run.err, c.err) << c.args[0] << " " << c.args[1];
  }
}

TEST_F(ToolsTest, FenCheckPrintsTheFileLettersUnderThePieces) {
  const TRun run = Run("fen-check", {File("one.fen", "R6k/8/8/8/8/8/8/K6R w - - 0 1\n")});
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 10u) << run.out;
  EXPECT_EQ(lines[1], "8  R . . . . . . k");
  EXPECT_EQ(lines[8], "1  K . . . . . . R");
  std::vector<size_t> columns;  // of the squares of rank 1
  for (size_t i = 1; i < lines[8].size(); ++i)
    if (lines[8][i] != ' ') columns.push_back(i);
  ASSERT_EQ(columns.size(), 8u);
  EXPECT_EQ(lines[9].size(), columns.back() + 1) << lines[9];
  for (int file = 0; file < 8; ++file) {
    ASSERT_LT(columns[file], lines[9].size()) << lines[9];
    EXPECT_EQ(lines[9][columns[file]], 'a' + file) << lines[9];
  }
}

}  // namespace

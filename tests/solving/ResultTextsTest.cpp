// Texts of the engine threads: move texts with their marks, solving times, log lines and the
// list of moves played on the board.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/ProblemLines.h"
#include "board/Move.h"
#include "solving/ResultTexts.h"

namespace {

struct TLine {
  std::unique_ptr<TChessProblem> problem;
  TChessboard* start;
};

TLine Load(const std::string& fen, int moves) {
  problemlines::TProblemLine line;
  line.m_nLine = 1;
  line.m_sFen = fen;
  line.m_nMoves = moves;
  TLine out;
  out.problem = problemlines::ProblemFromLine(line);
  out.start = out.problem->GetStartPosition();
  return out;
}

TMove M(const char* from, const char* to, uint8_t promotion = 0) {
  return MakeMove(uint8_t(SquareOf(from[0] - 'a', from[1] - '1')), uint8_t(SquareOf(to[0] - 'a', to[1] - '1')),
                  promotion);
}

TEST(ResultTextsTest, KeyMovesCarryTheirCheckMateAndStalemateMarks) {
  const struct {
    const char* fen;
    TMove move;
    const char* text;
  } cases[] = {
      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", M("h1", "h8"), "Rh1-h8x"},
      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", M("h1", "a1"), "Rh1-a1+"},
      {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", M("e4", "d6"), "Ne4-d6++"},
      {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", M("a1", "b1"), "Ka1-b1"},
      {"7k/5K2/8/6Q1/8/8/8/8 w - - 0 1", M("g5", "g6"), "Qg5-g6="},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", M("e1", "g1"), "0-0"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", M("e1", "c1"), "0-0-0"},
      {"8/4P3/8/8/8/8/8/k1K5 w - - 0 1", M("e7", "e8", KindQueen), "e7-e8Q"},
      {"k6r/8/1K6/8/8/8/7Q/8 w - - 0 1", M("h2", "h8"), "Qh2:h8x"},
  };
  for (const auto& c : cases) {
    TLine l = Load(c.fen, 2);
    EXPECT_EQ(FormatFirstMovesText({c.move}, nullptr, l.start, true), c.text) << c.fen;
  }
  TLine l = Load("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2);
  EXPECT_EQ(FormatFirstMovesText({M("h1", "h8"), M("h1", "a1")}, nullptr, l.start, true), "Rh1-h8x, Rh1-a1+");
  EXPECT_EQ(FormatFirstMovesText({}, nullptr, l.start, true), "no solution");
  EXPECT_EQ(FormatFirstMovesText({}, nullptr, l.start, false), "");
  // An en-passant capture goes to an empty square: no capture mark.
  TLine ep = Load("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 2);
  EXPECT_EQ(SolutionMoveText(ep.start, M("e5", "d6")), "e5-d6");
  EXPECT_EQ(SolutionMoveText(ep.start, M("e5", "e5")), "-");
  EXPECT_EQ(SolutionMoveText(ep.start, MakeMove(64, 3)), "");
}

TEST(ResultTextsTest, SolvingTimesKeepTheirDecimalsByMagnitude) {
  const struct {
    uint64_t ms;
    const char* text;
  } cases[] = {{45, " (0.045 sec.)"},  {5500, " (5.50 sec.)"},    {5004, " (5 sec.)"},
               {123456, " (123.4 sec.)"}, {700900, " (700 sec.)"}, {0, " (0 sec.)"},
               {59999, " (59.99 sec.)"}, {60050, " (60 sec.)"}};
  for (const auto& c : cases) EXPECT_EQ(SolveTimeText(c.ms), c.text) << c.ms;
}

TEST(ResultTextsTest, EngineLogLinesNameTheBoardTheStipulationAndTheMode) {
  TLine l = Load("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2);
  EXPECT_EQ(EngineLogFormat(l.start, "Engine has completed: %s", LogModeSingle),
            "kbK5/pp6/1P6/8/8/8/8/R7 #2: Engine has completed: %s");
  EXPECT_EQ(EngineLogFormat(l.start, "Engine stopped: %s", LogModeAllSolutions),
            "kbK5/pp6/1P6/8/8/8/8/R7 #2 (AllSolutions) : Engine stopped: %s");
  EXPECT_EQ(EngineLogFormat(l.start, "x", LogModeBruteForce), "kbK5/pp6/1P6/8/8/8/8/R7 #2 (BruteForce) : x");
  EXPECT_EQ(EngineLogFormat(l.start, "x", LogModeHybrid), "kbK5/pp6/1P6/8/8/8/8/R7 #2 (HybridBruteForce) : x");

  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / ("tavrel_program_log_" + std::to_string(getpid()) + ".log");
  std::filesystem::remove(path);
  const std::string saved = ProgramLogPath();
  SetProgramLogPath(path.string());
  // The status text is data, never a format: a "%s" or "%d" in it is written as it stands.
  LogEngineEvent(l.start, "Engine has completed: %s", "Ra1-a6 %d%s (0.1 sec.)", LogModeSingle);
  WriteProgramLogLine("plain 100%", nullptr);
  SetProgramLogPath(saved);
  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  const std::string tail = ": kbK5/pp6/1P6/8/8/8/8/R7 #2: Engine has completed: Ra1-a6 %d%s (0.1 sec.)";
  ASSERT_GE(first.size(), tail.size());
  EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
  EXPECT_EQ(first[4], '-');  // "YYYY-MM-DD HH:MM:SS, pid: "
  EXPECT_EQ(second.substr(second.size() - 12), ": plain 100%");
}

TEST(ResultTextsTest, RemovingThePlayedMoveDropsOnlyAMatchingLastRecord) {
  const int32_t n = 987654;
  RemoveLastPlayedMove(M("a1", "a2"), n);  // an empty list stays empty
  EXPECT_TRUE(PlayedMoves(n).empty());
  AppendPlayedMove(n, M("e7", "e8", KindQueen), "e7-e8Q");
  AppendPlayedMove(n, M("a1", "a2"), "Ra1-a2");
  RemoveLastPlayedMove(M("a1", "a2"), n);
  ASSERT_EQ(PlayedMoves(n).size(), 1u);
  // Another promotion kind is another move: the whole list goes.
  RemoveLastPlayedMove(M("e7", "e8", KindRook), n);
  EXPECT_TRUE(PlayedMoves(n).empty());
}

}  // namespace

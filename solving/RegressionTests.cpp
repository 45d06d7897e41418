#include "solving/RegressionTests.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "board/ChessException.h"
#include "board/PieceLetters.h"
#include "board/Validation.h"
#include "online/Tablebase.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/SearchGlobals.h"
#include "registers/GlobalRegister.h"
#include "solving/AnalysisThreads.h"
#include "solving/EngineThreads.h"
#include "solving/ResultTexts.h"
#include "search/moves/MakeMove.h"
#include "solving/RunningProblems.h"
#include "solving/SolveSession.h"

std::atomic<bool> g_bRunRegressionTestInLoop{false};
std::atomic<uint32_t> g_nShortRegTestSeconds{64};

namespace {

std::mutex g_RegressionThreadLock;
std::thread g_RegressionThread;

// Squares a Requires clause may fill: a2 onwards, short of the kings on f8 and h8.
constexpr int FirstClauseSquare = 8;
constexpr int LastClauseSquare = 60;  // e8

void RotateLog(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(name + ".BAK", ec);
  for (unsigned delay : {0u, 100u, 200u}) {
    if (!std::filesystem::exists(name, ec)) return;
    std::filesystem::rename(name, name + ".BAK", ec);
    if (!ec) return;
    platform::SleepMs(delay);
  }
}

std::string ProgramPath() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("tavrel") : path.string();
}

// Polls the engine threads while the test is wanted; once it is not, stops them and waits
// for them (bounded).
void WaitForSolving() {
  while (!WaitForEngineThreads(100)) {
    if (!g_bRegressionTestsPending.load()) {
      WaitForEngineThreads(60000, true);
      return;
    }
  }
}

const TVariant* MainVariantOf(const TChessProblem* p) {
  for (const auto& [name, variant] : p->m_Variants)
    if (IsMainVariantName(name)) return &variant;
  return nullptr;
}

// Along the main variant: Black's best defence and White's continuation as the engine finds
// them, compared with the variant's moves up to the check depth.
void CheckMainVariant(TChessProblem* p) {
  const TVariant* main = MainVariantOf(p);
  const bool guiCheck = (p->m_nOptions & OPT_GuiCheck) != 0;
  if (!main || !(guiCheck || (p->m_nOptions & OPT_GuiCheckBestDefence)) || p->m_Solutions.empty()) return;
  // In the mirrored turn the variant is mirrored with the problem.
  std::vector<TMove> moves;
  for (const TVariantMove& m : main->m_Moves) moves.push_back(m.m_Move);
  const bool all = (p->m_nOptions & OPT_AllSolutions) != 0;
  const int limit = 2 * int(p->m_shGuiCheckCount) - 1;
  // The engine plays its key first.
  TChessboard* position = CopyToChildSlot(p->GetStartPosition());
  TMove key = p->m_Solutions[0];
  if (!MakeWhiteMoveRulesOnly(position, &key)) return;
  int k = 0;
  bool ok = true;
  while (g_bRegressionTestsPending.load()) {
    if (k > limit || !ok) break;
    ++k;
    if (moves.size() <= 1 || size_t(k) >= moves.size()) break;
    p->m_SolveControlState.ResetForRun();
    const TBlackDefenceResult defence = FindBlackDefences(p, position, !all);
    if (defence.m_Moves.empty()) break;
    const TMove found = defence.m_Moves[0];
    if (!SameMove(found, moves[size_t(k)])) {
      ok = false;
      AppendRegressionLog("Failed: Error in best defence:\n\nexpected " + SolutionMoveText(position, moves[size_t(k)]) +
                          "\nfound " + SolutionMoveText(position, found) + "\n");
    }
    TChessboard* after = CopyToChildSlot(position);
    TMove played = found;
    if (MakeBlackMove(after, &played, 0) == BlackMoveRefused) break;
    position = after;
    if (!guiCheck) break;
    if (k > limit || !ok) break;
    ++k;
    if (moves.size() <= 2 || size_t(k) >= moves.size() || !g_bRegressionTestsPending.load()) break;
    p->m_SolveControlState.ResetForRun();
    const TAuxMateResult mate = RunAuxMateAnalysis(p, position, all);
    if (mate.m_Moves.empty()) break;
    const TMove white = mate.m_Moves[0];
    if (!SameMove(white, moves[size_t(k)])) {
      ok = false;
      AppendRegressionLog("Failed: Error in auxMate:\n\nexpected " + SolutionMoveText(position, moves[size_t(k)]) +
                          "\nfound " + SolutionMoveText(position, white) + "\n");
    }
    TChessboard* next = CopyToChildSlot(position);
    TMove w = white;
    if (!MakeWhiteMoveRulesOnly(next, &w)) break;
    position = next;
  }
}

// The best defences after the clause's line, compared with its expected defences.
void CheckBestDefencesAfter(TChessProblem* p) {
  const std::vector<TVariantMove>& line = p->m_LookForBestDefencesAfterVariant.m_Moves;
  if (line.empty() || !g_bRegressionTestsPending.load()) return;
  TChessboard* position = p->GetStartPosition();
  for (const TVariantMove& vm : line) {
    TChessboard* child = CopyToChildSlot(position);
    TMove m = vm.m_Move;
    const bool made = (position->m_shPliesLeft & 1) ? MakeWhiteMoveRulesOnly(child, &m)
                                                    : MakeBlackMove(child, &m, 0) != BlackMoveRefused;
    if (!made) return;  // a move that cannot be made ends the check without a line
    position = child;
  }
  if (position->m_shPliesLeft & 1) return;  // the defences are Black's
  p->m_SolveControlState.ResetForRun();
  const TBlackDefenceResult defences = FindBlackDefences(p, position, false);
  const std::vector<TMove>& expected = p->m_LookForBestDefencesAfterMoves.m_vecMoves;
  if (defences.m_Moves.size() != expected.size()) {
    AppendRegressionLog("Failed: Error in count of bestDefences (LookForBestDefencesAfter):\n\nexpected " +
                        std::to_string(expected.size()) + "\nfound " + std::to_string(defences.m_Moves.size()) + "\n");
    return;
  }
  for (const TMove& e : expected)
    if (std::none_of(defences.m_Moves.begin(), defences.m_Moves.end(), [&](const TMove& d) { return SameMove(d, e); })) {
      AppendRegressionLog("Failed: Error in bestDefences (LookForBestDefencesAfter):\n\n expected defence but not found by engine: " +
                          SolutionMoveText(position, e) + "\n");
      return;
    }
}

void SolveTurn(TChessProblem* p, int turn) {
  const std::string description = p->m_wsDescription;
  if (turn == 1) {
    MirrorProblemFiles(p);
    p->m_wsDescription = "Mirror: " + description;
  }
  p->m_bMirrorRun = uint8_t(turn);
  SetCurrentProblem(p);
  if (StartSolving((p->m_nOptions & OPT_AllSolutions) != 0, 0)) {
    WaitForSolving();
    // The checks run on the mirrored problem too, before it is put back.
    if (turn == 1 && !p->m_bMirrored) MirrorProblemFiles(p);
    CheckMainVariant(p);
    if (turn == 0) CheckBestDefencesAfter(p);
  }
  // The solve puts a mirrored problem back itself; a turn whose solve never ran does it here,
  // so that it happens exactly once.
  if (p->m_bMirrored) MirrorProblemFiles(p);
  p->m_wsDescription = description;
  p->m_bMirrorRun = 0;
  p->m_TempRegister.Clear(0, true);
}

void TestProblem(TChessProblem* p, bool withMirror) {
  for (const std::string& clause : p->m_Requires)
    if (!IsRequiresClauseSatisfied(clause)) {
      AppendRegressionLog("Requires clause not satisfied\n");
      return;
    }
  if (p->m_nOptions & OPT_AllSolutions)
    for (const std::string& clause : p->m_AllSolutionsRequires)
      if (!IsRequiresClauseSatisfied(clause)) {
        AppendRegressionLog("AllSolutionsRequires clause not satisfied\n");
        p->m_nOptions &= ~OPT_AllSolutions;
        break;
      }
  if ((p->m_nOptions & (OPT_RequiresSyzygy | OPT_AllSolutionsRequiresSyzygy)) &&
      (g_shLichessLevels > 0 || p->m_shLichessLevelsOption > 0)) {
    // Without a tablebase answer at hand the requirement is not met.
    if (p->m_nOptions & OPT_RequiresSyzygy) {
      AppendRegressionLog("RequiresSyzygy not satisfied\n");
      return;
    }
    AppendRegressionLog("AllSolutionsRequiresSyzygy not satisfied\n");
    p->m_nOptions &= ~OPT_AllSolutions;
  }
  for (int turn = 0; turn <= (withMirror ? 1 : 0) && g_bRegressionTestsPending.load(); ++turn) {
    if (turn == 0 && (p->m_nOptions & OPT_MirrorOnly)) continue;
    if (turn == 1 && ((p->m_nOptions & OPT_NoMirror) || HasCastlingPossibility(p))) continue;
    SolveTurn(p, turn);
  }
}

}  // namespace

std::string DefaultRegressionLogName() { return "RegressionTest_9_3_0__1041.log"; }
std::string GetRegressionLogName() { return RegressionLogPath(); }

void AppendRegressionLog(const std::string& text) {
  try {
    if (std::FILE* file = std::fopen(GetRegressionLogName().c_str(), "a")) {
      std::fputs(text.c_str(), file);
      std::fclose(file);
    }
  } catch (...) {
  }
}

bool IsRequiresClauseSatisfied(const std::string& clause) {
  if (clause.size() > size_t(LastClauseSquare - FirstClauseSquare + 1)) return false;
  TChessboard board;
  std::memset(static_cast<void*>(&board), 0, sizeof board);
  board.m_aBoard[SquareOf(5, 7)] = WK;
  board.m_aBoard[SquareOf(7, 7)] = BK;
  int square = FirstClauseSquare;
  for (char c : clause) {
    if (square > LastClauseSquare) return false;
    board.m_aBoard[square++] = g_aCharToPieceCode[static_cast<unsigned char>(c)];
  }
  try {
    CheckPositionValid(&board, true);
  } catch (const ChessException&) {
  }
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  if (!manager) return false;
  TGlobalRegister* reg = FindGlobalRegisterForPosition(manager, &board);
  if (!reg) return false;
  ReleaseRegisterUse(manager, reg, false);
  return true;
}

bool HasCastlingPossibility(TChessProblem* p) {
  const TChessboard* start = p->GetStartPosition();
  auto rights = [&](uint8_t king, PieceCode kingCode, uint8_t rookA, uint8_t rookH, PieceCode rook) {
    if (start->m_aBoard[king] != kingCode || p->IsSquareMovedBeforeRoot(king)) return false;
    return (start->m_aBoard[rookA] == rook && !p->IsSquareMovedBeforeRoot(rookA)) ||
           (start->m_aBoard[rookH] == rook && !p->IsSquareMovedBeforeRoot(rookH));
  };
  return rights(4, WK, 0, 7, WR) || rights(60, BK, 56, 63, BR);
}

void RegressionsTestsProc(bool withMirror, bool shortTest, std::string logName) {
  const bool previousProc = g_bRegressionsTestsProcPending.exchange(true);
  const uint32_t previousLimit = g_nRunTimeLimitSeconds.load();
  const std::string previousLog = RegressionLogPath();
  SetRegressionLogPath(logName);
  if (shortTest) g_nRunTimeLimitSeconds.store(g_nShortRegTestSeconds.load());
  const std::string file = g_ProblemCollection.m_strPath;
  if (shortTest)
    AppendRegressionLog("Short regression test (" + std::to_string(g_nShortRegTestSeconds.load()) + " sec.) started of " +
                        ProgramPath() + ", file " + file + "\n");
  else
    AppendRegressionLog("Regression test started of " + ProgramPath() + ", file " + file + "\n");
  try {
    do {
      // The problems at the start; the collection may change while they are solved.
      std::vector<TChessProblem*> problems;
      g_ProblemCollection.LockMap();
      for (auto& [number, problem] : g_ProblemCollection.m_mapProblems)
        if (number != HiddenProblemNumber && problem) problems.push_back(problem);
      g_ProblemCollection.UnlockMap();
      for (TChessProblem* p : problems) {
        if (!g_bRegressionTestsPending.load()) break;
        TestProblem(p, withMirror);
      }
    } while (g_bRunRegressionTestInLoop.load() && g_bRegressionTestsPending.load());
  } catch (const ChessException& e) {
    AppendRegressionLog("Regression test ended by an error: " + e.m_strMessage + "\n");
  } catch (const std::exception& e) {
    AppendRegressionLog(std::string("Regression test ended by an error: ") + e.what() + "\n");
  }
  g_bRegressionTestsPending.store(false);
  platform::Ui().Invalidate();
  SetRegressionLogPath(previousLog);
  g_nRunTimeLimitSeconds.store(previousLimit);
  g_bRegressionsTestsProcPending.store(previousProc);
}

bool StartRegressionTests(bool withMirror, bool shortTest, const char* logName) {
  std::lock_guard<std::mutex> lock(g_RegressionThreadLock);
  if (g_RegressionThread.joinable()) g_RegressionThread.join();
  const std::string name = logName && *logName ? std::string(logName) : DefaultRegressionLogName();
  RotateLog(name);
  g_bRegressionTestsPending.store(true);
  try {
    g_RegressionThread = std::thread(&RegressionsTestsProc, withMirror, shortTest, name);
  } catch (const std::system_error&) {
    // Nothing runs: nothing may stay pending (a script would wait for it forever).
    g_bRegressionTestsPending.store(false);
    platform::Ui().ShowMessage(SelectLanguageText("Zbyt ma\xC5\x82o pami\xC4\x99""ci.", "Not enough memory.",
                                                  "\xD0\x9D\xD0\xB5\xD0\xB4\xD0\xBE\xD1\x81\xD1\x82\xD0\xB0\xD1\x82\xD0\xBD\xD1\x8C\xD0\xBE \xD0\xBF\xD0\xB0\xD0\xBC'\xD1\x8F\xD1\x82\xD1\x96."),
                               SelectLanguageText("B\xC5\x82\xC4\x85""d", "Error", "\xD0\x9F\xD0\xBE\xD0\xBC\xD0\xB8\xD0\xBB\xD0\xBA\xD0\xB0"),
                               platform::MessageKind::Error);
    return false;
  }
  return true;
}

void StopRegressionTests() {
  g_bRegressionTestsPending.store(false);
  RequestStopOfEngineThreadProblems();
}

void JoinRegressionTests() {
  std::lock_guard<std::mutex> lock(g_RegressionThreadLock);
  if (g_RegressionThread.joinable()) g_RegressionThread.join();
}

#include "solving/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "board/ChessException.h"
#include "board/Validation.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"
#include "problems/SearchGlobals.h"
#include "problems/SetUp.h"
#include "solving/BruteForce.h"
#include "solving/Progress.h"
#include "solving/RegressionTests.h"
#include "solving/RunningProblems.h"

std::atomic<bool> g_bScriptRunning{false};
std::atomic<bool> g_bStopScript{false};

namespace {

std::mutex g_ScriptLock;
std::thread g_ScriptThread;
std::string g_strScriptPath;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

// Trailing blanks and a carriage return of a CRLF line do not belong to a name.
std::string TrimName(std::string name) {
  while (!name.empty() && (IsBlank(name.back()) || name.back() == '\r')) name.pop_back();
  return name;
}

void RunCommand(const std::string& command, std::string arguments, const std::string& output) {
  if (command == "OPEN") {
    const std::string path = TrimName(arguments);
    if (!IsSafeScriptPath(path)) throw ChessException("Script: refused file name " + path);
    StopAllProblems();
    SetCurrentProblem(nullptr);
    g_ProblemCollection.Clear();
    LoadProblemFile(path, g_ProblemCollection, false, true);
    platform::Ui().Invalidate();
    return;
  }
  arguments = Upper(arguments);
  const std::string name = TrimName(output);
  if (!name.empty() && !IsSafeScriptPath(name)) throw ChessException("Script: refused file name " + name);
  if (command == "RUNREGTEST") {
    if (g_bRegressionTestsPending.load()) return;
    if (!StartRegressionTests(arguments.find("WITHMIRROR") != std::string::npos, false,
                              name.empty() ? nullptr : name.c_str()))
      return;
    while (g_bRegressionTestsPending.load()) platform::SleepMs(20);
    JoinRegressionTests();
  } else if (command == "VERIFYSHORTMATE") {
    VerifyShortMates(arguments.find("REMOVE") != std::string::npos, name.empty() ? nullptr : name.c_str());
  }
  // SETTEMPREGSIZE is accepted and changes nothing; other words are ignored.
}

}  // namespace

bool ParseScriptLine(const std::string& line, std::string& command, std::string& arguments, std::string& output) {
  command.clear();
  arguments.clear();
  output.clear();
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size() || !IsLetter(line[i])) return false;
  while (i < line.size() && IsLetter(line[i])) command += line[i++];
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '(') {
    const size_t close = line.find(')', i + 1);
    if (close == std::string::npos) {
      arguments = line.substr(i + 1);
      return true;
    }
    arguments = line.substr(i + 1, close - i - 1);
    i = close + 1;
  }
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '>') {
    ++i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    output = line.substr(i);
  }
  return true;
}

bool IsSafeScriptPath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
  const std::filesystem::path p(path);
  for (const auto& part : p)
    if (part == "..") return false;
  // A backslash separates folders in older scripts.
  return path.find("..\\") == std::string::npos && path.find("\\..") == std::string::npos;
}

void RunScript(const std::string& path) {
  ShowProgressMessage("Running .zsc script...");
  g_bScriptRunning.store(true);
  g_bStopScript.store(false);
  {
    std::lock_guard<std::mutex> lock(g_ScriptLock);
    g_strScriptPath = path;
  }
  try {
    std::ifstream in(path, std::ios::binary);
    std::string line, command, arguments, output;
    while (!g_bStopScript.load() && std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!ParseScriptLine(line, command, arguments, output)) continue;
      RunCommand(Upper(command), arguments, output);
    }
  } catch (const ChessException& e) {
    platform::Ui().SetStatus(e.m_strMessage);
  } catch (const std::exception& e) {
    platform::Ui().SetStatus(e.what());
  }
  g_bScriptRunning.store(false);
  ShowProgressMessage("Script complete.");
}

bool StartScriptThread(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_ScriptLock);
  if (g_bScriptRunning.load()) {
    platform::Ui().ShowMessage("Script already running" + g_strScriptPath,
                               SelectLanguageText("Informacja", "Information", "\xD0\x86\xD0\xBD\xD1\x84\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x86\xD1\x96\xD1\x8F"),
                               platform::MessageKind::Info);
    return false;
  }
  if (g_ScriptThread.joinable()) g_ScriptThread.join();
  g_bScriptRunning.store(true);
  g_ScriptThread = std::thread(&RunScript, path);
  return true;
}

void StopScript() {
  g_bStopScript.store(true);
  StopRegressionTests();
}

void JoinScriptThread() {
  std::lock_guard<std::mutex> lock(g_ScriptLock);
  if (g_ScriptThread.joinable()) g_ScriptThread.join();
}

std::size_t VerifyShortMates(bool remove, const char* listName) {
  const std::string name = listName && *listName ? listName : "ShortMate.log";
  std::vector<std::pair<int32_t, TChessProblem*>> problems;
  g_ProblemCollection.LockMap();
  for (auto& [number, problem] : g_ProblemCollection.m_mapProblems)
    if (problem) problems.emplace_back(number, problem);
  g_ProblemCollection.UnlockMap();
  std::FILE* list = nullptr;
  std::size_t removed = 0;
  for (auto& [number, p] : problems) {
    if (g_bStopScript.load()) break;
    if (p->m_shPlies < 3) continue;
    const uint16_t plies = p->m_shPlies;
    bool shorter = false;
    // The stipulation is two plies short only for this check, on every way out.
    p->m_shPlies = p->m_shPlies2 = uint16_t(plies - 2);
    try {
      p->MaterialisePosition();
      TChessboard* start = p->GetStartPosition();
      if (CheckPositionValid(start, true)) {
        SetUpStartPosition(start, p->m_shPlies, true);
        p->m_SolveControlState.ResetForRun();
        p->m_bBruteForceOn = 0;
        p->m_nHybridBruteForcePhase = 0;
        p->m_nRequestedThreads = 1;
        SolveByBruteForce(p, nullptr, nullptr, false, nullptr, nullptr, false, nullptr, nullptr, nullptr, 1);
        shorter = !p->m_Solutions.empty();
      }
    } catch (const ChessException&) {
      shorter = false;
    } catch (...) {
      p->m_shPlies = p->m_shPlies2 = plies;
      if (list) std::fclose(list);
      throw;
    }
    if (shorter) {
      if (!list) list = std::fopen(name.c_str(), "w");
      if (list) std::fprintf(list, "%d\n", number);
    }
    if (shorter && remove) {
      g_ProblemCollection.LockMap();
      g_ProblemCollection.m_mapProblems.erase(number);
      g_ProblemCollection.UnlockMap();
      if (CurrentProblem() == p) SetCurrentProblem(nullptr);
      delete p;
      ++removed;
      continue;
    }
    p->m_shPlies = p->m_shPlies2 = plies;
    try {
      TChessboard* start = p->GetStartPosition();
      SetUpStartPosition(start, plies, true);
    } catch (const ChessException&) {
    }
  }
  if (list) std::fclose(list);
  if (removed && !g_ProblemCollection.m_strPath.empty()) WriteProblemFile(g_ProblemCollection.m_strPath, g_ProblemCollection);
  return removed;
}

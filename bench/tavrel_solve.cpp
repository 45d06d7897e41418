// tavrel-solve: solves the problems of a file without the window, one after another, through
// the solve driver the program's engine thread runs (on N first-move workers with --threads),
// and prints per problem its verdict, keys, time and nodes.
//
//   tavrel-solve [--threads N] [--mode single|all|brute|hybrid] [--time-limit SECONDS] [--tree]
//                [--load-register TMPREG] [--save-register TMPREG] FILE
//
// --load-register reads a saved temporary register into the problem before it is solved;
// --save-register writes the problem's register when the driver has its verdict, also after a
// stop by the time limit, so that a later run resumes from it. Both need a FILE with one problem.
// --tree prints, after the result line of a problem with keys, its solution tree text (the
// text of the solution-details log), ended by an empty line.
// FILE holds one problem per line, "<FEN> #<n>" (blank lines and lines starting with ';'
// are skipped), or is a problem file (.cp). Exit status: 0 every problem solved, 1 FILE
// could not be read, 2 bad command line, 3 some problem stopped by the time limit or failed.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProblemLines.h"
#include "board/ChessException.h"
#include "board/Move.h"
#include "problems/Problem.h"
#include "problems/ProblemFile.h"
#include "registers/RegisterSettings.h"
#include "problems/TmpRegFiles.h"
#include "registers/TmpRegFile.h"
#include "solving/BruteForce.h"
#include "solving/SolutionText.h"
#include "solving/SolveSession.h"

namespace {

// Exit statuses.
constexpr int ExitAllSolved = 0;
constexpr int ExitFileUnreadable = 1;
constexpr int ExitUsage = 2;
constexpr int ExitSomeUnsolved = 3;

constexpr const char* UsageText =
    "usage: tavrel-solve [--threads N] [--mode single|all|brute|hybrid] [--time-limit SECONDS] [--tree]\n"
    "                    [--load-register TMPREG] [--save-register TMPREG] FILE\n";

struct TOptions {
  long threads = 1;
  std::string mode = "single";
  double timeLimitSeconds = 0;  // 0: no limit
  std::string file;
  bool help = false;
  bool tree = false;
  std::string loadRegister;  // .tmpReg read before solving
  std::string saveRegister;  // .tmpReg written with the verdict
};

int Usage(const char* message) {
  if (message) std::cerr << "tavrel-solve: " << message << "\n";
  std::cerr << UsageText;
  return ExitUsage;
}

bool ParseOptions(int argc, char** argv, TOptions* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      o->help = true;
      return true;
    } else if (arg == "--tree") {
      o->tree = true;
    } else if (arg == "--threads") {
      const char* v = value();
      char* end = nullptr;
      o->threads = v ? std::strtol(v, &end, 10) : 0;
      if (!v || *end || o->threads < 1 || o->threads > 255) return *error = "--threads needs a number from 1 to 255", false;
    } else if (arg == "--mode") {
      const char* v = value();
      o->mode = v ? v : "";
      if (o->mode != "single" && o->mode != "all" && o->mode != "brute" && o->mode != "hybrid")
        return *error = "--mode must be single, all, brute or hybrid", false;
    } else if (arg == "--time-limit") {
      const char* v = value();
      char* end = nullptr;
      o->timeLimitSeconds = v ? std::strtod(v, &end) : -1;
      if (!v || *end || !(o->timeLimitSeconds > 0) || o->timeLimitSeconds > 1e7)
        return *error = "--time-limit needs a positive number of seconds", false;
    } else if (arg == "--load-register" || arg == "--save-register") {
      const char* v = value();
      if (!v || !*v) return *error = arg + " needs a file name", false;
      (arg == "--load-register" ? o->loadRegister : o->saveRegister) = v;
    } else if (!arg.empty() && arg[0] == '-') {
      return *error = "unknown option " + arg, false;
    } else if (o->file.empty()) {
      o->file = arg;
    } else {
      return *error = "only one FILE may be given", false;
    }
  }
  if (o->file.empty()) return *error = "no FILE given", false;
  return true;
}

// Requests a stop of the problem's search once the time limit has passed.
class TWatchdog {
 public:
  TWatchdog(TChessProblem* problem, double seconds) : m_pProblem(problem) {
    if (seconds > 0) m_Thread = std::thread([this, seconds] { Watch(seconds); });
  }
  ~TWatchdog() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_bDone = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
  }
  bool Fired() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_bFired;
  }

 private:
  void Watch(double seconds) {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_bDone; })) return;
    m_bFired = true;
    // Stopped as the stop command stops it: a hybrid run then skips its exhaustive stage. The
    // request is repeated until the solve returns, since a pass that starts later sets its
    // problem running again.
    do {
      std::atomic_ref<uint8_t>(m_pProblem->m_SolveControlState.m_bUserStop).store(1);
      m_pProblem->m_SolveControlState.RequestStopAll();
    } while (!m_Wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_bDone; }));
  }

  TChessProblem* m_pProblem;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  bool m_bDone = false;
  bool m_bFired = false;
  std::thread m_Thread;
};

struct TOutcome {
  std::string status;
  std::vector<TMove> keys;
  uint64_t nodes = 0;  // 0: not counted (the key was proven without the counting search)
};

// The watchdog of the problem being solved, and whether it had fired when the driver wrote
// its verdict: the driver frees the problem's memory after the verdict, and a limit that
// passes only then did not cut the search short.
TWatchdog* g_pWatchdog = nullptr;
bool g_bVerdictWritten = false;
bool g_bStoppedAtVerdict = false;

// The register to save with the verdict (the driver frees it right after) and the outcome.
TChessProblem* g_pSaveRegisterOf = nullptr;
std::string g_sSaveRegisterPath;
bool g_bSaveRegisterFailed = false;

// The verdict line of the solve driver goes to standard error: standard output keeps one
// result line per problem.
void VerdictToStandardError(const std::string& line, bool) {
  g_bVerdictWritten = true;
  g_bStoppedAtVerdict = g_pWatchdog && g_pWatchdog->Fired();
  std::fputs(line.c_str(), stderr);
  if (g_pSaveRegisterOf) {
    if (SaveTemporaryRegister(nullptr, g_pSaveRegisterOf, g_sSaveRegisterPath, true, true) == 0)
      g_bSaveRegisterFailed = true;
    g_pSaveRegisterOf = nullptr;
  }
}

// One problem through the solve driver, as the main engine thread solves it.
TOutcome Solve(TChessProblem& problem, const TOptions& o) {
  problem.m_nRequestedMode = o.mode == "single" ? SolveSingle : SolveAll;
  problem.m_nRequestedThreads = static_cast<uint8_t>(o.threads);
  problem.m_bBruteForceOn = 0;
  problem.m_nHybridBruteForcePhase = 0;
  problem.m_SolveControlState.ResetForRun();
  const int8_t bruteForce = o.mode == "brute" ? 1 : o.mode == "hybrid" ? 2 : 0;
  TOutcome out;
  bool stopped;
  {
    TWatchdog watchdog(&problem, o.timeLimitSeconds);
    g_pWatchdog = &watchdog;
    g_bVerdictWritten = false;
    uint64_t elapsed = 0;
    if (bruteForce)
      out.keys = SolveByBruteForce(&problem, nullptr, &elapsed, false, nullptr, nullptr, false, nullptr, nullptr,
                                   nullptr, bruteForce);
    else
      out.keys = SolveProblemSession(&problem, nullptr, &elapsed, false, nullptr, nullptr, 0, false, nullptr);
    stopped = g_bVerdictWritten ? g_bStoppedAtVerdict : watchdog.Fired();
    g_pWatchdog = nullptr;
  }
  out.nodes = problem.m_nNodes.load();
  // A run cut short proves nothing, whatever it found before the stop.
  const int32_t code = LastSolvePassCode();
  if (stopped)
    out.status = "stopped";
  else if (code == 0 || code == 1)
    out.status = out.keys.empty() ? "nomate" : "mate";
  else
    out.status = "error";
  return out;
}

bool IsProblemFile(const std::string& path) {
  if (path.size() < 3) return false;
  std::string ext = path.substr(path.size() - 3);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".cp";
}

void PrintLine(int number, int moves, const TOutcome& r, long long ms) {
  std::string keys;
  for (const TMove& m : r.keys) keys += (keys.empty() ? "" : ",") + MoveToCoordinates(m);
  std::cout << number << " #" << moves << " " << r.status << " keys=" << keys << " ms=" << ms;
  if (r.nodes) std::cout << " nodes=" << r.nodes;
  std::cout << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  std::string error;
  if (!ParseOptions(argc, argv, &o, &error)) return Usage(error.c_str());
  if (o.help) {
    std::cout << UsageText;
    return ExitAllSolved;
  }
  SetVerdictSink(&VerdictToStandardError);

  std::error_code ec;
  if (std::filesystem::is_directory(o.file, ec)) {
    std::cerr << "tavrel-solve: " << o.file << " is a directory, not a problem file\n";
    return ExitFileUnreadable;
  }
  std::ifstream in(o.file, std::ios::binary);
  if (!in) {
    std::cerr << "tavrel-solve: cannot open " << o.file << "\n";
    return ExitFileUnreadable;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    std::cerr << "tavrel-solve: cannot read " << o.file << "\n";
    return ExitFileUnreadable;
  }
  const std::string text = buffer.str();

  // The problems in file order: a line number (problem number in a .cp file), the stipulation
  // in moves, and the problem or the error that prevented it.
  struct TEntry {
    int number = 0;
    int moves = 0;
    std::unique_ptr<TChessProblem> problem;
    std::string error;
  };
  std::vector<TEntry> entries;
  TProblemMap fileProblems;
  if (IsProblemFile(o.file)) {
    try {
      ReadProblemFileText(text, o.file, fileProblems);
    } catch (const ChessException& e) {
      std::cerr << "tavrel-solve: " << e.m_strMessage << "\n";
      return ExitFileUnreadable;
    }
    for (auto& [number, problem] : fileProblems) {
      TEntry e;
      e.number = number;
      e.moves = (problem->m_shPlies + 1) / 2;
      try {
        problemlines::PrepareFileProblem(*problem);
      } catch (const ChessException& ex) {
        e.error = ex.m_strMessage;
      }
      e.problem = std::move(problem);
      entries.push_back(std::move(e));
    }
  } else {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      TEntry e;
      e.number = number;
      try {
        problemlines::TProblemLine parsed;
        if (!problemlines::ParseProblemLine(line, number, &parsed)) continue;
        e.moves = parsed.m_nMoves;
        e.problem = problemlines::ProblemFromLine(parsed);
      } catch (const ChessException& ex) {
        e.error = ex.m_strMessage;
        e.problem.reset();
      }
      entries.push_back(std::move(e));
    }
  }

  if ((!o.loadRegister.empty() || !o.saveRegister.empty()) && entries.size() != 1) {
    std::cerr << "tavrel-solve: --load-register and --save-register need a FILE with one problem\n";
    return ExitUsage;
  }
  if (!o.loadRegister.empty() && entries[0].problem && !LoadTmpRegFile(entries[0].problem.get(), o.loadRegister, true))
    return ExitFileUnreadable;
  if (!o.saveRegister.empty() && entries[0].problem) {
    g_pSaveRegisterOf = entries[0].problem.get();
    g_sSaveRegisterPath = o.saveRegister;
  }

  const auto begin = std::chrono::steady_clock::now();
  size_t solved = 0;
  for (TEntry& e : entries) {
    const auto t0 = std::chrono::steady_clock::now();
    TOutcome r;
    if (!e.error.empty()) {
      r.status = "error";
    } else {
      try {
        r = Solve(*e.problem, o);
      } catch (const ChessException& ex) {
        r = TOutcome{"error", {}, 0};
        e.error = ex.m_strMessage;
      }
    }
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    PrintLine(e.number, e.moves, r, ms);
    if (o.tree && r.status == "mate") {
      try {
        std::cout << BuildSolutionDetails(e.problem.get(), r.keys) << std::endl;
      } catch (const ChessException& ex) {
        std::cerr << e.number << ": " << ex.m_strMessage << "\n";
      }
    }
    if (!e.error.empty()) std::cerr << e.number << ": " << e.error << "\n";
    if (r.status == "mate" || r.status == "nomate") ++solved;
  }
  if (g_pSaveRegisterOf || g_bSaveRegisterFailed) {
    std::cerr << "tavrel-solve: cannot write " << o.saveRegister << "\n";
    return ExitFileUnreadable;
  }
  const long long total =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  std::cout << "solved " << solved << " of " << entries.size() << " problems, " << total << " ms" << std::endl;
  return solved == entries.size() ? ExitAllSolved : ExitSomeUnsolved;
}

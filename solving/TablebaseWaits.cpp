#include "solving/TablebaseWaits.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "problems/Fen.h"
#include "search/services/RegisterServices.h"

namespace {

struct TWait {
  const TChessProblem* problem;
  std::string board;  // the board field of the FEN, as the answer names it
};

std::mutex g_QueueLock;
std::condition_variable g_Answered;
std::deque<TWait> g_dqProblemsAwaitingTablebase;

std::string BoardField(const std::string& fen) {
  const size_t cut = fen.find_first_of("_ ");
  return cut == std::string::npos ? fen : fen.substr(0, cut);
}

}  // namespace

void AddTablebaseWait(const TChessProblem* problem, const std::string& boardField) {
  std::lock_guard<std::mutex> lock(g_QueueLock);
  g_dqProblemsAwaitingTablebase.push_back({problem, boardField});
}

bool BeginStartPositionTablebaseQuery(TChessProblem* problem, const TChessboard* start) {
  char fen[FenBufferSize] = {};
  WriteFen(start, fen, true, 0);
  const std::string board = fen;
  AddTablebaseWait(problem, board);
  const uint8_t started = StartTablebaseQuery(start, [](const TChessboard& position, bool) {
    char text[FenBufferSize] = {};
    WriteFen(&position, text, true, 0);
    OnStartPositionTablebaseAnswer(text);
  });
  if (started == 1) return true;
  // No query runs: nothing is waited for.
  std::lock_guard<std::mutex> lock(g_QueueLock);
  for (auto it = g_dqProblemsAwaitingTablebase.rbegin(); it != g_dqProblemsAwaitingTablebase.rend(); ++it)
    if (it->problem == problem && it->board == board) {
      g_dqProblemsAwaitingTablebase.erase(std::next(it).base());
      break;
    }
  return false;
}

int PendingTablebaseQueries(const TChessProblem* problem) {
  std::lock_guard<std::mutex> lock(g_QueueLock);
  int n = 0;
  for (const TWait& w : g_dqProblemsAwaitingTablebase)
    if (w.problem == problem) ++n;
  return n;
}

bool WaitForTablebaseQueries(TChessProblem* problem, uint64_t timeoutMs) {
  std::unique_lock<std::mutex> lock(g_QueueLock);
  auto none = [&] {
    for (const TWait& w : g_dqProblemsAwaitingTablebase)
      if (w.problem == problem) return false;
    return true;
  };
  return g_Answered.wait_for(lock, std::chrono::milliseconds(timeoutMs), none);
}

void OnStartPositionTablebaseAnswer(const std::string& fen) {
  const std::string board = BoardField(fen);
  {
    std::lock_guard<std::mutex> lock(g_QueueLock);
    for (auto it = g_dqProblemsAwaitingTablebase.begin(); it != g_dqProblemsAwaitingTablebase.end(); ++it)
      if (it->board == board) {
        g_dqProblemsAwaitingTablebase.erase(it);
        break;
      }
  }
  g_Answered.notify_all();
}

void ForgetTablebaseWaits(const TChessProblem* problem) {
  {
    std::lock_guard<std::mutex> lock(g_QueueLock);
    std::erase_if(g_dqProblemsAwaitingTablebase, [&](const TWait& w) { return w.problem == problem; });
  }
  g_Answered.notify_all();
}

#include "solving/Progress.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

#include "board/Move.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"
#include "solving/RunningProblems.h"

std::string FormatMemorySize(uint64_t bytes) {
  const uint64_t megabytes = bytes >> 20;
  char text[32];
  if (megabytes < 1000)
    std::snprintf(text, sizeof text, "%lluMB", static_cast<unsigned long long>(megabytes));
  else
    std::snprintf(text, sizeof text, "%0.1fGB", double(megabytes) / 1024.0);
  return text;
}

std::string ElapsedTimeText(uint32_t s) {
  char text[32];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%u:%02u:%02u", s / 3600, s % 3600 / 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%u:%02u", s / 60, s % 60);
  return text;
}

namespace {

std::atomic<TProgressClock> g_pfnClock{nullptr};
uint64_t Now() {
  TProgressClock clock = g_pfnClock.load();
  return clock ? clock() : platform::TickCountMs();
}

// g_csStatus, then g_csProgress: the status texts, then the shown values.
std::mutex g_csStatus;
std::mutex g_csProgress;
std::map<int32_t, std::string> g_mapStatusTexts;
std::map<int32_t, std::map<uint64_t, int16_t>> g_mapProgressThreadNumbers;
std::atomic<int16_t> g_nPeekedThread{-1};
std::atomic<int16_t> g_nPeekedWorkerNumber{-1};
uint64_t g_tLastProgressShown = 0;
bool g_bAnyShown = false;
TShownProgress g_Shown;
bool g_bProgressMessageMode = false;
std::string g_wsProgressMessage;

std::mutex g_ElapsedLock;
std::map<int32_t, uint32_t> g_mapElapsedSeconds;

}  // namespace

void SetProgressClock(TProgressClock clock) { g_pfnClock.store(clock); }

TShownProgress ShownProgress() {
  std::lock_guard<std::mutex> lock(g_csProgress);
  return g_Shown;
}

void ShowProgressMessage(const std::string& text) {
  {
    std::lock_guard<std::mutex> status(g_csStatus);
    std::lock_guard<std::mutex> progress(g_csProgress);
    g_bProgressMessageMode = true;
    g_wsProgressMessage = text;
    g_Shown.m_Line.clear();
    g_Shown.m_Cells.clear();
  }
  platform::Ui().Invalidate();
}

std::string ProgressMessage() {
  std::lock_guard<std::mutex> progress(g_csProgress);
  return g_bProgressMessageMode ? g_wsProgressMessage : std::string();
}

void SetPeekedThread(int16_t thread) { g_nPeekedThread.store(thread); }
int16_t PeekedThread() { return g_nPeekedThread.load(); }
int16_t PeekedWorkerNumber() { return g_nPeekedWorkerNumber.load(); }

int16_t ProgressThreadNumber(int32_t problem, uint64_t key) {
  std::lock_guard<std::mutex> lock(g_csProgress);
  auto it = g_mapProgressThreadNumbers.find(problem);
  if (it == g_mapProgressThreadNumbers.end()) return 0;
  auto number = it->second.find(key);
  return number == it->second.end() ? 0 : number->second;
}

void ClearProgressThreadNumbers(int32_t problem) {
  std::lock_guard<std::mutex> lock(g_csProgress);
  g_mapProgressThreadNumbers.erase(problem);
}

void SetProblemStatusText(int32_t problem, const std::string& text) {
  std::lock_guard<std::mutex> lock(g_csStatus);
  g_mapStatusTexts[problem] = text;
}

std::string ProblemStatusText(int32_t problem) {
  std::lock_guard<std::mutex> lock(g_csStatus);
  auto it = g_mapStatusTexts.find(problem);
  return it == g_mapStatusTexts.end() ? std::string() : it->second;
}

std::vector<TProgressLineCell> CollectProgressLine(const TChessboard* position) {
  std::vector<TProgressLineCell> cells;
  if (!position) return cells;
  const int rootPlies = position->m_shPliesAtRoot;
  const size_t limit = 24u * (rootPlies <= 40 ? 1 : rootPlies <= 80 ? 2 : rootPlies <= 140 ? 6 : 12);
  std::vector<const TChessboard*> chain;
  for (const TChessboard* p = position; p && p->m_pParent && chain.size() < BoardStackSize; p = p->m_pParent)
    chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend() && cells.size() < limit; ++it) {
    const TChessboard* p = *it;
    TProgressLineCell cell;
    cell.m_Move = p->m_LastMove;
    char text[16];
    cell.m_strText = FormatLastMove(p, text);
    cell.m_shPliesLeft = static_cast<int16_t>(p->m_pParent->m_shPliesLeft);
    cell.m_shDepth = static_cast<int16_t>(rootPlies - p->m_shPliesLeft);
    cell.m_shWorker = p->m_pWorkArea ? p->m_pWorkArea->m_shWorkerNumber : 0;
    std::copy(std::begin(p->m_aBoard), std::end(p->m_aBoard), cell.m_aBoard);
    cells.push_back(std::move(cell));
  }
  return cells;
}

void OnEngineProgress(TChessboard* position, void* keyPointer) {
  std::lock_guard<std::mutex> status(g_csStatus);
  std::lock_guard<std::mutex> progress(g_csProgress);
  TChessProblem* currentProblem = CurrentProblem();
  if (!currentProblem) return;
  const int32_t current = currentProblem->m_nId;
  if (!position) {
    auto it = g_mapProgressThreadNumbers.find(current);
    if (it != g_mapProgressThreadNumbers.end()) it->second.erase(reinterpret_cast<uint64_t>(keyPointer));
    return;
  }
  if (!position->m_pProblem || position->m_pProblem->m_nId != current) return;
  const uint64_t now = Now();
  const int16_t peeked = g_nPeekedThread.load();
  if (peeked == -1 && g_bAnyShown && now - g_tLastProgressShown < ProgressThrottleMs) return;

  // Every report of one worker shares the identity of its work area.
  const uint64_t key = reinterpret_cast<uint64_t>(position->m_pWorkArea);
  const bool root = position->m_shPliesLeft == position->m_shPliesAtRoot;
  std::map<uint64_t, int16_t>& numbers = g_mapProgressThreadNumbers[current];
  if (!root && !numbers.count(key)) numbers[key] = int16_t(numbers.size() + 1);
  if (peeked != -1) {
    auto it = numbers.find(key);
    if (it == numbers.end() || it->second != peeked) return;
    g_nPeekedWorkerNumber.store(int16_t(numbers[key]));
  }
  if (g_bAnyShown && now < g_tLastProgressShown + ProgressThrottleMs) return;
  if (!root) {
    g_tLastProgressShown = now;
    g_bAnyShown = true;
  }

  auto text = g_mapStatusTexts.find(current);
  g_bProgressMessageMode = false;
  g_Shown.m_nProblem = current;
  g_Shown.m_strHeader = text == g_mapStatusTexts.end() ? std::string() : text->second;
  g_Shown.m_nHeur = position->m_nHeur;
  g_Shown.m_nPass = position->m_nPass;
  g_Shown.m_nRelaxStep = position->m_pWorkArea ? position->m_pWorkArea->m_nRelaxationStep : 0;
  g_Shown.m_fPercent = currentProblem->m_fProgressPercent.load();
  g_Shown.m_Line.clear();
  for (const TChessboard* p = position; p && p->m_pParent && g_Shown.m_Line.size() < BoardStackSize; p = p->m_pParent)
    g_Shown.m_Line.insert(g_Shown.m_Line.begin(), p->m_LastMove);
  g_Shown.m_Cells = CollectProgressLine(position);
  g_Shown.m_nTempRegEntries = currentProblem->m_TempRegister.GetElementsCount();
  g_Shown.m_nNodes = currentProblem->m_nNodes.load();
  ++g_Shown.m_nReports;
}

void OnBruteForcePassStart(int32_t problem) {
  ClearProgressThreadNumbers(problem);
  SetPeekedThread(-1);
  platform::Ui().Invalidate();
}

void TickElapsedTime(int32_t problem) {
  std::lock_guard<std::mutex> lock(g_ElapsedLock);
  ++g_mapElapsedSeconds[problem];
}

uint32_t ElapsedSeconds(int32_t problem) {
  std::lock_guard<std::mutex> lock(g_ElapsedLock);
  auto it = g_mapElapsedSeconds.find(problem);
  return it == g_mapElapsedSeconds.end() ? 0 : it->second;
}

bool ResetElapsedTime(int32_t problem) {
  {
    std::lock_guard<std::mutex> lock(g_ElapsedLock);
    g_mapElapsedSeconds[problem] = 0;
  }
  return g_bRegressionTestsPending.load();
}

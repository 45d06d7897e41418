#include "problems/ProblemCollection.h"

#include <filesystem>
#include <system_error>

#include "platform/Platform.h"
#include "problems/Problem.h"

TProblemCollection g_ProblemCollection;
std::set<std::string> g_setAllTags;

TProblemCollection::~TProblemCollection() { Clear(); }

void TProblemCollection::Clear() {
  LockMap();
  std::map<int32_t, TChessProblem*> problems;
  problems.swap(m_mapProblems);
  UnlockMap();
  for (auto& [number, problem] : problems) delete problem;
}

void TProblemCollection::SetFileName(const std::string& path) {
  CloseChangeNotification();
  m_strPath = path;
  WatchFile();
}

void TProblemCollection::WatchFile() {
  m_ftLastWrite = GetFileLastWriteTime(m_strPath);
  const size_t slash = m_strPath.find_last_of("/\\");
  if (slash == std::string::npos) {
    m_strDirectory = ".";
    m_strFileName = m_strPath;
  } else {
    m_strDirectory = m_strPath.substr(0, slash);
    m_strFileName = m_strPath.substr(slash + 1);
  }
}

void TProblemCollection::LockMap() {
  for (unsigned spins = 0; m_MapSpin.exchange(1, std::memory_order_acquire) != 0; ++spins)
    if (spins > 64000) platform::YieldThread();
}

void TProblemCollection::UnlockMap() { m_MapSpin.store(0, std::memory_order_release); }

uint64_t GetFileLastWriteTime(const std::string& path) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return 0;
  return static_cast<uint64_t>(time.time_since_epoch().count());
}

int32_t GetLastProblemNumber(const TProblemCollection& collection) {
  const auto& map = collection.m_mapProblems;
  for (auto it = map.rbegin(); it != map.rend(); ++it)
    if (it->first != HiddenProblemNumber) return it->first;
  return -1;
}

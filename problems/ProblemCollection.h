// The open problem file held in memory: every problem of a .cp file keyed by
// its number, with the file's path. Only the part the problem-file reader and
// writer use is here; the window's collection commands build on it.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>

struct TChessProblem;

// Number of a hidden problem: never shown in navigation, never written to a file.
constexpr int32_t HiddenProblemNumber = 2147483647;

class TProblemCollection {
 public:
  TProblemCollection() = default;
  TProblemCollection(const TProblemCollection&) = delete;
  TProblemCollection& operator=(const TProblemCollection&) = delete;
  ~TProblemCollection();

  // Deletes every problem (in number order) and empties the map; the path stays.
  void Clear();
  // Stores the path and starts watching the file.
  void SetFileName(const std::string& path);
  // Remembers the file's last-write time and splits its path into folder and name.
  void WatchFile();
  // Stops watching the file (the writer does this around its own saves).
  void CloseChangeNotification() { m_hChangeNotification = -1; }

  // Takes the collection's spin byte (insertions while engine threads look problems up).
  void LockMap();
  void UnlockMap();

  std::map<int32_t, TChessProblem*> m_mapProblems;  // owned
  std::string m_strPath;
  std::atomic<uint8_t> m_bLoading{0};
  uint64_t m_ftLastWrite = 0;     // last-write time (nanoseconds of the file clock); 0 when unknown
  std::string m_strDirectory;     // the path up to its last '/' or '\\', "." when it has none
  std::string m_strFileName;      // the rest of the path
  int64_t m_hChangeNotification = -1;  // no file-change watch yet: always -1

 private:
  std::atomic<uint8_t> m_MapSpin{0};
};

// The open collection of the program.
extern TProblemCollection g_ProblemCollection;
// Every tag name in use (offered by the tag commands).
extern std::set<std::string> g_setAllTags;

// Last-write time of a file (nanoseconds of the file clock); 0 when it cannot be read.
uint64_t GetFileLastWriteTime(const std::string& path);
// Key of the last entry that is not the hidden problem; -1 when there is none.
int32_t GetLastProblemNumber(const TProblemCollection& collection);

// The temporary register of a problem: a main table of proven results and one
// sub-register of doubtful results per heuristics key.
#pragma once
#include "registers/RegisterOwner.h"
#include <atomic>
#include <cstdint>
#include <map>

#include "platform/CriticalSection.h"
#include "registers/TemporaryRegister.h"

struct TChessProblem;
struct TTmpRegLoadStatistics;
class TTmpRegSink;

// HeurParams * 2^32 + Heur.
constexpr uint64_t HeuristicsKey(uint32_t heur, uint32_t heurParams) {
  return (static_cast<uint64_t>(heurParams) << 32) | heur;
}

// Answers of the register's lookups.
constexpr uint8_t RegisterNoMate = 0;
constexpr uint8_t RegisterMate = 1;
constexpr uint8_t RegisterLongerMate = 2;
constexpr uint8_t RegisterUndetermined = 254;
constexpr uint8_t RegisterDoubtful = 255;

// Buckets for a search of a problem whose root has pliesAtRoot plies, with a
// register of sizeMB megabytes.
uint32_t TemporaryRegisterBucketCount(uint16_t pliesAtRoot, uint32_t sizeMB, bool searchingProblems);

// Plies at which the last clean-up of any register stopped.
extern std::atomic<uint16_t> g_shLastCleanupLevel;
// Whether a clean-up of some register is running now.
bool IsRegisterCleanupRunning();

class TAggregatedTemporaryChessboardRegister : public TTemporaryChessboardRegister<0> {
 public:
  using TSubregister = TTemporaryChessboardRegister<1>;

  TAggregatedTemporaryChessboardRegister();
  ~TAggregatedTemporaryChessboardRegister() override;

  void ComputeMemoryLimits() override;
  uint32_t GetElementsCount() override;
  uint32_t GetDoubtfulElementsCount() override { return m_nDoubtfulElements.load(std::memory_order_relaxed); }
  uint32_t RemoveUnusedDoubtful() override;
  // Auto-saves the register and the problem when the problem is being solved and more
  // than the configured minutes passed since the last save (tick now, in ms); each
  // clean-up asks with the current tick.
  void AutoSaveIfDue(uint64_t now);

  // Lookups: 1 mate within n plies, 0 no mate within n plies, 255 doubtful under
  // these heuristics, 254 undetermined.
  uint8_t Find(uint16_t n, const TChessboard* position, uint32_t heur, uint32_t heurParams) {
    return Find(n, position->m_aBoard, heur, heurParams);
  }
  uint8_t Find(uint16_t n, const uint8_t* board, uint32_t heur, uint32_t heurParams);
  // As Find; 2 for a stored mate longer than n plies but within bound plies.
  uint8_t FindWithBounds(uint16_t n, uint16_t bound, const uint8_t* board, uint32_t heur, uint32_t heurParams);
  // 255 when the key has no sub-register or no entry, else 0 or 1.
  uint8_t FindInSubregister(uint16_t a, uint16_t b, const uint8_t* board, uint32_t heur, uint32_t heurParams);
  // For a known mate the fewest plies of n's parity that still answer mate.
  int16_t FindShortestMate(uint16_t n, const uint8_t* board, uint32_t heur, uint32_t heurParams);

  // Main table.
  using TTemporaryChessboardRegister<0>::Insert;
  // Doubtful for n plies in the sub-register of the heuristics key.
  bool Insert(uint16_t n, const TChessboard* position, uint32_t heur, uint32_t heurParams);
  // Without doubtful, the not-doubtful count is raised instead.
  bool InsertWithFlag(uint16_t n, const uint8_t* board, uint32_t heur, uint32_t heurParams, bool doubtful);
  bool InsertWithFlag(uint16_t n, const TChessboard* position, uint32_t heur, uint32_t heurParams, bool doubtful) {
    return InsertWithFlag(n, position->m_aBoard, heur, heurParams, doubtful);
  }

  // Callers resize only while no search uses the register.
  void ResizeBuckets(uint32_t bucketCount, bool keep);
  // mode > 0: empty the main table, keep its array; 0: also free the array and
  // delete every sub-register; < 0: delete the sub-registers only.
  void Clear(int mode, bool noPumping);
  void Swap(TAggregatedTemporaryChessboardRegister& other);
  void SwapContents(TAggregatedTemporaryChessboardRegister& other);
  TRegisterStatistics GetStatistics();

  // .tmpReg files: the header of key 0 and the main table's group of n, then the
  // header and the group of every sub-register in key order; false when the limit
  // was reached (a header that does not fit the sink ends the group too).
  bool SaveExact(TTmpRegSink& sink, uint64_t limit, uint64_t* written, uint16_t n);
  // Reads a .tmpReg file into the register (its buckets resized to bucketCount,
  // keeping what it holds). The whole file is read and checked before anything is
  // inserted: a bad file throws a narrow string with the reason and leaves the
  // register unchanged. False when invalid positions were met (they are loaded).
  bool Load(const std::string& path, uint32_t bucketCount, TTmpRegLoadStatistics& statistics, bool logging);

  // Trimming.
  bool EmptySomeDataWhenRegisterFull(bool memoryPressure);
  uint32_t RemoveNMovers(uint16_t n);
  void AddDoubtful(uint32_t heur, uint32_t heurParams);
  uint32_t RemoveDoubtful(uint32_t heur, uint32_t heurParams);
  void LogRegisterInfo(const char* text, int parameter1, int parameter2);

  // At the entry limit, or holding nearly as much memory as the memory limit
  // allows. A register with a limit of 0 is always full.
  bool IsRegisterFull();
  // Bytes held by the tables of the register and of its sub-registers.
  uint64_t GetMemoryUsage() const { return m_nMemoryInUse.load(std::memory_order_relaxed); }
  // The sub-register of a key, or null; the caller keeps sub-registers from
  // being deleted (no search, or m_Lock held).
  TSubregister* FindSubregister(uint64_t key);

  std::map<uint64_t, TSubregister*> m_Subregisters;
  std::atomic<uint32_t> m_nDoubtfulElements{0};
  std::map<uint64_t, int32_t> m_DoubtfulUseCounts;
  platform::CriticalSection m_csLog{64000};
  platform::CriticalSection m_csSubregisters{64000};
  uint64_t m_nLastCleanupTick;
  TRegisterOwner* m_pProblem = nullptr;  // the owning problem
  uint32_t m_nBucketCount = 0;
  std::atomic<uint64_t> m_nMemoryInUse{0};

 private:
  bool InsertIntoSubregister(uint16_t n, const uint8_t* board, uint64_t key, bool doubtful);
  bool CreateSubregister(uint64_t key);
  void AdoptSubregisters();
  bool IsProblemBeingStopped();
  void DeleteSubregisters(bool noPumping, uint64_t releaseLimit);
};

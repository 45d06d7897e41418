// Registers of analysed positions: the map-based register of a problem and the
// temporary registers, whose positions live in a shared hash table.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "platform/SpinLock.h"
#include "board/ChessboardId.h"
#include "registers/RegisterStorage.h"

class TAggregatedTemporaryChessboardRegister;
struct TChessProblem;

// Program version written into the solved-problems records.
constexpr uint16_t SolvedRecordVersion = 1041;

// A 64-byte board as a map key, in the order of the overflow vectors.
struct TChessboardRegisterItem__ {
  PieceCode m_aBoard[64];
  bool operator<(const TChessboardRegisterItem__& other) const {
    return CompareRegisterBoards(m_aBoard, other.m_aBoard) < 0;
  }
};

// A proven result of the solved-problems database (12 bytes).
struct TSubproblemRegisterInfo {
  uint16_t m_shPlies;
  uint16_t m_shTag;
  TMove m_Move;
  uint8_t m_nResult;
  uint8_t m_aReserved[3];
};
static_assert(sizeof(TSubproblemRegisterInfo) == 12);

// Plies that an entry can hold: 0 is the "none" mark of both counts and 0xFFFF
// marks group headers in register files.
constexpr bool IsStorablePlies(uint16_t n) { return n != 0 && n != 0xFFFF; }

template <class TFlag>
class TChessboardRegister {
 public:
  TChessboardRegister();
  virtual ~TChessboardRegister() = default;
  TChessboardRegister(const TChessboardRegister&) = delete;
  TChessboardRegister& operator=(const TChessboardRegister&) = delete;

  // Memory limit, usable memory and entry limit from the physical memory and
  // the temporary-register size of the settings.
  virtual void ComputeMemoryLimits();
  virtual uint32_t GetElementsCount() { return m_nElements.load(std::memory_order_relaxed); }
  virtual uint32_t GetDoubtfulElementsCount() { return 0; }
  virtual uint32_t RemoveUnusedDoubtful() { return 0; }

  // Empties the maps and the solved data; short counts are stored again.
  void Clear();
  // Hands a line for registerInfo.log to the owning aggregated register.
  void LogRegisterInfo(const char* text, int parameter);
  // Exchanges the maps, board, flags, solved data, paths, counters, limits and owner.
  void SwapRegisterMembers(TChessboardRegister& other);

  // ---- Solved-problems database (a problem's map-based register) ----
  // Binds the register to a position: a new board empties it and names the database
  // files of the position; without a problem they are read at once, with one they are
  // marked due (read by ReadFilesIfDue when the problem is shown).
  void SetPosition(const PieceCode* board, TChessProblem* problem);
  // Reads both files when they are due; false when nothing was due.
  bool ReadFilesIfDue();
  // Reads m_sCspdbPath; false when missing, cut short or holding contradicting records
  // (what was read stays).
  bool ReadSolvedPositions();
  // Reads m_sCpdbPath into m_SolvedData and m_SolvedValues; false when missing or
  // short, or when its count of values exceeds what the file holds.
  bool ReadSolvedProblemData();
  // Enters a proven result for White to move (n odd; result 1: mate within n plies)
  // or Black to move (InsertDefence, n even; result 1: the defence holds n plies).
  // Throws a narrow string on contradicting information. With writeFile the .cspdb
  // file is rewritten; false when that failed (the entry stays in memory).
  bool Insert(uint16_t n, const uint8_t* board, uint8_t result, const TMove* move, bool writeFile);
  bool InsertDefence(uint16_t n, const uint8_t* board, uint8_t result, const TMove* move, bool writeFile);
  // Rewrites the .cspdb file from the maps (every record; the old file is kept with
  // ".BAK" appended and is replaced atomically).
  bool WriteSolvedPositions();
  // 1 or 0 as stored for n plies (the move found, when asked), 254 when unknown.
  uint8_t FindMateInfo(uint16_t n, const uint8_t* board, TMove* move = nullptr);
  uint8_t FindInMoveCountMaps(uint16_t n, const uint8_t* board, TMove* move = nullptr);
  const uint8_t* GetSolvedData() const { return m_SolvedData; }
  bool SolvedDataMatches(int16_t plies) const;
  bool SecondSolvedDataMatches(int16_t plies) const;

  uint32_t MaxElements() const {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(m_nMaxElements)).load(std::memory_order_relaxed);
  }
  uint64_t MemoryLimit() const {
    return std::atomic_ref<uint64_t>(const_cast<uint64_t&>(m_nMemoryLimit)).load(std::memory_order_relaxed);
  }
  bool StoresShortCounts() const {
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(m_bStoreShortCounts)).load(std::memory_order_relaxed) != 0;
  }
  void SetStoreShortCounts(bool on) {
    std::atomic_ref<uint8_t>(m_bStoreShortCounts).store(on ? 1 : 0, std::memory_order_relaxed);
  }

  std::map<uint16_t, std::map<TChessboardRegisterItem__, TSubproblemRegisterInfo>> m_MoveCountMaps;
  PieceCode m_aBoard[64] = {};
  uint8_t m_bFileReadDone = 1;
  uint8_t m_bTemporary = 0;
  uint8_t m_bStoreShortCounts = 1;
  uint8_t m_SolvedData[48] = {};
  std::vector<uint32_t> m_SolvedValues;
  std::string m_sCspdbPath;
  std::string m_sCpdbPath;
  TChessboardId m_Id{};
  uint8_t m_bFilesDue = 0;
  std::atomic<uint32_t> m_nElements{0};
  CSharedSpinLock m_Lock;
  uint64_t m_nMemoryLimit = 0;
  uint64_t m_nUsableMemory = 0;
  uint32_t m_nMaxElements = 0;
  TAggregatedTemporaryChessboardRegister* m_pOwner = nullptr;

 protected:
  uint8_t FindInMapsLocked(uint16_t n, const uint8_t* board, TMove* move) const;
  bool InsertResult(uint16_t n, const uint8_t* board, uint8_t result, const TMove* move, bool writeFile, bool defence);

  // The register itself when it is an aggregated one, else null.
  TAggregatedTemporaryChessboardRegister* m_pAggregate = nullptr;
};

extern template class TChessboardRegister<bool>;

// What a locked store did.
enum class TStoreOutcome : uint8_t { Updated, Added, Refused, Failed };

// N = 0: a main table of mate and no-mate counts; N = 1: a sub-register of
// not-doubtful and doubtful counts.
template <int N>
class TTemporaryChessboardRegister : public TChessboardRegister<bool> {
 public:
  TTemporaryChessboardRegister();
  ~TTemporaryChessboardRegister() override;

  uint32_t GetElementsCount() override { return m_nTableElements.load(std::memory_order_relaxed); }

  // Stores a result for a board; true when a new entry was made. Never throws.
  bool Insert(const uint8_t* board, uint16_t n, bool mate);
  // The same for a search position; restricted positions keep incoherent counts.
  bool InsertPosition(const TChessboard* position, uint16_t n, bool mate)
    requires(N == 0);

  // Removes the n-movers; the number removed.
  uint32_t RemoveNMovers(uint16_t n);
  // Empty the table under the exclusive table lock and reset the counters.
  void Reset(bool keepArray, std::atomic<uint32_t>* counter, bool noPumping, uint64_t releaseLimit);
  void ClearPumpingMessages(bool keepArray, bool noPumping, uint64_t releaseLimit);

  // Probes: 0 no mate, 1 mate, 2 mate within the second bound, 254 unknown.
  uint8_t ProbeMainTable(uint16_t n, const uint8_t* board, uint32_t key);
  uint8_t ProbeMainTable(uint16_t n, uint16_t bound, const uint8_t* board, uint32_t key);
  uint8_t ProbeDoubtfulTable(uint16_t n, const uint8_t* board, uint32_t key);
  uint8_t ProbeSubregisterWithBounds(uint16_t a, uint16_t b, const uint8_t* board, uint32_t key);

  // Copies the entry of a board; false when it is not stored.
  bool ReadEntry(const uint8_t* board, TRegisterEntry* entry);

  // The locked part of an insert: table lock shared, then the bucket's spin byte;
  // both are released before it returns. No clean-up is started from here. A new
  // entry of a sub-register is counted in its owner's doubtful total too.
  TStoreOutcome StoreEntry(const uint8_t* board, uint16_t n, bool mate, bool repair, uint32_t* countWord = nullptr);

  TRegisterCombinedMap m_Table;
  std::atomic<uint32_t> m_nTableElements{0};
  CSharedSpinLock m_TableLock;

 protected:
  // Room for one more entry: a full register is trimmed first. False when it
  // stays full (the position is then not stored).
  bool MakeRoomForInsert();
  // Logs a failed store and trims the register; no lock is held here.
  void AfterFailedStore();
  bool ReadCountWord(const uint8_t* board, uint32_t key, uint32_t* countWord);
};

extern template class TTemporaryChessboardRegister<0>;
extern template class TTemporaryChessboardRegister<1>;

// Files of the solved-problems database of a position, relative to the current
// directory: SolvedProblemsDB/<ToAlphanum6>.<LetterCaseBits of it>.cspdb / .cpdb.
std::string CspdbFileNameOf(const TChessboardId& id);
std::string CpdbFileNameOf(const TChessboardId& id);

// Board field of the FEN of a position (ranks 8 to 1).
std::string RegisterBoardText(const uint8_t* board);

// Precalculated endgame data per position type (one value per position index:
// the moves in which White, to move, mates), and the manager that owns every
// loaded set of it within the memory quota.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "board/SquareSets.h"
#include "platform/CriticalSection.h"
#include "registers/CombinationIndex.h"
#include "registers/PositionType.h"
#include "registers/RandomAccessLzwBuffer.h"

// Kinds of data file.
enum : int { DataFileRaw = 0, DataFileLz4 = 1, DataFilePackedLzw = 2, DataFilePackedLz4 = 3 };

// Header byte of a plain data file (the value slot of index 0).
constexpr uint8_t PrecalcHeaderPawns48 = 1;
constexpr uint8_t PrecalcHeaderCombinations = 2;
constexpr uint8_t PrecalcHeaderTwoByteElements = 4;

// Value of a read that has no usable answer.
constexpr uint16_t GlobalRegisterNoValue = 0xFFFF;

class TGlobalRegister {
 public:
  // An empty register (no name, key 0), filled by data generation.
  TGlobalRegister();
  // The plain register of a key, named after it; no data.
  explicit TGlobalRegister(uint64_t key);
  // A custom register for a board with fixed squares.
  TGlobalRegister(uint64_t key, const TChessboard* board, const std::set<uint8_t>& fixedSquares);
  ~TGlobalRegister();
  TGlobalRegister(const TGlobalRegister&) = delete;
  TGlobalRegister& operator=(const TGlobalRegister&) = delete;

  bool IsLoaded() const { return m_bLoaded != 0; }
  bool IsDiskAccess() const { return m_pDataFile != nullptr; }
  CRandomAccessPackedBufferBase* GetPackedBuffer() const { return m_pPacked; }
  // The data are held packed (a storage kind other than plain).
  bool IsPacked() const { return m_nStorage != 0; }
  bool IsCustom() const { return !m_setFixedSquares.empty() || m_sTypeName.find('+') != std::string::npos; }

  int GetPieceCount() const;
  // 1 or 0 per letter before any '+' (pawn or not); the number of pawn letters.
  int GetPawnFlags(uint8_t* flags) const;
  uint64_t GetPositionCount() const;
  // Bytes of data held in memory.
  uint64_t GetMemoryUsage() const;
  bool HasEqualPieces() const;
  // Groups runs of 2..5 equal letters of names of six or more pieces; whether any group was made.
  bool CreateCombinationMappings();
  void ComputeIndexMultipliers(uint64_t* multipliers) const;

  // ---- Position index mapping ----
  // The index of the board; promotion types read the promotion square from the last
  // moves and put a pawn there for the duration of the call.
  uint64_t PositionToIndexWithPawns(TChessboard* board) const;
  uint64_t PositionToIndexWithoutPawns(TChessboard* board) const;
  uint64_t PositionToIndexOfPromotionType(TChessboard* board) const;
  // By the register's layout.
  uint64_t PositionToIndex(TChessboard* board) const;
  uint64_t GetCustomIndex(const TChessboard* board) const;
  uint8_t GetCustomPieceSquare(const TChessboard* board, size_t letter) const;
  // The position of an index: squares, king fields and tracked squares; false when
  // the index stands for no position.
  bool IndexToPositionWithPawns(uint64_t index, TChessboard* board) const;
  bool IndexToPositionWithoutPawns(uint64_t index, TChessboard* board) const;
  // The same without tracked squares, and for custom registers with their fixed pieces.
  bool IndexToBoardWithPawns(uint64_t index, TChessboard* board) const;
  bool IndexToBoardWithoutPawns(uint64_t index, TChessboard* board) const;
  bool IndexToBoard(uint64_t index, TChessboard* board) const;
  bool PlaceFixedPieces(TChessboard* board, std::vector<uint8_t>* usedSquares) const;
  bool UsesPawnLayout() const { return m_bHasPawns || m_bHasPromotion; }

  // ---- Values ----
  // Plies to mate of the board (2 x moves - 1), 0 for no mate, 0xFFFF no usable value.
  uint16_t IsMate(TChessboard* board);
  // The value of an index (2-bit form: the two bits as stored). A custom register's 0
  // reads as no usable value: with its fixed units held it proves no "no mate".
  uint16_t IsMateByIndex(uint64_t index);
  // The value as stored (custom 0 included).
  uint16_t ReadStoredValue(uint64_t index);
  // The search's probe: plies to mate, 0 no mate, -1 when the value is missing or cannot
  // be read (also for the 2-bit form of a generation in progress).
  int16_t IsMateByIndex(const TChessboard* position);
  // Stores one value during data generation (2-bit form: the bit to set). Throws std::string.
  void SetMateByIndex(uint64_t index, int16_t value);

  // ---- Data files ----
  std::string GetDataFileName(int kind, bool valuesFile, bool extraFolder) const;
  // 0 failed, 1 loaded, 2 loading on a background thread. A file that is present but
  // broken is refused with a message naming it.
  int LoadSubregister(bool generation, bool loadToMemory, bool backgroundAllowed);
  bool LoadLz4File(const std::string& path);
  bool LoadPackedLzwFile(const std::string& path, bool forceDiskAccess, bool skipQuota);
  // Asks (by the AskForGlobalRegisterRecompression setting and the level 0..3) whether
  // to write the compressed forms beside a plain data file.
  void OfferCompressedVersions(const std::string& path, int level);
  // Writes the simple packed image of the 1-byte data as one LZ4e block to the
  // .packed.lz4 name; reads a disk-access file into memory first.
  bool CreateSimplePackedVersion(const std::string& path);
  // The data size in bytes that the plain array must hold.
  uint64_t GetDataSize() const { return GetPositionCount() * m_nElementSize; }

  // ---- Longest mates ----
  // The largest stored value (moves) and up to n indexes holding it; the .idx cache is
  // read first and written by the slow scans when useCache is set.
  uint16_t GetMaxMateIndexes(std::set<uint64_t>* list, uint64_t n, bool useCache);
  // Steps through the cached longest-mate list (MaxMatePositionList): writes the next
  // (previous) listed position onto board and returns its moves to mate; 0 at the end
  // (0xFFFF before the first). With filterSquares, positions without a black pawn on
  // each of those squares are skipped and counted in *skipped.
  uint16_t GetNextMaxMatePosition(TChessboard* board, const TSquareList* filterSquares, uint64_t* skipped);
  uint16_t GetPrevMaxMatePosition(TChessboard* board, const TSquareList* filterSquares, uint64_t* skipped);

  // ---- Generation write queue of the values file ----
  // The values file open for update; created with size zero bytes when missing. Null
  // when it cannot be opened or filled (a partly written new file is deleted).
  std::FILE* OpenDetailsFile(const std::string& path, uint64_t size);
  bool SetBitData(uint64_t index, uint16_t value);
  bool FlushDetailsWrites(bool second);

  std::string m_wsDataFile;
  std::string m_sTypeName;
  uint64_t m_nKey = 0;
  uint8_t m_abPawn[8] = {};
  uint64_t m_anMultipliers[8] = {};
  uint8_t m_bLoaded = 0;
  uint8_t m_bHasPawns = 0;
  uint8_t m_bPawns48 = 0;
  uint8_t m_bHasPromotion = 0;
  uint8_t m_bUseCombinations = 0;
  std::vector<std::unique_ptr<CMappingCombinationIndexIntoSetBase>> m_vMappings;
  std::vector<uint8_t> m_vGroupSizes;
  std::vector<uint64_t> m_vGroupCounts;
  std::FILE* m_pDataFile = nullptr;
  uint64_t m_nDataFileSize = 0;
  uint8_t m_bGeneration = 0;
  uint8_t m_bTwoBit = 0;
  std::FILE* m_pDetailsFile = nullptr;
  platform::CriticalSection m_csQueue{64000};
  std::vector<uint64_t> m_vPendingIndexes, m_vFlushIndexes;
  std::vector<uint16_t> m_vPendingValues, m_vFlushValues;
  platform::CriticalSection m_csFlush{64000};
  uint64_t m_nDetailsPos = 0;
  uint8_t m_nElementSize = 1;
  uint8_t m_nStorage = 0;
  uint32_t m_nPackedSize = 0;
  CRandomAccessPackedBufferBase* m_pPacked = nullptr;
  uint8_t m_bNoPawnAnnotations = 0;
  uint8_t* m_pData = nullptr;
  uint64_t m_nDataBytes = 0;  // bytes held at m_pData
  std::set<uint8_t> m_setFixedSquares;
  uint8_t* m_pSquareIndex = nullptr;
  std::string m_sLoadedPath;  // the data file the values came from

 private:
  void InitFromName();
  bool LoadRawFile(const std::string& path, bool generation, bool w);
  void RefuseFile(const std::string& path, const std::string& reason) const;
};

struct TGlobalRegisterUse {
  int32_t m_nUsers = 0;
  uint64_t m_nLastRelease = 0;
};

// One register in a snapshot ordered by last use, or in the status list.
struct TGlobalRegisterUseInfo {
  int64_t m_nMemory = 0;  // -1 for a missing register
  int32_t m_nUsers = 0;
  uint64_t m_nLastRelease = 0;
  TGlobalRegister* m_pRegister = nullptr;
};

class TGlobalRegisterManager {
 public:
  TGlobalRegisterManager() = default;
  // Unloads everything without waiting.
  ~TGlobalRegisterManager();
  TGlobalRegisterManager(const TGlobalRegisterManager&) = delete;
  TGlobalRegisterManager& operator=(const TGlobalRegisterManager&) = delete;

  bool IsGenerationMode() const;
  void SetTypeInGeneration(const std::string& name, bool entering);
  // Counts one more user; true at once in generation mode, false without a use record.
  bool AddRegisterUse(TGlobalRegister* reg);
  // Releases the use of the register of the board's plain key.
  void ReleaseRegisterUse(const TChessboard* board, bool force);
  // Waits for the users to leave (not in generation mode unless forced), then
  // destroys the register and forgets it.
  void DeleteRegister(TGlobalRegister* reg, bool force);
  // Deletes the registers not in use (idleOnly) or all, after waiting for the
  // pending loads (at most timeoutMs when it is not 0).
  void UnloadRegisters(bool idleOnly, uint64_t timeoutMs);
  // Forgets the registers marked missing, unless their load is pending.
  void ForgetMissingRegisters();
  // Memory of the registers and of the pending loads of other keys; the caller
  // holds the register lock.
  uint64_t GetUsedMemory(uint64_t exceptKey);
  // The end of a background load: the register enters the map (the use counted at its
  // creation belonged to no caller and is dropped), or the key is marked missing; the
  // pending load ends either way.
  void FinishBackgroundLoad(TGlobalRegister* reg, bool success);
  // Last-release tick (-1 missing) -> register -> its use.
  void GetRegistersByLastUse(std::map<int64_t, std::map<TGlobalRegister*, TGlobalRegisterUseInfo>>* snapshot);

  std::map<uint64_t, TGlobalRegister*> m_mapRegisters;  // null: known to be missing
  uint8_t m_nGenerating = 0;
  std::map<std::string, uint64_t> m_mapGenerating;
  std::map<TGlobalRegister*, TGlobalRegisterUse> m_mapUse;
  platform::CriticalSection m_csUse{64000};
  platform::CriticalSection m_csRegisters{64000};
};

// Created by the application at start-up.
extern TGlobalRegisterManager* g_pGlobalRegisterManager;

// Process-wide locks and the loads in progress (key -> bytes).
platform::CriticalSection& GlobalRegisterLoadLock();
platform::CriticalSection& GlobalRegisterPendingLock();
platform::CriticalSection& GlobalRegisterGenerationSetLock();
platform::CriticalSection& GlobalRegisterTwoBitWriteLock();
std::map<uint64_t, uint64_t>& PendingGlobalRegisterLoads();
// The caller holds the pending lock.
void RemovePendingLoad(uint64_t key);

// The register already loaded for the board's plain key, or null; no use is counted.
TGlobalRegister* FindLoadedGlobalRegister(const TChessboard* board);
// Releases one use of *reg (nothing for null or in generation mode).
void ReleaseGlobalRegisterUse(TGlobalRegister** reg);
// Memory of all registers and every pending load.
uint64_t GetGlobalRegisterMemoryUsage();
// Name -> use of every known register (custom ones under one generic name).
void GetGlobalRegisterStatusList(std::map<std::string, TGlobalRegisterUseInfo>* list);

// Whether size bytes may be loaded for the register of key; frees idle registers,
// oldest release first, to make room.
bool ReserveSubregisterMemory(uint64_t size, uint64_t key);
// The quota of precalculated data in bytes (a test may set it; 0 restores the setting's).
uint64_t PrecalculatedDataQuota();
void OverridePrecalculatedDataQuota(uint64_t bytes);

// ---- Settings of precalculated data (the settings reader writes them) ----
// Share of physical memory (percent) for precalculated data; 0 disables it.
extern uint8_t g_nMaxMemRatioForPrecalculatedData;  // 20
extern uint8_t g_nUseDataPackedForRandomAccess;       // 2
extern uint8_t g_bGlobalRegisterForceDiskAccess;      // 1
extern uint8_t g_nAskForGlobalRegisterRecompression;  // 0
extern uint8_t g_bAskIfSaveAfterDecompressAllToMem;   // 0
extern std::string g_sPrecalcPath;                    // empty: no extra folder
// The folder that holds Precalc/, CustomPrecalc/ and MaxMateIndexesCache/: the current
// directory when empty. Ends without a separator.
extern std::string g_sPrecalcStartDirectory;
// Forgets the remembered answers of folder tests.
void ResetPrecalcDirectoryCache();

// File base name of a type: '_' after the black letters; promotion letters in the
// order of the register key (X after the white pawns, x after the black pawns), so
// that names built from a board and from a key give one file.
std::string TypeNameToFileName(const std::string& typeName);
// The .packed.lzw or .packed.lz4 name beside a data file.
bool PackedVariantName(const std::string& path, bool lzw, std::string* name);
// The simple packed image of 1-byte values: total size, block count, block offsets
// (32 bits each), then per 2,048 values bytes below 128 or 255 for a value and
// 0x80 + k for k + 1 repeats of the one before. False for a value from 128 to 254.
bool EncodeSimplePackedImage(const uint8_t* values, uint64_t count, std::vector<uint8_t>* image);
// Writes buffer compressed as one LZ4e block to path; a partial file is removed.
bool WriteCompressedDataFile(const uint8_t* buffer, uint64_t length, const std::string& path);
// Writes size bytes of source (at its position) as a .packed.lz4 file: 16 MiB buckets
// of LZ4e sequences behind a header and a table of bucket offsets; progress goes to
// path + ".log".
bool WritePackedLz4File(const std::string& path, std::FILE* source, uint64_t size, uint16_t flags);
// First byte of a file, -1 when it cannot be read.
int ReadFirstFileByte(const std::string& path);

// ---- Finders (every one hands out a register with one use counted) ----
// The installed manager, else a process-wide one made on first use.
TGlobalRegisterManager* GlobalRegisterManager();
// The reserved result of the asynchronous finder while a register loads in the background.
TGlobalRegister* const GlobalRegisterLoadingInBackground = reinterpret_cast<TGlobalRegister*>(~uintptr_t{0} / 0xFF * 0xFA);

TGlobalRegister* FindGlobalRegisterForPosition(TGlobalRegisterManager* manager, const TChessboard* position);
TGlobalRegister* FindGlobalRegisterForPosition2(TGlobalRegisterManager* manager, const TChessboard* position);
TGlobalRegister* FindPlainGlobalRegisterForPosition(TGlobalRegisterManager* manager, const TChessboard* position);
TGlobalRegister* FindPlainGlobalRegisterForPosition2(TGlobalRegisterManager* manager, const TChessboard* position);
TGlobalRegister* FindAnyPlyGlobalRegisterForPosition(TGlobalRegisterManager* manager, const TChessboard* position);
TGlobalRegister* FindAnyPlyGlobalRegisterForPositionAsync(TGlobalRegisterManager* manager,
                                                          const TChessboard* position);
// Gives back a use counted by the finders.
void ReleaseRegisterUse(TGlobalRegisterManager* manager, TGlobalRegister* reg, bool force);
// The register reads its data from its open file.
bool IsGlobalRegisterReadingFromDisk(const TGlobalRegister* reg);
// Under the manager's critical section: a register for the key is loaded, has no open
// file and is not being generated.
bool IsPositionTypeKeyReady(TGlobalRegisterManager* manager, uint64_t key);
// Installs the manager that GlobalRegisterManager() returns (null: the process-wide one).
void SetGlobalRegisterManager(TGlobalRegisterManager* manager);

// Loads a .lz4 data file into reg on a thread of its own; the manager's
// FinishBackgroundLoad completes it.
void LoadInBackground(TGlobalRegister* reg, const std::string& path);
// Waits for every background load to end (shutdown and tests).
void JoinBackgroundLoaders();
// Deletes a data-generation file.
void DeleteNarrowPathFile(const std::string& path);

// ---- Longest mates ----
// The .idx cache of a register: the value and the indexes added to list; 0xFFFF when
// missing, short, or made for another version of the data file.
uint16_t ReadMaxMateIndexesCache(const TGlobalRegister* reg, std::set<uint64_t>* list);
bool WriteMaxMateIndexesCache(const TGlobalRegister* reg, uint16_t value, const std::set<uint64_t>& list);
std::string GetMaxMateIndexesCachePath(const TGlobalRegister* reg);
// Advances a strictly increasing list of k numbers below n; false after the last.
bool NextCombination(int n, int k, int* indices);
// Empties the navigation list of the longest mates (the shown register changed).
void ResetMaxMatePositionList();
// The register the longest-mate list belongs to (null: none) and the list's size.
const TGlobalRegister* MaxMatePositionListOwner();
size_t MaxMatePositionListSize();
// Whether the list's cursor stands past its last entry (a forward step finds nothing).
bool MaxMatePositionListAtEnd();
// The largest value stored for a position type (built from a template board).
uint16_t GetMaxMateOfType(const std::string& typeName, const TChessboard* templatePosition);
// The largest value over the types reached by one promotion or one capture.
uint16_t GetMaxMateOfSuccessorTypes(const TGlobalRegister* reg, const TChessboard* templatePosition);
// The same for a custom register: over the positions with some of its free black pawns
// and of the listed squares emptied. Throws std::string for a pawn letter without its square.
uint16_t GetMaxMateOfCustomSubregisters(const TGlobalRegister* reg, const TChessboard* position,
                                        const TSquareList* squares);

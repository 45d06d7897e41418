// Precalculated endgame data per position type, and the manager that owns every
// loaded set of it. Loading is not available yet: the manager holds nothing
// unless a caller enters a register.
#pragma once
#include <cstdint>

#include "registers/PositionType.h"
#include <map>
#include <string>

#include "board/Chessboard.h"
#include "platform/CriticalSection.h"
#include "registers/PositionType.h"

class TGlobalRegister {
 public:
  TGlobalRegister() = default;
  // A plain register of a key, named after it; no data.
  explicit TGlobalRegister(uint64_t key);
  ~TGlobalRegister() = default;
  TGlobalRegister(const TGlobalRegister&) = delete;
  TGlobalRegister& operator=(const TGlobalRegister&) = delete;

  bool IsLoaded() const { return m_bLoaded != 0; }
  // Bytes of data held in memory.
  uint64_t GetMemoryUsage() const;
  // The mate length of the position in plies (2 x moves - 1), 0 when it is no mate, -1 when
  // the value is missing or cannot be read.
  int16_t IsMateByIndex(const TChessboard* position);
  // The data are held packed (a storage kind other than plain).
  bool IsPacked() const;

  std::string m_wsDataFile;
  std::string m_sTypeName;
  uint64_t m_nKey = 0;
  uint8_t m_bLoaded = 0;
};

struct TGlobalRegisterUse {
  int32_t m_nUsers = 0;
  uint64_t m_nLastRelease = 0;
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
std::map<uint64_t, uint64_t>& PendingGlobalRegisterLoads();
// The caller holds the pending lock.
void RemovePendingLoad(uint64_t key);

// The register already loaded for the board's plain key, or null; no use is counted.
TGlobalRegister* FindLoadedGlobalRegister(const TChessboard* board);
// Releases one use of *reg (nothing for null or in generation mode).
void ReleaseGlobalRegisterUse(TGlobalRegister** reg);
// Memory of all registers and every pending load.
uint64_t GetGlobalRegisterMemoryUsage();

// Services the make-move routines use to keep a position's probe flag up to date.
// Share of physical memory (percent) for precalculated data; 0 disables it.
extern uint8_t g_nMaxMemRatioForPrecalculatedData;

// The process-wide manager; null while no register exists.
TGlobalRegisterManager* GlobalRegisterManager();

// The register that serves the position, with a use counted on it; null when none.
TGlobalRegister* FindGlobalRegisterForPosition(TGlobalRegisterManager* manager, const TChessboard* position);
// The same, as used inside short searches.
TGlobalRegister* FindGlobalRegisterForPosition2(TGlobalRegisterManager* manager, const TChessboard* position);
// Gives back a use counted by the finders.
void ReleaseRegisterUse(TGlobalRegisterManager* manager, TGlobalRegister* reg, bool force);
// The register reads its data from its open file.
bool IsGlobalRegisterReadingFromDisk(const TGlobalRegister* reg);

// Under the manager's critical section: a register for the key is loaded, has no open
// file and is not being generated.
bool IsPositionTypeKeyReady(TGlobalRegisterManager* manager, uint64_t key);

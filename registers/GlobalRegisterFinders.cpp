// Finding the register of a position for the search and the other users: the
// promotion trial, the search's pre-check, and creating and loading a register so
// that one thread loads a key while the others wait.
#include <set>

#include "platform/SpinLock.h"
#include "platform/Platform.h"
#include "registers/GlobalRegister.h"
#include "registers/PositionType.h"
#include "board/HeuristicBits.h"
#include "board/PositionContext.h"

namespace {

enum class TFinderForm { Search, Search2, Plain, Plain2, AnyPly, AnyPlyAsync };

bool CatchesExceptions(TFinderForm form) { return form == TFinderForm::Search || form == TFinderForm::Plain; }

uint64_t KeyOf(TFinderForm form, TChessboard* board, TSquareList* fixed, TSquareList* keyPawns) {
  ClearSquareList(fixed);
  ClearSquareList(keyPawns);
  switch (form) {
    case TFinderForm::Plain:
    case TFinderForm::Plain2: return GetPositionTypeKey(board);
    case TFinderForm::AnyPly:
    case TFinderForm::AnyPlyAsync: return GetRegisterKeyAnyPly(board, fixed, keyPawns);
    default: return GetRegisterKey(board, fixed, keyPawns);
  }
}

bool QuickerMateLookRuns(const TChessboard* board) {
  return board->m_pWorkArea && PositionContext()->quickerMateNesting(*board->m_pWorkArea) != 0;
}

// Whether a search node may start a load for the position.
bool SearchPreCheckAllowsLoad(const TChessboard* board) {
  const int plies = board->m_shPliesLeft;
  const bool queen = board->m_aCounts[CntWhiteQueens] != 0;
  int units = 0;
  for (int i = 0; i < 10; ++i) units += board->m_aCounts[i];
  const bool all = board->m_pProblem && PositionContext()->isAllSolutionsMode(*board->m_pProblem);
  constexpr uint32_t Restricting =
      SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_DONTLETFIGUREUNBLOCK | SH_ASSERTBLACKKINGSURROUNDED;
  if (!(board->m_nHeur & Restricting) && queen) {
    const int high = all ? 12 : 18, low = all ? 9 : 15;
    if (plies > high) return true;
    if (plies < low) return false;
    return units <= 2;
  }
  const int top = all ? 14 : 20;
  if (plies > top) return true;
  if (plies >= top - 1) return units <= 2;
  if (plies >= top - 3) return queen && units <= 2;
  return false;
}

// A stop of the whole problem, confirmed under the spin byte.
bool WholeProblemStopped(const TChessboard* board) {
  return board->m_pProblem && PositionContext()->isWholeRunStopped(*board->m_pProblem);
}

std::set<uint8_t> FixedSet(const TSquareList& fixed) {
  return std::set<uint8_t>(fixed.m_aSquares, fixed.m_aSquares + fixed.m_nCount);
}

enum class TLookup { Absent, Missing, Found, Refused };

// Under the register lock: a register of key that serves the position, with its use
// added under the same lock (an unlocked add could count a use on a register that was
// freed meanwhile, or on a new one at its address).
TLookup LookUp(TGlobalRegisterManager* manager, uint64_t key, const std::set<uint8_t>& fixed, const std::string& customName,
               TGlobalRegister** out) {
  TCriticalSectionGuard registers(&manager->m_csRegisters, true);
  const auto it = manager->m_mapRegisters.find(key);
  if (it == manager->m_mapRegisters.end()) return TLookup::Absent;
  if (!it->second) return TLookup::Missing;
  // A custom key does not spell every fixed square: the register must be the one built
  // for these fixed squares.
  if (it->second->m_setFixedSquares != fixed) return TLookup::Refused;
  if (!fixed.empty() && it->second->m_sTypeName != customName) return TLookup::Refused;
  if (!manager->AddRegisterUse(it->second)) return TLookup::Refused;
  *out = it->second;
  return TLookup::Found;
}

void MarkMissing(TGlobalRegisterManager* manager, uint64_t key) {
  TCriticalSectionGuard registers(&manager->m_csRegisters, true);
  manager->m_mapRegisters[key] = nullptr;
}

TGlobalRegister* GetOrLoadGlobalRegister(TGlobalRegisterManager* manager, TChessboard* board, TFinderForm form) {
  TSquareList fixed, keyPawns;
  uint64_t key;
  try {
    key = KeyOf(form, board, &fixed, &keyPawns);
  } catch (...) {
    return nullptr;  // a position no register can hold (such as two promotion pawns)
  }
  if (key == 0) return nullptr;
  const std::set<uint8_t> fixedSet = FixedSet(fixed);
  const std::string customName = fixed.m_nCount ? GetCustomRegisterName(board, &fixed, true) : std::string();
  TGlobalRegister* found = nullptr;
  switch (LookUp(manager, key, fixedSet, customName, &found)) {
    case TLookup::Found: return found;
    case TLookup::Absent: break;
    default: return nullptr;
  }
  if (form == TFinderForm::Search && !SearchPreCheckAllowsLoad(board)) return nullptr;

  int pieces = 0;
  for (int s = 0; s < 64; ++s)
    if (board->m_aBoard[s] != Empty) ++pieces;
  TCriticalSectionGuard loadLock;
  for (;;) {
    switch (LookUp(manager, key, fixedSet, customName, &found)) {
      case TLookup::Found: return found;
      case TLookup::Absent: break;
      default: return nullptr;
    }
    const TSolverWorkArea* wa = board->m_pWorkArea;
    if (form == TFinderForm::Search && wa && PositionContext()->sorterNesting(*wa)) {
      if ((pieces > 5 || (pieces > 4 && g_nUseDataPackedForRandomAccess < 2)) && (!board->WhiteToMove() || pieces == 5))
        return nullptr;
    } else if (fixed.m_nCount == 0 && pieces > 7) {
      return nullptr;
    }
    loadLock.EnterGuardedSection(&GlobalRegisterLoadLock(), true);
    bool mine = false;
    {
      TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
      if (!PendingGlobalRegisterLoads().count(key)) {
        PendingGlobalRegisterLoads()[key] = 0;
        mine = true;
      }
    }
    if (mine) {
      // Another thread may have finished the load between the look-up and the lock.
      const TLookup again = LookUp(manager, key, fixedSet, customName, &found);
      if (again != TLookup::Absent) {
        TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
        RemovePendingLoad(key);
        return again == TLookup::Found ? found : nullptr;
      }
      break;
    }
    loadLock.LeaveGuardedSection();
    platform::SleepMs(1);
    if (WholeProblemStopped(board)) return nullptr;
  }

  TGlobalRegister* reg = nullptr;
  TGlobalRegister* result = nullptr;
  auto forgetPending = [&] {
    TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
    RemovePendingLoad(key);
  };
  try {
    reg = fixed.m_nCount ? new TGlobalRegister(key, board, fixedSet) : new TGlobalRegister(key);
    {
      TCriticalSectionGuard uses(&manager->m_csUse, true);
      manager->m_mapUse[reg] = TGlobalRegisterUse{1, 0};
    }
    loadLock.LeaveGuardedSection();
    const int loaded = reg->LoadSubregister(manager->IsGenerationMode(), QuickerMateLookRuns(board),
                                            form == TFinderForm::AnyPlyAsync);
    if (loaded == 2) return GlobalRegisterLoadingInBackground;  // the loader finishes the registration
    if (loaded == 1) {
      reg->m_bLoaded = 1;
      TCriticalSectionGuard registers(&manager->m_csRegisters, true);
      manager->m_mapRegisters[key] = reg;
      result = reg;
    } else {
      {
        TCriticalSectionGuard uses(&manager->m_csUse, true);
        manager->m_mapUse[reg].m_nUsers = 0;
      }
      manager->DeleteRegister(reg, false);
      MarkMissing(manager, key);
    }
  } catch (...) {
    loadLock.LeaveGuardedSection();
    if (reg) {
      {
        TCriticalSectionGuard uses(&manager->m_csUse, true);
        manager->m_mapUse[reg].m_nUsers = 0;
      }
      manager->DeleteRegister(reg, true);
    }
    MarkMissing(manager, key);
    forgetPending();
    if (CatchesExceptions(form)) return nullptr;
    throw;
  }
  forgetPending();
  return result;
}

// The promotion trial, then the position itself.
TGlobalRegister* Find(TGlobalRegisterManager* manager, const TChessboard* position, TFinderForm form) {
  if (!manager || !position) return nullptr;
  TChessboard board = *position;
  const TChessProblem* problem = position->m_pProblem;
  const TPositionContext* context = PositionContext();
  const bool solving = problem && context->isSolvingInProgress(*problem);
  bool trial = false;
  if (problem && !context->isBuildingSolutionText(*problem)) {
    trial = manager->IsGenerationMode() || (solving && position->m_shPliesAtRoot - position->m_shPliesLeft >= 2);
  }
  if (trial && position->m_pParent) {
    const TMove& last = position->m_LastMove;
    if (position->WhiteToMove()) {
      if (last.Promotion()) {
        TChessboard withPawn = *position;
        withPawn.m_aBoard[last.to] = BP;
        if (TGlobalRegister* reg = GetOrLoadGlobalRegister(manager, &withPawn, form)) return reg;
      } else {
        const TChessboard* parent = position->m_pParent;
        if (parent->m_pParent && parent->m_LastMove.Promotion() && parent->m_LastMove.to != last.to &&
            !(solving && position->m_shPliesAtRoot - position->m_shPliesLeft <= 2)) {
          TChessboard withPawn = *position;
          withPawn.m_aBoard[parent->m_LastMove.to] = WP;
          if (TGlobalRegister* reg = GetOrLoadGlobalRegister(manager, &withPawn, form)) return reg;
        }
      }
    } else if (last.Promotion()) {
      TChessboard withPawn = *position;
      withPawn.m_aBoard[last.to] = WP;
      if (TGlobalRegister* reg = GetOrLoadGlobalRegister(manager, &withPawn, form)) return reg;
    }
  }
  return GetOrLoadGlobalRegister(manager, &board, form);
}

}  // namespace

TGlobalRegisterManager* GlobalRegisterManager() {
  if (TGlobalRegisterManager* installed = g_pGlobalRegisterManager) return installed;
  // Until the application installs its own, one process-wide manager; it is never
  // destroyed, so that late users never meet a freed one.
  static TGlobalRegisterManager* fallback = new TGlobalRegisterManager;
  return fallback;
}
void SetGlobalRegisterManager(TGlobalRegisterManager* manager) { g_pGlobalRegisterManager = manager; }

TGlobalRegister* FindGlobalRegisterForPosition(TGlobalRegisterManager* manager, const TChessboard* position) {
  return Find(manager, position, TFinderForm::Search);
}
TGlobalRegister* FindGlobalRegisterForPosition2(TGlobalRegisterManager* manager, const TChessboard* position) {
  return Find(manager, position, TFinderForm::Search2);
}
TGlobalRegister* FindPlainGlobalRegisterForPosition(TGlobalRegisterManager* manager, const TChessboard* position) {
  return Find(manager, position, TFinderForm::Plain);
}
TGlobalRegister* FindPlainGlobalRegisterForPosition2(TGlobalRegisterManager* manager, const TChessboard* position) {
  return Find(manager, position, TFinderForm::Plain2);
}
TGlobalRegister* FindAnyPlyGlobalRegisterForPosition(TGlobalRegisterManager* manager, const TChessboard* position) {
  return Find(manager, position, TFinderForm::AnyPly);
}
TGlobalRegister* FindAnyPlyGlobalRegisterForPositionAsync(TGlobalRegisterManager* manager,
                                                          const TChessboard* position) {
  return Find(manager, position, TFinderForm::AnyPlyAsync);
}

void ReleaseRegisterUse(TGlobalRegisterManager* manager, TGlobalRegister* reg, bool force) {
  if (!manager || !reg || reg == GlobalRegisterLoadingInBackground) return;
  if (manager->IsGenerationMode() && !force) return;
  TCriticalSectionGuard uses(&manager->m_csUse, true);
  const auto it = manager->m_mapUse.find(reg);
  if (it == manager->m_mapUse.end()) return;
  --it->second.m_nUsers;
  it->second.m_nLastRelease = platform::TickCountMs();
}

bool IsGlobalRegisterReadingFromDisk(const TGlobalRegister* reg) {
  if (!reg || reg == GlobalRegisterLoadingInBackground) return false;
  return reg->m_pDataFile != nullptr || (reg->m_pPacked && reg->m_pPacked->IsFileBacked());
}

bool IsPositionTypeKeyReady(TGlobalRegisterManager* manager, uint64_t key) {
  if (!manager || key == 0) return false;
  std::string name;
  {
    TCriticalSectionGuard registers(&manager->m_csRegisters, true);
    const auto it = manager->m_mapRegisters.find(key);
    if (it == manager->m_mapRegisters.end() || !it->second || !it->second->IsLoaded() || it->second->m_pDataFile)
      return false;
    name = it->second->m_sTypeName;
  }
  TCriticalSectionGuard generating(&GlobalRegisterGenerationSetLock(), true);
  return manager->m_mapGenerating.count(name) == 0;
}

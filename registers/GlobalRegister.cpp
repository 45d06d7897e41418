#include "registers/GlobalRegister.h"

#include <atomic>
#include <vector>

#include "platform/SpinLock.h"
#include "platform/Platform.h"
#include "registers/PositionType.h"

TGlobalRegisterManager* g_pGlobalRegisterManager = nullptr;

TGlobalRegister::TGlobalRegister(uint64_t key) : m_sTypeName(KeyToPositionTypeName(key)), m_nKey(key) {}

platform::CriticalSection& GlobalRegisterLoadLock() {
  static platform::CriticalSection* section = new platform::CriticalSection(64000);
  return *section;
}
platform::CriticalSection& GlobalRegisterPendingLock() {
  static platform::CriticalSection* section = new platform::CriticalSection(64000);
  return *section;
}
platform::CriticalSection& GlobalRegisterGenerationSetLock() {
  static platform::CriticalSection* section = new platform::CriticalSection(64000);
  return *section;
}
std::map<uint64_t, uint64_t>& PendingGlobalRegisterLoads() {
  static auto* loads = new std::map<uint64_t, uint64_t>;
  return *loads;
}
void RemovePendingLoad(uint64_t key) { PendingGlobalRegisterLoads().erase(key); }

namespace {

size_t PendingLoadCount() {
  TCriticalSectionGuard guard(&GlobalRegisterPendingLock(), true);
  return PendingGlobalRegisterLoads().size();
}

uint64_t PlainKeyOf(const TChessboard* board) {
  TChessboard copy = *board;  // the key may recount the copy's pieces
  try {
    return GetPositionTypeKey(&copy);
  } catch (...) {
    return 0;
  }
}

}  // namespace

TGlobalRegisterManager::~TGlobalRegisterManager() { UnloadRegisters(false, 0); }

bool TGlobalRegisterManager::IsGenerationMode() const {
  return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(m_nGenerating)).load() != 0;
}

void TGlobalRegisterManager::SetTypeInGeneration(const std::string& name, bool entering) {
  TCriticalSectionGuard guard(&GlobalRegisterGenerationSetLock(), true);
  std::atomic_ref<uint8_t> generating(m_nGenerating);
  if (entering) {
    generating.fetch_add(1);
    ++m_mapGenerating[name];
    return;
  }
  if (generating.load()) generating.fetch_sub(1);
  const auto it = m_mapGenerating.find(name);
  if (it != m_mapGenerating.end() && --it->second == 0) m_mapGenerating.erase(it);
}

bool TGlobalRegisterManager::AddRegisterUse(TGlobalRegister* reg) {
  if (IsGenerationMode()) return true;
  TCriticalSectionGuard guard(&m_csUse, true);
  const auto it = m_mapUse.find(reg);
  if (it == m_mapUse.end()) return false;
  ++it->second.m_nUsers;
  return true;
}

void TGlobalRegisterManager::ReleaseRegisterUse(const TChessboard* board, bool force) {
  if (IsGenerationMode() && !force) return;
  TGlobalRegister* reg = nullptr;
  {
    TCriticalSectionGuard guard(&m_csRegisters, true);
    const auto it = m_mapRegisters.find(PlainKeyOf(board));
    if (it != m_mapRegisters.end()) reg = it->second;
  }
  if (!reg) return;
  TCriticalSectionGuard guard(&m_csUse, true);
  const auto it = m_mapUse.find(reg);
  if (it == m_mapUse.end()) return;
  --it->second.m_nUsers;
  it->second.m_nLastRelease = platform::TickCountMs();
}

void TGlobalRegisterManager::DeleteRegister(TGlobalRegister* reg, bool force) {
  if (!IsGenerationMode() || force) {
    for (;;) {
      {
        TCriticalSectionGuard guard(&m_csUse, true);
        const auto it = m_mapUse.find(reg);
        if (it == m_mapUse.end()) break;
        if (it->second.m_nUsers <= 0) {
          m_mapUse.erase(it);
          break;
        }
      }
      platform::YieldThread();
    }
  }
  delete reg;
  TCriticalSectionGuard guard(&m_csRegisters, true);
  for (auto it = m_mapRegisters.begin(); it != m_mapRegisters.end(); ++it)
    if (it->second == reg) {
      m_mapRegisters.erase(it);
      break;
    }
}

void TGlobalRegisterManager::UnloadRegisters(bool idleOnly, uint64_t timeoutMs) {
  const uint64_t start = platform::TickCountMs();
  bool timedOut = false;
  TCriticalSectionGuard loadLock;
  for (;;) {
    while (PendingLoadCount() != 0) {
      if (timeoutMs && platform::TickCountMs() - start >= timeoutMs) {
        timedOut = true;
        break;
      }
      platform::YieldThread();
    }
    loadLock.EnterGuardedSection(&GlobalRegisterLoadLock(), true);
    const size_t pending = PendingLoadCount();
    if (pending == 0 || (timedOut && pending <= 1)) break;
    loadLock.LeaveGuardedSection();
  }
  bool spare = false;
  uint64_t sparedKey = 0;
  if (timedOut) {
    TCriticalSectionGuard guard(&GlobalRegisterPendingLock(), true);
    if (!PendingGlobalRegisterLoads().empty()) {
      spare = true;
      sparedKey = PendingGlobalRegisterLoads().begin()->first;
    }
  }

  std::vector<TGlobalRegister*> doomed;
  {
    TCriticalSectionGuard registers(&m_csRegisters, true);
    TCriticalSectionGuard uses(&m_csUse, true);
    for (const auto& [key, reg] : m_mapRegisters) {
      if (!reg || (spare && key == sparedKey)) continue;
      if (idleOnly) {
        const auto use = m_mapUse.find(reg);
        if (use != m_mapUse.end() && use->second.m_nUsers != 0) continue;
      }
      doomed.push_back(reg);
    }
  }
  if (idleOnly) {
    for (TGlobalRegister* reg : doomed) {
      {
        TCriticalSectionGuard uses(&m_csUse, true);
        m_mapUse.erase(reg);
      }
      DeleteRegister(reg, true);
    }
    return;
  }
  for (TGlobalRegister* reg : doomed) delete reg;
  TCriticalSectionGuard registers(&m_csRegisters, true);
  TCriticalSectionGuard uses(&m_csUse, true);
  const bool stillPending = spare && [] {
    TCriticalSectionGuard guard(&GlobalRegisterPendingLock(), true);
    return !PendingGlobalRegisterLoads().empty();
  }();
  if (stillPending) {
    TGlobalRegister* kept = nullptr;
    for (auto it = m_mapRegisters.begin(); it != m_mapRegisters.end();) {
      if (it->first == sparedKey) {
        kept = it->second;
        ++it;
      } else {
        it = m_mapRegisters.erase(it);
      }
    }
    for (auto it = m_mapUse.begin(); it != m_mapUse.end();) it = it->first == kept ? std::next(it) : m_mapUse.erase(it);
  } else {
    m_mapRegisters.clear();
    m_mapUse.clear();
  }
}

void TGlobalRegisterManager::ForgetMissingRegisters() {
  TCriticalSectionGuard loadLock(&GlobalRegisterLoadLock(), true);
  TCriticalSectionGuard registers(&m_csRegisters, true);
  TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
  for (auto it = m_mapRegisters.begin(); it != m_mapRegisters.end();) {
    if (!it->second && !PendingGlobalRegisterLoads().count(it->first))
      it = m_mapRegisters.erase(it);
    else
      ++it;
  }
}

uint64_t TGlobalRegisterManager::GetUsedMemory(uint64_t exceptKey) {
  uint64_t used = 0;
  for (const auto& [key, reg] : m_mapRegisters)
    if (reg) used += reg->GetMemoryUsage();
  TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
  for (const auto& [key, size] : PendingGlobalRegisterLoads())
    if (key != exceptKey) used += size;
  return used;
}

TGlobalRegister* FindLoadedGlobalRegister(const TChessboard* board) {
  TGlobalRegisterManager* manager = g_pGlobalRegisterManager;
  if (!manager) return nullptr;
  TCriticalSectionGuard guard(&manager->m_csRegisters, true);
  const auto it = manager->m_mapRegisters.find(PlainKeyOf(board));
  return it == manager->m_mapRegisters.end() ? nullptr : it->second;
}

void ReleaseGlobalRegisterUse(TGlobalRegister** reg) {
  TGlobalRegisterManager* manager = g_pGlobalRegisterManager;
  if (!reg || !*reg || !manager || manager->IsGenerationMode()) return;
  TCriticalSectionGuard guard(&manager->m_csUse, true);
  const auto it = manager->m_mapUse.find(*reg);
  if (it == manager->m_mapUse.end()) return;
  --it->second.m_nUsers;
  it->second.m_nLastRelease = platform::TickCountMs();
}

uint64_t GetGlobalRegisterMemoryUsage() {
  TGlobalRegisterManager* manager = g_pGlobalRegisterManager;
  uint64_t used = 0;
  if (manager) {
    TCriticalSectionGuard registers(&manager->m_csRegisters, true);
    for (const auto& [key, reg] : manager->m_mapRegisters)
      if (reg) used += reg->GetMemoryUsage();
  }
  TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
  for (const auto& [key, size] : PendingGlobalRegisterLoads()) used += size;
  return used;
}

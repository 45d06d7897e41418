#include "registers/GlobalRegister.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/SpinLock.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "registers/PositionType.h"

TGlobalRegisterManager* g_pGlobalRegisterManager = nullptr;

namespace {

std::atomic<uint64_t> g_nQuotaOverride{0};

bool IsPawnLetter(char c) { return c == 'P' || c == 'p'; }
bool IsPromotionLetter(char c) { return c == 'X' || c == 'x'; }

// The part of a name before any '+'.
std::string LettersOf(const std::string& name) { return name.substr(0, name.find('+')); }

uint64_t Power(uint64_t base, int exponent) {
  uint64_t r = 1;
  while (exponent-- > 0) r *= base;
  return r;
}

}  // namespace

// ---- The register object ----

TGlobalRegister::TGlobalRegister() { m_bNoPawnAnnotations = 1; }

TGlobalRegister::TGlobalRegister(uint64_t key) : m_sTypeName(KeyToPositionTypeName(key)), m_nKey(key) {
  InitFromName();
  m_bTwoBit = m_sTypeName.size() >= 4 ? 1 : 0;
  ComputeIndexMultipliers(m_anMultipliers);
}

TGlobalRegister::TGlobalRegister(uint64_t key, const TChessboard* board, const std::set<uint8_t>& fixedSquares)
    : m_nKey(key), m_setFixedSquares(fixedSquares) {
  TSquareList fixed{};
  for (uint8_t s : fixedSquares) fixed.m_aSquares[fixed.m_nCount++] = s;
  m_sTypeName = GetCustomRegisterName(board, &fixed, true);
  InitFromName();
  m_bTwoBit = 0;
  m_pSquareIndex = static_cast<uint8_t*>(std::malloc(64));
  int below = 0;
  for (int s = 0; s < 64; ++s) {
    if (fixedSquares.count(static_cast<uint8_t>(s))) {
      m_pSquareIndex[s] = 255;
      ++below;
    } else {
      m_pSquareIndex[s] = static_cast<uint8_t>(s - below);
    }
  }
}

void TGlobalRegister::InitFromName() {
  const std::string letters = LettersOf(m_sTypeName);
  for (size_t i = 0; i < letters.size() && i < 8; ++i) m_abPawn[i] = IsPawnLetter(letters[i]) ? 1 : 0;
  m_bHasPawns = letters.find_first_of("Pp") != std::string::npos ? 1 : 0;
  m_bHasPromotion = m_sTypeName.find_first_of("Xx") != std::string::npos && m_sTypeName.find('+') == std::string::npos ? 1 : 0;
  m_bPawns48 = 1;
  m_nElementSize = 1;
  m_nStorage = 0;
  m_vMappings.clear();
  m_vMappings.resize(m_sTypeName.size());
  m_vGroupSizes.assign(m_sTypeName.size(), 0);
  m_vGroupCounts.assign(m_sTypeName.size(), 0);
}

TGlobalRegister::~TGlobalRegister() {
  if (m_pDataFile) std::fclose(m_pDataFile);
  if (m_pDetailsFile) std::fclose(m_pDetailsFile);
  std::free(m_pData);
  std::free(m_pSquareIndex);
  delete m_pPacked;
}

int TGlobalRegister::GetPieceCount() const {
  const size_t plus = m_sTypeName.find('+');
  if (plus == std::string::npos) return static_cast<int>(m_sTypeName.size()) + 2;
  const std::string letters = m_sTypeName.substr(0, plus);
  const int annotations = static_cast<int>(std::count(letters.begin(), letters.end(), '('));
  return static_cast<int>(m_setFixedSquares.size()) + static_cast<int>(letters.size()) - 4 * annotations;
}

int TGlobalRegister::GetPawnFlags(uint8_t* flags) const {
  const std::string letters = LettersOf(m_sTypeName);
  int pawns = 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    flags[i] = IsPawnLetter(letters[i]) ? 1 : 0;
    pawns += flags[i];
  }
  return pawns;
}

bool TGlobalRegister::HasEqualPieces() const {
  const std::string letters = LettersOf(m_sTypeName);
  for (size_t i = 0; i < letters.size(); ++i)
    if (letters[i] != '(' && letters.find(letters[i], i + 1) != std::string::npos && std::isalpha(static_cast<unsigned char>(letters[i])))
      return true;
  return false;
}

uint64_t TGlobalRegister::GetPositionCount() const {
  if (IsCustom()) {
    const std::string letters = LettersOf(m_sTypeName);
    const uint64_t freeSquares = 64 - m_setFixedSquares.size();
    uint64_t count = 1;
    for (size_t i = 0; i < letters.size(); ++i) {
      if (i + 4 < letters.size() && letters[i + 1] == '(') {
        const int top = (letters[i + 2] - 'a') + 8 * (letters[i + 3] - '1');
        uint64_t range = 1;
        for (int s = top - 8; s > 0 && !m_setFixedSquares.count(static_cast<uint8_t>(s)); s -= 8) ++range;
        count *= range;
        i += 4;
      } else {
        count *= freeSquares;
      }
    }
    return count;
  }
  const int pieces = static_cast<int>(m_sTypeName.size()) + 2;
  const bool pawnLayout = m_bHasPawns || m_bHasPromotion;
  uint64_t count = (pawnLayout ? 32 : 10) * Power(64, pieces - 1);
  if (m_bHasPawns && m_bPawns48)
    for (char c : m_sTypeName)
      if (IsPawnLetter(c)) count = (count * 3) >> 2;
  if (m_bHasPromotion) count /= 8;
  if (m_bUseCombinations)
    for (size_t s = 0; s < m_sTypeName.size(); ++s)
      if (m_vMappings[s]) {
        const int k = m_vGroupSizes[s];
        count = count / Power(IsPawnLetter(m_sTypeName[s]) ? 48 : 64, k) * m_vGroupCounts[s];
      }
  return count;
}

uint64_t TGlobalRegister::GetMemoryUsage() const {
  if (m_pDataFile) return 0;
  switch (m_nStorage) {
    case 1: return m_nPackedSize;
    case 2: return m_pPacked ? m_pPacked->GetMemoryUsage() : 0;
    default: return m_pData ? m_nDataBytes : 0;
  }
}

bool TGlobalRegister::CreateCombinationMappings() {
  const size_t n = m_sTypeName.size();
  m_vMappings.clear();
  m_vMappings.resize(n);
  m_vGroupSizes.assign(n, 0);
  m_vGroupCounts.assign(n, 0);
  if (IsCustom() || GetPieceCount() < 6) return false;
  bool any = false;
  for (size_t s = 0; s < n;) {
    size_t k = 1;
    while (s + k < n && k < 5 && m_sTypeName[s + k] == m_sTypeName[s]) ++k;
    if (k >= 2) {
      m_vMappings[s] = CreateCombinationMapping(static_cast<int>(k), IsPawnLetter(m_sTypeName[s]));
      m_vGroupSizes[s] = static_cast<uint8_t>(k);
      m_vGroupCounts[s] = m_vMappings[s]->GetCombinationCount();
      any = true;
    }
    s += k;
  }
  return any;
}

void TGlobalRegister::ComputeIndexMultipliers(uint64_t* multipliers) const {
  if (m_sTypeName.find('+') != std::string::npos) return;
  const int n = static_cast<int>(m_sTypeName.size());
  if (n + 2 > 8) return;
  uint64_t ranges[8];
  for (int i = 0; i < n; ++i) {
    const char c = m_sTypeName[i];
    ranges[i] = IsPromotionLetter(c) ? 8 : IsPawnLetter(c) ? 48 : 64;
  }
  if (m_bUseCombinations)
    for (int s = 0; s < n; ++s)
      if (m_vMappings[s]) {
        ranges[s] = m_vGroupCounts[s];
        for (int j = 1; j < m_vGroupSizes[s]; ++j) ranges[s + j] = 1;
      }
  ranges[n] = 64;
  ranges[n + 1] = m_bHasPawns || m_bHasPromotion ? 32 : 10;
  uint64_t product = 1;
  for (int i = n + 1; i >= 0; --i) {
    multipliers[i] = product;
    product *= ranges[i];
  }
}

// ---- Locks and shared state ----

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
platform::CriticalSection& GlobalRegisterTwoBitWriteLock() {
  static platform::CriticalSection* section = new platform::CriticalSection(64000);
  return *section;
}
std::map<uint64_t, uint64_t>& PendingGlobalRegisterLoads() {
  static auto* loads = new std::map<uint64_t, uint64_t>;
  return *loads;
}
void RemovePendingLoad(uint64_t key) { PendingGlobalRegisterLoads().erase(key); }

uint64_t PrecalculatedDataQuota() {
  const uint64_t forced = g_nQuotaOverride.load();
  if (forced) return forced;
  return platform::PhysicalMemoryBytes() / 100 * g_nMaxMemRatioForPrecalculatedData;
}
void OverridePrecalculatedDataQuota(uint64_t bytes) { g_nQuotaOverride.store(bytes); }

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
  // The entry goes before the object, so that no finder can reach a freed register
  // (or a new one at the same address) through it.
  {
    TCriticalSectionGuard guard(&m_csRegisters, true);
    for (auto it = m_mapRegisters.begin(); it != m_mapRegisters.end(); ++it)
      if (it->second == reg) {
        m_mapRegisters.erase(it);
        break;
      }
    TCriticalSectionGuard uses(&m_csUse, true);
    m_mapUse.erase(reg);
  }
  delete reg;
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
  {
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
  // Unreachable now: nobody can find them any more.
  for (TGlobalRegister* reg : doomed) delete reg;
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
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  if (!manager) return nullptr;
  TCriticalSectionGuard guard(&manager->m_csRegisters, true);
  const auto it = manager->m_mapRegisters.find(PlainKeyOf(board));
  return it == manager->m_mapRegisters.end() ? nullptr : it->second;
}

void ReleaseGlobalRegisterUse(TGlobalRegister** reg) {
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  if (!reg || !*reg || !manager || manager->IsGenerationMode()) return;
  TCriticalSectionGuard guard(&manager->m_csUse, true);
  const auto it = manager->m_mapUse.find(*reg);
  if (it == manager->m_mapUse.end()) return;
  --it->second.m_nUsers;
  it->second.m_nLastRelease = platform::TickCountMs();
}

uint64_t GetGlobalRegisterMemoryUsage() {
  TGlobalRegisterManager* manager = GlobalRegisterManager();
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

void TGlobalRegisterManager::GetRegistersByLastUse(
    std::map<int64_t, std::map<TGlobalRegister*, TGlobalRegisterUseInfo>>* snapshot) {
  TCriticalSectionGuard registers(&m_csRegisters, true);
  TCriticalSectionGuard uses(&m_csUse, true);
  snapshot->clear();
  for (const auto& [key, reg] : m_mapRegisters) {
    if (!reg) {
      (*snapshot)[-1][nullptr] = TGlobalRegisterUseInfo{-1, 0, 0, nullptr};
      continue;
    }
    TGlobalRegisterUseInfo info{static_cast<int64_t>(reg->GetMemoryUsage()), 0, 0, reg};
    const auto use = m_mapUse.find(reg);
    if (use != m_mapUse.end()) {
      info.m_nUsers = use->second.m_nUsers;
      info.m_nLastRelease = use->second.m_nLastRelease;
    }
    (*snapshot)[static_cast<int64_t>(info.m_nLastRelease)][reg] = info;
  }
}

void GetGlobalRegisterStatusList(std::map<std::string, TGlobalRegisterUseInfo>* list) {
  list->clear();
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  if (!manager) return;
  TCriticalSectionGuard registers(&manager->m_csRegisters, true);
  TCriticalSectionGuard uses(&manager->m_csUse, true);
  for (const auto& [key, reg] : manager->m_mapRegisters) {
    const std::string name = key < 0x10000001 ? KeyToPositionTypeName(key) : "CustomRegister (details not available)";
    TGlobalRegisterUseInfo info{-1, 0, 0, reg};
    if (reg) {
      info.m_nMemory = static_cast<int64_t>(reg->GetMemoryUsage());
      const auto use = manager->m_mapUse.find(reg);
      if (use != manager->m_mapUse.end()) {
        info.m_nUsers = use->second.m_nUsers;
        info.m_nLastRelease = use->second.m_nLastRelease;
      }
    }
    (*list)[name] = info;
  }
}

namespace {

void QuotaWarning() {
  platform::Ui().ShowMessage("Cannot load subregister: memory quota for data generation exceeded", "Warning",
                             platform::MessageKind::Info);
}

}  // namespace

bool ReserveSubregisterMemory(uint64_t size, uint64_t key) {
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  const uint64_t quota = PrecalculatedDataQuota();
  const bool generation = manager && manager->IsGenerationMode();
  if (size >= quota) {
    if (generation) QuotaWarning();
    return false;
  }
  if (!manager) return true;
  TCriticalSectionGuard registers(&manager->m_csRegisters, true);
  {
    TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
    const auto it = PendingGlobalRegisterLoads().find(key);
    if (it != PendingGlobalRegisterLoads().end()) it->second = size;
  }
  const uint64_t used = manager->GetUsedMemory(key);
  int64_t free = static_cast<int64_t>(quota) - static_cast<int64_t>(used);
  if (free >= static_cast<int64_t>(size)) return true;
  const uint64_t workingSet = platform::ProcessResidentBytes();
  if (workingSet < used) {
    free = static_cast<int64_t>(quota) - static_cast<int64_t>((used + workingSet) / 2);
    if (free >= static_cast<int64_t>(size)) return true;
  }
  std::map<int64_t, std::map<TGlobalRegister*, TGlobalRegisterUseInfo>> snapshot;
  manager->GetRegistersByLastUse(&snapshot);
  int64_t need = static_cast<int64_t>(size) - free;
  std::set<TGlobalRegister*> deleted;
  for (int pass = 0; pass < 3 && need > 0; ++pass)
    for (const auto& [tick, regs] : snapshot) {
      for (const auto& [reg, info] : regs) {
        if (!reg || deleted.count(reg)) continue;
        bool idle;
        {
          TCriticalSectionGuard uses(&manager->m_csUse, true);
          const auto use = manager->m_mapUse.find(reg);
          TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
          idle = (use == manager->m_mapUse.end() || use->second.m_nUsers == 0) &&
                 !PendingGlobalRegisterLoads().count(reg->m_nKey);
        }
        if (!idle) continue;
        deleted.insert(reg);
        need -= info.m_nMemory;
        manager->DeleteRegister(reg, false);
        if (need <= 0) return true;
      }
    }
  if (need <= 0) return true;
  if (generation) QuotaWarning();
  return false;
}

void TGlobalRegisterManager::FinishBackgroundLoad(TGlobalRegister* reg, bool success) {
  const uint64_t key = reg->m_nKey;
  if (success) {
    reg->m_bLoaded = 1;
    {
      TCriticalSectionGuard uses(&m_csUse, true);
      const auto use = m_mapUse.find(reg);
      if (use != m_mapUse.end()) use->second.m_nUsers = 0;
    }
    TCriticalSectionGuard registers(&m_csRegisters, true);
    m_mapRegisters.emplace(key, reg);
  } else {
    {
      TCriticalSectionGuard uses(&m_csUse, true);
      m_mapUse[reg].m_nUsers = 0;
    }
    DeleteRegister(reg, false);
    TCriticalSectionGuard registers(&m_csRegisters, true);
    m_mapRegisters.emplace(key, nullptr);
  }
  TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
  RemovePendingLoad(key);
}

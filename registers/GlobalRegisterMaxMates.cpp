// The longest mates of a register, their .idx cache, the navigation over them and
// the maxima over related position types.
#include <array>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "platform/SpinLock.h"
#include "board/Validation.h"
#include "registers/GlobalRegister.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t NoLimit = 0xFFFFFFFFull;

// Identity of the data file behind the cached list: its size and modification time.
std::string DataFileStamp(const TGlobalRegister* reg) {
  struct stat st {};
  if (reg->m_sLoadedPath.empty() || ::stat(reg->m_sLoadedPath.c_str(), &st) != 0) return "";
  return std::to_string(static_cast<uint64_t>(st.st_size)) + " " + std::to_string(static_cast<int64_t>(st.st_mtim.tv_sec)) +
         "." + std::to_string(static_cast<int64_t>(st.st_mtim.tv_nsec)) + "\n";
}

std::string StampPath(const TGlobalRegister* reg) { return GetMaxMateIndexesCachePath(reg) + ".src"; }

// Adds indexes to list while it holds fewer than n; with filter, one index per
// placement (equal pieces exchanged give the same squares).
class TListFiller {
 public:
  TListFiller(const TGlobalRegister* reg, std::set<uint64_t>* list, uint64_t n, bool filter)
      : m_pRegister(reg), m_pList(list), m_nLimit(n), m_bFilter(filter) {}
  bool Full() const { return m_pList->size() >= m_nLimit; }
  void Add(uint64_t index) {
    if (Full()) return;
    if (m_bFilter) {
      TChessboard board{};
      if (!m_pRegister->IndexToBoard(index, &board)) return;
      std::array<uint8_t, 64> squares;
      std::memcpy(squares.data(), board.m_aBoard, 64);
      if (!m_Seen.insert(squares).second) return;
    }
    m_pList->insert(index);
  }

 private:
  const TGlobalRegister* m_pRegister;
  std::set<uint64_t>* m_pList;
  uint64_t m_nLimit;
  bool m_bFilter;
  std::set<std::array<uint8_t, 64>> m_Seen;
};

struct TMaxMatePositionList {
  const TGlobalRegister* m_pRegister = nullptr;
  std::vector<uint64_t> m_vIndexes;
  size_t m_nCursor = 0;
};
TMaxMatePositionList g_MaxMatePositionList;

}  // namespace

std::string GetMaxMateIndexesCachePath(const TGlobalRegister* reg) {
  const std::string start = g_sPrecalcStartDirectory.empty() ? "." : g_sPrecalcStartDirectory;
  return start + "/MaxMateIndexesCache/" + TypeNameToFileName(reg->m_sTypeName) + ".idx";
}

uint16_t ReadMaxMateIndexesCache(const TGlobalRegister* reg, std::set<uint64_t>* list) {
  // A list made from another version of the data file is not used.
  const std::string stamp = DataFileStamp(reg);
  std::FILE* s = std::fopen(StampPath(reg).c_str(), "rb");
  char text[128] = {};
  const size_t stampLength = s ? std::fread(text, 1, sizeof text - 1, s) : 0;
  if (s) std::fclose(s);
  if (stamp.empty() || std::string(text, stampLength) != stamp) return 0xFFFF;
  std::FILE* f = std::fopen(GetMaxMateIndexesCachePath(reg).c_str(), "rb");
  if (!f) return 0xFFFF;
  int64_t value;
  if (std::fread(&value, 1, 8, f) != 8) {
    std::fclose(f);
    return 0xFFFF;
  }
  uint64_t chunk[2048];
  for (size_t n; (n = std::fread(chunk, 8, 2048, f)) > 0;) list->insert(chunk, chunk + n);
  std::fclose(f);
  return static_cast<uint16_t>(value);
}

bool WriteMaxMateIndexesCache(const TGlobalRegister* reg, uint16_t value, const std::set<uint64_t>& list) {
  const std::string stamp = DataFileStamp(reg);
  if (stamp.empty()) return false;
  const std::string path = GetMaxMateIndexesCachePath(reg);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const int64_t v = static_cast<int16_t>(value);
  bool ok = std::fwrite(&v, 1, 8, f) == 8;
  std::vector<uint64_t> chunk;
  for (auto it = list.begin(); ok && it != list.end();) {
    chunk.clear();
    while (it != list.end() && chunk.size() < 2048) chunk.push_back(*it++);
    ok = std::fwrite(chunk.data(), 8, chunk.size(), f) == chunk.size();
  }
  ok = std::fclose(f) == 0 && ok;
  std::FILE* s = ok ? std::fopen(StampPath(reg).c_str(), "wb") : nullptr;
  if (s) {
    ok = std::fwrite(stamp.data(), 1, stamp.size(), s) == stamp.size();
    ok = std::fclose(s) == 0 && ok;
  } else {
    ok = false;
  }
  if (!ok) {
    std::error_code ec;
    fs::remove(path, ec);
  }
  return ok;
}

uint16_t TGlobalRegister::GetMaxMateIndexes(std::set<uint64_t>* list, uint64_t n, bool useCache) {
  if (useCache) {
    const uint16_t cached = ReadMaxMateIndexesCache(this, list);
    if (cached != 0xFFFF) return cached;
    n = NoLimit;
  }
  const bool filter = HasEqualPieces() && !m_bUseCombinations;
  const uint64_t limit = filter ? (n >= (1ull << 29) ? NoLimit : 8 * n) : n;
  TListFiller filler(this, list, n, filter);
  const uint64_t count = GetPositionCount();
  uint16_t best = 0;
  if (m_pDataFile) {
    std::set<uint64_t> candidates;
    {
      TCriticalSectionGuard disk(&RandomAccessLZWBuffer::DiskReadLock(), true);
      std::rewind(m_pDataFile);
      std::vector<uint8_t> piece(256 * 1024);
      uint64_t index = 0;
      for (size_t got; index < count && (got = std::fread(piece.data(), 1, piece.size(), m_pDataFile)) > 0;) {
        for (size_t at = 0; at + m_nElementSize <= got && index < count; at += m_nElementSize, ++index) {
          const uint16_t v = m_nElementSize == 2 ? static_cast<uint16_t>(piece[at] | piece[at + 1] << 8) : piece[at];
          if (index == 0 || (m_nElementSize == 1 && v == 255)) continue;
          if (v > best) {
            candidates.clear();
            best = v;
          }
          if (v == best && candidates.size() < limit) candidates.insert(index);
        }
      }
    }
    if (best == 0) candidates.clear();
    for (uint64_t index : candidates) {
      if (filler.Full()) break;
      filler.Add(index);
    }
    if (!list->empty() && useCache) WriteMaxMateIndexesCache(this, best, *list);
    return best;
  }
  if (m_bTwoBit) return 0;
  if (m_nStorage == 0) {
    if (!m_pData || count < 2) return 0;
    auto value = [&](uint64_t i) -> uint16_t {
      if (m_nElementSize == 2) {
        uint16_t v;
        std::memcpy(&v, m_pData + 2 * i, 2);
        return v;
      }
      return m_pData[i] == 255 ? 0 : m_pData[i];
    };
    const uint64_t held = std::min<uint64_t>(count, m_nDataBytes / m_nElementSize);
    for (uint64_t i = 1; i < held; ++i) best = std::max(best, value(i));
    if (best > 0 && n > 0)
      for (uint64_t i = 1; i < held && !filler.Full(); ++i)
        if (value(i) == best) filler.Add(i);
    return best;
  }
  if (m_nStorage == 1 && m_pData && m_nPackedSize >= 8) {
    // Simple packed image: literals below 0x80 (and 255), run bytes 0x80 + k for k + 1 repeats.
    uint32_t blocks;
    std::memcpy(&blocks, m_pData + 4, 4);
    const uint64_t stream = (static_cast<uint64_t>(blocks) + 2) * 4;
    for (uint64_t at = stream; at < m_nPackedSize; ++at)
      if (m_pData[at] < 0x80) best = std::max<uint16_t>(best, m_pData[at]);
    if (best > 0 && n > 0) {
      uint64_t element = 0;
      for (uint64_t at = stream; at < m_nPackedSize && !filler.Full(); ++at) {
        const uint8_t b = m_pData[at];
        if (b >= 0x80 && b != 0xFF) continue;  // runs are taken with their literal
        const uint64_t repeats = at + 1 < m_nPackedSize && m_pData[at + 1] >= 0x80 && m_pData[at + 1] != 0xFF
                                     ? m_pData[at + 1] - 0x80 + 1u
                                     : 0;
        if (b == best)
          for (uint64_t k = 0; k <= repeats && !filler.Full(); ++k)
            if (element + k != 0) filler.Add(element + k);
        element += 1 + repeats;
      }
    }
    return best;
  }
  if (m_nStorage == 2 && m_pPacked) {
    std::set<uint64_t> candidates;
    best = m_pPacked->GetMaxValueIndexes(&candidates, limit);
    for (uint64_t index : candidates) filler.Add(index);
    if (!list->empty() && useCache) WriteMaxMateIndexesCache(this, best, *list);
    return best;
  }
  return 0;
}

void ResetMaxMatePositionList() { g_MaxMatePositionList = TMaxMatePositionList{}; }
const TGlobalRegister* MaxMatePositionListOwner() { return g_MaxMatePositionList.m_pRegister; }
size_t MaxMatePositionListSize() { return g_MaxMatePositionList.m_vIndexes.size(); }
bool MaxMatePositionListAtEnd() { return g_MaxMatePositionList.m_nCursor >= g_MaxMatePositionList.m_vIndexes.size(); }

namespace {

bool PassesFilter(const TChessboard* board, const TSquareList* filter) {
  if (!filter) return true;
  for (int i = 0; i < filter->m_nCount; ++i)
    if (board->m_aBoard[filter->m_aSquares[i]] != BP) return false;
  return true;
}

uint16_t MovesAt(TGlobalRegister* reg, uint64_t index) {
  const uint16_t v = reg->IsMateByIndex(index);
  if (v == 0) return 0;
  return static_cast<uint16_t>(static_cast<int16_t>(v) / 2 + 1);
}

}  // namespace

uint16_t TGlobalRegister::GetNextMaxMatePosition(TChessboard* board, const TSquareList* filter, uint64_t* skipped) {
  TMaxMatePositionList& nav = g_MaxMatePositionList;
  if (nav.m_pRegister != this || nav.m_vIndexes.empty()) {
    std::set<uint64_t> list;
    GetMaxMateIndexes(&list, 2048, true);
    nav.m_pRegister = this;
    nav.m_vIndexes.assign(list.begin(), list.end());
    nav.m_nCursor = 0;
  }
  while (nav.m_nCursor < nav.m_vIndexes.size()) {
    const uint64_t index = nav.m_vIndexes[nav.m_nCursor];
    if (IndexToBoard(index, board) && PassesFilter(board, filter)) {
      ++nav.m_nCursor;
      return MovesAt(this, index);
    }
    ++nav.m_nCursor;
    if (skipped) ++*skipped;
  }
  return 0;
}

uint16_t TGlobalRegister::GetPrevMaxMatePosition(TChessboard* board, const TSquareList* filter, uint64_t* skipped) {
  TMaxMatePositionList& nav = g_MaxMatePositionList;
  if (nav.m_pRegister != this || nav.m_nCursor <= 1) return 0xFFFF;
  size_t at = nav.m_nCursor - 1;  // the index shown last
  while (at > 0) {
    --at;
    const uint64_t index = nav.m_vIndexes[at];
    if (IndexToBoard(index, board) && PassesFilter(board, filter)) {
      nav.m_nCursor = at + 1;
      return MovesAt(this, index);
    }
    if (skipped) ++*skipped;
  }
  return 0xFFFF;
}

bool NextCombination(int n, int k, int* c) {
  int i = k - 1;
  while (i >= 0 && c[i] >= i + n - k) --i;
  if (i < 0) return false;
  ++c[i];
  for (int j = i + 1; j < k; ++j) c[j] = c[j - 1] + 1;
  return true;
}

uint16_t GetMaxMateOfType(const std::string& typeName, const TChessboard* templatePosition) {
  TChessboard board = *templatePosition;
  std::memset(board.m_aBoard, 0, sizeof board.m_aBoard);
  board.m_aBoard[53] = WK;
  board.m_aBoard[55] = BK;
  for (size_t i = 0; i < typeName.size() && i < 8; ++i)
    board.m_aBoard[8 + i] = PieceLetterCodes[static_cast<uint8_t>(typeName[i])];
  if (!CheckPositionValid(&board, true)) return 0;
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  const bool wasLoaded = FindLoadedGlobalRegister(&board) != nullptr;
  TGlobalRegister* reg = FindPlainGlobalRegisterForPosition(manager, &board);
  if (!reg) return 0;
  std::set<uint64_t> none;
  const uint16_t value = reg->GetMaxMateIndexes(&none, 0, false);
  ReleaseRegisterUse(manager, reg, true);
  if (!wasLoaded) manager->DeleteRegister(reg, true);
  return value;
}

uint16_t GetMaxMateOfSuccessorTypes(const TGlobalRegister* reg, const TChessboard* templatePosition) {
  const std::string& name = reg->m_sTypeName;
  uint16_t best = 0;
  for (const auto& [pawn, pieces] : {std::pair<char, const char*>{'P', "BRQN"}, {'p', "brqn"}}) {
    const size_t at = name.find(pawn);
    if (at == std::string::npos) continue;
    for (const char* piece = pieces; *piece; ++piece) {
      std::string promoted = name;
      promoted[at] = *piece;
      best = std::max(best, GetMaxMateOfType(promoted, templatePosition));
    }
  }
  const int n = static_cast<int>(name.size());
  if (n > 1) {
    std::vector<int> chosen(static_cast<size_t>(n - 1));
    for (int i = 0; i < n - 1; ++i) chosen[static_cast<size_t>(i)] = i;
    do {
      std::string captured;
      for (int i : chosen) captured += name[static_cast<size_t>(i)];
      best = std::max(best, GetMaxMateOfType(captured, templatePosition));
    } while (NextCombination(n, n - 1, chosen.data()));
  }
  return best;
}

uint16_t GetMaxMateOfCustomSubregisters(const TGlobalRegister* reg, const TChessboard* position,
                                        const TSquareList* squares) {
  const std::string& name = reg->m_sTypeName;
  const std::string letters = name.substr(0, name.find('+'));
  std::vector<uint8_t> removable;
  for (size_t i = 0; i < letters.size(); ++i) {
    if (letters[i] == '(') {
      i += 3;
      continue;
    }
    if (letters[i] != 'p') continue;
    if (i + 4 >= letters.size() || letters[i + 1] != '(' || letters[i + 4] != ')')
      throw std::string("Not implemented yet!!!");
    removable.push_back(static_cast<uint8_t>((letters[i + 2] - 'a') + 8 * (letters[i + 3] - '1')));
  }
  if (squares)
    for (int i = 0; i < squares->m_nCount; ++i) removable.push_back(squares->m_aSquares[i]);
  const int m = static_cast<int>(removable.size());
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  uint16_t best = 0;
  for (int j = m; j >= 1; --j) {
    std::vector<int> chosen(static_cast<size_t>(j));
    for (int i = 0; i < j; ++i) chosen[static_cast<size_t>(i)] = i;
    do {
      TChessboard board = *position;
      for (int i : chosen) board.m_aBoard[removable[static_cast<size_t>(i)] & 63] = Empty;
      if (!CheckPositionValid(&board, true)) continue;
      const bool wasLoaded = FindLoadedGlobalRegister(&board) != nullptr;
      TGlobalRegister* sub = FindGlobalRegisterForPosition2(manager, &board);
      if (!sub || sub == GlobalRegisterLoadingInBackground) continue;
      std::set<uint64_t> none;
      best = std::max(best, sub->GetMaxMateIndexes(&none, 0, false));
      ReleaseRegisterUse(manager, sub, true);
      if (!wasLoaded) manager->DeleteRegister(sub, true);
    } while (NextCombination(m, j, chosen.data()));
  }
  return best;
}

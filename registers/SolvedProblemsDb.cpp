// The solved-problems database: proven results of a problem's positions in ordered
// maps, the .cspdb file of those positions and the .cpdb record of a solved problem.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "board/ChessException.h"
#include "platform/AtomicFile.h"
#include "registers/AggregatedRegister.h"
#include "registers/TemporaryRegister.h"

namespace {

constexpr size_t CspdbRecordBytes = 76;
constexpr size_t CpdbHeaderBytes = 48;
// A .cspdb file beyond this is not read (about 3.5 million records).
constexpr uint64_t MaxCspdbBytes = uint64_t{256} << 20;

std::string DatabaseFileName(const TChessboardId& id, const char* extension) {
  const std::string text = ToAlphanum6(id);
  return "SolvedProblemsDB/" + text + "." + LetterCaseBits(text) + extension;
}

int32_t ReadI32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}

}  // namespace

std::string CspdbFileNameOf(const TChessboardId& id) { return DatabaseFileName(id, ".cspdb"); }
std::string CpdbFileNameOf(const TChessboardId& id) { return DatabaseFileName(id, ".cpdb"); }

template <class TFlag>
void TChessboardRegister<TFlag>::SetPosition(const PieceCode* board, TChessProblem* problem) {
  if (std::memcmp(board, m_aBoard, 64) == 0) return;
  std::memcpy(m_aBoard, board, 64);
  m_Id = TChessboardId{};
  try {
    m_Id.Encode(board);
  } catch (const ChessException&) {
    m_Id.Clear();  // a board with an unknown code has no database files
  }
  {
    TExclusiveSpinLockGuard lock(&m_Lock);
    Clear();
  }
  if (m_bTemporary) return;
  m_sCspdbPath = CspdbFileNameOf(m_Id);
  m_sCpdbPath = CpdbFileNameOf(m_Id);
  m_bFilesDue = 1;
  if (!problem) ReadFilesIfDue();
}

template <class TFlag>
bool TChessboardRegister<TFlag>::ReadFilesIfDue() {
  if (!m_bFilesDue) return false;
  m_bFilesDue = 0;
  ReadSolvedPositions();
  ReadSolvedProblemData();
  return true;
}

// Odd n: 1 when a mate within d <= n plies is stored, 0 when no mate within d >= n.
// Even n: 1 when a defence holding d >= n plies is stored, 0 when mated within d <= n.
// Only maps of n's parity answer; the first deciding entry in ascending plies wins.
template <class TFlag>
uint8_t TChessboardRegister<TFlag>::FindInMapsLocked(uint16_t n, const uint8_t* board, TMove* move) const {
  TChessboardRegisterItem__ item;
  std::memcpy(item.m_aBoard, board, 64);
  const bool white = n % 2 == 1;
  for (const auto& [d, map] : m_MoveCountMaps) {
    if (d % 2 != n % 2) continue;
    const auto it = map.find(item);
    if (it == map.end()) continue;
    const uint8_t result = it->second.m_nResult;
    const bool decides = white ? (result == 1 ? d <= n : d >= n) : (result == 1 ? d >= n : d <= n);
    if (!decides) continue;
    if (move) *move = it->second.m_Move;
    return result == 1 ? 1 : 0;
  }
  return 254;
}

template <class TFlag>
uint8_t TChessboardRegister<TFlag>::FindMateInfo(uint16_t n, const uint8_t* board, TMove* move) {
  TSharedSpinLockGuard lock(&m_Lock);
  return FindInMapsLocked(n, board, move);
}

template <class TFlag>
uint8_t TChessboardRegister<TFlag>::FindInMoveCountMaps(uint16_t n, const uint8_t* board, TMove* move) {
  TSharedSpinLockGuard lock(&m_Lock);
  return FindInMapsLocked(n, board, move);
}

template <class TFlag>
bool TChessboardRegister<TFlag>::Insert(uint16_t n, const uint8_t* board, uint8_t result, const TMove* move,
                                        bool writeFile) {
  return InsertResult(n, board, result, move, writeFile, false);
}

template <class TFlag>
bool TChessboardRegister<TFlag>::InsertDefence(uint16_t n, const uint8_t* board, uint8_t result, const TMove* move,
                                               bool writeFile) {
  return InsertResult(n, board, result, move, writeFile, true);
}

template <class TFlag>
bool TChessboardRegister<TFlag>::InsertResult(uint16_t n, const uint8_t* board, uint8_t result, const TMove* move,
                                              bool writeFile, bool defence) {
  if (!StoresShortCounts() && n <= 3) return true;
  result = result ? 1 : 0;
  if (m_pOwner && MaxElements() != 0 && m_pOwner->GetElementsCount() >= MaxElements()) {
    const bool cleaned = m_pOwner->EmptySomeDataWhenRegisterFull(false);
    if (defence && cleaned && m_pOwner->GetElementsCount() >= MaxElements()) return true;
  }
  TExclusiveSpinLockGuard lock(&m_Lock);
  const uint8_t known = FindInMapsLocked(n, board, nullptr);
  if (known != 254) {
    if (known != result)
      throw std::string(defence ? SelectLanguageText("Sprzeczna informacja w TChessboardRegister::InsertDefence()",
                                                     "Incoherent information in TChessboardRegister::Insert()",
                                                     "Incoherent information in TChessboardRegister::Insert()")
                                : SelectLanguageText("Sprzeczna informacja w TChessboardRegister::Insert()",
                                                     "Incoherent information in TChessboardRegister::Insert()",
                                                     "Incoherent information in TChessboardRegister::Insert()"));
    return true;
  }
  TChessboardRegisterItem__ item;
  std::memcpy(item.m_aBoard, board, 64);
  TSubproblemRegisterInfo info{};
  info.m_shPlies = n;
  info.m_shTag = SolvedRecordVersion;
  if (move) info.m_Move = *move;
  info.m_nResult = result;
  try {
    if (m_MoveCountMaps[n].emplace(item, info).second) m_nElements.fetch_add(1);
  } catch (const std::bad_alloc&) {
    lock.Release();
    LogRegisterInfo("Exception caught in method TChessboardRegister::Insert", 0);
    if (m_pOwner && MaxElements() != 0) m_pOwner->EmptySomeDataWhenRegisterFull(false);
    return false;
  }
  if (m_bFileReadDone) {
    // Entries that the new one makes redundant.
    for (auto& [d, map] : m_MoveCountMaps) {
      if (d % 2 != n % 2 || d == n) continue;
      // White: a mate within n covers mates within more; no mate within n covers less.
      // Black: a defence holding n covers fewer plies; mated within n covers more.
      const bool redundant = defence ? (result == 1 ? d < n : d > n) : (result == 1 ? d > n : d < n);
      if (!redundant) continue;
      const auto it = map.find(item);
      if (it != map.end() && it->second.m_nResult == result) {
        map.erase(it);
        m_nElements.fetch_sub(1);
      }
    }
  }
  if (!writeFile) return true;
  lock.Release();
  return WriteSolvedPositions();
}

template <class TFlag>
bool TChessboardRegister<TFlag>::WriteSolvedPositions() {
  if (m_bTemporary || m_sCspdbPath.empty()) return false;
  std::string content;
  {
    TSharedSpinLockGuard lock(&m_Lock);
    size_t count = 0;
    for (const auto& [d, map] : m_MoveCountMaps) count += map.size();
    content.reserve(count * CspdbRecordBytes);
    for (const auto& [d, map] : m_MoveCountMaps)
      for (const auto& [item, info] : map) {
        content.append(reinterpret_cast<const char*>(item.m_aBoard), 64);
        content.append(reinterpret_cast<const char*>(&info), sizeof info);
      }
  }
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path(m_sCspdbPath);
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  // The previous file is kept as the backup; it is copied, so that it stays whole in place
  // until the new file replaces it.
  if (fs::is_regular_file(path, error))
    fs::copy_file(path, fs::path(m_sCspdbPath + ".BAK"), fs::copy_options::overwrite_existing, error);
  return platform::WriteFileAtomically(path, content);
}

template <class TFlag>
bool TChessboardRegister<TFlag>::ReadSolvedPositions() {
  if (m_bTemporary) return false;
  {
    TExclusiveSpinLockGuard lock(&m_Lock);
    Clear();
  }
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(m_sCspdbPath, error);
  if (error || size > MaxCspdbBytes) return false;
  std::FILE* file = std::fopen(m_sCspdbPath.c_str(), "rb");
  if (!file) return false;
  m_bFileReadDone = 0;
  bool ok = true;
  uint8_t record[CspdbRecordBytes];
  for (;;) {
    const size_t got = std::fread(record, 1, CspdbRecordBytes, file);
    if (got < 64) break;
    if (got < CspdbRecordBytes) {
      ok = false;  // a record cut short
      break;
    }
    uint16_t n;
    std::memcpy(&n, record + 64, 2);
    TMove move;
    std::memcpy(&move, record + 68, 4);
    const uint8_t result = record[72];
    try {
      if (n % 2)
        Insert(n, record, result, &move, false);
      else
        InsertDefence(n, record, result, &move, false);
    } catch (const std::string&) {
      ok = false;  // a record contradicting an earlier one is left out
    }
  }
  std::fclose(file);
  m_bFileReadDone = 1;
  return ok;
}

template <class TFlag>
bool TChessboardRegister<TFlag>::ReadSolvedProblemData() {
  if (m_bTemporary) return false;
  std::error_code error;
  const uint64_t size = std::filesystem::file_size(m_sCpdbPath, error);
  if (error) return false;
  std::FILE* file = std::fopen(m_sCpdbPath.c_str(), "rb");
  if (!file) return false;
  auto fail = [&]() {
    m_SolvedValues.clear();
    m_SolvedData[3] = 0;  // no solution is claimed without its moves
    std::fclose(file);
    return false;
  };
  if (std::fread(m_SolvedData, 1, CpdbHeaderBytes, file) != CpdbHeaderBytes) {
    m_SolvedData[2] = m_SolvedData[3] = 0;
    return fail();
  }
  m_SolvedData[26] &= 0x3F;
  const int32_t count = ReadI32(m_SolvedData + 44);
  if (count < 1) {
    m_SolvedValues.clear();
    std::fclose(file);
    return true;
  }
  // The count comes from the file: it may not ask for more values than the file holds.
  if (uint64_t(count) > (size - CpdbHeaderBytes) / 4) return fail();
  m_SolvedValues.assign(static_cast<size_t>(count), 0);
  if (std::fread(m_SolvedValues.data(), 4, m_SolvedValues.size(), file) != m_SolvedValues.size()) return fail();
  std::fclose(file);
  return true;
}

template <class TFlag>
bool TChessboardRegister<TFlag>::SolvedDataMatches(int16_t plies) const {
  int16_t stored;
  std::memcpy(&stored, m_SolvedData, 2);
  if (plies < 0) return m_SolvedData[3] != 0;
  return m_SolvedData[3] != 0 && stored == plies;
}

template <class TFlag>
bool TChessboardRegister<TFlag>::SecondSolvedDataMatches(int16_t plies) const {
  if (plies < 0) return m_SolvedData[2] != 0;
  if (!m_SolvedData[2]) return false;
  int16_t stored;
  std::memcpy(&stored, m_SolvedData, 2);
  return ReadI32(m_SolvedData + 20) != 0 ? plies >= stored : plies <= stored;
}

template void TChessboardRegister<bool>::SetPosition(const PieceCode*, TChessProblem*);
template bool TChessboardRegister<bool>::ReadFilesIfDue();
template uint8_t TChessboardRegister<bool>::FindInMapsLocked(uint16_t, const uint8_t*, TMove*) const;
template uint8_t TChessboardRegister<bool>::FindMateInfo(uint16_t, const uint8_t*, TMove*);
template uint8_t TChessboardRegister<bool>::FindInMoveCountMaps(uint16_t, const uint8_t*, TMove*);
template bool TChessboardRegister<bool>::Insert(uint16_t, const uint8_t*, uint8_t, const TMove*, bool);
template bool TChessboardRegister<bool>::InsertDefence(uint16_t, const uint8_t*, uint8_t, const TMove*, bool);
template bool TChessboardRegister<bool>::InsertResult(uint16_t, const uint8_t*, uint8_t, const TMove*, bool, bool);
template bool TChessboardRegister<bool>::WriteSolvedPositions();
template bool TChessboardRegister<bool>::ReadSolvedPositions();
template bool TChessboardRegister<bool>::ReadSolvedProblemData();
template bool TChessboardRegister<bool>::SolvedDataMatches(int16_t) const;
template bool TChessboardRegister<bool>::SecondSolvedDataMatches(int16_t) const;

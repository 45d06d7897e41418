#include "solving/SolvedRecord.h"

#include <cstring>
#include <ctime>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/SpinLock.h"

namespace {

template <class T>
T Get(const uint8_t* b, int offset) {
  T value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value = T(value | (T(b[offset + i]) << (8 * i)));
  return value;
}
template <class T>
void Put(uint8_t* b, int offset, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) b[offset + i] = uint8_t((uint64_t(value) >> (8 * i)) & 0xFF);
}

void Now(int32_t* date, int32_t* time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  *date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  *time = local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
}

uint32_t PackMove(const TMove& m) { return uint32_t(m.from) | uint32_t(m.to) << 8 | uint32_t(m.flags) << 16 | uint32_t(m.score) << 24; }
TMove UnpackMove(uint32_t v) { return TMove{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

}  // namespace

TSolvedRecordHeader TSolvedRecordHeader::Read(const uint8_t* b) {
  TSolvedRecordHeader h;
  h.m_shPlies = Get<int16_t>(b, 0);
  h.m_bSingle = b[2];
  h.m_bAll = b[3];
  h.m_nSingleDate = Get<int32_t>(b, 4);
  h.m_nSingleTime = Get<int32_t>(b, 8);
  h.m_nSingleMs = Get<uint32_t>(b, 12);
  h.m_nSingleVersion = Get<uint32_t>(b, 16);
  h.m_bKeyPresent = Get<uint32_t>(b, 20);
  std::memcpy(h.m_aKey, b + 24, 3);
  h.m_nReserved = b[27];
  h.m_nAllDate = Get<int32_t>(b, 28);
  h.m_nAllTime = Get<int32_t>(b, 32);
  h.m_nAllMs = Get<uint32_t>(b, 36);
  h.m_nAllVersion = Get<uint32_t>(b, 40);
  h.m_nMoveCount = Get<uint32_t>(b, 44);
  return h;
}

void TSolvedRecordHeader::Write(uint8_t* b) const {
  Put(b, 0, m_shPlies);
  b[2] = m_bSingle;
  b[3] = m_bAll;
  Put(b, 4, m_nSingleDate);
  Put(b, 8, m_nSingleTime);
  Put(b, 12, m_nSingleMs);
  Put(b, 16, m_nSingleVersion);
  Put(b, 20, m_bKeyPresent);
  std::memcpy(b + 24, m_aKey, 3);
  b[27] = m_nReserved;
  Put(b, 28, m_nAllDate);
  Put(b, 32, m_nAllTime);
  Put(b, 36, m_nAllMs);
  Put(b, 40, m_nAllVersion);
  Put(b, 44, m_nMoveCount);
}

void RecordSingleSolution(TChessboardRegister<bool>& record, const TMove* key, uint16_t plies, uint32_t elapsedMs) {
  {
    TExclusiveSpinLockGuard lock(&record.m_Lock);
    TSolvedRecordHeader h = TSolvedRecordHeader::Read(record.m_SolvedData);
    if (key && h.m_bKeyPresent && h.m_aKey[0] == key->from && h.m_aKey[1] == key->to &&
        h.m_aKey[2] == (key->flags & 0x1F))
      return;
    h.m_shPlies = int16_t(plies);
    h.m_bSingle = 1;
    Now(&h.m_nSingleDate, &h.m_nSingleTime);
    h.m_nSingleMs = elapsedMs;
    h.m_nSingleVersion = SolvedRecordVersion;
    h.m_bKeyPresent = key ? 1 : 0;
    if (key) {
      h.m_aKey[0] = key->from;
      h.m_aKey[1] = key->to;
      h.m_aKey[2] = uint8_t(key->flags & 0x1F);
    }
    h.Write(record.m_SolvedData);
  }
  SaveSolvedProblemData(record);
}

void RecordAllSolutions(TChessboardRegister<bool>& record, const std::vector<TMove>& moves, uint16_t plies,
                        uint32_t elapsedMs) {
  {
    TExclusiveSpinLockGuard lock(&record.m_Lock);
    TSolvedRecordHeader h = TSolvedRecordHeader::Read(record.m_SolvedData);
    h.m_shPlies = int16_t(plies);
    h.m_bAll = 1;
    Now(&h.m_nAllDate, &h.m_nAllTime);
    h.m_nAllMs = elapsedMs;
    h.m_nMoveCount = uint32_t(moves.size());
    h.m_nAllVersion = SolvedRecordVersion;
    h.Write(record.m_SolvedData);
    record.m_SolvedValues.clear();
    for (const TMove& m : moves) record.m_SolvedValues.push_back(PackMove(m));
  }
  SaveSolvedProblemData(record);
}

bool SaveSolvedProblemData(TChessboardRegister<bool>& record) {
  std::string content;
  std::string path;
  {
    TExclusiveSpinLockGuard lock(&record.m_Lock);
    if (record.m_bTemporary || record.m_sCpdbPath.empty()) return false;
    path = record.m_sCpdbPath;
    content.assign(reinterpret_cast<const char*>(record.m_SolvedData), sizeof record.m_SolvedData);
    if (record.m_SolvedData[3] && !record.m_SolvedValues.empty())
      for (uint32_t v : record.m_SolvedValues) {
        uint8_t bytes[4];
        Put(bytes, 0, v);
        content.append(reinterpret_cast<const char*>(bytes), 4);
      }
  }
  // The old record stays whole when the write fails.
  return platform::WriteFileAtomically(path, content);
}

bool SolvedDataMatches(TChessboardRegister<bool>& record, uint16_t plies) {
  TExclusiveSpinLockGuard lock(&record.m_Lock);
  const TSolvedRecordHeader h = TSolvedRecordHeader::Read(record.m_SolvedData);
  if (plies & SolvedRecordPresenceOnly) return h.m_bAll != 0;
  return h.m_bAll && uint16_t(h.m_shPlies) == plies;
}

bool SecondSolvedDataMatches(TChessboardRegister<bool>& record, uint16_t plies) {
  TExclusiveSpinLockGuard lock(&record.m_Lock);
  const TSolvedRecordHeader h = TSolvedRecordHeader::Read(record.m_SolvedData);
  if (plies & SolvedRecordPresenceOnly) return h.m_bSingle != 0;
  if (!h.m_bSingle) return false;
  if (!h.m_bKeyPresent) return uint16_t(h.m_shPlies) >= plies;
  return plies >= uint16_t(h.m_shPlies);
}

TSolvedRecordHeader SolvedRecordHeaderOf(TChessboardRegister<bool>& record) {
  TExclusiveSpinLockGuard lock(&record.m_Lock);
  return TSolvedRecordHeader::Read(record.m_SolvedData);
}

std::vector<TMove> SolvedRecordMoves(TChessboardRegister<bool>& record) {
  TExclusiveSpinLockGuard lock(&record.m_Lock);
  std::vector<TMove> moves;
  for (uint32_t v : record.m_SolvedValues) moves.push_back(UnpackMove(v));
  return moves;
}

// The process-wide tablebase answer cache, the cached query and the per-problem cache files.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "board/ChessboardId.h"
#include "online/Tablebase.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Fen.h"

bool g_bWarningOnLichessDataRepetition = false;

namespace {

// Fixed part of a record beside its key and moves: key length, count byte, wdl, dtm, dtz, count.
constexpr size_t RecordFixedBytes = 8;
constexpr size_t MoveRecordBytes = 8;
// Larger cache files are not read (a real one stays far below this).
constexpr uintmax_t MaxCacheFileBytes = 256u << 20;

std::mutex g_FileLock;  // serialises every append to and every load of a cache file
std::string g_sLastFailedPath;  // guarded by g_FileLock
std::mutex g_FolderLock;
std::string g_sCacheFolder = "SavedTmpSyzygyData";
std::atomic<bool> g_bReadOnly{false};

bool SameKeyPosition(const std::string& key, const std::string& prefix) {
  return key.size() >= prefix.size() && key.compare(0, prefix.size(), prefix) == 0;
}

bool AnswerAcceptable(const TablebaseAnswer& a) {
  const bool wdlOk = (a.m_nWdl >= -1 && a.m_nWdl <= 1) || (a.m_nWdl == -2 && a.m_shDtm != -32768);
  if (!wdlOk || a.m_shMoveCount < 0 || a.m_shMoveCount > 255) return false;
  if (a.m_Moves.size() != static_cast<size_t>(a.m_shMoveCount)) return false;
  for (const TablebaseMove& m : a.m_Moves)
    if (m.m_nWdl < -2 || m.m_nWdl > 1 || m.m_nFrom == m.m_nTo || m.m_nFrom >= 64 || m.m_nTo >= 64) return false;
  return true;
}

void Put8(std::vector<uint8_t>& out, int value) { out.push_back(static_cast<uint8_t>(value)); }
void Put16(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value & 0xff));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}
int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

bool SameEntry(const TablebaseAnswer& a, const TablebaseAnswer& b) {
  if (a.m_nWdl != b.m_nWdl || a.m_shDtm != b.m_shDtm || a.m_nDtz != b.m_nDtz || a.m_shMoveCount != b.m_shMoveCount ||
      a.m_Moves.size() != b.m_Moves.size())
    return false;
  for (size_t i = 0; i < a.m_Moves.size(); ++i) {
    const TablebaseMove& x = a.m_Moves[i];
    const TablebaseMove& y = b.m_Moves[i];
    if (x.m_nFrom != y.m_nFrom || x.m_nTo != y.m_nTo || (x.m_nPromotion & 31) != (y.m_nPromotion & 31) ||
        x.m_nWdl != y.m_nWdl || x.m_shDtm != y.m_shDtm || x.m_nDtz != y.m_nDtz)
      return false;
  }
  return true;
}

std::string KeyOf(std::string fen) {
  for (char& c : fen)
    if (c == ' ') c = '_';
  return fen;
}

// The damaged-file report; a read-only instance or a window-less run only reports.
void ReportDamagedFile(const std::string& fileName, const std::string& reason) {
  const std::string text = "Error reading file " + fileName;
  if (TablebaseCacheReadOnly()) {
    platform::Ui().ShowMessage(text + "\n\n" + reason, "Error", platform::MessageKind::Error);
    return;
  }
  const platform::Answer answer = platform::Ui().Ask(
      text +
          "\n\nSelect Yes to delete the file, select No to rename it (with extention .corrupted) - both prevent "
          "displaying this message box again.",
      "Error", true, platform::Answer::Cancel);
  if (answer == platform::Answer::Yes) MarkFileCorrupted(fileName, false);
  if (answer == platform::Answer::No) MarkFileCorrupted(fileName, true);
}

// Reads the records of data into the cache; the offset of the first damaged record (with the
// reason), or data.size() when all are good.
size_t ReadRecords(const std::vector<uint8_t>& data, const std::string& fileName, bool checkRecords,
                   std::string* reason) {
  TTablebaseAnswerMap& answers = TablebaseAnswerMap();
  size_t offset = 0;
  while (offset < data.size()) {
    const size_t left = data.size() - offset;
    const uint8_t* p = data.data() + offset;
    if (left < 2) {
      *reason = "The last record is cut short.";
      return offset;
    }
    const size_t keyLength = p[0];
    const size_t countByte = p[1];
    const size_t size = keyLength + RecordFixedBytes + MoveRecordBytes * countByte;
    if (keyLength == 0) {
      *reason = "A record has an empty key.";
      return offset;
    }
    if (size > left) {
      *reason = "The last record is cut short.";
      return offset;
    }
    std::string key(reinterpret_cast<const char*>(p + 2), keyLength);
    if (key.find('\0') != std::string::npos) {
      *reason = "A record's key is not a position.";
      return offset;
    }
    if (checkRecords) {
      std::string fen = key;
      for (char& c : fen)
        if (c == '_') c = ' ';
      if (!IsValidFen(fen)) {
        *reason = "A record's key is not a position.";
        return offset;
      }
    }
    const uint8_t* q = p + 2 + keyLength;
    TablebaseAnswer answer;
    answer.m_nWdl = static_cast<int8_t>(q[0]);
    answer.m_shDtm = Get16(q + 1);
    answer.m_nDtz = q[3];
    answer.m_shMoveCount = Get16(q + 4);
    if (answer.m_shMoveCount != static_cast<int16_t>(countByte)) {
      *reason = "A record's move count does not match its moves.";
      return offset;
    }
    const uint8_t* m = q + 6;
    answer.m_Moves.resize(countByte);
    for (size_t i = 0; i < countByte; ++i, m += MoveRecordBytes) {
      TablebaseMove& move = answer.m_Moves[i];
      move.m_nFrom = m[0];
      move.m_nTo = m[1];
      move.m_nPromotion = m[2];
      move.m_nReserved = m[3];
      move.m_nWdl = static_cast<int8_t>(m[4]);
      move.m_shDtm = Get16(m + 5);
      move.m_nDtz = m[7];
    }
    if (checkRecords) {
      bool good = answer.m_nWdl >= -2 && answer.m_nWdl <= 1;
      for (const TablebaseMove& mv : answer.m_Moves)
        good = good && mv.m_nWdl >= -2 && mv.m_nWdl <= 1 && mv.m_nFrom != mv.m_nTo && mv.m_nFrom < 64 && mv.m_nTo < 64;
      if (!good) {
        *reason = "A record holds values out of range.";
        return offset;
      }
    }
    std::string warning;
    {
      std::lock_guard lock(TablebaseAnswerSection());
      auto it = answers.find(key);
      if (it != answers.end() && g_bWarningOnLichessDataRepetition)
        warning = "Duplicate entry " + key + "\nwhile reading file " + fileName +
                  (SameEntry(it->second, answer) ? "\n\nBoth entries are the same" : "\n\nEntries differ");
      answers[key] = std::move(answer);
    }
    if (!warning.empty()) platform::Ui().ShowMessage(warning, "Warning", platform::MessageKind::Info);
    offset += size;
  }
  return offset;
}

}  // namespace

// The cache and its lock live as long as the process: query threads may outlast main.
TTablebaseAnswerMap& TablebaseAnswerMap() {
  static TTablebaseAnswerMap* const map = new TTablebaseAnswerMap;
  return *map;
}

platform::CriticalSection& TablebaseAnswerSection() {
  static platform::CriticalSection* const section = new platform::CriticalSection{64000};
  return *section;
}

TTablebaseAnswerMap::const_iterator FindCachedAnswer(const std::string& key, const TTablebaseAnswerMap& answers) {
  const size_t last = key.rfind('_');
  if (last == std::string::npos) return answers.end();
  const std::string prefix = key.substr(0, last);
  const auto it = answers.lower_bound(prefix);
  return it != answers.end() && SameKeyPosition(it->first, prefix) ? it : answers.end();
}

std::optional<TablebaseAnswer> FindTablebaseCacheEntry(const std::string& key) {
  std::lock_guard lock(TablebaseAnswerSection());
  const TTablebaseAnswerMap& answers = TablebaseAnswerMap();
  const auto it = FindCachedAnswer(key, answers);
  if (it == answers.end()) return std::nullopt;
  return it->second;
}

std::optional<TablebaseAnswer> FindTablebaseCacheEntry(const TChessboard* position) {
  char fen[FenBufferSize];
  WriteFen(position, fen, false, 0);
  return FindTablebaseCacheEntry(KeyOf(fen));
}

void ClearTablebaseCache() {
  std::lock_guard lock(TablebaseAnswerSection());
  TablebaseAnswerMap().clear();
}

namespace {

// The cached query; found (when given) tells whether an answer is cached for the key at the end.
int QueryCached(CLiChess* client, std::string fen, const TChessboard& startPosition,
                platform::CriticalSection* section, TTablebaseAnswerMap* answers, bool allowedByProblem,
                bool* found, std::string* keyOut) {
  struct TSlotRelease {
    ~TSlotRelease() { ReleaseTablebaseQuerySlot(); }
  } release;
  if (found) *found = false;
  const std::string key = KeyOf(std::move(fen));
  if (keyOut) *keyOut = key;
  if ((g_shLichessLevels < 0 && !allowedByProblem) || !client || !section || !answers) return 0;
  try {
    {
      std::lock_guard lock(*section);
      const auto it = FindCachedAnswer(key, *answers);
      if (it != answers->end()) {
        if (found) *found = it->second.HasAnswer();
        return 2;
      }
      (*answers)[key] = TablebaseAnswer{};  // placeholder: the position is not asked again
    }
    TablebaseAnswer answer;
    client->QueryTablebase(answer, key);
    if (!AnswerAcceptable(answer)) {
      platform::YieldThread();
      return 0;
    }
    {
      std::lock_guard lock(*section);
      (*answers)[key] = answer;
    }
    if (found) *found = true;
    if (!TablebaseCacheReadOnly()) AppendTablebaseCacheEntry(key, answer, startPosition);
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace

int QueryTablebaseCached(CLiChess* client, std::string fen, const TChessboard& startPosition,
                         platform::CriticalSection* section, TTablebaseAnswerMap* answers,
                         const TTablebaseKeyCallback& callback) {
  std::string key;
  const int result = QueryCached(client, std::move(fen), startPosition, section, answers, false, nullptr, &key);
  if (callback) callback(key, result);
  return result;
}

void QueryTablebaseCached(CLiChess* client, const std::string& fen, const TChessboard& startPosition,
                          const TChessboard& position, platform::CriticalSection* section,
                          TTablebaseAnswerMap* answers, const TTablebaseCallback& callback) {
  // The starter has checked the setting and the problem's own level already.
  bool found = false;
  QueryCached(client, fen, startPosition, section, answers, true, &found, nullptr);
  if (callback) callback(position, found);
}

// ---- Cache files ------------------------------------------------------------------------

void SetTablebaseCacheFolder(const std::string& folder) {
  std::lock_guard lock(g_FolderLock);
  g_sCacheFolder = folder;
}

std::string TablebaseCacheFolder() {
  std::lock_guard lock(g_FolderLock);
  return g_sCacheFolder;
}

std::string TablebaseCacheFileName(const TChessboard& startPosition) {
  TChessboardId id;
  id.Clear();
  try {
    id.Encode(startPosition.m_aBoard);
  } catch (...) {
    return std::string();
  }
  std::string name = CacheFileNameOf(id);
  name = name.substr(name.rfind('/') + 1);
  return (std::filesystem::path(TablebaseCacheFolder()) / name).string();
}

void SetTablebaseCacheReadOnly(bool readOnly) { g_bReadOnly.store(readOnly); }
bool TablebaseCacheReadOnly() { return g_bReadOnly.load(); }

std::vector<uint8_t> TablebaseCacheRecord(const std::string& key, const TablebaseAnswer& answer) {
  std::vector<uint8_t> record;
  if (key.empty() || key.size() > 255 || answer.m_shMoveCount < 0 || answer.m_shMoveCount > 255 ||
      answer.m_Moves.size() != static_cast<size_t>(answer.m_shMoveCount))
    return record;
  record.reserve(key.size() + RecordFixedBytes + MoveRecordBytes * answer.m_Moves.size());
  Put8(record, static_cast<int>(key.size()));
  Put8(record, answer.m_shMoveCount & 0xff);
  record.insert(record.end(), key.begin(), key.end());
  Put8(record, answer.m_nWdl);
  Put16(record, answer.m_shDtm);
  Put8(record, answer.m_nDtz);
  Put16(record, answer.m_shMoveCount);
  for (const TablebaseMove& m : answer.m_Moves) {
    Put8(record, m.m_nFrom);
    Put8(record, m.m_nTo);
    Put8(record, m.m_nPromotion);
    Put8(record, m.m_nReserved);
    Put8(record, m.m_nWdl);
    Put16(record, m.m_shDtm);
    Put8(record, m.m_nDtz);
  }
  return record;
}

bool AppendTablebaseCacheEntry(const std::string& key, const TablebaseAnswer& answer,
                               const TChessboard& startPosition) {
  if (TablebaseCacheReadOnly()) return false;
  const std::string fileName = TablebaseCacheFileName(startPosition);
  const std::vector<uint8_t> record = TablebaseCacheRecord(key, answer);
  if (fileName.empty() || record.empty()) return false;
  std::lock_guard lock(g_FileLock);
  if (std::FILE* file = std::fopen(fileName.c_str(), "ab")) {
    const size_t written = std::fwrite(record.data(), 1, record.size(), file);
    const bool closed = std::fclose(file) == 0;
    return written == record.size() && closed;
  }
  if (fileName != g_sLastFailedPath) {
    std::error_code ec;
    std::string current = std::filesystem::current_path(ec).string();
    if (current.size() > 2048) current.resize(2048);
    platform::Ui().ShowMessage("Error writing do file " + fileName + "\n\nCurrent directory = " + current,
                               "Information", platform::MessageKind::Info);
    g_sLastFailedPath = fileName;
  }
  return false;
}

bool LoadTablebaseCache(const TChessboard& startPosition, bool checkRecords) {
  const std::string fileName = TablebaseCacheFileName(startPosition);
  if (fileName.empty()) return false;
  std::lock_guard lock(g_FileLock);
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(fileName, ec);
  if (ec || size > MaxCacheFileBytes) {
    platform::Ui().ShowMessage("Error reading file " + fileName + "\n\nThe file is too large.", "Error",
                               platform::MessageKind::Error);
    return false;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<size_t>(in.gcount()));
  in.close();
  std::string reason;
  if (ReadRecords(data, fileName, checkRecords, &reason) == data.size()) return true;
  ReportDamagedFile(fileName, reason);
  return false;
}

bool MarkFileCorrupted(const std::string& fileName, bool rename) {
  std::error_code ec;
  if (!rename) return std::filesystem::remove(fileName, ec);
  const std::string target = fileName + ".corrupted";
  std::filesystem::remove(target, ec);
  std::filesystem::rename(fileName, target, ec);
  return !ec;
}

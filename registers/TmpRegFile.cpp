#include "registers/TmpRegFile.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>

#include "platform/Platform.h"
#include "registers/AggregatedRegister.h"
#include "registers/Lz4Codec.h"
#include "registers/RegisterSettings.h"

uint8_t g_bLogToFileTmpRegLoad = 0;
uint32_t g_nTmpRegSaveMB = 4096;

namespace {

constexpr uint16_t HeaderCount = 0xFFFF;

struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using TBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

void PutHeader(TTmpRegSink& sink, uint64_t key) {
  uint8_t header[TmpRegHeaderBytes];
  std::memset(header, 0xFF, 4);
  for (int i = 0; i < 8; ++i) header[4 + i] = static_cast<uint8_t>(key >> (8 * i));
  sink.Put(header, sizeof header);
}

// Room in the sink and under the limit for bytes more.
bool Fits(const TTmpRegSink& sink, uint64_t limit, uint64_t written, uint64_t bytes) {
  return written <= limit && bytes <= limit - written && written <= sink.Capacity() && bytes <= sink.Capacity() - written;
}

// Bytes a process may spend on a file being read and its decoded image.
uint64_t LoadMemoryCap() {
  const uint64_t physical = platform::PhysicalMemoryBytes();
  return physical ? std::max<uint64_t>(physical / 2, uint64_t{256} << 20) : uint64_t{4} << 30;
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint64_t ReadU64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// A black piece code that names no piece kind.
bool IsInvalidBoardByte(uint8_t b) {
  if (!(b & 0x80)) return false;
  switch (b & 0x1F) {
    case 1: case 2: case 4: case 8: case 12: case 16: return false;
    default: return true;
  }
}

// Walks the items of an image: onRecord(f, g, key, board) for every record. False
// when the image ends inside an item.
template <class F>
bool WalkImage(const uint8_t* image, uint64_t size, F&& onRecord) {
  uint64_t at = 0;
  uint64_t key = 0;
  bool first = true;
  while (at < size) {
    const uint64_t left = size - at;
    const uint8_t* item = image + at;
    if (left >= 4 && ReadU16(item) == HeaderCount && ReadU16(item + 2) == HeaderCount) {
      if (left < TmpRegHeaderBytes) return false;
      key = ReadU64(item + 4);
      at += TmpRegHeaderBytes;
      first = false;
      continue;
    }
    if (left < TmpRegRecordBytes) return false;
    at += TmpRegRecordBytes;
    // A leading record of zeros (counts and the first squares) is a filler, not a position.
    if (first && std::all_of(item, item + 66, [](uint8_t b) { return b == 0; })) {
      first = false;
      continue;
    }
    first = false;
    onRecord(ReadU16(item), ReadU16(item + 2), key, item + 4);
  }
  return true;
}

std::string TemporaryPathFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
}

}  // namespace

// ---- Sinks -------------------------------------------------------------------------------
void TTmpRegFileSink::Put(const void* data, size_t bytes) {
  if (std::fwrite(data, 1, bytes, m_pFile) != bytes) throw std::string(m_sFailure);
}

void TTmpRegMemorySink::Put(const void* data, size_t bytes) {
  if (bytes > m_nCapacity - m_nSize) throw std::string("Image buffer full in TRegisterCombinedMap::SaveExactToMemory");
  std::memcpy(m_pBuffer + m_nSize, data, bytes);
  m_nSize += bytes;
}

// ---- Group writers -------------------------------------------------------------------------
bool TRegisterCombinedMap::SaveExact(TTmpRegSink& sink, uint64_t limit, uint64_t* written, uint16_t n) {
  if (!m_pBuckets) return true;
  uint8_t record[TmpRegRecordBytes];
  for (uint32_t i = 0; i < m_nBucketCount; ++i) {
    TBucketWord& w = m_pBuckets[i];
    TRegisterBucketGuard guard(&w);  // released on every way out, a throwing write too
    void* storage = BucketStorage(w);
    if (!storage) continue;
    const TRegisterEntry* entries;
    size_t count;
    if (BucketHoldsVector(w)) {
      auto* vector = static_cast<CRegisterEntryVector*>(storage);
      entries = vector->Data();
      count = vector->Count();
    } else {
      auto* block = static_cast<TRegisterEntryBlock*>(storage);
      entries = block->m_aEntries;
      count = static_cast<size_t>(block->m_nCount);
    }
    for (size_t k = 0; k < count; ++k) {
      const uint16_t m = entries[k].nMovesMate, nm = entries[k].nMovesNoMate;
      if (!((nm == n || (m == n && nm <= n)) && m <= n)) continue;
      if (!Fits(sink, limit, *written, TmpRegRecordBytes)) return false;
      record[0] = static_cast<uint8_t>(m);
      record[1] = static_cast<uint8_t>(m >> 8);
      record[2] = static_cast<uint8_t>(nm);
      record[3] = static_cast<uint8_t>(nm >> 8);
      std::memcpy(record + 4, entries[k].m_aBoard, 64);
      sink.Put(record, sizeof record);
      *written += TmpRegRecordBytes;
      if (!Fits(sink, limit, *written, TmpRegRecordBytes)) return false;
    }
  }
  return true;
}

bool TAggregatedTemporaryChessboardRegister::SaveExact(TTmpRegSink& sink, uint64_t limit, uint64_t* written,
                                                       uint16_t n) {
  TSharedSpinLockGuard lock(&m_Lock);
  if (!Fits(sink, UINT64_MAX, *written, TmpRegHeaderBytes)) return false;
  PutHeader(sink, 0);
  *written += TmpRegHeaderBytes;
  {
    TSharedSpinLockGuard tableLock(&m_TableLock);
    if (!m_Table.SaveExact(sink, limit, written, n)) return false;
  }
  for (auto& [key, sub] : m_Subregisters) {
    if (!sub) continue;
    if (!Fits(sink, UINT64_MAX, *written, TmpRegHeaderBytes)) return false;
    PutHeader(sink, key);
    *written += TmpRegHeaderBytes;
    TSharedSpinLockGuard tableLock(&sub->m_TableLock);
    if (!sub->m_Table.SaveExact(sink, limit, written, n)) return false;
  }
  return true;
}

// ---- Saving --------------------------------------------------------------------------------
TTmpRegSaveResult SaveRegisterToTmpRegFile(TAggregatedTemporaryChessboardRegister& reg, uint16_t plies,
                                           const std::string& path, bool compress, uint64_t sizeMB,
                                           bool createFolder) {
  TTmpRegSaveResult result;
  const int p0 = (plies % 2 == 1) ? plies : plies - 1;
  if (createFolder) {
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  }
  const std::string temp = TemporaryPathFor(path);
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    result.m_sError = "open";
    return result;
  }
  auto abandon = [&](const std::string& why) {
    if (file) std::fclose(file);
    file = nullptr;
    std::remove(temp.c_str());
    result.m_nResult = 0;
    result.m_sError = why;
    return result;
  };
  try {
    bool written = false;
    if (compress) {
      result.m_nResult = 255;  // until the compressed file is written
      // The image cannot outgrow the entries and headers held now; some room is left
      // for the inserts of running searches.
      uint64_t groups = 1;
      {
        TSharedSpinLockGuard lock(&reg.m_Lock);
        for (auto& [key, sub] : reg.m_Subregisters)
          if (sub) ++groups;
      }
      const uint64_t levels = p0 > 0 ? static_cast<uint64_t>(p0 + 1) / 2 : 0;
      const uint64_t entries = uint64_t{reg.GetElementsCount()};
      const uint64_t need = entries * TmpRegRecordBytes + levels * groups * TmpRegHeaderBytes;
      const uint64_t physical = platform::PhysicalMemoryBytes();
      uint64_t bytes = std::min(sizeMB * 5 * 1048576, physical ? physical / 4 : UINT64_MAX);
      bytes = std::min(bytes, need + need / 8 + (uint64_t{1} << 20));
      TBuffer image(bytes > 0 && bytes <= SIZE_MAX ? static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)))
                                                   : nullptr);
      if (image) {
        TTmpRegMemorySink sink(image.get(), bytes);
        uint64_t total = 0;
        for (int n = p0; n >= 1; n -= 2) {
          if (!reg.SaveExact(sink, bytes, &total, static_cast<uint16_t>(n))) {
            result.m_shStopLevel = static_cast<uint16_t>(n);
            break;
          }
        }
        uint8_t* packed = nullptr;
        size_t packedSize = 0;
        const bool ok = Lz4Compress(image.get(), static_cast<size_t>(sink.Size()), &packed, &packedSize);
        image.reset();
        TBuffer owned(packed);
        if (ok) {
          if (std::fwrite(packed, 1, packedSize, file) != packedSize) throw std::string("Error writing");
          result.m_nResult = 1;
          written = true;
        } else {
          result.m_shStopLevel = 0;
        }
      }
      if (!written) result.m_bCompressionSkipped = true;
    }
    if (!written) {
      TTmpRegFileSink sink(file, "Cannot write to file in TRegisterCombinedMap::SaveExact");
      uint64_t total = 0;
      for (int n = p0; n >= 1; n -= 2) {
        if (!reg.SaveExact(sink, sizeMB * 1048576, &total, static_cast<uint16_t>(n))) {
          result.m_shStopLevel = static_cast<uint16_t>(n);
          break;
        }
      }
      if (!compress) result.m_nResult = 1;
    }
  } catch (const std::string& e) {
    return abandon(e);
  } catch (const std::bad_alloc&) {
    return abandon("out of memory");
  }
  // Flush to disk, then replace the old file.
  if (std::fflush(file) != 0 || ::fsync(fileno(file)) != 0) return abandon("flush");
  const int closed = std::fclose(file);
  file = nullptr;
  if (closed != 0) return abandon("close");
  if (std::rename(temp.c_str(), path.c_str()) != 0) return abandon("rename");
  return result;
}

std::string GetAutoSaveTmpRegPath() { return "SavedTmpRegisterData/AutoSave.tmpReg"; }

// ---- Loading ---------------------------------------------------------------------------------
bool TAggregatedTemporaryChessboardRegister::Load(const std::string& path, uint32_t bucketCount,
                                                  TTmpRegLoadStatistics& statistics, bool logging) {
  std::error_code error;
  const uint64_t fileSize = std::filesystem::file_size(path, error);
  if (error) throw std::string("Error reading file");
  if (fileSize < 4) throw std::string("Error - data file is empty.");
  const uint64_t cap = LoadMemoryCap();
  if (fileSize > cap) throw std::string("Error - the file is larger than the memory allows (" +
                                        std::to_string(fileSize >> 20) + " MB).");
  TBuffer raw(static_cast<uint8_t*>(std::malloc(static_cast<size_t>(fileSize) + 16)));
  if (!raw) throw std::string("Error allocating memory");
  {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::string("Error reading file");
    const size_t got = std::fread(raw.get(), 1, static_cast<size_t>(fileSize), file);
    std::fclose(file);
    if (got != fileSize) throw std::string("Error reading file");
  }
  std::memset(raw.get() + fileSize, 0, 16);

  TBuffer decoded;
  const uint8_t* image = raw.get();
  uint64_t imageSize = fileSize;
  if (IsLz4Tag(raw.get(), static_cast<size_t>(fileSize))) {
    uint64_t announced = 0;
    if (!Lz4AnnouncedRawSize(raw.get(), static_cast<size_t>(fileSize), &announced))
      throw std::string("An error occurred during LZ4 decompression.");
    if (announced > cap) throw std::string("Error - the decompressed data would not fit in memory (" +
                                           std::to_string(announced >> 20) + " MB).");
    uint8_t* out = nullptr;
    size_t outSize = 0;
    if (!Lz4DecodeBlock(raw.get(), static_cast<size_t>(fileSize), &out, &outSize))
      throw std::string("An error occurred during LZ4 decompression.");
    decoded.reset(out);
    raw.reset();
    image = decoded.get();
    imageSize = outSize;
    if (logging) {
      if (std::FILE* copy = std::fopen("UncompressedTmpRegLoadData.tmpReg", "wb")) {
        std::fwrite(image, 1, static_cast<size_t>(imageSize), copy);
        std::fclose(copy);
      }
    }
  }

  // Check the whole image first: its items, and the sub-registers it would create.
  std::set<uint64_t> newKeys;
  {
    TSharedSpinLockGuard lock(&m_Lock);
    const bool whole = WalkImage(image, imageSize, [&](uint16_t f, uint16_t g, uint64_t key, const uint8_t*) {
      if (key != 0 && (f != 0 || g != 0) && !FindSubregister(key)) newKeys.insert(key);
    });
    if (!whole) throw std::string("Error - the file ends inside a record (truncated or damaged data).");
  }
  const uint64_t subregisterBytes = uint64_t{std::max<uint32_t>(bucketCount, 1)} * sizeof(TBucketWord);
  const uint64_t maxNewKeys = std::max<uint64_t>(16, MemoryLimit() / 4 / subregisterBytes);
  if (newKeys.size() > maxNewKeys)
    throw std::string("Error - the file holds " + std::to_string(newKeys.size()) +
                      " groups of heuristics; the temporary register can take at most " + std::to_string(maxNewKeys) +
                      ".");

  ResizeBuckets(bucketCount, true);
  bool invalid = false;
  WalkImage(image, imageSize, [&](uint16_t f, uint16_t g, uint64_t key, const uint8_t* board) {
    ++statistics.m_nPositions;
    const int16_t v = std::max(static_cast<int16_t>(f), static_cast<int16_t>(g));
    if (v != 0 && static_cast<uint16_t>(v) < statistics.m_shLowest) statistics.m_shLowest = static_cast<uint16_t>(v);
    if (v > static_cast<int16_t>(statistics.m_shHighest)) statistics.m_shHighest = static_cast<uint16_t>(v);
    if (std::any_of(board, board + 64, IsInvalidBoardByte)) invalid = true;
    const uint32_t heur = static_cast<uint32_t>(key), heurParams = static_cast<uint32_t>(key >> 32);
    if (f != 0) {
      if (key != 0) {
        InsertWithFlag(f, board, heur, heurParams, false);
        ++statistics.m_nMateNotDoubtful;
      } else {
        ++statistics.m_nMate;
        TTemporaryChessboardRegister<0>::Insert(board, f, true);
      }
    }
    if (g != 0) {
      if (key != 0) {
        InsertWithFlag(g, board, heur, heurParams, true);
        ++statistics.m_nMateDoubtful;
      } else {
        ++statistics.m_nNoMate;
        TTemporaryChessboardRegister<0>::Insert(board, g, false);
      }
    }
    if (logging) LogTmpRegLoadLine(f, g, heur, heurParams, board);
  });
  return !invalid;
}

std::string FormatLoadStatistics(const TTmpRegLoadStatistics& s) {
  return "Total number of positions: " + std::to_string(s.m_nPositions) + "\n#n range: #" +
         std::to_string(s.m_shLowest / 2 + 1) + "-#" + std::to_string(s.m_shHighest / 2 + 1) +
         "\nTotal number of 'mate' positions: " + std::to_string(s.m_nMate) +
         "\nTotal number of 'no mate' positions: " + std::to_string(s.m_nNoMate) +
         "\nTotal number of 'mate doubtful' positions: " + std::to_string(s.m_nMateDoubtful) +
         "\nTotal number of 'mate not doubtful' positions: " + std::to_string(s.m_nMateNotDoubtful);
}

void LogTmpRegLoadLine(uint16_t count1, uint16_t count2, uint32_t heur, uint32_t heurParams, const uint8_t* board) {
  static std::mutex mutex;
  static std::FILE* log = nullptr;
  static uint64_t lines = 0;
  std::lock_guard<std::mutex> lock(mutex);
  if (!log) {
    log = std::fopen("TmpRegLoad.log", "a");
    if (!log) return;
  }
  if (lines == 0) std::fputs("nMovesMate/Doubtful,nMovesNoMate/NotDoubtful,Heuristics,HeurParams,FEN\n", log);
  std::fprintf(log, "%d,%d,%d,%d,%s\n", count1, count2, static_cast<int>(heur), static_cast<int>(heurParams),
               RegisterBoardText(board).c_str());
  ++lines;
  if (lines % 65536 == 0) {
    std::fclose(log);
    log = nullptr;
  } else {
    std::fflush(log);
  }
}

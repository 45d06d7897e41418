// The compressed forms written beside a plain data file: the simple packed image,
// whole-file LZ4e blocks and the bucketed .packed.lz4 file.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "board/ChessException.h"
#include "platform/SpinLock.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"
#include "registers/GlobalRegisterLz4.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t SimpleBlock = 2048;
constexpr uint64_t Lz4Bucket = 0x1000000;

void Put(std::vector<uint8_t>* out, size_t at, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i, v >>= 8) (*out)[at + i] = static_cast<uint8_t>(v);
}

struct TFreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};

}  // namespace

bool EncodeSimplePackedImage(const uint8_t* values, uint64_t count, std::vector<uint8_t>* image) {
  const uint64_t blocks = (count + SimpleBlock - 1) / SimpleBlock;
  if (blocks > 0x3FFFFFF0) return false;
  const size_t header = static_cast<size_t>(8 + 4 * blocks);
  image->assign(header, 0);
  for (uint64_t b = 0; b < blocks; ++b) {
    Put(image, static_cast<size_t>(8 + 4 * b), image->size() - header, 4);
    const uint64_t end = std::min(count, (b + 1) * SimpleBlock);
    for (uint64_t i = b * SimpleBlock; i < end;) {
      const uint8_t v = values[i];
      if (v >= 128 && v <= 254) return false;
      image->push_back(v);
      uint64_t run = 1;
      while (i + run < end && values[i + run] == v && run < 128) ++run;
      if (run > 1) image->push_back(static_cast<uint8_t>(0x80 + run - 2));
      i += run;
    }
    if (image->size() > 0xFFFFFFFFull) return false;
  }
  Put(image, 0, image->size(), 4);
  Put(image, 4, blocks, 4);
  return true;
}

bool WriteCompressedDataFile(const uint8_t* buffer, uint64_t length, const std::string& path) {
  uint8_t* raw = nullptr;
  uint64_t size = 0;
  if (!EncodeLz4eBlock(buffer, length, &raw, &size) || !raw) return false;
  std::unique_ptr<uint8_t, TFreeDeleter> block(raw);
  const std::string temporary = path + ".part";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(block.get(), 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temporary, path, ec);
  if (!ok || ec) fs::remove(temporary, ec);
  return ok && !ec;
}

bool WritePackedLz4File(const std::string& path, std::FILE* source, uint64_t size, uint16_t flags) {
  if (!source) return false;
  const uint64_t buckets = (size + Lz4Bucket - 1) / Lz4Bucket;
  std::vector<uint8_t> table(static_cast<size_t>(32 + 8 * buckets), 0);
  std::vector<uint8_t> work;
  try {
    work.resize(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(size, 1), Lz4Bucket)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::string temporary = path + ".part";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(table.data(), 1, table.size(), out) == table.size();
  uint64_t bodies = 0, done = 0;
  for (uint64_t b = 0; ok && b < buckets; ++b) {
    const uint64_t n = std::min(Lz4Bucket, size - done);
    uint8_t* raw = nullptr;
    uint64_t packed = 0;
    ok = std::fread(work.data(), 1, n, source) == n && EncodeLz4eBlock(work.data(), n, &raw, &packed) && raw &&
         packed >= 16;
    std::unique_ptr<uint8_t, TFreeDeleter> block(raw);
    if (ok) {
      Put(&table, static_cast<size_t>(32 + 8 * b), table.size() + bodies, 8);
      ok = std::fwrite(block.get() + 16, 1, packed - 16, out) == packed - 16;
      bodies += packed - 16;
      done += n;
    }
    if (std::FILE* log = std::fopen((path + ".log").c_str(), "wt")) {
      std::fprintf(log, "Compressed bucket %zd. Packed %llu of %llu (%llu%%). Compression ratio %0.1f%%\n",
                   static_cast<ssize_t>(b), static_cast<unsigned long long>(done), static_cast<unsigned long long>(size),
                   static_cast<unsigned long long>(size ? done * 100 / size : 100),
                   done ? (32.0 + static_cast<double>(bodies)) * 100.0 / static_cast<double>(done) : 0.0);
      std::fclose(log);
    }
  }
  if (ok) {
    Put(&table, 0, 32 + bodies, 8);
    Put(&table, 8, size, 8);
    Put(&table, 16, Lz4Bucket, 4);
    Put(&table, 24, flags, 2);
    std::memcpy(table.data() + 28, "LZ4e", 4);
    ok = std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(table.data(), 1, table.size(), out) == table.size();
  }
  ok = std::fclose(out) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temporary, path, ec);
  if (!ok || ec) fs::remove(temporary, ec);
  return ok && !ec;
}

bool TGlobalRegister::CreateSimplePackedVersion(const std::string& path) {
  const uint64_t count = GetPositionCount();
  if (m_nElementSize != 1) return false;
  if (m_pDataFile && !m_pData) {
    uint8_t* data = static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(count, 1)));
    if (!data) {
      platform::Ui().ShowMessage("Not enough memory", "Error", platform::MessageKind::Error);
      return false;
    }
    bool read;
    {
      TCriticalSectionGuard disk(&RandomAccessLZWBuffer::DiskReadLock(), true);
      std::rewind(m_pDataFile);
      read = std::fread(data, 1, count, m_pDataFile) == count;
    }
    if (!read) {
      std::free(data);
      platform::Ui().ShowMessage(SelectLanguageText("Błąd odczytu danych", "Error reading data from disk",
                                                    "Error reading data from disk"),
                                 "Error", platform::MessageKind::Error);
      return false;
    }
    std::fclose(m_pDataFile);
    m_pDataFile = nullptr;
    m_pData = data;
    m_nDataBytes = count;
  }
  if (!m_pData || m_nDataBytes < count) return false;
  std::vector<uint8_t> image;
  if (!EncodeSimplePackedImage(m_pData, count, &image)) return false;
  char question[96];
  std::snprintf(question, sizeof question, "Possible mem.save ratio = %0.2f%%. Continue?",
                static_cast<double>(image.size()) * 100.0 / static_cast<double>(count));
  if (platform::Ui().Ask(question, "Question", false, platform::Answer::No) != platform::Answer::Yes) return false;
  std::string target;
  if (!PackedVariantName(path, false, &target) || !WriteCompressedDataFile(image.data(), image.size(), target)) {
    platform::Ui().ShowMessage(SelectLanguageText("Wystąpił błąd", "An error occurred", "An error occurred"),
                               "Information", platform::MessageKind::Info);
    return false;
  }
  return true;
}

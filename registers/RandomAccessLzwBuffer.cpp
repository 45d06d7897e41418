#include "registers/RandomAccessLzwBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "board/ChessException.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"

namespace RandomAccessLZWBuffer {

namespace {

uint64_t GetLE(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
void PutLE(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

// Whole reads and writes of a C file.
bool ReadAll(std::FILE* f, void* to, size_t n) { return n == 0 || std::fread(to, 1, n, f) == n; }
bool WriteAll(std::FILE* f, const void* from, size_t n) { return n == 0 || std::fwrite(from, 1, n, f) == n; }

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

constexpr uint64_t MaxElementCount = 1ull << 44;

}  // namespace

platform::CriticalSection& DiskReadLock() {
  static auto* section = new platform::CriticalSection(64000);
  return *section;
}

bool CRandomAccessPackedBufferBase::Update(uint64_t, int16_t) {
  throw std::string("Call to Update for non-update'able instance of CRandomAccessLZWBuffer.");
}

bool ReadPackedHeader(const std::string& path, TPackedHeader* header) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t h[PackedHeaderSize];
  const bool ok = ReadAll(f, h, sizeof h);
  std::fclose(f);
  if (!ok) return false;
  const uint64_t first = GetLE(h, 8);
  header->m_bPlainSeed = (first & PlainSeedBit) != 0;
  header->m_nEnd = first & ~PlainSeedBit;
  header->m_nCount = GetLE(h + 8, 8);
  header->m_nBlockSize = static_cast<uint32_t>(GetLE(h + 16, 4));
  header->m_nLastIteration = static_cast<uint32_t>(GetLE(h + 20, 4));
  header->m_nFlags = static_cast<uint16_t>(GetLE(h + 24, 2));
  return true;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
CRandomAccessLZWBuffer<T, BlockSize, Slots>::CRandomAccessLZWBuffer(bool plainSeed) {
  for (unsigned i = 0; i < Slots; ++i) {
    auto slot = std::make_unique<TSlot>();
    slot->m_Out.resize(BlockSize);
    m_Slots.push_back(std::move(slot));
  }
  Seed(plainSeed);
}

template <typename T, uint32_t BlockSize, unsigned Slots>
CRandomAccessLZWBuffer<T, BlockSize, Slots>::~CRandomAccessLZWBuffer() {
  Release();
}

template <typename T, uint32_t BlockSize, unsigned Slots>
void CRandomAccessLZWBuffer<T, BlockSize, Slots>::Seed(bool plain) {
  m_bPlainSeed = plain;
  SeedLzwDictionary(&m_Seed, plain, BlockSize);
}

template <typename T, uint32_t BlockSize, unsigned Slots>
void CRandomAccessLZWBuffer<T, BlockSize, Slots>::Release() {
  std::free(m_pImage);
  m_pImage = nullptr;
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
  m_nCount = m_nEnd = m_nBlocks = 0;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
uint64_t CRandomAccessLZWBuffer<T, BlockSize, Slots>::BlockOffset(uint64_t block) const {
  return GetLE(m_pImage + PackedHeaderSize + 8 * block, 8);
}

template <typename T, uint32_t BlockSize, unsigned Slots>
uint32_t CRandomAccessLZWBuffer<T, BlockSize, Slots>::ElementsInBlock(uint64_t block) const {
  if (block + 1 < m_nBlocks || m_nCount % BlockSize == 0) return BlockSize;
  return static_cast<uint32_t>(m_nCount % BlockSize);
}

template <typename T, uint32_t BlockSize, unsigned Slots>
bool CRandomAccessLZWBuffer<T, BlockSize, Slots>::CheckBlockTable(std::string* error) const {
  const uint64_t dataStart = PackedHeaderSize + 8 * m_nBlocks;
  uint64_t previous = dataStart;
  for (uint64_t b = 0; b < m_nBlocks; ++b) {
    const uint64_t offset = BlockOffset(b);
    if (offset < previous || offset > m_nEnd) {
      SetError(error, "block " + std::to_string(b) + " has an offset outside the data");
      return false;
    }
    previous = offset;
  }
  for (uint64_t b = 0; b < m_nBlocks; ++b)
    if (BlockEnd(b) - BlockOffset(b) > MaxPackedBlockBytes) {
      SetError(error, "block " + std::to_string(b) + " is longer than any packed block can be");
      return false;
    }
  return true;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
bool CRandomAccessLZWBuffer<T, BlockSize, Slots>::LoadFromFile(const std::string& path, bool diskAccess,
                                                               std::string* error) {
  FlushCache();
  std::lock_guard<platform::CriticalSection> whole(m_csWhole);
  Release();
  std::error_code ec;
  const uint64_t fileSize = std::filesystem::file_size(path, ec);
  std::FILE* f = ec ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) {
    SetError(error, "cannot be opened");
    return false;
  }
  uint8_t h[PackedHeaderSize];
  if (!ReadAll(f, h, sizeof h)) {
    std::fclose(f);
    SetError(error, "is shorter than its header");
    return false;
  }
  const uint64_t first = GetLE(h, 8);
  const uint64_t end = first & ~PlainSeedBit;
  const uint64_t count = GetLE(h + 8, 8);
  const uint32_t blockSize = static_cast<uint32_t>(GetLE(h + 16, 4));
  const uint64_t blocks = (count + BlockSize - 1) / BlockSize;
  auto refuse = [&](const std::string& why) {
    std::fclose(f);
    SetError(error, why);
    return false;
  };
  if (blockSize != BlockSize) return refuse("has blocks of " + std::to_string(blockSize) + " elements");
  if (count > MaxElementCount) return refuse("claims too many elements");
  if (end < PackedHeaderSize + 8 * blocks) return refuse("has an end offset inside its block table");
  if (end > fileSize) return refuse("is shorter than its end offset");
  if (((first & PlainSeedBit) != 0) != m_bPlainSeed) Seed((first & PlainSeedBit) != 0);

  const uint64_t tableEnd = PackedHeaderSize + 8 * blocks;
  uint8_t* image = diskAccess ? nullptr : static_cast<uint8_t*>(std::calloc(end + 8, 1));
  if (!image) {
    diskAccess = true;
    image = static_cast<uint8_t*>(std::calloc(tableEnd + 8, 1));
    if (!image) return refuse("does not fit in memory");
  }
  std::memcpy(image, h, sizeof h);
  PutLE(image, end, 8);
  const uint64_t toRead = (diskAccess ? tableEnd : end) - PackedHeaderSize;
  if (!ReadAll(f, image + PackedHeaderSize, toRead)) {
    std::free(image);
    return refuse("is shorter than its header says");
  }
  m_pImage = image;
  m_nCount = count;
  m_nEnd = end;
  m_nBlocks = blocks;
  if (!CheckBlockTable(error)) {
    std::fclose(f);
    Release();
    return false;
  }
  if (diskAccess) {
    m_pFile = f;
    for (auto& slot : m_Slots) slot->m_ReadBuffer.assign(MaxPackedBlockBytes, 0);
  } else {
    std::fclose(f);
  }
  return true;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
bool CRandomAccessLZWBuffer<T, BlockSize, Slots>::SaveToFile(const std::string& path, bool callHook, uint16_t flags) {
  if (callHook) BeforeSave(path, callHook, flags);
  if (!m_pImage || m_pFile) return false;
  PutLE(m_pImage + 24, flags, 2);
  PutLE(m_pImage + 26, 0, 2);
  PutLE(m_pImage + 28, 0, 4);
  const std::string temporary = path + ".part";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  uint8_t first[8];
  PutLE(first, m_nEnd | (m_bPlainSeed ? PlainSeedBit : 0), 8);
  bool ok = WriteAll(f, first, 8) && WriteAll(f, m_pImage + 8, m_nEnd - 8);
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temporary, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
typename CRandomAccessLZWBuffer<T, BlockSize, Slots>::TSlot& CRandomAccessLZWBuffer<T, BlockSize, Slots>::AcquireDecodeSlot(
    uint64_t block) {
  std::lock_guard<platform::CriticalSection> pool(m_csSlots);
  for (;;) {
    for (auto& slot : m_Slots)
      if (slot->m_nState.load(std::memory_order_acquire) == 0xFFFFFFFF) {
        slot->m_nState.store(static_cast<uint32_t>(std::min<uint64_t>(block, 0xFFFFFFFE)), std::memory_order_relaxed);
        return *slot;
      }
    platform::YieldThread();
  }
}

template <typename T, uint32_t BlockSize, unsigned Slots>
size_t CRandomAccessLZWBuffer<T, BlockSize, Slots>::DecodeBlockIntoSlot(TSlot& slot, uint64_t block, size_t target) {
  const uint64_t offset = BlockOffset(block);
  const uint64_t length = BlockEnd(block) - offset;
  const uint8_t* packed;
  if (m_pFile) {
    std::lock_guard<platform::CriticalSection> disk(DiskReadLock());
    if (fseeko(m_pFile, static_cast<off_t>(offset), SEEK_SET) != 0 ||
        !ReadAll(m_pFile, slot.m_ReadBuffer.data(), length))
      return 0;
    packed = slot.m_ReadBuffer.data();
  } else {
    packed = m_pImage + offset;
  }
  m_nDecoding.fetch_add(1, std::memory_order_relaxed);
  const size_t n = LzwDecodeBlock(&slot.m_Dictionary, m_Seed, target, packed, length, slot.m_Out.data(),
                                  ElementsInBlock(block));
  m_nDecoding.fetch_sub(1, std::memory_order_relaxed);
  return n;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
uint16_t CRandomAccessLZWBuffer<T, BlockSize, Slots>::GetElement(uint64_t index, bool wholeBlock) {
  if (!m_pImage || index >= m_nCount) return Special;
  const uint64_t block = index / BlockSize;
  const size_t inBlock = static_cast<size_t>(index % BlockSize);
  TSlot& slot = AcquireDecodeSlot(block);
  const size_t n = DecodeBlockIntoSlot(slot, block, wholeBlock ? ElementsInBlock(block) : inBlock + 1);
  const T value = n > inBlock ? slot.m_Out[inBlock] : Special;
  slot.m_nState.store(0xFFFFFFFF, std::memory_order_release);
  return value;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
std::pair<void*, uint64_t> CRandomAccessLZWBuffer<T, BlockSize, Slots>::UnpackAll() {
  std::lock_guard<platform::CriticalSection> whole(m_csWhole);
  if (!m_pImage) return {nullptr, 0};
  T* all = static_cast<T*>(std::malloc(std::max<uint64_t>(m_nCount, 1) * sizeof(T)));
  if (!all) return {nullptr, 0};
  uint64_t copied = 0;
  for (uint64_t b = 0; b < m_nBlocks; ++b) {
    TSlot& slot = AcquireDecodeSlot(b);
    const size_t want = ElementsInBlock(b);
    const size_t n = DecodeBlockIntoSlot(slot, b, want);
    if (n == want) std::memcpy(all + copied, slot.m_Out.data(), n * sizeof(T));
    slot.m_nState.store(0xFFFFFFFF, std::memory_order_release);
    if (n != want) break;
    copied += n;
  }
  if (copied != m_nCount) {
    platform::Ui().ShowMessage(SelectLanguageText("Błąd podczas rozpakowywania danych LZW do pamięci",
                                                  "Error unpacking LZW data", "Error unpacking LZW data"),
                               "Error", platform::MessageKind::Error);
    std::free(all);
    return {nullptr, 0};
  }
  return {all, m_nCount};
}

template <typename T, uint32_t BlockSize, unsigned Slots>
uint16_t CRandomAccessLZWBuffer<T, BlockSize, Slots>::GetMaxValueIndexes(std::set<uint64_t>* indexes, uint64_t n) {
  std::lock_guard<platform::CriticalSection> whole(m_csWhole);
  T best = 0;
  for (uint64_t b = 0; b < m_nBlocks; ++b) {
    TSlot& slot = AcquireDecodeSlot(b);
    const size_t want = ElementsInBlock(b);
    const size_t got = DecodeBlockIntoSlot(slot, b, want);
    for (size_t i = 0; i < got; ++i) {
      const uint64_t index = b * BlockSize + i;
      const T v = slot.m_Out[i];
      if (index == 0 || v == Special || v < best) continue;
      if (v > best) {
        indexes->clear();
        best = v;
      }
      if (indexes->size() < n) indexes->insert(index);
    }
    slot.m_nState.store(0xFFFFFFFF, std::memory_order_release);
  }
  return best;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
bool CRandomAccessLZWBuffer<T, BlockSize, Slots>::CompressFromMemory(uint64_t count, const void* data, bool shrink,
                                                                     uint32_t minimumPerBlock, uint32_t reserve,
                                                                     uint32_t repeat) {
  std::lock_guard<platform::CriticalSection> whole(m_csWhole);
  Release();
  if (count > MaxElementCount || repeat != 1) return false;
  const uint64_t blocks = (count + BlockSize - 1) / BlockSize;
  // Room for the worst case of every block, so that no block can fail for space.
  const uint64_t perBlock = std::max<uint64_t>(minimumPerBlock, MaxPackedBlockBytes) + 8;
  const uint64_t tableEnd = PackedHeaderSize + 8 * blocks;
  const uint64_t allocation = tableEnd + blocks * perBlock + 32 + reserve;
  uint8_t* image = static_cast<uint8_t*>(std::calloc(allocation, 1));
  if (!image) return false;
  const T* elements = static_cast<const T*>(data);
  uint64_t end = tableEnd;
  for (uint64_t b = 0; b < blocks; ++b) {
    PutLE(image + PackedHeaderSize + 8 * b, end, 8);
    const uint64_t first = b * BlockSize;
    const size_t n = static_cast<size_t>(std::min<uint64_t>(BlockSize, count - first));
    const size_t packed = LzwCompressBlock(&m_CompressDictionary, m_Seed, image + end, allocation - end - 8,
                                           elements + first, n);
    if (packed == 0) {
      std::free(image);
      return false;
    }
    end += std::max<uint64_t>(minimumPerBlock, packed);
  }
  end = std::min<uint64_t>(end + reserve, allocation - 8);
  PutLE(image, end, 8);
  PutLE(image + 8, count, 8);
  PutLE(image + 16, BlockSize, 4);
  if (shrink) {
    if (void* smaller = std::realloc(image, end + 8)) image = static_cast<uint8_t*>(smaller);
  }
  m_pImage = image;
  m_nCount = count;
  m_nEnd = end;
  m_nBlocks = blocks;
  return true;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
uint64_t CRandomAccessLZWBuffer<T, BlockSize, Slots>::GetMemoryUsage() const {
  return m_pFile ? 8 * m_nBlocks + 40 : GetPackedDataSize();
}

template <typename T, uint32_t BlockSize, unsigned Slots>
void CRandomAccessLZWBuffer<T, BlockSize, Slots>::SetLastIteration(uint32_t iteration) {
  if (m_pImage) PutLE(m_pImage + 20, iteration, 4);
}

template <typename T, uint32_t BlockSize, unsigned Slots>
uint32_t CRandomAccessLZWBuffer<T, BlockSize, Slots>::GetLastIteration() const {
  return m_pImage ? static_cast<uint32_t>(GetLE(m_pImage + 20, 4)) : 0;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
uint16_t CRandomAccessLZWBuffer<T, BlockSize, Slots>::GetFlags() const {
  return m_pImage ? static_cast<uint16_t>(GetLE(m_pImage + 24, 2)) : 0;
}

template <typename T, uint32_t BlockSize, unsigned Slots>
bool CRandomAccessLZWBuffer<T, BlockSize, Slots>::CompressFileToPackedFile(const std::string& path,
                                                                           std::FILE* source, uint64_t count,
                                                                           uint16_t flags, uint64_t chunkElements) {
  if (!source || count > MaxElementCount || chunkElements == 0 || chunkElements % BlockSize != 0) return false;
  const uint64_t totalBlocks = (count + BlockSize - 1) / BlockSize;
  const uint64_t tableEnd = PackedHeaderSize + 8 * totalBlocks;
  std::vector<T> chunk;
  try {
    chunk.resize(static_cast<size_t>(std::min<uint64_t>(std::max<uint64_t>(count, 1), chunkElements)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::string temporary = path + ".part";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return false;
  std::vector<uint8_t> table(tableEnd, 0);
  bool ok = WriteAll(out, table.data(), table.size());
  uint64_t appended = 0, done = 0, blockAt = 0;
  CRandomAccessLZWBuffer<T, BlockSize, 1> part(m_bPlainSeed);
  while (ok && done < count) {
    const uint64_t n = std::min<uint64_t>(chunkElements, count - done);
    ok = ReadAll(source, chunk.data(), static_cast<size_t>(n * sizeof(T))) &&
         part.CompressFromMemory(n, chunk.data(), false, 0, 0, 1);
    if (!ok) break;
    const uint64_t chunkBlocks = (n + BlockSize - 1) / BlockSize;
    const uint64_t chunkTableEnd = PackedHeaderSize + 8 * chunkBlocks;
    const uint64_t bytes = part.GetPackedDataSize() - chunkTableEnd;  // the blocks and 8 zero bytes
    for (uint64_t b = 0; b < chunkBlocks; ++b)
      PutLE(table.data() + PackedHeaderSize + 8 * (blockAt + b),
            part.BlockOffset(b) + tableEnd + appended - chunkTableEnd, 8);
    ok = WriteAll(out, part.m_pImage + chunkTableEnd, bytes);
    appended += bytes;
    blockAt += chunkBlocks;
    done += n;
  }
  if (ok) {
    PutLE(table.data(), (appended + tableEnd) | (m_bPlainSeed ? PlainSeedBit : 0), 8);
    PutLE(table.data() + 8, count, 8);
    PutLE(table.data() + 16, BlockSize, 8);
    PutLE(table.data() + 24, flags, 2);
    ok = std::fseek(out, 0, SEEK_SET) == 0 && WriteAll(out, table.data(), table.size());
  }
  ok = std::fclose(out) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temporary, path, ec);
  if (!ok || ec) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

template class CRandomAccessLZWBuffer<uint8_t, 8192, 8>;
template class CRandomAccessLZWBuffer<uint8_t, 16384, 8>;
template class CRandomAccessLZWBuffer<uint16_t, 8192, 8>;
template class CRandomAccessLZWBuffer<uint16_t, 16384, 8>;
template class CRandomAccessLZWBuffer<uint8_t, 16384, 1>;
template class CRandomAccessLZWBuffer<uint16_t, 16384, 1>;

std::unique_ptr<CRandomAccessPackedBufferBase> CreateRandomAccessLzwBuffer(uint32_t elementSize, uint32_t blockSize,
                                                                           bool plainSeed) {
  if (elementSize == 2) {
    if (blockSize == 8192) return std::make_unique<CRandomAccessLZWBuffer<uint16_t, 8192, 8>>(plainSeed);
    return std::make_unique<CRandomAccessLZWBuffer<uint16_t, 16384, 8>>(plainSeed);
  }
  if (blockSize == 8192) return std::make_unique<CRandomAccessLZWBuffer<uint8_t, 8192, 8>>(plainSeed);
  return std::make_unique<CRandomAccessLZWBuffer<uint8_t, 16384, 8>>(plainSeed);
}

std::unique_ptr<CRandomAccessPackedBufferBase> CreateRandomAccessLzwWriter(uint32_t elementSize) {
  if (elementSize == 2) return std::make_unique<CRandomAccessLZWBuffer<uint16_t, 16384, 1>>(true);
  return std::make_unique<CRandomAccessLZWBuffer<uint8_t, 16384, 1>>(true);
}

}  // namespace RandomAccessLZWBuffer

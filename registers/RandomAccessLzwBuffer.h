// Arrays of small values kept compressed in LZW blocks, read element by element
// from memory or block by block from their open file (disk access).
//
// Image and file layout (little-endian): end offset (bit 63 set in a file whose
// blocks use the plain seed), element count, block size (32 bits), last iteration
// (32 bits), flags (16 bits: 2 combination numbers, 4 16-bit elements), 16 + 32
// zero bits, then one 64-bit offset per block, then the packed blocks.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/CriticalSection.h"
#include "registers/LzwCodec.h"

namespace RandomAccessLZWBuffer {

constexpr size_t PackedHeaderSize = 32;
constexpr uint64_t PlainSeedBit = 1ull << 63;
constexpr uint16_t PackedFlagCombinations = 2;
constexpr uint16_t PackedFlagTwoByteElements = 4;

// Serialises every seek-and-read on a data file of the global register.
platform::CriticalSection& DiskReadLock();

class CRandomAccessPackedBufferBase {
 public:
  virtual ~CRandomAccessPackedBufferBase() = default;
  // Replaces the image by the file's; false for a file that cannot be read or whose
  // header, block table or block size does not hold together (*error says why).
  virtual bool LoadFromFile(const std::string& path, bool diskAccess, std::string* error = nullptr) = 0;
  virtual bool SaveToFile(const std::string& path, bool callHook, uint16_t flags) = 0;
  // The element, or the special value (all bits set) for an index beyond the
  // count or a block that cannot be read or decoded.
  virtual uint16_t GetElement(uint64_t index, bool wholeBlock = false) = 0;
  // No instance can be changed in place: throws.
  virtual bool Update(uint64_t index, int16_t value);
  // A new array of every element (C allocator) and the count; (null, 0) on failure.
  virtual std::pair<void*, uint64_t> UnpackAll() = 0;
  // The largest value other than the special one over indexes 1.., and up to n of the
  // smallest indexes holding it.
  virtual uint16_t GetMaxValueIndexes(std::set<uint64_t>* indexes, uint64_t n) = 0;
  virtual bool CompressFromMemory(uint64_t count, const void* data, bool shrink, uint32_t minimumPerBlock,
                                  uint32_t reserve, uint32_t repeat) = 0;
  virtual uint64_t GetPackedDataSize() const = 0;
  virtual uint64_t GetMemoryUsage() const = 0;
  virtual void BeforeSave(const std::string& path, bool flag, uint16_t flags) {}
  virtual void FlushCache() = 0;
  virtual void SetLastIteration(uint32_t iteration) = 0;
  virtual uint32_t GetLastIteration() const = 0;
  virtual uint32_t GetBlockSize() const = 0;
  virtual bool IsFileBacked() const = 0;
  // Packs count elements read from source (at its position) into a new file at path;
  // chunkElements is the unit read at once (2^29 for the writers).
  virtual bool CompressFileToPackedFile(const std::string& path, std::FILE* source, uint64_t count, uint16_t flags,
                                        uint64_t chunkElements = 1ull << 29) = 0;
  virtual uint32_t GetElementSize() const = 0;
  virtual uint64_t GetElementCount() const = 0;
  virtual uint16_t GetFlags() const = 0;
};

template <typename T, uint32_t BlockSize, unsigned Slots>
class CRandomAccessLZWBuffer final : public CRandomAccessPackedBufferBase {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2);

 public:
  static constexpr T Special = static_cast<T>(~T(0));
  // The largest packed block: 13-bit codes of single elements, and the 8 zero bytes
  // that a file written from a plain data file puts after each chunk.
  static constexpr uint64_t MaxPackedBlockBytes = (static_cast<uint64_t>(BlockSize) * 13 + 7) / 8 + 16;

  explicit CRandomAccessLZWBuffer(bool plainSeed = true);
  ~CRandomAccessLZWBuffer() override;

  bool LoadFromFile(const std::string& path, bool diskAccess, std::string* error = nullptr) override;
  bool SaveToFile(const std::string& path, bool callHook, uint16_t flags) override;
  uint16_t GetElement(uint64_t index, bool wholeBlock = false) override;
  std::pair<void*, uint64_t> UnpackAll() override;
  uint16_t GetMaxValueIndexes(std::set<uint64_t>* indexes, uint64_t n) override;
  bool CompressFromMemory(uint64_t count, const void* data, bool shrink, uint32_t minimumPerBlock, uint32_t reserve,
                          uint32_t repeat) override;
  uint64_t GetPackedDataSize() const override { return m_pImage ? m_nEnd + 8 : 8; }
  uint64_t GetMemoryUsage() const override;
  void FlushCache() override { std::lock_guard<platform::CriticalSection> g(m_csFlush); }
  void SetLastIteration(uint32_t iteration) override;
  uint32_t GetLastIteration() const override;
  uint32_t GetBlockSize() const override { return BlockSize; }
  bool IsFileBacked() const override { return m_pFile != nullptr; }
  bool CompressFileToPackedFile(const std::string& path, std::FILE* source, uint64_t count, uint16_t flags,
                                uint64_t chunkElements = 1ull << 29) override;
  uint32_t GetElementSize() const override { return sizeof(T); }
  uint64_t GetElementCount() const override { return m_nCount; }
  uint16_t GetFlags() const override;
  bool IsPlainSeed() const { return m_bPlainSeed; }

 private:
  template <typename, uint32_t, unsigned>
  friend class CRandomAccessLZWBuffer;
  struct TSlot {
    std::atomic<uint32_t> m_nState{0xFFFFFFFF};  // block being decoded, or free
    TLzwDictionary<T> m_Dictionary;
    std::vector<T> m_Out;
    std::vector<uint8_t> m_ReadBuffer;
  };
  void Release();
  void Seed(bool plain);
  uint64_t BlockOffset(uint64_t block) const;
  uint64_t BlockEnd(uint64_t block) const { return block + 1 < m_nBlocks ? BlockOffset(block + 1) : m_nEnd; }
  uint32_t ElementsInBlock(uint64_t block) const;
  TSlot& AcquireDecodeSlot(uint64_t block);
  // Decodes up to target elements of a block into the slot; the number decoded.
  size_t DecodeBlockIntoSlot(TSlot& slot, uint64_t block, size_t target);
  bool CheckBlockTable(std::string* error) const;

  uint8_t* m_pImage = nullptr;  // header, table and (memory mode) blocks
  uint64_t m_nCount = 0, m_nEnd = 0, m_nBlocks = 0;
  std::FILE* m_pFile = nullptr;
  bool m_bPlainSeed = true;
  TLzwDictionary<T> m_Seed;
  TLzwDictionary<T> m_CompressDictionary;
  std::vector<std::unique_ptr<TSlot>> m_Slots;
  platform::CriticalSection m_csWhole{96000};
  platform::CriticalSection m_csSlots{64000};
  platform::CriticalSection m_csFlush{64000};
  std::atomic<uint32_t> m_nDecoding{0};
};

// A buffer for 1- or 2-byte elements and a block size of 8,192 (else 16,384), with
// eight decode slots; the writers' form has one slot and the plain seed.
std::unique_ptr<CRandomAccessPackedBufferBase> CreateRandomAccessLzwBuffer(uint32_t elementSize, uint32_t blockSize,
                                                                           bool plainSeed);
std::unique_ptr<CRandomAccessPackedBufferBase> CreateRandomAccessLzwWriter(uint32_t elementSize);

// Reads the 32-byte header of a packed file; false when it cannot be read.
struct TPackedHeader {
  uint64_t m_nEnd;  // bit 63 cleared
  bool m_bPlainSeed;
  uint64_t m_nCount;
  uint32_t m_nBlockSize;
  uint32_t m_nLastIteration;
  uint16_t m_nFlags;
};
bool ReadPackedHeader(const std::string& path, TPackedHeader* header);

}  // namespace RandomAccessLZWBuffer

using RandomAccessLZWBuffer::CRandomAccessLZWBuffer;
using RandomAccessLZWBuffer::CRandomAccessPackedBufferBase;

// The LZW block codec of the random-access buffers: every block of 8,192 or
// 16,384 elements is coded by itself from a seed dictionary; codes are as wide
// as the bit length of the dictionary's entry count and packed LSB first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Limits of a dictionary for a block size.
struct TLzwLimits {
  uint32_t m_nMaxEntries;   // 2,048 or 4,096
  uint32_t m_nPoolUnits;    // 32,768 or 65,536 symbols and record headers
};
constexpr TLzwLimits LzwLimitsForBlock(uint32_t blockSize) {
  return blockSize <= 8192 ? TLzwLimits{2048, 32768} : TLzwLimits{4096, 65536};
}

// A dictionary of symbol sequences. Symbols are uint8_t or uint16_t. The decoder
// keeps its entries by code in a pool; the compressor finds sequences through a
// map from (prefix code, symbol) to code, which holds the same set of sequences.
template <typename T>
struct TLzwDictionary {
  struct TEntry {
    uint32_t m_nOffset;  // into m_Pool
    uint16_t m_nLength;
  };
  TLzwLimits m_Limits{4096, 65536};
  std::vector<T> m_Pool;
  std::vector<TEntry> m_Entries;  // by code
  uint32_t m_nPoolUsed = 0;       // pool units counted with the record headers
  std::vector<int32_t> m_SingleCode;                  // symbol -> code of the entry [symbol], -1 none
  std::unordered_map<uint64_t, uint16_t> m_Children;  // (prefix code << 16 | symbol) -> code

  // Units of one record's header: a length byte and a 16-bit code for 8-bit
  // symbols, two 16-bit words for 16-bit symbols.
  static constexpr uint32_t HeaderUnits = sizeof(T) == 1 ? 3 : 2;

  uint32_t Count() const { return static_cast<uint32_t>(m_Entries.size()); }
  // Whether a new entry of the given length may still be added.
  bool CanAdd(uint32_t length) const {
    if (Count() >= m_Limits.m_nMaxEntries) return false;
    if (length + HeaderUnits + m_nPoolUsed > m_Limits.m_nPoolUnits) return false;
    return sizeof(T) != 1 || length <= 255;
  }
  // Adds an entry (the caller checked CanAdd); its code is the entry count. With
  // lookup the compressor's map learns it too (its prefix must be an entry).
  void Add(const T* symbols, uint32_t length, bool withLookup);
  // Code of the sequence, or -1.
  int32_t Find(const T* symbols, uint32_t length) const;
};

// Fills a seed dictionary: plain (every single symbol, code = symbol) or extended
// (with runs of the special value); 16-bit symbols are 0..1023.
template <typename T>
void SeedLzwDictionary(TLzwDictionary<T>* dictionary, bool plain, uint32_t blockSize);

// Compresses count elements into output (zeroed by the caller, capacity bytes);
// the packed size in bytes, or 0 when it does not fit or a value lies outside the seed.
template <typename T>
size_t LzwCompressBlock(TLzwDictionary<T>* work, const TLzwDictionary<T>& seed, uint8_t* output, size_t capacity,
                        const T* input, size_t count);

// Decodes a packed block of packedSize bytes until target elements are out or
// capacity elements are written; the number of elements written. A damaged
// block stops early: the result is then below the target.
template <typename T>
size_t LzwDecodeBlock(TLzwDictionary<T>* work, const TLzwDictionary<T>& seed, size_t target, const uint8_t* packed,
                      size_t packedSize, T* out, size_t capacity);

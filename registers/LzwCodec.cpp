#include "registers/LzwCodec.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint64_t ChildKey(uint32_t prefix, uint32_t symbol) { return (static_cast<uint64_t>(prefix) << 16) | symbol; }

template <typename T>
constexpr T SpecialSymbol = static_cast<T>(~T(0));

template <typename T>
bool IsSeedSymbol(const TLzwDictionary<T>& seed, T value) {
  return seed.m_SingleCode[value] >= 0;
}

inline uint32_t CodeWidth(uint32_t count) { return static_cast<uint32_t>(std::bit_width(count)); }

}  // namespace

template <typename T>
void TLzwDictionary<T>::Add(const T* symbols, uint32_t length, bool withLookup) {
  const uint32_t code = Count();
  const uint32_t offset = static_cast<uint32_t>(m_Pool.size());
  for (uint32_t i = 0; i < length; ++i) m_Pool.push_back(symbols[i]);
  m_Entries.push_back(TEntry{offset, static_cast<uint16_t>(length)});
  m_nPoolUsed += length + HeaderUnits;
  if (!withLookup) return;
  if (length == 1) {
    m_SingleCode[symbols[0]] = static_cast<int32_t>(code);
    return;
  }
  uint32_t prefix = static_cast<uint32_t>(m_SingleCode[symbols[0]]);
  for (uint32_t i = 1; i + 1 < length; ++i) prefix = m_Children.at(ChildKey(prefix, symbols[i]));
  m_Children[ChildKey(prefix, symbols[length - 1])] = static_cast<uint16_t>(code);
}

template <typename T>
int32_t TLzwDictionary<T>::Find(const T* symbols, uint32_t length) const {
  int32_t code = m_SingleCode[symbols[0]];
  for (uint32_t i = 1; i < length && code >= 0; ++i) {
    const auto it = m_Children.find(ChildKey(static_cast<uint32_t>(code), symbols[i]));
    code = it == m_Children.end() ? -1 : it->second;
  }
  return code;
}

template <typename T>
void SeedLzwDictionary(TLzwDictionary<T>* d, bool plain, uint32_t blockSize) {
  d->m_Limits = LzwLimitsForBlock(blockSize);
  d->m_Pool.clear();
  d->m_Entries.clear();
  d->m_Children.clear();
  d->m_SingleCode.assign(sizeof(T) == 1 ? 256 : 65536, -1);
  d->m_nPoolUsed = 0;
  d->m_Pool.reserve(d->m_Limits.m_nPoolUnits);
  d->m_Entries.reserve(d->m_Limits.m_nMaxEntries);
  const T special = SpecialSymbol<T>;
  const uint32_t symbols = sizeof(T) == 1 ? 256 : 1024;
  std::vector<T> run(128, special);
  // Entries go in in content order, so that every code is the entry's rank.
  if (!plain && sizeof(T) == 2)
    for (uint32_t length = 1; length <= 128; ++length) d->Add(run.data(), length, true);
  for (uint32_t i = 0; i < symbols; ++i) {
    const T s = static_cast<T>(i);
    d->Add(&s, 1, true);
    if (!plain && i >= 1 && i <= 20) {
      const T pair[2] = {s, special};
      d->Add(pair, 2, true);
    }
  }
  if (!plain && sizeof(T) == 1)
    for (uint32_t length = 2; length <= 128; ++length) d->Add(run.data(), length, true);
}

namespace {

template <typename T>
void CopySeed(TLzwDictionary<T>* work, const TLzwDictionary<T>& seed, bool withLookup) {
  work->m_Limits = seed.m_Limits;
  work->m_nPoolUsed = seed.m_nPoolUsed;
  if (work->m_Pool.capacity() < seed.m_Limits.m_nPoolUnits) work->m_Pool.reserve(seed.m_Limits.m_nPoolUnits);
  if (work->m_Entries.capacity() < seed.m_Limits.m_nMaxEntries) work->m_Entries.reserve(seed.m_Limits.m_nMaxEntries);
  work->m_Pool.assign(seed.m_Pool.begin(), seed.m_Pool.end());
  work->m_Entries.assign(seed.m_Entries.begin(), seed.m_Entries.end());
  if (withLookup) {
    work->m_SingleCode = seed.m_SingleCode;
    work->m_Children = seed.m_Children;
  }
}

// Adds the entry prev + symbol to a decoder's dictionary; its pool offset.
template <typename T>
uint32_t AppendEntry(TLzwDictionary<T>* work, typename TLzwDictionary<T>::TEntry prev, T symbol) {
  const size_t at = work->m_Pool.size();
  work->m_Pool.resize(at + prev.m_nLength + 1);
  std::memcpy(work->m_Pool.data() + at, work->m_Pool.data() + prev.m_nOffset, prev.m_nLength * sizeof(T));
  work->m_Pool[at + prev.m_nLength] = symbol;
  work->m_Entries.push_back({static_cast<uint32_t>(at), static_cast<uint16_t>(prev.m_nLength + 1)});
  work->m_nPoolUsed += prev.m_nLength + 1 + TLzwDictionary<T>::HeaderUnits;
  return static_cast<uint32_t>(at);
}

}  // namespace

template <typename T>
size_t LzwCompressBlock(TLzwDictionary<T>* work, const TLzwDictionary<T>& seed, uint8_t* output, size_t capacity,
                        const T* input, size_t count) {
  CopySeed(work, seed, true);
  const uint64_t capacityBits = std::min<uint64_t>(static_cast<uint64_t>(capacity) * 8, 0xFFFFFFFEull);
  uint64_t bit = 0;
  size_t start = 0;
  while (start < count) {
    if (!IsSeedSymbol(seed, input[start])) return 0;
    int32_t code = work->m_SingleCode[input[start]];
    size_t length = 1;
    while (start + length < count) {
      if (!IsSeedSymbol(seed, input[start + length])) return 0;
      const auto it = work->m_Children.find(ChildKey(static_cast<uint32_t>(code), input[start + length]));
      if (it == work->m_Children.end()) break;
      code = it->second;
      ++length;
    }
    const uint32_t width = CodeWidth(work->Count());
    if (bit + width > capacityBits) return 0;
    for (uint32_t i = 0; i < width; ++i, ++bit)
      if ((static_cast<uint32_t>(code) >> i) & 1) output[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
    if (start + length < count && work->CanAdd(static_cast<uint32_t>(length + 1)))
      work->Add(input + start, static_cast<uint32_t>(length + 1), true);
    start += length;
  }
  return static_cast<size_t>((bit + 7) / 8);
}

template <typename T>
size_t LzwDecodeBlock(TLzwDictionary<T>* work, const TLzwDictionary<T>& seed, size_t target, const uint8_t* packed,
                      size_t packedSize, T* out, size_t capacity) {
  CopySeed(work, seed, false);
  if (target > capacity) target = capacity;
  const uint64_t totalBits = static_cast<uint64_t>(packedSize) * 8;
  uint64_t bit = 0;
  size_t written = 0;
  int64_t prev = -1;
  auto readCode = [&](uint32_t width, uint32_t* code) {
    if (bit + width > totalBits) return false;
    // A code spans at most three bytes; none beyond the block is read.
    const size_t at = static_cast<size_t>(bit >> 3);
    uint32_t word = packed[at];
    if (at + 1 < packedSize) word |= static_cast<uint32_t>(packed[at + 1]) << 8;
    if (at + 2 < packedSize) word |= static_cast<uint32_t>(packed[at + 2]) << 16;
    *code = (word >> (bit & 7)) & ((1u << width) - 1);
    bit += width;
    return true;
  };
  while (written < target) {
    uint32_t width = CodeWidth(work->Count());
    // The compressor added its entry before it wrote this code.
    if (prev >= 0 && work->CanAdd(work->m_Entries[static_cast<size_t>(prev)].m_nLength + 1u))
      width = CodeWidth(work->Count() + 1);
    uint32_t code;
    if (!readCode(width, &code)) break;
    uint32_t offset, length;
    if (code < work->Count()) {
      offset = work->m_Entries[code].m_nOffset;
      length = work->m_Entries[code].m_nLength;
      if (prev >= 0) {
        const auto& p = work->m_Entries[static_cast<size_t>(prev)];
        if (work->CanAdd(p.m_nLength + 1u)) AppendEntry(work, p, work->m_Pool[offset]);
      }
    } else if (code == work->Count() && prev >= 0) {
      // The entry being defined: prev followed by its own first symbol.
      const auto p = work->m_Entries[static_cast<size_t>(prev)];
      if (!work->CanAdd(p.m_nLength + 1u)) break;
      offset = AppendEntry(work, p, work->m_Pool[p.m_nOffset]);
      length = p.m_nLength + 1u;
    } else {
      break;  // damaged block
    }
    const size_t n = std::min<size_t>(length, capacity - written);
    std::memcpy(out + written, work->m_Pool.data() + offset, n * sizeof(T));
    written += n;
    if (n < length) break;
    prev = code;
  }
  return written;
}

template struct TLzwDictionary<uint8_t>;
template struct TLzwDictionary<uint16_t>;
template void SeedLzwDictionary<uint8_t>(TLzwDictionary<uint8_t>*, bool, uint32_t);
template void SeedLzwDictionary<uint16_t>(TLzwDictionary<uint16_t>*, bool, uint32_t);
template size_t LzwCompressBlock<uint8_t>(TLzwDictionary<uint8_t>*, const TLzwDictionary<uint8_t>&, uint8_t*, size_t,
                                          const uint8_t*, size_t);
template size_t LzwCompressBlock<uint16_t>(TLzwDictionary<uint16_t>*, const TLzwDictionary<uint16_t>&, uint8_t*, size_t,
                                           const uint16_t*, size_t);
template size_t LzwDecodeBlock<uint8_t>(TLzwDictionary<uint8_t>*, const TLzwDictionary<uint8_t>&, size_t,
                                        const uint8_t*, size_t, uint8_t*, size_t);
template size_t LzwDecodeBlock<uint16_t>(TLzwDictionary<uint16_t>*, const TLzwDictionary<uint16_t>&, size_t,
                                         const uint8_t*, size_t, uint16_t*, size_t);

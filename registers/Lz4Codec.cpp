#include "registers/Lz4Codec.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Platform.h"

namespace {

constexpr uint64_t MaxField = 0xFFFFFFFFull;
// One byte of sequences decodes to at most 255 bytes (a length extension byte).
constexpr uint64_t MaxExpansion = 255;

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

struct TVariant {
  bool extended;
  uint64_t window;
  size_t cutAt;
  size_t keep;
  uint64_t pruneInterval;
};
constexpr TVariant Lz4Variant{false, 65535, 2048, 2032, 65536};
constexpr TVariant Lz4eVariant{true, 16777215, 4096, 4064, 16777216};

uint32_t HashAt(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return ((v >> 15) ^ v) & 0xFFFF;
}

// Bytes equal at a and b, at most limit, eight at a time.
size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t n = 0;
  while (n + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + static_cast<size_t>(__builtin_ctzll(x ^ y) / 8);
    n += 8;
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// Output with a fixed capacity: a write that does not fit marks the writer failed.
class TSink {
 public:
  TSink(uint8_t* data, size_t capacity, size_t at) : m_pData(data), m_nCapacity(capacity), m_nAt(at) {}
  void Byte(uint8_t b) {
    if (m_nAt >= m_nCapacity) {
      m_bFailed = true;
      return;
    }
    m_pData[m_nAt++] = b;
  }
  void Bytes(const uint8_t* p, size_t n) {
    if (n > m_nCapacity - m_nAt) {
      m_bFailed = true;
      return;
    }
    std::memcpy(m_pData + m_nAt, p, n);
    m_nAt += n;
  }
  // n as a run of 255s and a remainder byte.
  void Extension(uint64_t n) {
    for (; n >= 255 && !m_bFailed; n -= 255) Byte(255);
    Byte(static_cast<uint8_t>(n));
  }
  size_t At() const { return m_nAt; }
  bool Failed() const { return m_bFailed; }

 private:
  uint8_t* m_pData;
  size_t m_nCapacity;
  size_t m_nAt;
  bool m_bFailed = false;
};

// One sequence: literals, then a match of length m (0 for the final one) at distance d.
void WriteSequence(TSink& sink, const TVariant& v, const uint8_t* literals, size_t l, size_t m, uint64_t d) {
  const uint8_t high = static_cast<uint8_t>(std::min<size_t>(l, 15) << 4);
  const uint8_t low = m == 0 ? 0 : m > 18 ? 15 : static_cast<uint8_t>(m - 4);
  sink.Byte(high | low);
  if (l >= 15) sink.Extension(l - 15);
  sink.Bytes(literals, l);
  if (m == 0) return;
  if (!v.extended) {
    sink.Byte(static_cast<uint8_t>(d));
    sink.Byte(static_cast<uint8_t>(d >> 8));
    if (m > 18) sink.Extension(m - 19);
    return;
  }
  if (m > 18) {
    const uint64_t a = m - 19;
    sink.Byte(static_cast<uint8_t>(std::min<uint64_t>(a, 127) + (d >= 65536 ? 128 : 0)));
    if (a >= 127) sink.Extension(a - 127);
  }
  sink.Byte(static_cast<uint8_t>(d));
  sink.Byte(static_cast<uint8_t>(d >> 8));
  if (m > 18 && d >= 65536) sink.Byte(static_cast<uint8_t>(d >> 16));
}

// Hash chains: per hash the input positions, oldest first. A cut chain keeps its
// dropped head until it is long enough to be moved out at once.
class THashChains {
 public:
  explicit THashChains(const TVariant& v) : m_Variant(v), m_Chains(65536) {}
  void Append(const uint8_t* input, uint64_t p) {
    TChain& chain = m_Chains[HashAt(input + p)];
    const size_t count = chain.entries.size() - chain.start;
    if (count >= m_Variant.cutAt) {
      chain.start += count - m_Variant.keep;
      if (chain.start >= m_Variant.cutAt) Compact(chain);
    }
    chain.entries.push_back(p);
  }
  void Prune(uint64_t pos) {
    for (TChain& chain : m_Chains) {
      auto first = chain.entries.begin() + static_cast<std::ptrdiff_t>(chain.start);
      while (first != chain.entries.end() && pos - *first > m_Variant.window) ++first;
      chain.start = static_cast<size_t>(first - chain.entries.begin());
      Compact(chain);
    }
  }
  // Newest first.
  template <class F>
  void Walk(const uint8_t* p, F&& visit) const {
    const TChain& chain = m_Chains[HashAt(p)];
    for (size_t i = chain.entries.size(); i > chain.start; --i)
      if (!visit(chain.entries[i - 1])) return;
  }

 private:
  struct TChain {
    std::vector<uint64_t> entries;
    size_t start = 0;
  };
  static void Compact(TChain& chain) {
    chain.entries.erase(chain.entries.begin(), chain.entries.begin() + static_cast<std::ptrdiff_t>(chain.start));
    chain.start = 0;
  }
  const TVariant& m_Variant;
  std::vector<TChain> m_Chains;
};

bool CompressBlock(const TVariant& v, const uint8_t* input, size_t size, uint8_t** out, size_t* outSize,
                   bool shrink) {
  if (!out || !outSize) return false;
  if (size > MaxField) return false;
  const size_t capacity = Lz4WorstCaseSize(size);
  const bool allocated = *out == nullptr;
  uint8_t* buffer = allocated ? static_cast<uint8_t*>(std::malloc(capacity)) : *out;
  if (!buffer) return false;
  auto fail = [&]() {
    if (allocated) {
      std::free(buffer);
      *out = nullptr;
    }
    *outSize = 0;
    return false;
  };
  try {
    std::memcpy(buffer, v.extended ? "LZ4e" : "LZ4 ", 4);
    WriteU32(buffer + 4, static_cast<uint32_t>(size));
    WriteU32(buffer + 8, 0);
    WriteU32(buffer + 12, 0);
    TSink sink(buffer, capacity, Lz4BlockHeaderBytes);
    THashChains chains(v);
    uint64_t pos = 0, anchor = 0, next = 0, lastPruning = 0;
    const uint64_t hashable = size >= 4 ? size - 3 : 0;  // positions that can start a match
    while (pos < size && !sink.Failed()) {
      for (; next < pos; ++next)
        if (next < hashable) chains.Append(input, next);
      if (pos - lastPruning >= v.pruneInterval) {
        chains.Prune(pos);
        lastPruning = pos;
      }
      size_t bestLength = 0;
      uint64_t bestDistance = 0;
      const uint64_t left = size - pos;
      if (left >= 4) {
        uint32_t word;
        std::memcpy(&word, input + pos, 4);
        chains.Walk(input + pos, [&](uint64_t c) {
          uint32_t candidate;
          std::memcpy(&candidate, input + c, 4);
          if (candidate != word) return true;
          const uint64_t distance = pos - c;
          if (distance > v.window) return false;
          if (distance < 4) return true;
          const size_t longest = static_cast<size_t>(distance < 16 ? std::min<uint64_t>(left, distance) : left);
          if (longest <= bestLength) return true;
          const size_t length = CommonLength(input + c, input + pos, longest);
          if (length > bestLength && (!v.extended || distance < 65536 || length >= 19)) {
            bestLength = length;
            bestDistance = distance;
            if (bestLength == left) return false;  // nothing can be longer
          }
          return true;
        });
      }
      if (bestLength >= 4) {
        WriteSequence(sink, v, input + anchor, static_cast<size_t>(pos - anchor), bestLength, bestDistance);
        pos += bestLength;
        anchor = pos;
      } else {
        ++pos;
      }
    }
    WriteSequence(sink, v, input + anchor, static_cast<size_t>(size - anchor), 0, 0);
    if (sink.Failed() || sink.At() > MaxField) return fail();
    const size_t total = sink.At();
    WriteU32(buffer + 8, static_cast<uint32_t>(total));
    if (allocated && shrink && total < capacity) {
      if (void* smaller = std::realloc(buffer, total)) buffer = static_cast<uint8_t*>(smaller);
    }
    *out = buffer;
    *outSize = total;
    return true;
  } catch (const std::bad_alloc&) {
    return fail();
  }
}

bool Fail(uint8_t** out, size_t* outSize) {
  std::free(*out);
  *out = nullptr;
  *outSize = 0;
  return false;
}

// Decodes the sequences of one block into dst, which must receive exactly raw bytes.
bool DecodeSequences(const uint8_t* src, size_t length, bool extended, uint8_t* dst, uint64_t raw) {
  size_t in = Lz4BlockHeaderBytes;
  uint64_t at = 0;
  auto readExtension = [&](uint64_t& value) {
    for (;;) {
      if (in >= length) return false;
      const uint8_t b = src[in++];
      value += b;
      if (value > raw) return false;  // longer than the whole output: damaged
      if (b != 255) return true;
    }
  };
  for (;;) {
    if (in >= length) return false;
    const uint8_t token = src[in++];
    uint64_t literals = token >> 4;
    if (literals == 15 && !readExtension(literals)) return false;
    if (literals > length - in || literals > raw - at) return false;
    std::memcpy(dst + at, src + in, static_cast<size_t>(literals));
    in += static_cast<size_t>(literals);
    at += literals;
    if (in >= length) break;
    uint64_t match = (token & 15) + 4;
    uint64_t distance = 0;
    if (!extended) {
      if (length - in < 2) return false;
      distance = src[in] | (uint64_t{src[in + 1]} << 8);
      in += 2;
      if ((token & 15) == 15 && !readExtension(match)) return false;
    } else if ((token & 15) == 15) {
      if (in >= length) return false;
      const uint8_t x = src[in++];
      match = 19 + (x & 0x7F);
      if ((x & 0x7F) == 127 && !readExtension(match)) return false;
      const size_t offsetBytes = (x & 0x80) ? 3 : 2;
      if (length - in < offsetBytes) return false;
      distance = src[in] | (uint64_t{src[in + 1]} << 8);
      if (offsetBytes == 3) distance |= uint64_t{src[in + 2]} << 16;
      in += offsetBytes;
    } else {
      if (length - in < 2) return false;
      distance = src[in] | (uint64_t{src[in + 1]} << 8);
      in += 2;
    }
    if (distance == 0 || distance > at || match > raw - at) return false;
    uint8_t* to = dst + at;
    const uint8_t* from = to - distance;
    if (distance >= match) {
      std::memcpy(to, from, static_cast<size_t>(match));
    } else {
      for (uint64_t i = 0; i < match; ++i) to[i] = from[i];  // overlapping: byte by byte
    }
    at += match;
  }
  return at == raw;
}

bool IsBlockTag(const uint8_t* p) { return p[0] == 'L' && p[1] == 'Z' && p[2] == '4'; }
bool IsContainerTag(const uint8_t* p) { return std::memcmp(p, "lz4 ", 4) == 0 || std::memcmp(p, "lz4e", 4) == 0; }

uint64_t BlockRawSize(const uint8_t* p) { return ReadU32(p + (p[3] == '2' ? 12 : 4)); }

// Bytes after the header times the largest expansion: no block can decode to more.
bool RawSizeBelievable(uint64_t raw, size_t sourceSize, size_t headerBytes) {
  return raw <= (sourceSize - headerBytes) * MaxExpansion;
}

// Grows a buffer to at least bytes; *capacity is what it holds.
bool EnsureCapacity(uint8_t** out, size_t* capacity, bool supplied, uint64_t bytes) {
  if (supplied && *capacity >= bytes) return true;
  void* grown = std::realloc(supplied ? *out : nullptr, static_cast<size_t>(bytes));
  if (!grown) return false;
  *out = static_cast<uint8_t*>(grown);
  *capacity = static_cast<size_t>(bytes);
  return true;
}

}  // namespace

size_t Lz4WorstCaseSize(size_t size) {
  return std::max(size * 105 / 100 + 16, size + size / 255 + 18);
}

bool Lz4CompressBlock(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize) {
  return CompressBlock(Lz4Variant, input, size, out, outSize, true);
}

bool Lz4eCompress(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize) {
  return CompressBlock(Lz4eVariant, input, size, out, outSize, true);
}

bool Lz4eCompressBucket(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize) {
  return CompressBlock(Lz4eVariant, input, size, out, outSize, false);
}

bool Lz4CompressChunkCallback(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize, bool lz4e) {
  return lz4e ? Lz4eCompress(input, size, out, outSize) : Lz4CompressBlock(input, size, out, outSize);
}

bool Lz4Compress(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize) {
  if (size > 0x1FFFFF && platform::PhysicalCoreCount() > 1) return Lz4CompressMultithreaded(input, size, out, outSize);
  return Lz4CompressBlock(input, size, out, outSize);
}

bool Lz4CompressMultithreaded(const uint8_t* input, size_t size, uint8_t** out, size_t* outSize) {
  const uint64_t cores = std::max(1u, platform::PhysicalCoreCount());
  return Lz4CompressInChunks(input, size, static_cast<uint32_t>(std::min<uint64_t>(cores, MaxField)), out, outSize);
}

bool Lz4CompressInChunks(const uint8_t* input, size_t size, uint32_t chunks, uint8_t** out, size_t* outSize) {
  if (!out || !outSize || size > MaxField || chunks == 0) return false;
  uint64_t chunk = (size + chunks - 1) / chunks;
  if (chunk % 16) chunk += 16 - chunk % 16;
  struct TPart {
    uint8_t* block = nullptr;
    size_t bytes = 0;
    bool ok = false;
  };
  std::vector<TPart> parts;
  try {
    parts.resize(chunks);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto release = [&]() {
    for (TPart& part : parts) std::free(part.block);
  };
  std::vector<std::thread> threads;
  threads.reserve(chunks);
  for (uint32_t i = 0; i < chunks; ++i) {
    const uint64_t begin = std::min<uint64_t>(uint64_t{i} * chunk, size);
    const uint64_t end = i + 1 == chunks ? size : std::min<uint64_t>(begin + chunk, size);
    TPart* part = &parts[i];
    for (;;) {
      try {
        threads.emplace_back([=]() {
          part->ok = Lz4CompressChunkCallback(input + begin, static_cast<size_t>(end - begin), &part->block,
                                              &part->bytes, false);
        });
        break;
      } catch (const std::system_error&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // no thread now: retry
      }
    }
  }
  for (std::thread& t : threads) t.join();
  uint64_t sum = 0;
  bool ok = true;
  for (const TPart& part : parts) {
    if (!part.ok || !part.block || part.bytes == 0) ok = false;
    sum += part.bytes;
  }
  if (!ok || sum > MaxField) {
    release();
    return false;
  }
  const uint64_t total = sum + Lz4ContainerHeaderBytes;
  if (*out == nullptr || *outSize < total) {
    void* grown = std::realloc(*out, static_cast<size_t>(total));
    if (!grown) {
      release();
      return false;
    }
    *out = static_cast<uint8_t*>(grown);
  }
  uint8_t* dst = *out;
  std::memcpy(dst, "lz4 ", 4);
  WriteU32(dst + 4, static_cast<uint32_t>(size));
  WriteU32(dst + 8, static_cast<uint32_t>(sum));
  WriteU32(dst + 12, chunks);
  std::memset(dst + 16, 0, 16);
  size_t at = Lz4ContainerHeaderBytes;
  for (const TPart& part : parts) {
    std::memcpy(dst + at, part.block, part.bytes);
    at += part.bytes;
  }
  release();
  *outSize = static_cast<size_t>(total);
  return true;
}

bool IsLz4Tag(const uint8_t* bytes, size_t size) {
  if (size < 4) return false;
  return std::memcmp(bytes, "LZ4 ", 4) == 0 || std::memcmp(bytes, "LZ4e", 4) == 0 || IsContainerTag(bytes);
}

bool Lz4AnnouncedRawSize(const uint8_t* source, size_t sourceSize, uint64_t* raw) {
  *raw = 0;
  if (!source) return false;
  if (sourceSize >= Lz4ContainerHeaderBytes && IsContainerTag(source)) {
    const uint64_t total = ReadU32(source + 4);
    if (!RawSizeBelievable(total, sourceSize, Lz4ContainerHeaderBytes)) return false;
    *raw = total;
    return true;
  }
  if (sourceSize > Lz4BlockHeaderBytes && IsBlockTag(source)) {
    const uint64_t size = BlockRawSize(source);
    if (!RawSizeBelievable(size, sourceSize, Lz4BlockHeaderBytes)) return false;
    *raw = size;
    return true;
  }
  return false;
}

bool Lz4DecodeBlock(const uint8_t* source, size_t sourceSize, uint8_t** out, size_t* outSize) {
  if (!out || !outSize) return false;
  const bool supplied = *out != nullptr;
  size_t capacity = supplied ? *outSize : 0;
  uint64_t raw = 0;
  if (!Lz4AnnouncedRawSize(source, sourceSize, &raw)) return Fail(out, outSize);
  if (IsContainerTag(source)) {
    if (!EnsureCapacity(out, &capacity, supplied, raw + 16)) return Fail(out, outSize);
    const uint32_t count = ReadU32(source + 12);
    size_t at = Lz4ContainerHeaderBytes;
    uint64_t decoded = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (sourceSize - at <= Lz4BlockHeaderBytes || !IsBlockTag(source + at)) return Fail(out, outSize);
      const uint64_t blockBytes = ReadU32(source + at + 8);
      if (blockBytes <= Lz4BlockHeaderBytes || blockBytes > sourceSize - at) return Fail(out, outSize);
      const uint64_t blockRaw = BlockRawSize(source + at);
      if (blockRaw > raw - decoded || !RawSizeBelievable(blockRaw, static_cast<size_t>(blockBytes), Lz4BlockHeaderBytes))
        return Fail(out, outSize);
      if (!DecodeSequences(source + at, static_cast<size_t>(blockBytes), source[at + 3] == 'e', *out + decoded,
                           blockRaw))
        return Fail(out, outSize);
      decoded += blockRaw;
      at += static_cast<size_t>(blockBytes);
    }
    if (decoded != raw) return Fail(out, outSize);  // blocks that do not fill the announced size
    *outSize = static_cast<size_t>(raw);
    return true;
  }
  if (!EnsureCapacity(out, &capacity, supplied, raw + 32)) return Fail(out, outSize);
  if (!DecodeSequences(source, sourceSize, source[3] == 'e', *out, raw)) return Fail(out, outSize);
  *outSize = static_cast<size_t>(raw);
  return true;
}

#include "registers/Lz4Codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/Platform.h"

#ifdef TAVREL_HAVE_LIBLZ4
#include <lz4.h>
#include <lz4hc.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;
using Compressor = bool (*)(const uint8_t*, size_t, uint8_t**, size_t*);

struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};

Bytes Compress(Compressor compress, const Bytes& input) {
  uint8_t* out = nullptr;
  size_t size = 0;
  EXPECT_TRUE(compress(input.data(), input.size(), &out, &size));
  std::unique_ptr<uint8_t, FreeDeleter> owned(out);
  return out ? Bytes(out, out + size) : Bytes();
}

// Decodes into a fresh buffer; false for a refused source.
bool Decode(const Bytes& source, Bytes* raw) {
  uint8_t* out = nullptr;
  size_t size = 0;
  const bool ok = Lz4DecodeBlock(source.data(), source.size(), &out, &size);
  std::unique_ptr<uint8_t, FreeDeleter> owned(out);
  if (!ok) {
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(size, 0u);
    return false;
  }
  raw->assign(out, out + size);
  return true;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

uint32_t U32(const Bytes& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

Bytes Header(const char* tag, uint32_t raw, uint32_t blockSize) {
  Bytes h(16, 0);
  std::memcpy(h.data(), tag, 4);
  std::memcpy(h.data() + 4, &raw, 4);
  std::memcpy(h.data() + 8, &blockSize, 4);
  return h;
}

// Compressible data like a register image: mostly empty boards with a few pieces,
// small counts, and random bytes mixed in.
Bytes BoardLikeData(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes data(size, 0);
  for (size_t i = 0; i < size; ++i) {
    const unsigned r = rng() % 100;
    if (r < 8) data[i] = static_cast<uint8_t>(rng());
    else if (r < 14) data[i] = static_cast<uint8_t>(0x40 + rng() % 6);
  }
  return data;
}

TEST(Lz4CodecTest, ByteVectorsOfSmallInputs) {
  struct Case {
    const char* name;
    Compressor compress;
    Bytes input;
    Bytes sequences;  // after the 16-byte header
  };
  const Bytes as(100, 'a');
  const Case cases[] = {
      {"empty LZ4", Lz4CompressBlock, {}, {0x00}},
      {"empty LZ4e", Lz4eCompress, {}, {0x00}},
      {"abc", Lz4CompressBlock, Text("abc"), {0x30, 'a', 'b', 'c'}},
      {"100 a LZ4", Lz4CompressBlock, as,
       {0x40, 'a', 'a', 'a', 'a', 4, 0, 0x04, 8, 0, 0x0F, 16, 0, 0x41, 0x00}},
      {"100 a LZ4e", Lz4eCompress, as,
       {0x40, 'a', 'a', 'a', 'a', 4, 0, 0x04, 8, 0, 0x0F, 0x41, 16, 0, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes block = Compress(c.compress, c.input);
    ASSERT_EQ(block.size(), 16 + c.sequences.size());
    const char* tag = c.compress == Lz4eCompress ? "LZ4e" : "LZ4 ";
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 16), Header(tag, uint32_t(c.input.size()), uint32_t(block.size())));
    EXPECT_EQ(Bytes(block.begin() + 16, block.end()), c.sequences);
    Bytes raw;
    ASSERT_TRUE(Decode(block, &raw));
    EXPECT_EQ(raw, c.input);
  }
}

TEST(Lz4CodecTest, EncoderRulesHoldOnEveryMatch) {
  // Walks the sequences of a block: no offset below 4, a match with an offset
  // below 16 is never longer than its offset, the last sequence is literals only.
  const Bytes input = BoardLikeData(200000, 7);
  const Bytes block = Compress(Lz4CompressBlock, input);
  size_t in = 16;
  size_t matches = 0;
  for (;;) {
    const uint8_t token = block[in++];
    size_t literals = token >> 4;
    if (literals == 15)
      for (uint8_t b = 255; b == 255; literals += b) b = block[in++];
    in += literals;
    if (in >= block.size()) {
      EXPECT_EQ(token & 15, 0);
      break;
    }
    const size_t offset = block[in] | (block[in + 1] << 8);
    in += 2;
    size_t length = (token & 15) + 4;
    if ((token & 15) == 15)
      for (uint8_t b = 255; b == 255; length += b) b = block[in++];
    ASSERT_GE(offset, 4u);
    if (offset < 16) {
      ASSERT_LE(length, offset);
    }
    ++matches;
  }
  EXPECT_EQ(in, block.size());
  EXPECT_GT(matches, 1000u);
}

TEST(Lz4CodecTest, RoundTripsOfBothVariants) {
  std::mt19937 rng(11);
  Bytes random(300000);
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  Bytes runs;
  for (int i = 0; i < 3000; ++i) runs.insert(runs.end(), 1 + rng() % 300, static_cast<uint8_t>(rng() % 3));
  const std::pair<const char*, Bytes> inputs[] = {
      {"one byte", Bytes{42}},
      {"four bytes", Text("abcd")},
      {"random", random},
      {"runs", runs},
      {"board-like", BoardLikeData(500000, 3)},
      {"zeros", Bytes(1 << 20, 0)},
  };
  for (Compressor compress : {Lz4CompressBlock, Lz4eCompress, Lz4eCompressBucket, Lz4Compress}) {
    for (const auto& [name, input] : inputs) {
      SCOPED_TRACE(name);
      const Bytes block = Compress(compress, input);
      ASSERT_LE(block.size(), Lz4WorstCaseSize(input.size()));
      Bytes raw;
      ASSERT_TRUE(Decode(block, &raw));
      EXPECT_EQ(raw, input);
    }
  }
}

TEST(Lz4CodecTest, LongRepeatsInTheExtendedWindow) {
  // A 100-byte pattern that recurs 70,000 bytes later: too far for an LZ4 offset.
  std::mt19937 rng(5);
  Bytes input(170100);
  for (auto& b : input) b = static_cast<uint8_t>(rng());
  for (size_t len : {12u, 100u}) {
    SCOPED_TRACE(len);
    Bytes data = input;
    std::memcpy(data.data() + 70000 + 50, data.data() + 50, len);
    const Bytes block = Compress(Lz4eCompress, data);
    Bytes raw;
    ASSERT_TRUE(Decode(block, &raw));
    EXPECT_EQ(raw, data);
    // Coded as literals, the copy leaves the block as large as without it.
    const size_t plain = Compress(Lz4eCompress, input).size();
    if (len < 19) {
      EXPECT_EQ(block.size(), plain);
    } else {
      EXPECT_LT(block.size() + 80, plain);
    }
    if (len >= 19) {
      // The match sequence: token with low nibble 15, length byte 0x80 | (100 - 19), offset 70,000.
      const uint8_t expected[] = {0x80 | 81, uint8_t(70000 & 255), uint8_t((70000 >> 8) & 255), uint8_t(70000 >> 16)};
      EXPECT_NE(std::search(block.begin(), block.end(), expected, expected + 4), block.end());
    }
  }
}

TEST(Lz4CodecTest, RoundTripBeyondSixteenMebibytes) {
  const Bytes input = BoardLikeData((16 << 20) + 12345, 9);
  for (Compressor compress : {Lz4Compress, Lz4CompressBlock}) {
    const Bytes block = Compress(compress, input);
    Bytes raw;
    ASSERT_TRUE(Decode(block, &raw));
    EXPECT_TRUE(raw == input);
    EXPECT_LT(block.size(), input.size() / 2);
  }
}

TEST(Lz4CodecTest, ContainerSplitsIntoChunksOfSixteenByteMultiples) {
  const Bytes input = BoardLikeData(4 << 20, 4);
  platform::OverridePhysicalCoreCount(8);
  const Bytes container = Compress(Lz4Compress, input);
  platform::OverridePhysicalCoreCount(0);
  ASSERT_GE(container.size(), 32u);
  EXPECT_EQ(std::memcmp(container.data(), "lz4 ", 4), 0);
  EXPECT_EQ(U32(container, 4), input.size());
  EXPECT_EQ(U32(container, 8), container.size() - 32);
  EXPECT_EQ(U32(container, 12), 8u);
  EXPECT_EQ(Bytes(container.begin() + 16, container.begin() + 32), Bytes(16, 0));
  size_t at = 32;
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(std::memcmp(container.data() + at, "LZ4 ", 4), 0);
    EXPECT_EQ(U32(container, at + 4), 512u * 1024u);
    at += U32(container, at + 8);
  }
  EXPECT_EQ(at, container.size());
  Bytes raw;
  ASSERT_TRUE(Decode(container, &raw));
  EXPECT_TRUE(raw == input);

  // Uneven sizes: chunks of 16-byte multiples, the last takes the rest; more chunks than bytes still decode.
  for (size_t size : {size_t{1000003}, size_t{100}, size_t{0}}) {
    const Bytes data = BoardLikeData(size, 8);
    uint8_t* out = nullptr;
    size_t outSize = 0;
    ASSERT_TRUE(Lz4CompressInChunks(data.data(), data.size(), 7, &out, &outSize));
    const Bytes c(out, out + outSize);
    std::free(out);
    const uint64_t chunk = ((size + 6) / 7 + 15) / 16 * 16;
    if (size > chunk * 6) {
      EXPECT_EQ(U32(c, 32 + 4), chunk);
    }
    ASSERT_TRUE(Decode(c, &raw));
    EXPECT_TRUE(raw == data);
  }
}

TEST(Lz4CodecTest, SuppliedBuffersAreUsedOrGrown) {
  const Bytes input = BoardLikeData(100000, 2);
  std::vector<uint8_t> room(Lz4WorstCaseSize(input.size()));
  uint8_t* out = room.data();
  size_t size = 0;
  ASSERT_TRUE(Lz4CompressBlock(input.data(), input.size(), &out, &size));
  EXPECT_EQ(out, room.data());
  const Bytes block(out, out + size);

  // Decoding into a malloc'd buffer too small for the raw size grows it.
  uint8_t* small = static_cast<uint8_t*>(std::malloc(10));
  size_t capacity = 10;
  ASSERT_TRUE(Lz4DecodeBlock(block.data(), block.size(), &small, &capacity));
  EXPECT_EQ(capacity, input.size());
  EXPECT_EQ(Bytes(small, small + capacity), input);
  std::free(small);
}

TEST(Lz4CodecTest, DamagedBlocksAndContainersAreRefused) {
  const Bytes input = BoardLikeData(300000, 6);
  const Bytes block = Compress(Lz4CompressBlock, input);
  uint8_t* out = nullptr;
  size_t size = 0;
  ASSERT_TRUE(Lz4CompressInChunks(input.data(), input.size(), 3, &out, &size));
  const Bytes container(out, out + size);
  std::free(out);
  const size_t second = 32 + U32(container, 32 + 8);

  struct Case {
    const char* name;
    std::function<Bytes()> make;
  };
  const Case cases[] = {
      {"tag not LZ4", [&] { Bytes b = block; b[0] = 'X'; return b; }},
      {"truncated", [&] { return Bytes(block.begin(), block.end() - 100); }},
      {"header only", [&] { return Bytes(block.begin(), block.begin() + 16); }},
      {"raw size too large", [&] { Bytes b = block; b[4] ^= 1; return b; }},
      {"17-byte block asking for 4 GiB", [&] { Bytes b = Header("LZ4 ", 0xFFFFFFFF, 17); b.push_back(0); return b; }},
      {"offset before the start", [] { Bytes b = Header("LZ4 ", 8, 0); for (int x : {0x04, 9, 0}) b.push_back(uint8_t(x)); return b; }},
      {"offset zero", [] { Bytes b = Header("LZ4 ", 9, 0); for (int x : {0x10, int('a'), 0x04, 0, 0}) b.push_back(uint8_t(x)); return b; }},
      {"second block damaged", [&] { Bytes c = container; c[second + 1] = 'Q'; return c; }},
      {"second block cut short", [&] { Bytes c = container; c[second + 8] ^= 0x40; return c; }},
      {"block size past the source", [&] { Bytes c = container; c[second + 11] = 0x7F; return c; }},
      {"container raw size above the blocks", [&] { Bytes c = container; c[4] ^= 1; return c; }},
      {"container with too many blocks", [&] { Bytes c = container; c[12] = 4; return c; }},
      {"container raw size of 4 GiB", [&] { Bytes c = container; c[4] = c[5] = c[6] = c[7] = 0xFF; return c; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes raw;
    EXPECT_FALSE(Decode(c.make(), &raw));
  }
  // A failure releases a supplied buffer too.
  uint8_t* supplied = static_cast<uint8_t*>(std::malloc(64));
  size_t capacity = 64;
  Bytes bad = block;
  bad[0] = 'X';
  EXPECT_FALSE(Lz4DecodeBlock(bad.data(), bad.size(), &supplied, &capacity));
  EXPECT_EQ(supplied, nullptr);
}

TEST(Lz4CodecTest, FourthTagByteSelectsTheSequences) {
  const Bytes input(100, 'a');
  Bytes block = Compress(Lz4CompressBlock, input);
  Bytes raw;
  for (char fourth : {'X', '1', '\0'}) {
    block[3] = static_cast<uint8_t>(fourth);
    ASSERT_TRUE(Decode(block, &raw));
    EXPECT_EQ(raw, input);
  }
  // '2' takes the raw size from offset 12.
  block[3] = '2';
  std::memcpy(block.data() + 12, block.data() + 4, 4);
  std::memset(block.data() + 4, 0, 4);
  ASSERT_TRUE(Decode(block, &raw));
  EXPECT_EQ(raw, input);
  // LZ4 sequences read as LZ4e misplace the length byte and fail or differ.
  Bytes asExtended = Compress(Lz4CompressBlock, input);
  asExtended[3] = 'e';
  EXPECT_FALSE(Decode(asExtended, &raw) && raw == input);
}

#ifdef TAVREL_HAVE_LIBLZ4
// Blocks written by liblz4's compressors (overlapping matches, offsets below 4,
// the published end rules) read back through our header and decoder.
TEST(Lz4CodecTest, ReadsBlocksOfAnIndependentEncoder) {
  std::mt19937 rng(13);
  Bytes text;
  for (int i = 0; i < 20000; ++i) text.push_back(static_cast<uint8_t>("abcab  ,."[rng() % 9]));
  const Bytes inputs[] = {Bytes(), Text("abc"), Bytes(100, 'a'), BoardLikeData(1 << 20, 12), text};
  for (const Bytes& input : inputs) {
    for (int level : {0, LZ4HC_CLEVEL_DEFAULT, LZ4HC_CLEVEL_MAX}) {
      SCOPED_TRACE(testing::Message() << input.size() << " bytes, level " << level);
      const int bound = LZ4_compressBound(static_cast<int>(input.size()));
      Bytes block = Header("LZ4 ", static_cast<uint32_t>(input.size()), 0);
      block.resize(16 + bound);
      static const char none = 0;
      const char* src = input.empty() ? &none : reinterpret_cast<const char*>(input.data());
      char* dst = reinterpret_cast<char*>(block.data() + 16);
      const int n = level == 0 ? LZ4_compress_default(src, dst, static_cast<int>(input.size()), bound)
                               : LZ4_compress_HC(src, dst, static_cast<int>(input.size()), bound, level);
      ASSERT_GT(n, 0);
      block.resize(16 + n);
      Bytes raw;
      ASSERT_TRUE(Decode(block, &raw));
      EXPECT_TRUE(raw == input);
    }
  }
}

#endif

}  // namespace

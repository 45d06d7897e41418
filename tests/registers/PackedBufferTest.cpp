// Combination numbering, the LZW block codec and the random-access packed buffers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "registers/CombinationIndex.h"
#include "registers/LzwCodec.h"
#include "registers/RandomAccessLzwBuffer.h"

namespace fs = std::filesystem;
using namespace RandomAccessLZWBuffer;

namespace {

fs::path TempDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("tavrel_packed_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Data shaped like mate tables: long runs of a few small values, some noise.
template <typename T>
std::vector<T> SeededData(size_t count, uint32_t seed, T maxValue) {
  std::mt19937 rng(seed);
  std::vector<T> data(count);
  T value = 0;
  for (size_t i = 0; i < count; ++i) {
    if (rng() % 23 == 0) value = static_cast<T>(rng() % (maxValue + 1u));
    data[i] = rng() % 97 == 0 ? static_cast<T>(rng() % (maxValue + 1u)) : value;
  }
  return data;
}

template <typename T>
std::vector<uint8_t> Pack(const std::vector<T>& elements, bool plain, uint32_t blockSize = 16384) {
  TLzwDictionary<T> seed, work;
  SeedLzwDictionary(&seed, plain, blockSize);
  std::vector<uint8_t> out(elements.size() * 2 + 16, 0);
  const size_t n = LzwCompressBlock(&work, seed, out.data(), out.size(), elements.data(), elements.size());
  out.resize(n);
  return out;
}

template <typename T>
std::vector<T> Unpack(const std::vector<uint8_t>& packed, size_t target, bool plain, size_t capacity,
                      uint32_t blockSize = 16384) {
  TLzwDictionary<T> seed, work;
  SeedLzwDictionary(&seed, plain, blockSize);
  std::vector<T> out(capacity);
  out.resize(LzwDecodeBlock(&work, seed, target, packed.data(), packed.size(), out.data(), capacity));
  return out;
}

}  // namespace

// Every combination number maps to its set and back, for every instance.
TEST(CombinationIndex, ExhaustiveBijection) {
  for (int k = 2; k <= 5; ++k)
    for (bool pawns : {false, true}) {
      auto mapping = CreateCombinationMapping(k, pawns);
      ASSERT_TRUE(mapping);
      const int n = pawns ? 48 : 64;
      ASSERT_EQ(mapping->GetCombinationCount(), Binomial(n, k));
      const uint8_t* previous = nullptr;
      for (uint64_t i = 0; i < mapping->GetCombinationCount(); ++i) {
        const uint8_t* set = mapping->GetSetByIndex(i);
        uint8_t absolute[5];
        for (int j = 0; j < k; ++j) {
          absolute[j] = static_cast<uint8_t>(set[j] + (pawns ? 8 : 0));
          if (j) {
            ASSERT_LT(set[j - 1], set[j]);
          }
          ASSERT_LT(set[j], n);
        }
        if (previous) {
          ASSERT_TRUE(std::lexicographical_compare(previous, previous + k, set, set + k));
        }
        previous = set;
        ASSERT_EQ(mapping->GetIndexOfSet(absolute), i) << "k=" << k << " pawns=" << pawns;
      }
    }
}

TEST(CombinationIndex, KnownNumbers) {
  auto five = CreateCombinationMapping(5, false);
  const uint8_t low[5] = {0, 1, 2, 3, 4}, high[5] = {59, 60, 61, 62, 63};
  EXPECT_EQ(five->GetIndexOfSet(low), 0u);
  EXPECT_EQ(five->GetIndexOfSet(high), 7624511u);
  auto pawnPair = CreateCombinationMapping(2, true);
  const uint8_t first[2] = {8, 9}, last[2] = {54, 55};
  EXPECT_EQ(pawnPair->GetIndexOfSet(first), 0u);
  EXPECT_EQ(pawnPair->GetIndexOfSet(last), 1127u);
  auto pair = CreateCombinationMapping(2, false);
  const uint8_t a[2] = {0, 1}, b[2] = {0, 63}, c[2] = {1, 2};
  EXPECT_EQ(pair->GetIndexOfSet(a), 0u);
  EXPECT_EQ(pair->GetIndexOfSet(b), 62u);
  EXPECT_EQ(pair->GetIndexOfSet(c), 63u);
  auto pawnTriple = CreateCombinationMapping(3, true);
  const uint8_t t[3] = {8, 9, 10};
  EXPECT_EQ(pawnTriple->GetIndexOfSet(t), 0u);
  EXPECT_EQ(pawnTriple->GetSetByIndex(0)[2], 2);
  EXPECT_EQ(CreateCombinationMapping(1, false), nullptr);
  EXPECT_EQ(CreateCombinationMapping(6, true), nullptr);
}

TEST(LzwCodec, PublishedVectors) {
  EXPECT_EQ(Pack(std::vector<uint8_t>{0, 0, 0, 0}, true), (std::vector<uint8_t>{0x00, 0x00, 0x02, 0x00}));
  EXPECT_EQ(Pack(std::vector<uint8_t>(10, 5), true), (std::vector<uint8_t>{0x05, 0x00, 0x06, 0x14, 0x08}));
  // One element: one 9-bit (8-bit data) or 11-bit (16-bit data) code in two bytes.
  for (bool plain : {true, false}) {
    EXPECT_EQ(Pack(std::vector<uint8_t>{7}, plain).size(), 2u);
    EXPECT_EQ(Pack(std::vector<uint16_t>{7}, plain).size(), 2u);
  }
}

TEST(LzwCodec, SeedCodes) {
  TLzwDictionary<uint16_t> wide;
  SeedLzwDictionary(&wide, false, 16384);
  const uint16_t special = 0xFFFF, zero = 0, pair[2] = {20, 0xFFFF}, last = 1023;
  EXPECT_EQ(wide.Count(), 1172u);
  EXPECT_EQ(wide.Find(&special, 1), 0);
  EXPECT_EQ(wide.Find(&zero, 1), 128);
  EXPECT_EQ(wide.Find(pair, 2), 168);
  EXPECT_EQ(wide.Find(&last, 1), 1171);
  TLzwDictionary<uint8_t> narrow;
  SeedLzwDictionary(&narrow, false, 8192);
  const uint8_t one = 1, onePair[2] = {1, 255}, big = 255, twoRun[2] = {255, 255};
  const std::vector<uint8_t> longRun(128, 255);
  EXPECT_EQ(narrow.Count(), 403u);
  EXPECT_EQ(narrow.Find(&one, 1), 1);
  EXPECT_EQ(narrow.Find(onePair, 2), 2);
  EXPECT_EQ(narrow.Find(&big, 1), 275);
  EXPECT_EQ(narrow.Find(twoRun, 2), 276);
  EXPECT_EQ(narrow.Find(longRun.data(), 128), 402);
}

// Round trips of both seeds and element sizes, whole and partial decodes.
TEST(LzwCodec, RoundTripsAndPartialDecode) {
  for (bool plain : {true, false}) {
    const auto bytes = SeededData<uint8_t>(16384, 11, 255);
    const auto packed = Pack(bytes, plain);
    ASSERT_GT(packed.size(), 0u);
    EXPECT_EQ(Unpack<uint8_t>(packed, 16384, plain, 16384), bytes);
    const auto part = Unpack<uint8_t>(packed, 1000, plain, 16384);
    ASSERT_GE(part.size(), 1000u);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), bytes.begin()));
    auto words = SeededData<uint16_t>(8192, 12, 1023);
    if (!plain) words[100] = 0xFFFF;
    const auto packedWords = Pack(words, plain, 8192);
    ASSERT_GT(packedWords.size(), 0u);
    EXPECT_EQ(Unpack<uint16_t>(packedWords, 8192, plain, 8192, 8192), words);
  }
  // A long run of one value never builds an entry longer than 255 symbols.
  EXPECT_EQ(Unpack<uint8_t>(Pack(std::vector<uint8_t>(16384, 255), false), 16384, false, 16384),
            std::vector<uint8_t>(16384, 255));
}

TEST(LzwCodec, RefusesValuesOutsideTheSeedAndSmallOutput) {
  TLzwDictionary<uint16_t> seed, work;
  SeedLzwDictionary(&seed, true, 16384);
  const uint16_t bad[3] = {1, 1024, 2};
  uint8_t out[16] = {};
  EXPECT_EQ(LzwCompressBlock(&work, seed, out, sizeof out, bad, 3), 0u);
  const auto data = SeededData<uint16_t>(500, 3, 1023);
  std::vector<uint8_t> small(8, 0);
  EXPECT_EQ(LzwCompressBlock(&work, seed, small.data(), small.size(), data.data(), data.size()), 0u);
}

// Garbage never makes the decoder write past its capacity or read past the block.
TEST(LzwCodec, DamagedBlocksStopEarly) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> garbage(rng() % 64);
    for (auto& b : garbage) b = static_cast<uint8_t>(rng());
    const size_t capacity = 1 + rng() % 300;
    const auto out = Unpack<uint8_t>(garbage, capacity, round % 2 == 0, capacity);
    EXPECT_LE(out.size(), capacity);
    const auto wide = Unpack<uint16_t>(garbage, capacity, round % 2 == 0, capacity);
    EXPECT_LE(wide.size(), capacity);
  }
  // A truncated block yields fewer elements than asked.
  const auto data = SeededData<uint8_t>(4000, 9, 40);
  auto packed = Pack(data, true);
  packed.resize(packed.size() / 2);
  EXPECT_LT(Unpack<uint8_t>(packed, 4000, true, 4000).size(), 4000u);
}

namespace {

template <typename T, uint32_t BlockSize>
void CheckRoundTrip(bool plain, size_t count, uint32_t seed) {
  SCOPED_TRACE(std::to_string(sizeof(T)) + " bytes, blocks " + std::to_string(BlockSize));
  const fs::path dir = TempDir("rt" + std::to_string(sizeof(T)) + std::to_string(BlockSize) + (plain ? "p" : "e"));
  const auto data = SeededData<T>(count, seed, sizeof(T) == 1 ? 254 : 1023);
  CRandomAccessLZWBuffer<T, BlockSize, 8> writer(plain);
  ASSERT_TRUE(writer.CompressFromMemory(count, data.data(), false, 0, 0, 1));
  const std::string path = (dir / "data.packed.lzw").string();
  ASSERT_TRUE(writer.SaveToFile(path, false, sizeof(T) == 2 ? PackedFlagTwoByteElements : 0));
  TPackedHeader header;
  ASSERT_TRUE(ReadPackedHeader(path, &header));
  EXPECT_EQ(header.m_bPlainSeed, plain);
  for (bool disk : {false, true}) {
    auto reader = CreateRandomAccessLzwBuffer(sizeof(T), BlockSize, header.m_bPlainSeed);
    std::string error;
    ASSERT_TRUE(reader->LoadFromFile(path, disk, &error)) << error;
    EXPECT_EQ(reader->IsFileBacked(), disk);
    for (size_t i = 0; i < count; i += 7) ASSERT_EQ(reader->GetElement(i), data[i]) << i;
    EXPECT_EQ(reader->GetElement(count - 1, true), data[count - 1]);
    EXPECT_EQ(reader->GetElement(count), static_cast<T>(~T(0)));  // beyond the count
    auto [all, n] = reader->UnpackAll();
    ASSERT_EQ(n, count);
    EXPECT_EQ(std::memcmp(all, data.data(), count * sizeof(T)), 0);
    std::free(all);
  }
  fs::remove_all(dir);
}

}  // namespace

TEST(RandomAccessLzwBuffer, EveryInstanceRoundTripsInMemoryAndDiskMode) {
  CheckRoundTrip<uint8_t, 8192>(true, 30001, 1);
  CheckRoundTrip<uint8_t, 16384>(true, 40000, 2);
  CheckRoundTrip<uint16_t, 8192>(true, 20000, 3);
  CheckRoundTrip<uint16_t, 16384>(true, 16384, 4);
  CheckRoundTrip<uint8_t, 16384>(false, 33000, 5);
  CheckRoundTrip<uint16_t, 8192>(false, 9000, 6);
}

TEST(RandomAccessLzwBuffer, LayoutOfTwentyThousandBytes) {
  const fs::path dir = TempDir("layout");
  std::vector<uint8_t> data(20000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i / 1000);
  auto writer = CreateRandomAccessLzwWriter(1);
  ASSERT_TRUE(writer->CompressFromMemory(data.size(), data.data(), false, 0, 0, 1));
  const std::string path = (dir / "x.packed.lzw").string();
  ASSERT_TRUE(writer->SaveToFile(path, false, 0));
  const auto bytes = ReadFileBytes(path);
  ASSERT_GE(bytes.size(), 48u);
  uint64_t first, count, block0, block1;
  std::memcpy(&first, bytes.data(), 8);
  std::memcpy(&count, bytes.data() + 8, 8);
  std::memcpy(&block0, bytes.data() + 32, 8);
  std::memcpy(&block1, bytes.data() + 40, 8);
  EXPECT_EQ(first, bytes.size() | PlainSeedBit);
  EXPECT_EQ(count, 20000u);
  EXPECT_EQ(bytes[16] | bytes[17] << 8 | bytes[18] << 16, 16384);
  EXPECT_EQ(block0, 48u);  // two blocks: header and table take 48 bytes
  EXPECT_LT(block0, block1);
  for (bool disk : {false, true}) {
    auto reader = CreateRandomAccessLzwBuffer(1, 16384, true);
    ASSERT_TRUE(reader->LoadFromFile(path, disk));
    EXPECT_EQ(reader->GetElement(16383), 16);
    EXPECT_EQ(reader->GetElement(16384), 16);
    EXPECT_EQ(reader->GetElement(19999), 19);
    if (disk) {
      EXPECT_EQ(reader->GetMemoryUsage(), 56u);
    }
  }
  // A file with 16,384-element blocks does not load into an 8,192-element instance.
  auto wrong = CreateRandomAccessLzwBuffer(1, 8192, true);
  std::string error;
  EXPECT_FALSE(wrong->LoadFromFile(path, false, &error));
  EXPECT_NE(error.find("16384"), std::string::npos);
  fs::remove_all(dir);
}

TEST(RandomAccessLzwBuffer, MaxValueIndexesAndUnpack) {
  const std::vector<uint8_t> bytes = {7, 3, 9, 255, 9, 1};
  CRandomAccessLZWBuffer<uint8_t, 16384, 8> buffer(true);
  ASSERT_TRUE(buffer.CompressFromMemory(bytes.size(), bytes.data(), false, 0, 0, 1));
  std::set<uint64_t> indexes;
  EXPECT_EQ(buffer.GetMaxValueIndexes(&indexes, 5), 9);
  EXPECT_EQ(indexes, (std::set<uint64_t>{2, 4}));
  const std::vector<uint16_t> words = {1, 2, 3, 1000, 0};
  CRandomAccessLZWBuffer<uint16_t, 16384, 8> wide(true);
  ASSERT_TRUE(wide.CompressFromMemory(words.size(), words.data(), false, 0, 0, 1));
  auto [all, n] = wide.UnpackAll();
  ASSERT_EQ(n, 5u);
  EXPECT_EQ(std::memcmp(all, words.data(), 10), 0);
  std::free(all);
  EXPECT_THROW(wide.Update(1, 5), std::string);
}

// A file packed from a plain data file in chunks has 8 zero bytes after each chunk.
TEST(RandomAccessLzwBuffer, PacksAPlainFileInChunks) {
  const fs::path dir = TempDir("chunks");
  const auto data = SeededData<uint16_t>(3 * 16384 + 100, 8, 1023);
  const fs::path raw = dir / "data.raw";
  WriteFileBytes(raw, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(data.data()),
                                           reinterpret_cast<const uint8_t*>(data.data() + data.size())));
  std::FILE* source = std::fopen(raw.string().c_str(), "rb");
  ASSERT_TRUE(source);
  auto writer = CreateRandomAccessLzwWriter(2);
  const std::string path = (dir / "data.packed.lzw").string();
  ASSERT_TRUE(writer->CompressFileToPackedFile(path, source, data.size(), PackedFlagTwoByteElements, 2 * 16384));
  std::fclose(source);
  TPackedHeader header;
  ASSERT_TRUE(ReadPackedHeader(path, &header));
  EXPECT_EQ(header.m_nEnd, fs::file_size(path));
  EXPECT_EQ(header.m_nFlags, PackedFlagTwoByteElements);
  const auto bytes = ReadFileBytes(path);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), std::vector<uint8_t>(8, 0));
  for (bool disk : {false, true}) {
    auto reader = CreateRandomAccessLzwBuffer(2, header.m_nBlockSize, header.m_bPlainSeed);
    ASSERT_TRUE(reader->LoadFromFile(path, disk));
    auto [all, n] = reader->UnpackAll();
    ASSERT_EQ(n, data.size());
    EXPECT_EQ(std::memcmp(all, data.data(), n * 2), 0);
    std::free(all);
  }
  fs::remove_all(dir);
}

// Short, inconsistent and hostile files are refused; a damaged block reads as the special value.
TEST(RandomAccessLzwBuffer, RefusesBrokenFiles) {
  const fs::path dir = TempDir("broken");
  const auto data = SeededData<uint8_t>(40000, 4, 200);
  CRandomAccessLZWBuffer<uint8_t, 16384, 8> writer(true);
  ASSERT_TRUE(writer.CompressFromMemory(data.size(), data.data(), false, 0, 0, 1));
  const fs::path good = dir / "good.packed.lzw";
  ASSERT_TRUE(writer.SaveToFile(good.string(), false, 0));
  const auto bytes = ReadFileBytes(good);
  auto put64 = [](std::vector<uint8_t>& b, size_t at, uint64_t v) { std::memcpy(b.data() + at, &v, 8); };
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }},
      {"short header", [](auto& b) { b.resize(20); }},
      {"truncated data", [](auto& b) { b.resize(b.size() - 10); }},
      {"end inside table", [&](auto& b) { put64(b, 0, 40 | PlainSeedBit); }},
      {"huge count", [&](auto& b) { put64(b, 8, ~0ull >> 1); }},
      {"offset backwards", [&](auto& b) { put64(b, 40, 50); }},
      {"offset past end", [&](auto& b) { put64(b, 48, b.size() + 100); }},
      {"oversized block", [&](auto& b) {
         b.resize(b.size() + 100000);
         put64(b, 0, b.size() | PlainSeedBit);
       }},
  };
  for (const auto& c : cases) {
    auto damaged = bytes;
    c.damage(damaged);
    const fs::path path = dir / "bad.packed.lzw";
    WriteFileBytes(path, damaged);
    for (bool disk : {false, true}) {
      CRandomAccessLZWBuffer<uint8_t, 16384, 8> reader(true);
      std::string error;
      EXPECT_FALSE(reader.LoadFromFile(path.string(), disk, &error)) << c.name;
      EXPECT_FALSE(error.empty()) << c.name;
      EXPECT_EQ(reader.GetElement(5), 255) << c.name;
    }
  }
  // Garbage inside a block: reads give data or the special value, never a fault.
  auto damaged = bytes;
  for (size_t i = 100; i < 400; ++i) damaged[i] ^= 0x5A;
  const fs::path path = dir / "garbled.packed.lzw";
  WriteFileBytes(path, damaged);
  CRandomAccessLZWBuffer<uint8_t, 16384, 8> reader(true);
  ASSERT_TRUE(reader.LoadFromFile(path.string(), false));
  for (uint64_t i = 0; i < 16384; i += 97) reader.GetElement(i);
  auto [all, n] = reader.UnpackAll();
  std::free(all);
  fs::remove_all(dir);
}

// Many threads read single elements while others unpack, from memory and from disk.
TEST(RandomAccessLzwBuffer, ConcurrentReadsMatchTheUnpackedArray) {
  const fs::path dir = TempDir("threads");
  const auto data = SeededData<uint16_t>(5 * 16384 + 33, 21, 1023);
  CRandomAccessLZWBuffer<uint16_t, 16384, 8> writer(true);
  ASSERT_TRUE(writer.CompressFromMemory(data.size(), data.data(), false, 0, 0, 1));
  const std::string path = (dir / "t.packed.lzw").string();
  ASSERT_TRUE(writer.SaveToFile(path, false, PackedFlagTwoByteElements));
  for (bool disk : {false, true}) {
    auto reader = CreateRandomAccessLzwBuffer(2, 16384, true);
    ASSERT_TRUE(reader->LoadFromFile(path, disk));
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 32; ++t)
      threads.emplace_back([&, t] {
        std::mt19937 rng(t);
        for (int i = 0; i < 60; ++i) {
          if (t % 8 == 0 && i % 20 == 0) {
            auto [all, n] = reader->UnpackAll();
            if (n != data.size() || std::memcmp(all, data.data(), n * 2) != 0) ++mismatches;
            std::free(all);
            continue;
          }
          const uint64_t index = rng() % data.size();
          if (reader->GetElement(index, i % 3 == 0) != data[index]) ++mismatches;
        }
      });
    for (auto& th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0) << (disk ? "disk" : "memory");
  }
  fs::remove_all(dir);
}

// Fuzz target of the loaders of precalculated data: packed random-access files,
// plain data files of a register, and single LZW blocks. Every input must load or
// be refused, and whatever loads must read every value without a fault.
//
// Built with clang and -fsanitize=fuzzer it is a libFuzzer target. Built
// otherwise (TAVREL_FUZZ_STANDALONE) it is a plain driver:
//   precalc_loader_fuzz [-runs=N] [-seed=S] [FILE_OR_FOLDER...]
// runs the corpus files (or built-in seeds), then N mutations with a fixed seed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fuzz/SilentUi.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"
#include "registers/LzwCodec.h"
#include "registers/RandomAccessLzwBuffer.h"

namespace fs = std::filesystem;

namespace {

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("tavrel_precalc_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(d / "Precalc");
    return d;
  }();
  return dir;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Reads a loaded buffer through every operation, bounded for huge claimed counts.
void Exercise(CRandomAccessPackedBufferBase* buffer) {
  const uint64_t count = buffer->GetElementCount();
  for (uint64_t i = 0; i < count && i < 70000; i += 1 + i / 64) buffer->GetElement(i, i % 3 == 0);
  buffer->GetElement(count);
  if (count <= (1u << 20)) {
    auto [all, n] = buffer->UnpackAll();
    std::free(all);
    std::set<uint64_t> indexes;
    buffer->GetMaxValueIndexes(&indexes, 16);
  }
}

void FuzzPacked(const uint8_t* data, size_t size) {
  const fs::path path = WorkDir() / "input.packed.lzw";
  WriteFile(path, data, size);
  for (uint32_t element : {1u, 2u})
    for (uint32_t block : {8192u, 16384u})
      for (bool plain : {true, false})
        for (bool disk : {false, true}) {
          auto buffer = RandomAccessLZWBuffer::CreateRandomAccessLzwBuffer(element, block, plain);
          if (buffer->LoadFromFile(path.string(), disk)) Exercise(buffer.get());
        }
}

// A register of type Q, R or P from a plain or packed file.
void FuzzRegister(uint8_t selector, const uint8_t* data, size_t size) {
  static const char* names[] = {"Q", "R", "P"};
  static const uint64_t keys[] = {0x2, 0x4, 0xA};
  const int type = selector % 3;
  const bool packed = (selector / 3) % 2 != 0;
  for (const auto& entry : fs::directory_iterator(WorkDir() / "Precalc")) fs::remove(entry.path());
  WriteFile(WorkDir() / "Precalc" / (std::string(names[type]) + (packed ? ".precalc.packed.lzw" : ".precalc")), data, size);
  for (uint8_t forceDisk : {0, 1}) {
    g_bGlobalRegisterForceDiskAccess = forceDisk;
    TGlobalRegister reg(keys[type]);
    if (reg.LoadSubregister(false, false, false) != 1) continue;
    const uint64_t count = reg.GetPositionCount();
    for (uint64_t i = 0; i < count; i += 1 + i / 256) reg.IsMateByIndex(i);
    reg.IsMateByIndex(count);
    std::set<uint64_t> list;
    reg.GetMaxMateIndexes(&list, 8, false);
  }
}

void FuzzBlock(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t target = 1 + (data[0] | data[1] << 8) % 16384;
  static TLzwDictionary<uint8_t> seed8, work8;
  static TLzwDictionary<uint16_t> seed16, work16;
  static const bool seeded = (SeedLzwDictionary(&seed8, true, 16384), SeedLzwDictionary(&seed16, false, 16384), true);
  (void)seeded;
  std::vector<uint8_t> out8(target);
  std::vector<uint16_t> out16(target);
  LzwDecodeBlock(&work8, seed8, target, data + 2, size - 2, out8.data(), out8.size());
  LzwDecodeBlock(&work16, seed16, target, data + 2, size - 2, out16.data(), out16.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentUi ui;
  static const bool installed = [] {
    platform::SetUiHook(&ui);
    g_sPrecalcStartDirectory = WorkDir().string();
    OverridePrecalculatedDataQuota(64ull << 20);
    return true;
  }();
  (void)installed;
  if (size == 0) return 0;
  const uint8_t selector = data[0];
  if (selector < 0x40)
    FuzzPacked(data + 1, size - 1);
  else if (selector < 0xC0)
    FuzzRegister(selector, data + 1, size - 1);
  else
    FuzzBlock(data + 1, size - 1);
  return 0;
}

#ifdef TAVREL_FUZZ_STANDALONE
#include "fuzz/StandaloneDriver.h"
#include <random>
#include <sstream>

namespace {

std::string PackedSeed(uint64_t count, uint32_t seed) {
  std::vector<uint8_t> values(count);
  std::mt19937 rng(seed);
  for (auto& v : values) v = rng() % 7 == 0 ? static_cast<uint8_t>(rng() % 20) : 0;
  auto writer = RandomAccessLZWBuffer::CreateRandomAccessLzwWriter(1);
  writer->CompressFromMemory(values.size(), values.data(), false, 0, 0, 1);
  const fs::path path = WorkDir() / "seed.packed.lzw";
  writer->SaveToFile(path.string(), false, 0);
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Mutate(std::string s, std::mt19937& rng) {
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < steps; ++i) {
    const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 6) {
      case 0:
        if (pos < s.size()) s[pos] = static_cast<char>(rng());
        break;
      case 1: s.insert(pos, 1, static_cast<char>(rng())); break;
      case 2:
        if (pos < s.size()) s.erase(pos, 1 + rng() % 64);
        break;
      case 3:
        if (pos < s.size()) s.insert(pos, s.substr(pos, 1 + rng() % 64));
        break;
      case 4:
        if (pos + 8 <= s.size()) {  // a header or table word
          const uint64_t v = rng() % 2 ? rng() : (uint64_t{1} << (rng() % 64));
          s.replace(pos, 8, reinterpret_cast<const char*>(&v), 8);
        }
        break;
      default:
        if (pos < s.size()) s[pos] = static_cast<char>(s[pos] ^ (1 << (rng() % 8)));
        break;
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  fuzzdriver::TOptions o = fuzzdriver::ParseArguments(argc, argv, 2000);
  std::vector<std::string>& corpus = o.corpus;
  if (corpus.empty()) {
    const std::string packed = PackedSeed(40000, 1);
    corpus.push_back(std::string(1, '\x01') + packed);
    corpus.push_back(std::string(1, '\x45') + PackedSeed(40960, 2));  // Q, packed
    corpus.push_back(std::string(1, '\x42') + std::string(40960, '\0'));  // Q, plain
    corpus.push_back(std::string(1, '\xC0') + packed.substr(40, 400));
  }
  fuzzdriver::Run(o, Mutate);
  fs::remove_all(WorkDir());
  std::printf("%zu corpus inputs and %ld mutations loaded or refused without a fault\n", corpus.size(), o.runs);
  return 0;
}
#endif

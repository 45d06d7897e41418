// Fuzz target of the block decoder. Any input is decoded as a block or container:
// a bad one must give false, never a crash or a read or write out of bounds (run
// it under AddressSanitizer). The input is also compressed in both variants and
// must decode back to itself (inputs of every eighth size).
//
// Built with clang and -fsanitize=fuzzer it is a libFuzzer target. Built
// otherwise (TAVREL_FUZZ_STANDALONE) it is a plain driver:
//   lz4_decode_fuzz [-runs=N] [-seed=S] FILE_OR_FOLDER...
// runs every corpus file, then N mutations of them (and of blocks of its own) with a fixed seed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "registers/Lz4Codec.h"

namespace {

void CheckRoundTrip(const uint8_t* data, size_t size, bool extended) {
  uint8_t* block = nullptr;
  size_t blockSize = 0;
  if (!(extended ? Lz4eCompress : Lz4CompressBlock)(data, size, &block, &blockSize)) std::abort();
  uint8_t* raw = nullptr;
  size_t rawSize = 0;
  if (!Lz4DecodeBlock(block, blockSize, &raw, &rawSize) || rawSize != size || (size && std::memcmp(raw, data, size)))
    std::abort();
  std::free(block);
  std::free(raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so that the sanitizer sees any read past the input.
  uint8_t* source = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(source, data, size);
  uint8_t* out = nullptr;
  size_t outSize = 0;
  if (Lz4DecodeBlock(source, size, &out, &outSize)) {
    uint64_t announced = 0;
    if (!Lz4AnnouncedRawSize(source, size, &announced) || announced != outSize) std::abort();
    if (outSize) out[outSize - 1] ^= 1;  // every decoded byte is writable
  } else if (out != nullptr || outSize != 0) {
    std::abort();
  }
  std::free(out);
  std::free(source);
  if (size <= 4096 && size % 8 == 0) {  // compressing is slow beside decoding: every eighth size
    CheckRoundTrip(data, size, false);
    CheckRoundTrip(data, size, true);
  }
  return 0;
}

#ifdef TAVREL_FUZZ_STANDALONE
#include "fuzz/StandaloneDriver.h"
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Mutate(std::string s, std::mt19937& rng) {
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < steps; ++i) {
    const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 5) {
      case 0:
        if (pos < s.size()) s[pos] = static_cast<char>(rng());
        break;
      case 1: s.insert(pos, 1, static_cast<char>(rng())); break;
      case 2:
        if (pos < s.size()) s.erase(pos, 1 + rng() % 16);
        break;
      case 3:
        if (pos < s.size()) s[pos] = static_cast<char>(s[pos] ^ (1 << (rng() % 8)));
        break;
      default:
        if (pos < s.size()) s.resize(pos);
        break;
    }
  }
  return s;
}

std::string Compressed(const std::string& raw, int how) {
  uint8_t* out = nullptr;
  size_t size = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(raw.data());
  const bool ok = how == 0   ? Lz4CompressBlock(p, raw.size(), &out, &size)
                  : how == 1 ? Lz4eCompress(p, raw.size(), &out, &size)
                             : Lz4CompressInChunks(p, raw.size(), 3, &out, &size);
  std::string s = ok ? std::string(reinterpret_cast<char*>(out), size) : std::string();
  std::free(out);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  fuzzdriver::TOptions o = fuzzdriver::ParseArguments(argc, argv, 100000);
  std::vector<std::string>& corpus = o.corpus;
  // Valid blocks and containers of both variants as seeds.
  std::string text;
  for (int i = 0; i < 300; ++i) text += "Kh1 a2 b3 " + std::to_string(i % 17);
  for (const std::string& raw : {std::string(), std::string("abc"), std::string(100, 'a'), text})
    for (int how = 0; how < 3; ++how) corpus.push_back(Compressed(raw, how));
  fuzzdriver::Run(o, Mutate);
  std::printf("%zu corpus inputs and %ld mutations decoded without a fault\n", corpus.size(), o.runs);
  return 0;
}
#endif

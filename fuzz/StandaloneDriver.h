// The plain fuzz driver used without libFuzzer: reads "-runs=N", "-seed=S" and corpus
// files or folders from the command line, then runs the target on every corpus input and
// on N mutations of them.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzdriver {

struct TOptions {
  long runs;
  unsigned seed = 12345;
  std::vector<std::string> corpus;
};

inline void AddFile(const std::filesystem::path& path, std::vector<std::string>& corpus) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  corpus.push_back(s.str());
}

inline TOptions ParseArguments(int argc, char** argv, long defaultRuns) {
  TOptions o;
  o.runs = defaultRuns;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-runs=", 0) == 0) {
      o.runs = std::atol(arg.c_str() + 6);
    } else if (arg.rfind("-seed=", 0) == 0) {
      o.seed = static_cast<unsigned>(std::atol(arg.c_str() + 6));
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg))
        if (entry.is_regular_file()) AddFile(entry.path(), o.corpus);
    } else {
      AddFile(arg, o.corpus);
    }
  }
  return o;
}

// Runs the target on every corpus input, then on runs mutations of randomly chosen ones.
template <typename Mutate>
void Run(const TOptions& o, Mutate mutate) {
  for (const std::string& input : o.corpus)
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  std::mt19937 rng(o.seed);
  for (long i = 0; i < o.runs; ++i) {
    const std::string input = mutate(o.corpus[rng() % o.corpus.size()], rng);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

}  // namespace fuzzdriver

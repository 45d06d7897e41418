// Fuzz target of the problem-file reader. Every input must either read or give
// a ChessException; what reads must write out and read back to the same text.
//
// Built with clang and -fsanitize=fuzzer it is a libFuzzer target. Built
// otherwise (TAVREL_FUZZ_STANDALONE) it is a plain driver:
//   cp_reader_fuzz [-runs=N] [-seed=S] FILE_OR_FOLDER...
// runs every corpus file, then N mutations of them with a fixed seed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/ChessException.h"
#include "fuzz/SilentUi.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"

namespace {

std::string WriteAll(TProblemMap& problems) {
  TProblemCollection collection;
  for (auto& [number, problem] : problems) collection.m_mapProblems[number] = problem.release();
  return WriteCollectionText(collection, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SilentUi ui;
  static const bool installed = (platform::SetUiHook(&ui), true);
  (void)installed;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TProblemMap problems;
  try {
    ReadProblemFileText(text, "fuzz.cp", problems);
  } catch (const ChessException&) {
    if (!problems.empty()) std::abort();  // a failed read adds nothing
    return 0;
  }
  std::string written;
  try {
    written = WriteAll(problems);
  } catch (const ChessException&) {
    return 0;  // a problem with a line too long to be saved
  }
  TProblemMap again;
  try {
    ReadProblemFileText(written, "fuzz.cp", again);
  } catch (const ChessException& e) {
    std::fprintf(stderr, "written text does not read back: %s\n---\n%s\n---\n", e.what(), written.c_str());
    std::abort();
  }
  if (WriteAll(again) != written) {
    std::fprintf(stderr, "written text is not stable:\n---\n%s\n---\n", written.c_str());
    std::abort();
  }
  return 0;
}

#ifdef TAVREL_FUZZ_STANDALONE
#include "fuzz/StandaloneDriver.h"
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

const char* const kTokens[] = {"UTF-8", "//!default #3 AllSolutions", "#", "s#", "{", "}", ":", ",", "-", "0-0",
                               "//#TAGS\n//#", "//!VARIANTS\n//!", "//!ENDVARIANTS\n", "//@SortIndications: ",
                               "//@tmpreg=1,", "FEN:", "W:", "B:", "MOVES:", "A:", "SWM:", "Desc:", "THREADS 4^2",
                               "GUICHECK", "LookForBestDefencesAfter(", ";", ")", "SH_KEYSQUARE(", "OFF", "/*", "*/",
                               "//", "\n", "\r\n", "\xC5\xBC", "\xFF", "99999999999", "e2-e4", "Ke1", "8/8/8/8/8/8/8/8"};

std::string Mutate(std::string s, std::mt19937& rng) {
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < steps; ++i) {
    const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 5) {
      case 0:
        if (!s.empty() && pos < s.size()) s[pos] = static_cast<char>(rng());
        break;
      case 1: s.insert(pos, 1, static_cast<char>(rng())); break;
      case 2:
        if (pos < s.size()) s.erase(pos, 1 + rng() % 16);
        break;
      case 3:
        if (pos < s.size()) s.insert(pos, s.substr(pos, 1 + rng() % 32));
        break;
      default: s.insert(pos, kTokens[rng() % (sizeof kTokens / sizeof *kTokens)]); break;
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  fuzzdriver::TOptions o = fuzzdriver::ParseArguments(argc, argv, 10000);
  std::vector<std::string>& corpus = o.corpus;
  if (corpus.empty()) corpus.push_back("UTF-8\n1 #2 { FEN: 4k3/8/8/8/8/8/8/4K3 }\n");
  fuzzdriver::Run(o, Mutate);
  std::printf("%zu corpus inputs and %ld mutations read without a fault\n", corpus.size(), o.runs);
  return 0;
}
#endif

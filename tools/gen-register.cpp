// Generates the global-register data of position types headless, successor types first.
// Usage: gen-register [-t THREADS] [-d FOLDER] [--verify | --fix] [--two-bit] [--count] [--missing] [--partial] [--custom FEN]... TYPE...
// TYPE is the material besides the kings, white letters first (Q, R, P, QR, Rb, BN, ...).
// Data files go to FOLDER/Precalc/ (default: the current directory); a progress line is
// printed on standard error; times per type on standard output. --verify recomputes every
// value from its successors and lists the differing indexes in PrecalcFailures<TYPE>.txt in
// the current directory; --fix also repairs the fixable ones (a stored 0, or a shorter recomputed mate). Resume prompts get
// their default answer (continue from the next level). --custom FEN generates the custom
// register of a blocked position (free units enumerated, the fixed units held) into
// FOLDER/CustomPrecalc/. --two-bit takes the 2-bit layout of six or more pieces for every
// type (its code path on small types); --count prints, for each type and the types it needs
// first, the position count and the memory and disk a generation takes, and generates nothing.
// --missing lists, for 3 to 7 pieces without and with pawns, the types whose data is missing;
// with --verify (--fix) it first verifies (repairs) every type with a finished data file.
// --partial verifies the partially generated data file of each TYPE (a stopped run), nothing more.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

#include "registers/GlobalRegister.h"
#include "search/generation/CustomRegisterGeneration.h"
#include "search/generation/RegisterGeneration.h"

int main(int argc, char** argv) {
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::string folder;
  bool verify = false, fix = false, twoBit = false, countOnly = false, missing = false, partial = false;
  std::vector<std::string> types, customFens;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-t" && i + 1 < argc) threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
    else if (a == "-d" && i + 1 < argc) folder = argv[++i];
    else if (a == "--verify") verify = true;
    else if (a == "--fix") verify = fix = true;
    else if (a == "--two-bit") twoBit = true;
    else if (a == "--count") countOnly = true;
    else if (a == "--missing") missing = true;
    else if (a == "--partial") partial = true;
    else if (a == "--custom" && i + 1 < argc) customFens.push_back(argv[++i]);
    else if (a == "-h" || a == "--help") {
      std::fprintf(stderr, "usage: gen-register [-t THREADS] [-d FOLDER] [--verify | --fix] [--two-bit] [--count] [--missing] [--partial] [--custom FEN]... TYPE...\n");
      return 0;
    } else types.push_back(a);
  }
  if (missing) {
    g_sPrecalcStartDirectory = folder;
    ResetPrecalcDirectoryCache();
    int status = 0;
    for (int pieces = 3; pieces <= 7; ++pieces)
      for (const bool pawns : {false, true}) {
        const TPositionTypeSurvey survey = SurveyPositionTypes(pieces, pawns);
        for (const std::string& type : verify ? survey.verifiable : std::vector<std::string>{}) {
          TVerificationResult v;
          std::string error;
          const uint8_t r = VerifyPositionType(type, threads, fix, "PrecalcFailures" + type + ".txt", &v, &error);
          if (r != GenerationDone) {
            std::printf("Verification of precalculated data for position type %s failed: %s\n", type.c_str(),
                        error.c_str());
            return 1;
          }
          if (v.faults == 0)
            std::printf("Verification of precalculated data for position type %s complete - all OK\n", type.c_str());
          else
            std::printf("Verification of precalculated data for position type %s complete: %llu failure(s) detected\n",
                        type.c_str(), static_cast<unsigned long long>(v.faults));
          if (v.faults > v.fixed) status = 1;
        }
        if (survey.missing.empty()) continue;
        std::printf("List of missing precalculated data for positions with %d pieces %s:\n", pieces,
                    pawns ? "with pawns" : "without pawns");
        for (size_t i = 0; i < survey.missing.size(); ++i)
          std::printf("%s%s", i ? "; " : "", survey.missing[i].c_str());
        std::printf("\n");
      }
    return status;
  }
  if (types.empty() && customFens.empty()) {
    std::fprintf(stderr, "usage: gen-register [-t THREADS] [-d FOLDER] [--verify | --fix] [--two-bit] [--count] [--missing] [--partial] [--custom FEN]... TYPE...\n");
    return 2;
  }
  g_sPrecalcStartDirectory = folder;
  ResetPrecalcDirectoryCache();
  if (countOnly) {
    for (const std::string& type : types) {
      std::vector<std::string> order = SuccessorTypesNeedingDataRecursively(type);
      order.push_back(type);
      if (type.empty() || type.find_first_not_of("QRBNPqrbnp") != std::string::npos) {
        std::printf("%s: Unknown position type\n", type.c_str());
        return 1;
      }
      for (const std::string& t : order) {
        const TGlobalRegister reg(PositionTypeKeyOfName(t));
        const uint64_t n = reg.GetPositionCount();
        const bool bits = twoBit || UsesTwoBitLayout(t);
        // Memory: the byte array, or the 2-bit array; disk: the data file, plus the values
        // file (one byte per index, two past 254 moves) beside the bit array.
        std::printf("%-8s %16llu positions  memory %10.3f GiB  disk %10.3f GiB  %s\n", t.c_str(),
                    static_cast<unsigned long long>(n), (bits ? n / 4.0 : n * 2.0) / (1 << 30),
                    (bits ? n / 4.0 + n : 2.0 * n) / (1 << 30), bits ? "2-bit layout" : "byte layout");
      }
    }
    return 0;
  }
  if (partial) {
    int status = 0;
    for (const std::string& type : types) {
      TVerificationResult v;
      std::string error;
      if (VerifyPartiallyGeneratedType(type, threads, "PrecalcFailures" + type + ".txt", &v, &error) != GenerationDone) {
        std::printf("%s: verification failed: %s\n", type.c_str(), error.c_str());
        status = 1;
        continue;
      }
      std::printf("%s: max. mate in the partially generated file is #%d; verified %llu indexes, %llu faults\n",
                  type.c_str(), v.longestStored, static_cast<unsigned long long>(v.checked),
                  static_cast<unsigned long long>(v.faults));
      if (v.faults) status = 1;
    }
    return status;
  }
  TGenerationOptions options;
  options.threads = threads;
  options.twoBitLayout = twoBit;
  options.progress = [](const TGenerationProgress& p) {
    std::fprintf(stderr, "\r%s   ", GenerationProgressText(p).c_str());
    std::fflush(stderr);
  };
  int status = 0;
  for (const std::string& fen : customFens) {
    const auto start = std::chrono::steady_clock::now();
    std::string error, name;
    TCustomGenerationResult result;
    const uint8_t r = GenerateCustomRegisterOfFen(fen, options, &error, &result, &name);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\r%60s\r", "");
    if (r != GenerationDone) {
      std::printf("%s: %s\n", fen.c_str(), r == GenerationCancelled ? "cancelled" : error.c_str());
      status = 1;
      continue;
    }
    std::printf("%s: %s generated in %.3f s, %llu placements, %llu mates, longest %d\n", fen.c_str(), name.c_str(),
                seconds, static_cast<unsigned long long>(result.positions), static_cast<unsigned long long>(result.mates),
                result.longest);
  }
  for (const std::string& type : types) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const uint8_t r = GeneratePositionType(type, options, &error);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "\r%60s\r", "");
    if (r != GenerationDone) {
      std::printf("%s: %s\n", type.c_str(), r == GenerationCancelled ? "cancelled" : error.c_str());
      status = 1;
      continue;
    }
    // The longest mate stored (the data file holds moves after its header element: one byte
    // per index, or two little-endian bytes when the header says so).
    TGlobalRegister reg(PositionTypeKeyOfName(type));
    int longest = 0;
    if (std::FILE* f = std::fopen(reg.GetDataFileName(DataFileRaw, false, false).c_str(), "rb")) {
      const int header = std::fgetc(f);
      const bool wide = header >= 0 && (header & PrecalcHeaderTwoByteElements);
      if (wide) std::fgetc(f);
      for (int c; (c = std::fgetc(f)) != EOF;) {
        if (wide) c |= std::max(0, std::fgetc(f)) << 8;
        if (wide || c != 255) longest = std::max(longest, c);  // a one-byte 255 is no value
      }
      std::fclose(f);
    }
    std::printf("%s: generated in %.3f s on %u threads, longest mate %d\n", type.c_str(), seconds, threads, longest);
    if (verify) {
      TVerificationResult v;
      const std::string failures = "PrecalcFailures" + type + ".txt";
      if (VerifyPositionType(type, threads, fix, failures, &v, &error) != GenerationDone) {
        std::printf("%s: verification failed: %s\n", type.c_str(), error.c_str());
        status = 1;
      } else {
        std::printf("%s: verified %llu indexes, %llu faults, %llu fixed\n", type.c_str(),
                    static_cast<unsigned long long>(v.checked), static_cast<unsigned long long>(v.faults),
                    static_cast<unsigned long long>(v.fixed));
        if (v.faults > v.fixed) status = 1;
      }
    }
  }
  return status;
}

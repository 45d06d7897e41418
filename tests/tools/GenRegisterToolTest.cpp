// The generation tool run as a process, and the solve driver probing the data it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct TResult {
  int status = -1;
  std::string out;
};

// Runs a shell command in dir; standard error is dropped.
TResult RunIn(const fs::path& dir, const std::string& command) {
  TResult r;
  FILE* pipe = popen(("cd '" + dir.string() + "' && " + command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(GenRegisterTool, GeneratesVerifiesAndTheSolverProbesTheData) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("tavrel_genreg_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string tools = TAVREL_TOOL_DIR;
  TResult gen = RunIn(dir, "'" + tools + "/gen-register' -t 4 -d . --verify Q");
  EXPECT_EQ(gen.status, 0) << gen.out;
  EXPECT_NE(gen.out.find("Q: generated in"), std::string::npos) << gen.out;
  EXPECT_NE(gen.out.find("longest mate 10"), std::string::npos) << gen.out;
  EXPECT_NE(gen.out.find("40959 indexes, 0 faults, 0 fixed"), std::string::npos) << gen.out;
  ASSERT_TRUE(fs::exists(dir / "Precalc" / "Q.precalc"));

  // KQK: mate in 6 and not in 5; the keys are the ones the plain search finds without data
  // (a run of minutes, not repeated here).
  std::ofstream(dir / "p.txt") << "8/8/8/8/8/2k5/8/3QK3 w - - 0 1 #6\n8/8/8/8/8/2k5/8/3QK3 w - - 0 1 #5\n";
  TResult solve = RunIn(dir, "'" + tools + "/tavrel-solve' --threads 2 --mode all p.txt");
  EXPECT_NE(solve.out.find("1 #6 mate keys=d1d5,d1d6,d1a4"), std::string::npos) << solve.out;
  EXPECT_NE(solve.out.find("2 #5 nomate"), std::string::npos) << solve.out;

  // Bad type names fail with a message and a non-zero status.
  TResult bad = RunIn(dir, "'" + tools + "/gen-register' -t 2 -d . Pz");
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.out.find("Unknown position type"), std::string::npos) << bad.out;
  fs::remove_all(dir);
}

}  // namespace

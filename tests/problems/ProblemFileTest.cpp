#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/ChessException.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string DataPath(const char* name) { return std::string(TAVREL_TEST_DATA) + "/cp/" + name; }

TEST(ProblemFileTest, RoundTripIsByteIdentical) {
  const std::string path = DataPath("roundtrip.cp");
  TProblemCollection collection;
  LoadProblemFile(path, collection, false, false);
  EXPECT_EQ(WriteCollectionText(collection, true), ReadBytes(path));
}

}  // namespace

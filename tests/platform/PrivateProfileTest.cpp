#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/AtomicFile.h"
#include "platform/PrivateProfile.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::string Name(char letter, int n) {
  std::string s(1, letter);
  s.append(std::to_string(n));
  return s;
}

class PrivateProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel_ini_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "options.ini";
  }
  void TearDown() override { fs::remove_all(dir); }

  void Write(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir, file;
};

TEST_F(PrivateProfileTest, ReadsValuesCaseInsensitivelyWithDefaults) {
  Write("; settings\r\n[Chess]\r\nAutoSaveMinutes = 240 \r\nPrecalcPath=\"/data/precalc\"\r\nEmpty=\r\n"
        "[Other]\r\nautosaveminutes=7\r\n");
  EXPECT_EQ(GetPrivateProfileInt("chess", "AUTOSAVEMINUTES", 1, file), 240);
  EXPECT_EQ(GetPrivateProfileInt("other", "AutoSaveMinutes", 1, file), 7);
  EXPECT_EQ(GetPrivateProfileString("CHESS", "precalcpath", "x", file), "/data/precalc");
  EXPECT_EQ(GetPrivateProfileString("Chess", "Empty", "x", file), "");
  EXPECT_EQ(GetPrivateProfileString("Chess", "Missing", "dflt", file), "dflt");
  EXPECT_EQ(GetPrivateProfileInt("Missing", "AutoSaveMinutes", -5, file), -5);
  EXPECT_EQ(GetPrivateProfileInt("Chess", "X", 3, dir / "absent.ini"), 3);
  EXPECT_EQ((GetPrivateProfileKeys("chess", file)), (std::vector<std::string>{"AutoSaveMinutes", "PrecalcPath", "Empty"}));
}

TEST_F(PrivateProfileTest, IntegerReadingTable) {
  struct Case {
    const char* value;
    int expected;
  } cases[] = {{"42", 42}, {"-1", -1}, {"+7", 7}, {"12abc", 12}, {"abc", 0}, {"", 0},
               {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const Case& c : cases) {
    Write(std::string("[s]\nk=") + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 77, file), c.expected) << c.value;
  }
}

TEST_F(PrivateProfileTest, WriteReplacesInPlaceAddsKeysAndSectionsAndKeepsOtherLines) {
  Write("; comment\n[Chess]\nA=1\n\nB=2\n\n[Other]\nC=3\n");
  ASSERT_TRUE(WritePrivateProfileString("chess", "a", "10", file));
  ASSERT_TRUE(WritePrivateProfileString("Chess", "New", "x y", file));
  ASSERT_TRUE(WritePrivateProfileString("AutoSave", "FEN", "8/8/8/8/8/8/8/K6k", file));
  EXPECT_EQ(Read(), "; comment\n[Chess]\na=10\n\nB=2\nNew=x y\n\n[Other]\nC=3\n\n[AutoSave]\nFEN=8/8/8/8/8/8/8/K6k\n");
  EXPECT_EQ(GetPrivateProfileString("AUTOSAVE", "fen", "", file), "8/8/8/8/8/8/8/K6k");
}

TEST_F(PrivateProfileTest, WriteCreatesFileAndRefusesUnusableNames) {
  ASSERT_TRUE(WritePrivateProfileString("AutoSave", "Description", "line one\nline two", file));
  EXPECT_EQ(Read(), "[AutoSave]\nDescription=line one line two\n");
  EXPECT_FALSE(WritePrivateProfileString("", "k", "v", file));
  EXPECT_FALSE(WritePrivateProfileString("s]", "k", "v", file));
  EXPECT_FALSE(WritePrivateProfileString("s", "k=v", "v", file));
  EXPECT_FALSE(WritePrivateProfileString("s", "k\n", "v", file));
  EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", dir / "no" / "such" / "dir.ini"));
}

TEST_F(PrivateProfileTest, DeleteKeyAndSection) {
  Write("[A]\nx=1\ny=2\n[B]\nx=3\n");
  ASSERT_TRUE(DeletePrivateProfileKey("a", "X", file));
  EXPECT_EQ(Read(), "[A]\ny=2\n[B]\nx=3\n");
  ASSERT_TRUE(DeletePrivateProfileSection("b", file));
  EXPECT_EQ(Read(), "[A]\ny=2\n");
  EXPECT_TRUE(DeletePrivateProfileKey("A", "missing", file));
}

TEST_F(PrivateProfileTest, WritesLeaveNoTemporaryFilesAndSurviveConcurrentWriters) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i)
        WritePrivateProfileString(Name('S', t), Name('K', i), std::to_string(i), file);
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 25; ++i)
      EXPECT_EQ(GetPrivateProfileInt(Name('S', t), Name('K', i), -1, file), i);
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(PrivateProfileTest, FailedAtomicWriteLeavesOldFileWhole) {
  Write("old content\n");
  // A directory in the way of the rename makes the replacement fail.
  const fs::path blocked = dir / "blocked";
  fs::create_directories(blocked / "child");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(blocked, "new", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(blocked));
  ASSERT_TRUE(WriteFileAtomically(file, "new content\n"));
  EXPECT_EQ(Read(), "new content\n");
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 2);  // the ini file and the blocking directory
}

}  // namespace

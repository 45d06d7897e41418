// The folder watch: changes of files in the folder are noticed once, nothing
// else is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/DirectoryWatch.h"

namespace fs = std::filesystem;

TEST(DirectoryWatchTest, NoticesChangesOnceAndNothingElse) {
  const fs::path dir = fs::temp_directory_path() / ("tavrel_watch_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  platform::TDirectoryWatch watch;
  ASSERT_TRUE(watch.Open(dir.string()));
  EXPECT_FALSE(watch.Poll());
  std::ofstream(dir / "a.cp") << "text";
  EXPECT_TRUE(watch.Poll());
  EXPECT_FALSE(watch.Poll());  // consumed
  std::ofstream(dir / "sub" / "b.cp") << "text";  // sub-folders are not watched
  EXPECT_FALSE(watch.Poll());
  fs::rename(dir / "a.cp", dir / "c.cp");
  EXPECT_TRUE(watch.Poll());
  watch.Close();
  EXPECT_FALSE(watch.IsOpen());
  EXPECT_FALSE(watch.Poll());
  EXPECT_FALSE(watch.Open((dir / "missing").string()));
  fs::remove_all(dir);
}

#include <gtest/gtest.h>

#include "platform/AnsiCodePage.h"
#include "platform/TextEncoding.h"

namespace {

TEST(AnsiCodePageTest, ConvertsCentralEuropeanLetters) {
  // "Zażółć gęślą jaźń" in Windows-1250.
  const std::string ansi = "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9 ja\x9F\xF1";
  EXPECT_EQ(platform::AnsiToUtf8(ansi), "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84");
  EXPECT_EQ(platform::AnsiToUtf8("plain ASCII 1 #2"), "plain ASCII 1 #2");
  EXPECT_EQ(platform::AnsiToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_TRUE(platform::IsValidUtf8(platform::AnsiToUtf8(all)));
}

}  // namespace

#include <gtest/gtest.h>

#include "platform/TextEncoding.h"
#include "platform/UiHook.h"

namespace {

TEST(TextEncodingTest, Utf8ValidationAndCounting) {
  EXPECT_TRUE(platform::IsValidUtf8("Król \xC5\xBC\xC3\xB3\xC5\x82w"));
  EXPECT_FALSE(platform::IsValidUtf8("\xC0\xAF"));        // overlong
  EXPECT_FALSE(platform::IsValidUtf8("\xED\xA0\x80"));    // surrogate
  EXPECT_FALSE(platform::IsValidUtf8("abc\xE2\x82"));     // truncated
  EXPECT_FALSE(platform::IsValidUtf8("\xFF"));
  EXPECT_EQ(platform::CountCodePoints("\xD0\x9A\xD0\xBE\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"), 6u);
}

TEST(TextEncodingTest, Utf16RoundTrip) {
  const std::string text = "e4 \xE2\x99\x94 \xF0\x9F\x98\x80 \xC5\x82";
  EXPECT_EQ(platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)), text);
  EXPECT_EQ(platform::Utf8ToUtf16("\xFF").front(), u'\xFFFD');
  EXPECT_EQ(platform::StripCR("line\r"), "line");
  EXPECT_EQ(platform::StripCR("line"), "line");
}

}  // namespace

// The about text and its cutting at addresses.
#include <gtest/gtest.h>

#include "board/ChessException.h"
#include "app/shell/AboutText.h"

TEST(AboutText, SplitAtLinks) {
  using tavrel::app::SplitTextAtLinks;
  EXPECT_EQ(SplitTextAtLinks(""), std::vector<std::string>{""});
  EXPECT_EQ(SplitTextAtLinks("Site: https://a.example/x more\nhttp://b.example"),
            (std::vector<std::string>{"Site: ", "https://a.example/x", " more\n", "http://b.example"}));
  EXPECT_EQ(SplitTextAtLinks("HTTPS://UP.example\nend"), (std::vector<std::string>{"HTTPS://UP.example", "\nend"}));
  EXPECT_TRUE(tavrel::app::IsLinkPiece("hTTp://x"));
  EXPECT_FALSE(tavrel::app::IsLinkPiece(" more"));
  g_nLanguageId = 1;
  const std::string text = tavrel::app::BuildAboutText("example.org");
  EXPECT_NE(text.find("Ver. "), std::string::npos);
  EXPECT_NE(text.find("https://example.org"), std::string::npos);
  EXPECT_EQ(tavrel::app::BuildAboutText("").find("http"), std::string::npos);
}

#include <gtest/gtest.h>

#include "app/shell/Links.h"
#include "board/Chessboard.h"

using namespace tavrel::app;

namespace {

const TLinkHosts Hosts{"pdb.test", "yacpdb.test", "meson.test", "albrecht.test", "gameknot.test", "star.test", "site.test"};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(LinksTest, DatabaseSearchAddresses) {
  std::array<uint8_t, 64> board{};
  board[SquareOf(4, 0)] = WK;
  board[SquareOf(3, 0)] = WQ;
  board[SquareOf(4, 7)] = BK;
  EXPECT_TRUE(EndsWith(DatabaseSearchUrl(board, "", 'P', Hosts), "POSITION%3D%27wKe1%20wDd1%20sKe8%27"));
  EXPECT_TRUE(EndsWith(DatabaseSearchUrl(board, "", 'M', Hosts), "pattern=wke1%3Bwqd1%3Bbke8%3B%3A"));
  std::array<uint8_t, 64> rook{};
  rook[SquareOf(4, 0)] = WK;
  rook[SquareOf(0, 0)] = WR;
  rook[SquareOf(4, 7)] = BK;
  const std::string y = DatabaseSearchUrl(rook, "", 'Y', Hosts);
  EXPECT_EQ(y, "https://yacpdb.test/#q/MatrixExtended(%22wKe1%20wRa1%20bKe8%22%2C%20false%2C%20false%2C%20'None')/1");
  EXPECT_TRUE(EndsWith(DatabaseSearchUrl(rook, "4k3/8/8/8/8/8/8/4K3", 'A', Hosts),
                       "search=4k3%2F8%2F8%2F8%2F8%2F8%2F8%2F4K3"));
  EXPECT_EQ(DatabaseSearchUrl(rook, "", 'P', TLinkHosts{}), "");  // no host set
}

TEST(LinksTest, DescriptionLinks) {
  std::vector<TTextSegment> s;
  ASSERT_TRUE(ParseDescriptionLinks("See P1234 and Y99.", Hosts, s));
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0], (TTextSegment{"See ", "", ""}));
  EXPECT_EQ(s[1], (TTextSegment{"P1234", "https://pdb.test/search.jsp?expression=PROBID='P1234'", ""}));
  EXPECT_EQ(s[2], (TTextSegment{" and ", "", ""}));
  EXPECT_EQ(s[3], (TTextSegment{"Y99", "https://yacpdb.test/?id=99", ""}));
  EXPECT_EQ(s[4], (TTextSegment{".", "", ""}));

  struct Case {
    const char* text;
    bool links;
    const char* firstTarget;
  };
  for (const Case& c : {Case{"yacpdb=12", true, "https://yacpdb.test/?id=12"}, Case{"p12", false, ""},
                        Case{"AP12", false, ""}, Case{"Award 1st prize", false, ""},
                        Case{"M12", true, "https://meson.test/meson/pidsearch.pl?pid=12&type=search"},
                        Case{"N7", true, "N7"}, Case{"Łódź P5", true, "https://pdb.test/search.jsp?expression=PROBID='P5'"},
                        Case{"źP5", false, ""}}) {
    std::vector<TTextSegment> out;
    EXPECT_EQ(ParseDescriptionLinks(c.text, Hosts, out), c.links) << c.text;
    if (c.links) {
      bool found = false;
      for (const auto& seg : out) found |= seg.link == c.firstTarget;
      EXPECT_TRUE(found) << c.text;
    }
  }
  std::vector<TTextSegment> url;
  ASSERT_TRUE(ParseDescriptionLinks("Source: https://example.test/a?b=1 more words", Hosts, url));
  ASSERT_EQ(url.size(), 3u);
  EXPECT_EQ(url[1].display, "https://example.test/a?b=1");
  EXPECT_EQ(url[1].link, "https://example.test/a?b=1");
  EXPECT_EQ(url[2].display, " more words");
  std::vector<TTextSegment> plain;
  EXPECT_TRUE(SplitUrlFromText("x http://a.test/y z", plain));
  EXPECT_EQ(plain.size(), 3u);
  plain.clear();
  EXPECT_FALSE(SplitUrlFromText("no address", plain));
}

}  // namespace

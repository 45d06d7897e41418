#include <gtest/gtest.h>

#include "registers/RegisterStatusText.h"

namespace {

TEST(RegisterStatusText, StatusLinesAndCounts) {
  EXPECT_EQ(InsertThousandsSeparators(0), "0");
  EXPECT_EQ(InsertThousandsSeparators(999), "999");
  EXPECT_EQ(InsertThousandsSeparators(1000), "1,000");
  EXPECT_EQ(InsertThousandsSeparators(12345678), "12,345,678");
  EXPECT_EQ(FormatCountsByMoves({{3, 10}, {5, 2000}}), " (#2 10, #3 2,000)");
  EXPECT_EQ(FormatCountsByMoves({}), "");

  TRegisterStatistics s;
  s.m_nBucketCount = 4194304;
  s.m_nElements = 12345678;
  s.m_nMaxElements = 20000000;
  s.m_mapMate = {{3, 10}, {5, 2000}};
  const std::string text = ShowTmpRegStatus(s);
  EXPECT_EQ(text.substr(0, text.find("Max.")),
            "Buckets count = 4,194,304 (2.9 elems per bucket)\nElements count = 12,345,678\n");
  EXPECT_NE(text.find("Mate elements = 2,010 (#2 10, #3 2,000)\n\n"), std::string::npos);
  EXPECT_NE(text.find("No mate elements = 0\n\n"), std::string::npos);

  TRegisterStatistics empty;
  const std::string none = ShowTmpRegStatus(empty);
  EXPECT_EQ(none.find("Current capacity"), std::string::npos);
  EXPECT_EQ(none.find('('), std::string::npos);
  empty.m_nCapacity = 300;
  empty.m_nElements = 200;
  EXPECT_NE(ShowTmpRegStatus(empty).find("Current capacity = 300 (150%)\n"), std::string::npos);
}

}  // namespace

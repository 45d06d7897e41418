#include <gtest/gtest.h>

#include <set>
#include <string>

#include "problems/Heuristics.h"

namespace {

TEST(HeuristicNameTest, NamesOfSingleBits) {
  EXPECT_STREQ(HeuristicName(0x1), "SH_AREKINGSNEAR");
  EXPECT_STREQ(HeuristicName(0x4), "SH_KEEPKINGONTHEEDGE");
  EXPECT_STREQ(HeuristicName(0x4000), "SH_SAVEQUEEN/ROOK");
  EXPECT_STREQ(HeuristicName(0x80000000u), "SH_ZUGZWANG");
  for (uint32_t unnamed : {0u, 0x100u, 0x10000000u, 0x20000000u, 0x3u, 0xFFFFFFFFu}) EXPECT_STREQ(HeuristicName(unnamed), "...");
  std::set<std::string> names;
  for (int i = 0; i < 32; ++i) names.insert(HeuristicName(1u << i));
  EXPECT_EQ(names.size(), 30u);  // 29 names and "..."
}

}  // namespace

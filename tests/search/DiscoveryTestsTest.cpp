// Discovered attacks of white moves against the plain rules on playouts, and table rows.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "search/predicates/DiscoveryTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(DiscoveryTests, DiscoveringSliderEqualsThePlainRulesOnPlayouts) {
  int found = 0, compared = 0;
  postable::ForEachPlayoutPosition(6661, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (size_t i = 0; i < legal.size() && i < 12; ++i) {
      const TMove& m = legal[i];
      PieceCode opened[64];
      std::memcpy(opened, p->m_aBoard, 64);
      opened[m.from] = Empty;
      if (p->m_aBoard[m.from] == WP && FileOf(m.to) != FileOf(m.from) && p->m_aBoard[m.to] == Empty) opened[m.to - 8] = Empty;
      for (int t = 0; t < 64; ++t) {
        if (t == m.from) continue;
        std::set<int> sliders;
        for (int s = 0; s < 64; ++s) {
          const PieceCode c = p->m_aBoard[s];
          if (c != WB && c != WR && c != WQ) continue;
          if (testboards::OracleAttacks(opened, s, t) && !testboards::OracleAttacks(p->m_aBoard, s, t)) sliders.insert(s);
        }
        const uint8_t got = FindWhiteDiscoveringSlider(p, m, static_cast<uint8_t>(t));
        ASSERT_EQ(got != NoSquare, !sliders.empty()) << GetFen(p, true) << " " << MoveToCoordinates(m) << " " << t;
        if (got != NoSquare) ASSERT_TRUE(sliders.count(got)) << GetFen(p, true);
        found += got != NoSquare;
        ++compared;
      }
    }
  });
  EXPECT_GT(compared, 50000);
  EXPECT_GT(found, 200);
}

TEST(DiscoveryTests, Rows) {
  postable::RunTable("FindWhiteDiscoveringSlider",
                     {// A rook moving along the file between the queen behind it and the target counts.
                      {"7k/8/8/8/3R4/8/8/K2Q4 w - - 0 1", "", {Sq("d8")}, Sq("d1"), "d4d6"},
                      // The target on the origin: none.
                      {"7k/8/8/8/3R4/8/8/K2Q4 w - - 0 1", "", {Sq("d4")}, 255, "d4d6"}},
                     [](TChessboard* p, const TCase& c) { return int(FindWhiteDiscoveringSlider(p, c.Move(), c.Arg(0))); });
  postable::RunTable("IsWhiteBishopBehindMarkedSquare",
                     {{"8/7k/8/8/8/2B5/1N6/K7 w - - 0 1", "", {0x40 | Sq("b2"), 0x40 | Sq("h7")}, 1},
                      {"8/7k/8/8/8/2R5/1N6/K7 w - - 0 1", "", {0x40 | Sq("b2")}, 0},
                      // An entry outside 64..127 is not looked at.
                      {"8/7k/8/8/8/2B5/1N6/K7 w - - 0 1", "", {Sq("b2")}, 0}},
                     [](TChessboard* p, const TCase& c) {
                       uint8_t list[4];
                       for (size_t i = 0; i < c.args.size(); ++i) list[i] = static_cast<uint8_t>(c.args[i]);
                       return int(IsWhiteBishopBehindMarkedSquare(p, list, static_cast<int>(c.args.size())));
                     });
}

}  // namespace

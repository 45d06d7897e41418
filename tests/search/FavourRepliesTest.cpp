// Replies of the leading figure next to a white king near the edge: scores on short lists
// checked against hand-computed values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/predicates/ReplyProbes.h"
#include "tests/search/PositionTable.h"

namespace {

struct TEntry {
  const char* move;
  int score;
};

std::string Favoured(const char* fen, const std::vector<TEntry>& in) {
  postable::TTablePosition pos = postable::PositionOf(fen, "");
  std::vector<TMove> list;
  for (const TEntry& e : in) {
    TMove m = perftboards::Coord(e.move);
    m.score = static_cast<uint8_t>(static_cast<int8_t>(e.score));
    list.push_back(m);
  }
  postable::Unchanged(pos.position, "FavourRepliesNextToWhiteKing", [&] {
    FavourRepliesNextToWhiteKing(pos.position, list.data(), int(list.size()));
    return 0;
  });
  std::string out;
  for (const TMove& m : list)
    out += std::string{char('a' + FileOf(m.from)), char('1' + RankOf(m.from)), char('a' + FileOf(m.to)), char('1' + RankOf(m.to))} +
           "=" + std::to_string(m.SignedScore()) + " ";
  return out;
}

TEST(FavourReplies, HandComputedLists) {
  // King on the a-file (edge): the leading rook's move onto b4 beside it loses 18; a move by
  // another figure and a dropped reply keep their scores; the list is then sorted.
  EXPECT_EQ(Favoured("1r2k3/8/8/8/K7/8/2r5/8 b - - 0 1", {{"b8b7", 0}, {"b8b4", 10}, {"c2b2", 20}, {"b8b5", 127}}),
            "b8b4=-8 b8b7=0 c2b2=20 b8b5=127 ");
  // King on the b-file (second line): 9 off the move beside it on its rank; on the 7th rank
  // (second line) too: 9 off the move below it on its file.
  EXPECT_EQ(Favoured("4k3/1K6/8/2r5/8/8/8/8 b - - 0 1", {{"c5c7", 3}, {"c5c6", 1}}), "c5c7=-6 c5c6=1 ");
  EXPECT_EQ(Favoured("4k3/1K6/r7/8/8/8/8/8 b - - 0 1", {{"a6a8", 0}, {"a6b6", 0}}), "a6b6=-9 a6a8=0 ");
  // A central king: only the 4 of step 2; scores never fall below -128.
  EXPECT_EQ(Favoured("4k3/8/8/8/4K3/8/8/7r b - - 0 1", {{"h1h3", -1}, {"h1f4", 2}, {"h1h4", 0}}), "h1f4=-2 h1h3=-1 h1h4=0 ");
  EXPECT_EQ(Favoured("1r2k3/8/8/8/K7/8/8/8 b - - 0 1", {{"b8b4", -120}}), "b8b4=-128 ");
  // Nothing qualifies: the order is kept.
  EXPECT_EQ(Favoured("4k3/8/8/8/4K3/8/8/7r b - - 0 1", {{"h1h2", 5}, {"h1a1", 0}}), "h1h2=5 h1a1=0 ");
}

}  // namespace

#include <gtest/gtest.h>

#include "search/predicates/QuickerMateCandidates.h"
#include "tests/search/PositionTable.h"

namespace {

// The queen promotions of the legal moves (generate-and-filter with the raw oracle), in the
// builder's order: by pawn from a7 to h7, push, then the captures to the left and right.
std::vector<TMove> OraclePromotions(TChessboard* p) {
  std::vector<TMove> out;
  const std::vector<TMove> legal = postable::OracleLegalMoves(p);
  for (int s = 48; s < 56; ++s)
    for (const int to : {s + 8, s + 7, s + 9})
      for (const TMove& m : legal)
        if (m.from == s && m.to == to && p->m_aBoard[s] == WP && m.flags == KindQueen) out.push_back(m);
  return out;
}

TEST(QuickerMateCandidatesTest, QueenPromotionsMatchLegalMoves) {
  const char* fens[] = {
      "r1n2k2/1P1P4/8/8/8/8/8/4K3 w",   // pushes and captures
      "3r1k2/3P4/8/8/8/8/8/3RK3 w",      // a blocked push, no capture
      "4k3/8/8/8/8/8/8/4K3 w",
      "1n2k3/P7/8/8/8/8/8/4K2r w",      // in check from h1: no promotion helps
      "5k2/3P4/8/8/8/8/8/r2K4 w",       // the same along the first rank
      "2r1k3/1P6/8/8/8/8/8/K7 w",       // push and capture
      "6k1/3P4/2K5/8/8/8/8/6b1 w",      // a bishop far off the pawn's lines
      "1b2k3/2P5/3K4/8/8/8/8/8 w",      // pinned along the diagonal: the capture of the pinner only
      "4r3/4P3/4K3/8/8/8/7k/8 w",       // the push is blocked
      "k7/2P5/8/4n3/3K4/8/8/8 w",       // knight check: no promotion
      "1kn5/1P6/8/8/8/3b4/8/K7 w",      // the push and the capture of c8
  };
  for (const char* fen : fens) {
    auto t = postable::PositionOf(fen, nullptr);
    const std::vector<TMove> expected = OraclePromotions(t.position);
    TMove out[32];
    const uint8_t n = ListLegalWhiteQueenPromotions(t.position, out);
    ASSERT_EQ(n, expected.size()) << fen;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(out[i].from == expected[i].from && out[i].to == expected[i].to) << fen;
  }
}

TEST(QuickerMateCandidatesTest, QueenPromotionsOnPlayouts) {
  int compared = 0;
  postable::ForEachPlayoutPosition(19107, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const std::vector<TMove> expected = OraclePromotions(p);
    TMove out[32];
    const uint8_t n = ListLegalWhiteQueenPromotions(p, out);
    ASSERT_EQ(n, expected.size());
    compared += n;
  });
  EXPECT_GT(compared, 0);
}

}  // namespace

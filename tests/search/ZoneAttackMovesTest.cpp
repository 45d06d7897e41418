#include <gtest/gtest.h>

#include <cstdlib>

#include "search/predicates/ZoneAttackMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

TEST(ZoneAttackMovesTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"6k1/8/8/8/8/8/8/4K2R w K", "", {Sq("e1")}, 1},       // 0-0: the rook on f1 sees f7 and f8
      {"6k1/8/8/8/8/8/8/4K2R w -", "", {Sq("e1")}, 0},       // no castling right
      {"6k1/8/8/8/8/8/8/4K2R w K", "", {Sq("h1")}, 1},       // Rh1-h7 or Rh1-f1
      {"7k/8/8/8/8/8/8/R5K1 w", "", {Sq("a1")}, 1},          // Ra7
  };
  postable::RunTable("CanWhitePieceNewlyAttackBlackKingZone", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanWhitePieceNewlyAttackBlackKingZone(p, c.Arg(0)));
  });
  // A knight pinned to its king never counts.
  auto pinned = postable::PositionOf("4r3/8/2k5/8/8/8/4N3/4K3 w", nullptr);
  EXPECT_FALSE(CanWhitePieceNewlyAttackBlackKingZone(pinned.position, Sq("e2")));
  auto free = postable::PositionOf("7r/8/2k5/8/8/8/4N3/4K3 w", nullptr);
  EXPECT_TRUE(CanWhitePieceNewlyAttackBlackKingZone(free.position, Sq("e2")));  // Nd4 reaches b5
}

// Out of check, for knights, bishops, rooks and queens: true exactly when a legal move of the
// man leaves it attacking a square next to the black king that it does not attack now, or a
// move uncovers a white line piece onto such a square.
TEST(ZoneAttackMovesTest, AgainstMovesOnTheRawBoard) {
  int asked = 0, yes = 0;
  postable::ForEachPlayoutPosition(19115, 700, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck != NoSquare) return;
    const int bk = p->BlackKingSquare();
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      const uint8_t kind = KindOf(c);
      if (!IsWhitePiece(c) || kind == KindKing || kind == KindPawn) continue;
      bool direct = false, anyNew = false;
      for (const TMove& m : legal) {
        if (m.from != s) continue;
        PieceCode after[64];
        postable::ApplyToRawBoard(p, m, after);
        for (int o = 0; o < 64; ++o) {
          if (o == bk || o == s || std::abs(FileOf(o) - FileOf(bk)) > 1 || std::abs(RankOf(o) - RankOf(bk)) > 1) continue;
          if (testboards::OracleAttacks(p->m_aBoard, s, o)) continue;
          if (testboards::OracleAttacks(after, m.to, o)) direct = true;
          if (testboards::OracleAttackedBy(after, o, true) && !testboards::OracleAttackedBy(p->m_aBoard, o, true)) anyNew = true;
        }
      }
      const bool got = postable::Unchanged(p, "CanWhitePieceNewlyAttackBlackKingZone",
                                           [&] { return CanWhitePieceNewlyAttackBlackKingZone(p, static_cast<uint8_t>(s)); });
      if (direct) EXPECT_TRUE(got) << "man on " << s;
      if (got && !direct) EXPECT_TRUE(anyNew) << "man on " << s;
      ++asked;
      yes += got;
    }
  });
  EXPECT_GT(asked, 200);
  EXPECT_GT(yes, 20);
}

}  // namespace

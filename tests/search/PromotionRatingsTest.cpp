// Promotion tests of pawns one step from promotion and the rating of black promotion threats:
// table rows through the shared harness (position, parent and child slot left as they were) and
// a raw-board oracle on playouts.
#include <gtest/gtest.h>

#include <cstring>

#include "board/BoardTables.h"
#include "problems/WorkArea.h"
#include "search/predicates/PromotionRatings.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PromotionRatings, WhitePawnPromotesUnopposed) {
  const std::vector<TCase> rows = {
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
      // The promotion square next to the black king is passed over, defended or not.
      {"1k6/P7/8/8/8/8/8/4K3 b - - 0 1", "", {}, 0},
      {"2k5/1P6/8/8/8/8/8/1Q2K3 b - - 0 1", "", {}, 0},
      // Blocked straight, the capture onto a8 passes unless the b8 rook defends a8.
      {"rn2k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
      {"rr2k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
      {"1r2k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
      // The rook on a1 reaches a8 only with the pawn lifted.
      {"4k3/P7/8/8/8/8/7K/r7 w - - 0 1", "", {}, 0},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
      // Pins of the pawn are not examined.
      {"8/KP5r/8/4k3/8/8/8/8 w - - 0 1", "", {}, 1},
  };
  postable::RunTable("CanWhitePawnPromoteUnopposed", rows,
                     [](TChessboard* p, const TCase&) { return int(CanWhitePawnPromoteUnopposed(p)); });
}

TEST(PromotionRatings, PawnsPromoteUnhindered) {
  const std::vector<TCase> black = {
      {"4k3/8/8/8/8/8/p7/7K b - - 0 1", "", {Sq("a2")}, 1},
      // The white king two steps away: below the pawn's rank plus two it stops the pawn.
      {"4k3/8/8/8/8/8/p7/2K5 b - - 0 1", "", {Sq("a2")}, 0},
      {"4k3/8/8/8/8/2K5/p7/8 b - - 0 1", "", {Sq("a2")}, 0},
      {"4k3/8/8/8/2K5/8/p7/8 b - - 0 1", "", {Sq("a2")}, 1},
      {"4k3/8/8/8/7K/8/p7/7R b - - 0 1", "", {Sq("a2")}, 0},
      // A pinned white rook does not stop the pawn; unpinned it does.
      {"3rk3/8/8/8/8/8/p2R4/3K4 b - - 0 1", "", {Sq("a2")}, 1},
      {"4k3/8/8/8/8/8/p2R4/3K4 b - - 0 1", "", {Sq("a2")}, 0},
  };
  postable::RunTable("CanBlackPawnPromoteUnhindered", black, [](TChessboard* p, const TCase& c) {
    return int(CanBlackPawnPromoteUnhindered(p, uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> white = {
      {"8/P7/8/8/8/8/8/k3K3 w - - 0 1", "", {Sq("a7")}, 1},
      {"8/P7/2k5/8/8/8/8/4K3 w - - 0 1", "", {Sq("a7")}, 0},
      {"8/P7/8/2k5/8/8/8/4K3 w - - 0 1", "", {Sq("a7")}, 1},
      {"7r/P7/8/8/8/8/8/k3K3 w - - 0 1", "", {Sq("a7")}, 0},
      // The white twin does not respect pins of the black attacker.
      {"3k4/P2r4/8/8/8/8/8/3RK3 w - - 0 1", "", {Sq("a7")}, 0},
      {"3k4/P7/8/8/8/8/8/4K2R w - - 0 1", "", {Sq("a7")}, 1},
  };
  postable::RunTable("CanWhitePawnPromoteUnhindered", white, [](TChessboard* p, const TCase& c) {
    return int(CanWhitePawnPromoteUnhindered(p, uint8_t(c.Arg(0))));
  });
  const std::vector<TCase> finds = {
      {"4k3/8/8/8/8/8/pp6/7K b - - 0 1", "", {}, Sq("a2")},
      {"4k3/8/8/8/R6K/8/pp6/8 b - - 0 1", "", {}, Sq("b2")},
      {"4k3/8/8/8/8/8/8/7K b - - 0 1", "", {}, NoSquare},
  };
  postable::RunTable("FindBlackPawnPromotingUnhindered", finds,
                     [](TChessboard* p, const TCase&) { return int(FindBlackPawnPromotingUnhindered(p)); });
  const std::vector<TCase> has = {
      {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
      {"8/6P1/5k2/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("HasWhitePawnPromotingUnhindered", has,
                     [](TChessboard* p, const TCase&) { return int(HasWhitePawnPromotingUnhindered(p)); });
}

// The rating, with the parent position and the board-stack slot below the position checked too.
int RatingLeavingParentAndSlot(TChessboard* p, uint8_t square) {
  TChessboard parent, slot;
  TChessboard* child = &p->m_pWorkArea->m_pBoardStack[p->m_shPliesLeft];
  std::memcpy(static_cast<void*>(&parent), p->m_pParent, sizeof parent);
  std::memcpy(static_cast<void*>(&slot), child, sizeof slot);
  const int rating = GetBlackPromotionRating(p, square);
  EXPECT_EQ(std::memcmp(&parent, p->m_pParent, postable::RecordBytes), 0) << "parent changed";
  EXPECT_EQ(std::memcmp(&slot, child, postable::RecordBytes), 0) << "child slot changed";
  return rating;
}

TEST(PromotionRatings, BlackPromotionRating) {
  const std::vector<TCase> rows = {
      // Promotion square occupied; the pawn has just arrived; the square was not White's before.
      {"4k3/8/8/8/7K/8/1p6/1N5R b - - 0 1", "e8d8", {Sq("b2")}, 0},
      {"4k3/8/8/8/7K/1p6/8/7R b - - 0 1", "b3b2", {Sq("b2")}, 0},
      {"4k3/8/8/8/7K/8/1p6/8 b - - 0 1", "e8d8", {Sq("b2")}, 0},
      // A quiet black move: White takes on b1 and Black cannot take back.
      {"4k3/8/8/8/7K/8/1p6/7R b - - 0 1", "e8d8", {Sq("b2")}, 0},
      // The knight cuts the rook off b1: nothing reaches the square.
      {"4k3/8/8/8/7K/4n3/1p6/7R b - - 0 1", "e3d1", {Sq("b2")}, 2},
      // ... but a bishop takes the pawn and Black cannot take on b1.
      {"4k3/8/8/4B2K/8/4n3/1p6/7R b - - 0 1", "e3d1", {Sq("b2")}, 0},
      // The knight defends b1: White still controls it, an answer.
      {"4k3/8/8/8/4n2K/8/1p6/7R b - - 0 1", "e4c3", {Sq("b2")}, 1},
      // The knight checks while cutting the rook off; taking the checker restores the control.
      {"4k3/8/8/8/8/4n3/1p3K2/7R b - - 0 1", "e3d1", {Sq("b2")}, 0},
      // Lifting the pawn opens the rook's line onto the white king: the rook's capture on b1 was
      // then not legal in the parent, so b1 did not count as White's.
      {"4k3/8/8/8/8/4n3/rp5K/7R b - - 0 1", "e3d1", {Sq("b2")}, 0},
  };
  postable::RunTable("GetBlackPromotionRating", rows, [](TChessboard* p, const TCase& c) {
    return RatingLeavingParentAndSlot(p, uint8_t(c.Arg(0)));
  });
}

TEST(PromotionRatings, BlackPromotionRatingWithoutParentDoesNotCount) {
  auto root = perftboards::MakeRoot("4k3/8/8/8/7K/4n3/1p6/3n3R w - - 0 1", 41);
  EXPECT_EQ(GetBlackPromotionRating(&root->board, Sq("b2")), 0);
}

TEST(PromotionRatings, BestBlackPromotion) {
  // b2 and d2 both rate 1: the lower square is kept. One strong pawn; none at all.
  const std::vector<TCase> rows = {
      {"4k3/8/8/8/4n2K/8/1p1p4/7R b - - 0 1", "e4c3", {}, Sq("b2") * 256 + 1},
      {"4k3/8/8/8/7K/4n3/1p6/7R b - - 0 1", "e3d1", {}, Sq("b2") * 256 + 2},
      {"4k3/8/8/8/7K/8/1p6/1N5R b - - 0 1", "e8d8", {}, NoSquare * 256},
  };
  postable::RunTable("FindBestBlackPromotion", rows, [](TChessboard* p, const TCase&) {
    TPromotionRating record{-1, 0};
    TPromotionRating* out = FindBestBlackPromotion(p, &record);
    EXPECT_EQ(out, &record);
    return record.square * 256 + record.rating;
  });
}

// The unopposed promotion against the plain board: a straight step or capture onto a square at
// least two king steps from the black king that no black man attacks with the pawn lifted.
TEST(PromotionRatings, UnopposedPromotionMatchesTheRawBoard) {
  int promoting = 0;
  postable::ForEachPlayoutPosition(1403, 1500, [&](TChessboard* p) {
    const int bk = p->BlackKingSquare();
    bool oracle = false;
    for (int c = 48; c < 56 && !oracle; ++c) {
      if (p->m_aBoard[c] != WP) continue;
      PieceCode board[64];
      std::memcpy(board, p->m_aBoard, 64);
      board[c] = Empty;
      for (int t = c + 7; t <= c + 9; ++t) {
        if (std::abs(FileOf(t) - FileOf(c)) > 1) continue;
        const bool reachable = t == c + 8 ? p->m_aBoard[t] == Empty : IsBlackPiece(p->m_aBoard[t]);
        if (!reachable || (bk < 64 && KingDistance(t, bk) <= 1)) continue;
        if (!testboards::OracleAttackedBy(board, t, false, false)) oracle = true;
      }
    }
    promoting += oracle;
    EXPECT_EQ(postable::Unchanged(p, "CanWhitePawnPromoteUnopposed", [&] { return CanWhitePawnPromoteUnopposed(p); }), oracle)
        << MoveToCoordinates(p->m_LastMove);
  });
  EXPECT_GT(promoting, 5);
}

}  // namespace

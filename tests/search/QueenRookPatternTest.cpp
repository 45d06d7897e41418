// The queen-and-rook pattern: its squares, the king's flights with the queen moved, and whether a
// white move keeps Black inside the stored pattern or mates the first reply leaving it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "problems/WorkArea.h"
#include "search/predicates/QueenRookPattern.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// Queen c6, king e8, rook d7; bishop b6, king f6 and knight g6 take every flight of the king
// once the queen stands on either corner.
constexpr const char* Pattern = "4k3/3r4/1BQ2KN1/8/8/8/8/8 w - - 0 1";

TEST(QueenRookPattern, PatternSquares) {
  struct TRow {
    const char* fen;
    const char* queen;
    std::vector<int> bytes;  // the seven squares
  };
  const int X = NoSquare;
  const std::vector<TRow> rows = {
      {Pattern, "c6", {Sq("a4"), Sq("e4"), Sq("a8"), Sq("c6"), Sq("d7"), Sq("e7"), Sq("d8")}},
      // The first black man toward the king is a bishop: no reflection square.
      {"4k3/3b4/1BQ2KN1/8/8/8/8/8 w - - 0 1", "c6", {X, Sq("e4"), Sq("a8"), Sq("c6"), X, X, X}},
      // A corner that leaves the king a flight (no knight to hold f8 and e7) is unusable; both: none.
      {"4k3/3r4/1BQ2K2/8/8/8/8/8 w - - 0 1", "c6", {X, X, X, Sq("c6"), Sq("d7"), Sq("e7"), Sq("d8")}},
      // A black man on a corner is examined and put back.
      {"n3k3/3r4/1BQ2KN1/8/8/8/8/8 w - - 0 1", "c6", {Sq("a4"), Sq("e4"), Sq("a8"), Sq("c6"), Sq("d7"), Sq("e7"), Sq("d8")}},
      // Queen on the king's file; reflection square held by a white man.
      {"4k3/4r3/4Q3/8/8/8/8/K7 w - - 0 1", "e6", {X, X, X, X, X, X, X}},
      {"4k3/3r4/2Q5/8/B7/8/8/K7 w - - 0 1", "c6", {X, X, X, X, X, X, X}},
  };
  for (const TRow& row : rows) {
    postable::TTablePosition pos = postable::PositionOf(row.fen, "");
    TZugzwangTriangleRecord rec;
    std::memset(&rec, X, sizeof rec);
    postable::Unchanged(pos.position, "FindQueenRookPatternSquares",
                        [&] { return FindQueenRookPatternSquares(pos.position, &rec, uint8_t(Sq(row.queen))); });
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&rec);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(int(bytes[i]), row.bytes[i]) << row.fen << " byte " << i;
    EXPECT_EQ(rec.m_bZugzwangTriangleValid, 0);
    EXPECT_EQ(rec.m_bQueenPinPatternActive, 0);
  }
}

TEST(QueenRookPattern, FlightWithQueenOn) {
  const std::vector<TCase> rows = {
      {Pattern, "", {Sq("e4")}, 0},
      {Pattern, "", {Sq("c6")}, 0},
      // The square holds a black man: it stands there again afterwards.
      {"n3k3/3r4/1BQ2KN1/8/8/8/8/8 w - - 0 1", "", {Sq("a8")}, 0},
      {"4k3/3r4/1BQ2K2/8/8/8/8/8 w - - 0 1", "", {Sq("e4")}, 1},
  };
  postable::RunTable("DoesBlackKingKeepFlightWithQueenOn", rows,
                     [](TChessboard* p, const TCase& c) { return int(DoesBlackKingKeepFlightWithQueenOn(p, uint8_t(c.Arg(0)))); });
}

TEST(QueenRookPattern, MoveKeepsPatternOrMates) {
  struct TRow {
    const char* fen;
    const char* move;
    bool store;  // the pattern is the board after the move
    int expected;
  };
  const std::vector<TRow> rows = {
      // The first reply takes the queen and leaves White no mate.
      {"7k/8/8/8/8/2K5/p7/rQ6 w - - 0 1", "c3d3", false, 0},
      // A mate: no reply at all.
      {"7k/R7/6K1/8/8/8/8/8 w - - 0 1", "a7a8", false, 1},
      // The only reply leaves the (empty) pattern and is mated at once; a free king is not.
      {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", "a1a7", false, 1},
      {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2", false, 0},
      // The pinned rook and the boxed king leave Black pawn moves only: the pattern holds; with
      // the king's flight opened the reply Kg8 leaves it and is not mated in time.
      {"5K1k/6rp/8/8/8/8/8/Q7 w - - 0 1", "a1b2", true, 1},
      {"5K1k/6rp/8/8/8/8/8/Q7 w - - 0 1", "f8e8", true, 0},
  };
  for (const TRow& row : rows) {
    auto root = perftboards::MakeRoot(row.fen, 5);
    TChessboard* p = &root->board;
    ASSERT_NE(p->m_pWorkArea, nullptr);
    TZugzwangTriangleRecord& rec = p->m_pWorkArea->m_aZugzwangTriangle;
    std::memset(&rec, NoSquare, sizeof rec);
    std::memset(rec.m_aPatternBoard, 0, 64);
    if (row.store) {
      TChessboard* child = MakeChildByGenerators(p, perftboards::Coord(row.move));
      std::memcpy(rec.m_aPatternBoard, child->m_aBoard, 64);
    }
    rec.m_bZugzwangTriangleValid = row.store ? 1 : 0;
    const int got = postable::Unchanged(p, "DoesWhiteMoveKeepPatternOrMate",
                                        [&] { return int(DoesWhiteMoveKeepPatternOrMate(p, perftboards::Coord(row.move))); });
    EXPECT_EQ(got, row.expected) << row.fen << " " << row.move;
  }
}

}  // namespace

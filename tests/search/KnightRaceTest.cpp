#include <gtest/gtest.h>

#include "search/predicates/KnightRace.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

TEST(KnightRaceTest, StopTable) {
  const struct {
    const char* knight;
    int file, rank;
    bool stops;
  } cases[] = {
      {"e5", 4, 4, true},  {"e4", 4, 4, false},  // on the file: on or beyond the pawn
      {"d4", 4, 4, true},  {"d6", 4, 4, false},  {"d8", 4, 4, true},
      {"d5", 4, 5, true},  {"d7", 4, 5, false},  {"d6", 4, 6, true},  {"d7", 4, 6, false},
      {"d3", 4, 2, true},  {"d1", 4, 2, false},  {"d4", 4, 2, false},  // r >= c - 1, r != c + 1
      {"c7", 4, 6, true},  {"c8", 4, 6, false},  {"c6", 4, 5, true},  {"c4", 4, 5, false},
      {"b8", 4, 2, false},                       // three files away
  };
  for (const auto& c : cases)
    EXPECT_EQ(DoesKnightSquareStopPawn(Sq(c.knight), c.file, c.rank), c.stops) << c.knight << " " << c.file << c.rank;
}

// Arguments: knight square, pawn file, pawn rank.
TEST(KnightRaceTest, Races) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/8/8/4K3 w", "", {Sq("f6"), 4, 4}, 1},     // Nd5 stops the e5 pawn
      {"4k3/8/6n1/8/8/8/8/4K3 w", "", {Sq("g6"), 4, 6}, 1},   // Ne7 in front of it
      {"7k/R7/6n1/8/8/8/8/4K3 w", "", {Sq("g6"), 4, 6}, 0},   // e7, d7 and f7 held by the rook
      {"7k/R7/6n1/8/8/8/8/4K3 w", "", {Sq("g6"), 4, 7}, 1},   // last rank: the table alone, Nf8
      {"4k3/8/8/8/8/8/8/N3K3 w", "", {Sq("a1"), 7, 3}, 0},    // far too slow
  };
  postable::RunTable("CanBlackKnightCatchPawn", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanBlackKnightCatchPawn(p, static_cast<uint8_t>(c.Arg(0)), c.Arg(1), c.Arg(2), NoSquare));
  });
}

}  // namespace

// The planner's test whether a white unit is superfluous for a short mate: screens and shields
// answer at once; otherwise the answer equals the plain mate oracle on the board without it.
#include <gtest/gtest.h>

#include "search/predicates/KingMarchPlanner.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int WithoutUnit(TChessboard* p, const TCase& c) {
  const uint16_t saved = p->m_shPliesLeft;
  if (c.Arg(1)) p->m_shPliesLeft = static_cast<uint16_t>(c.Arg(1));
  const int answer = IsMateWithoutUnit(p, static_cast<uint8_t>(c.Arg(0)));
  p->m_shPliesLeft = saved;
  return answer;
}

TEST(KingMarchPlanner, ScreensAndShields) {
  postable::RunTable("IsMateWithoutUnit", {
      // The knight on e4 screens Re1 from the black king on e8.
      {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "", {Sq("e4")}, 255},
      // The knight on c3 screens Qa1 on the long diagonal from h8.
      {"7k/8/8/8/8/2N5/8/Q3K3 w - - 0 1", "", {Sq("c3")}, 255},
      // The knight on d2 shields the white king on e1 from Bb4 (diagonal) / the rook on e2 from Re8.
      {"k7/8/8/8/1b6/8/3N4/4K3 w - - 0 1", "", {Sq("d2")}, 0},
      {"k3r3/8/8/8/8/8/4R3/4K3 w - - 0 1", "", {Sq("e2")}, 0},
      // Black in check.
      {"1k6/8/8/8/8/8/8/R3K3 w - - 0 1", "a1b1", {Sq("b1")}, 255},
      // Not applicable: an empty square, the white king, Black to move.
      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d2")}, 0},
      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e1")}, 0},
      {"k7/8/8/8/8/8/3N4/4K3 b - - 0 1", "", {Sq("d2")}, 0},
  }, WithoutUnit);
}

// Each row: the position, the unit's square, the same position without the unit.
struct TOracleRow {
  const char* fen;
  const char* square;
  const char* without;
};

TEST(KingMarchPlanner, AgreesWithTheMateOracle) {
  const TOracleRow rows[] = {
      // A spare knight: the rook mates in two alone (Kb6 and Ra8 or Rh8).
      {"k7/8/2K5/8/8/8/7N/7R w - - 0 1", "h2", "k7/8/2K5/8/8/8/8/7R w - - 0 1"},
      // The rook is needed: a lone knight does not mate.
      {"k7/8/2K5/8/8/8/7N/7R w - - 0 1", "h1", "k7/8/2K5/8/8/8/7N/8 w - - 0 1"},
      // Back rank: the queen mates at once without the bishop; the bishop alone does not.
      {"6k1/5ppp/8/8/8/8/2B5/3Q2K1 w - - 0 1", "c2", "6k1/5ppp/8/8/8/8/8/3Q2K1 w - - 0 1"},
      {"6k1/5ppp/8/8/8/8/2B5/3Q2K1 w - - 0 1", "d1", "6k1/5ppp/8/8/8/8/2B5/6K1 w - - 0 1"},
  };
  for (const TOracleRow& row : rows) {
    for (const int plies : {1, 3, 5}) {
      auto t = postable::PositionOf(row.fen, "");
      auto w = perftboards::MakeRoot(row.without, plies);
      const bool expected = oracle::WhiteMates(&w->board, plies == 1 ? 1 : 3);
      const int got = postable::Unchanged(t.position, "IsMateWithoutUnit", [&] {
        const uint16_t saved = t.position->m_shPliesLeft;
        t.position->m_shPliesLeft = static_cast<uint16_t>(plies);
        const int answer = IsMateWithoutUnit(t.position, Sq(row.square));
        t.position->m_shPliesLeft = saved;
        return answer;
      });
      EXPECT_EQ(got, expected ? 1 : 0) << row.fen << " without " << row.square << " plies " << plies;
    }
  }
}

}  // namespace

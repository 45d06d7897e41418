// One-colour play admission: knight steps next to the king, the knights' approach, fixed pawns,
// the black bishop's detachment and mobility. Table rows through the shared harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/predicates/OneColourAdmission.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

std::string StepsText(uint8_t knight, uint8_t king) {
  const TKnightSteps s = ListKnightStepsNextToSquare(knight, king);
  std::string out;
  for (int i = 0; i < s.m_nCount; ++i) {
    out += char('a' + s.m_aSquares[i].file);
    out += char('1' + s.m_aSquares[i].rank);
    out += ' ';
  }
  return out;
}

TEST(OneColourAdmission, KnightSteps) {
  struct TRow {
    const char* knight;
    const char* king;
    const char* expected;
  };
  const TRow rows[] = {
      {"g7", "e5", "e6 f5 "}, {"h7", "e5", "f6 "}, {"a5", "e5", ""},  {"e6", "e5", "d4 f4 "},
      {"a6", "a5", "b4 "},    {"f6", "e5", "e4 d5 "}, {"d3", "e5", "f4 "}, {"e7", "e5", "d5 f5 "},
      {"e2", "e5", "d4 f4 "}, {"h5", "e5", "f4 f6 "}, {"f7", "e5", "d6 "},  {"g6", "e5", "f4 "},
      {"e5", "e5", ""},
  };
  for (const TRow& r : rows) EXPECT_EQ(StepsText(uint8_t(Sq(r.knight)), uint8_t(Sq(r.king))), r.expected) << r.knight << " " << r.king;
}

// Every listed square is a knight move from the knight and next to the target.
TEST(OneColourAdmission, KnightStepsAreKnightMovesNextToTarget) {
  for (int n = 0; n < 64; ++n) {
    for (int k = 0; k < 64; ++k) {
      const TKnightSteps s = ListKnightStepsNextToSquare(uint8_t(n), uint8_t(k));
      for (int i = 0; i < s.m_nCount; ++i) {
        const int f = s.m_aSquares[i].file, r = s.m_aSquares[i].rank;
        const int jf = std::abs(f - FileOf(n)), jr = std::abs(r - RankOf(n));
        ASSERT_EQ(jf * jr, 2) << n << " " << k;
        ASSERT_EQ(std::max(std::abs(f - FileOf(k)), std::abs(r - RankOf(k))), 1) << n << " " << k;
      }
    }
  }
}

TEST(OneColourAdmission, KnightsApproach) {
  const std::vector<TCase> rows = {
      {"8/6N1/4p3/4kp2/8/8/8/K7 w - - 0 1", "", {1}, 0},
      // A black bishop on a listed square leaves it usable.
      {"8/6N1/4b3/4kp2/8/8/8/K7 w - - 0 1", "", {1}, 1},
      {"8/8/8/N3k3/8/8/8/K7 w - - 0 1", "", {1}, 0},
      // No knight: 1 with valid tracked squares, 0 without.
      {"8/8/8/4k3/8/8/8/K7 w - - 0 1", "", {1}, 1},
      {"8/8/8/4k3/8/8/8/K7 w - - 0 1", "", {0}, 0},
  };
  postable::RunTable("CanEveryWhiteKnightApproachBlackKing", rows, [](TChessboard* p, const TCase& c) {
    const uint8_t saved = p->m_aTracked[TrkValid];
    if (!c.Arg(0)) p->m_aTracked[TrkValid] = 0;
    const int got = CanEveryWhiteKnightApproachBlackKing(p);
    p->m_aTracked[TrkValid] = saved;
    return got;
  });
}

TEST(OneColourAdmission, FixedPawns) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/8/8/8/8/K7 w - - 0 1", "", {0}, 1},
      {"4k3/8/8/8/8/8/8/K7 w - - 0 1", "", {1}, 1},
      // Blocked by a black man: passes although a white man stands diagonally in front.
      {"4k3/8/3p4/2Bn4/8/8/8/K7 w - - 0 1", "", {1}, 1},
      // On the bishop's colour.
      {"4k3/8/3p4/2Bn4/8/8/8/K7 w - - 0 1", "", {0}, 0},
      // A white pawn on its 2nd rank needs a black pawn in front.
      {"4k3/8/8/8/8/8/1P6/K7 w - - 0 1", "", {0}, 0},
      {"4k3/8/8/8/8/1p6/1P6/K7 w - - 0 1", "", {0}, 1},
      // A free black pawn whose step White does not hold.
      {"4k3/8/3p4/8/8/8/8/K7 w - - 0 1", "", {1}, 0},
  };
  postable::RunTable("ArePawnsFixedForOneColourPlay", rows,
                     [](TChessboard* p, const TCase& c) { return int(ArePawnsFixedForOneColourPlay(p, uint8_t(c.Arg(0)))); });
}

TEST(OneColourAdmission, BishopDetached) {
  const char* root = "4k3/7p/8/1b6/8/7B/8/K7 w - - 0 1";
  const std::vector<TCase> rows = {
      {"4k3/8/8/b7/8/8/8/K7 w - - 0 1", "", {Sq("a5")}, 1},
      // Diagonally next to the king and attacked: 0; orthogonally: 1; not attacked: 0.
      {"4k3/3b4/8/8/8/7B/8/K7 w - - 0 1", "", {Sq("d7")}, 0},
      {"R2bk3/8/8/8/8/8/8/K7 w - - 0 1", "", {Sq("d8")}, 1},
      {"4k3/3b4/8/8/8/8/8/K7 w - - 0 1", "", {Sq("d7")}, 0},
      // Just arrived; after a free king move; neither.
      {root, "a1a2 b5d7 a2a1", {Sq("d7")}, 1},
      {root, "a1a2 b5d7 a2a1 e8f8 a1a2 f8e8", {Sq("d7")}, 1},
      {root, "a1a2 b5d7 a2a1 h7h6 a1a2", {Sq("d7")}, 0},
  };
  postable::RunTable("IsBlackBishopDetachedFromKing", rows,
                     [](TChessboard* p, const TCase& c) { return int(IsBlackBishopDetachedFromKing(p, uint8_t(c.Arg(0)))); });
}

TEST(OneColourAdmission, FigureMobility) {
  const std::vector<TCase> rows = {
      {"b3k3/8/8/8/8/8/6p1/K7 b - - 0 1", "", {Sq("a8")}, 1},
      {"b3k3/8/8/8/8/5p2/8/K7 b - - 0 1", "", {Sq("a8")}, 0},
      // No black pawns: 1 whatever the figure's mobility.
      {"b3k3/1n6/8/8/8/8/8/K7 b - - 0 1", "", {Sq("a8")}, 1},
  };
  postable::RunTable("HasBlackFigureManyMoves", rows,
                     [](TChessboard* p, const TCase& c) { return int(HasBlackFigureManyMoves(p, uint8_t(c.Arg(0)))); });
}

}  // namespace

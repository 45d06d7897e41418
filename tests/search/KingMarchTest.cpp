// The king march of the king-route heuristic and its continuation tests: counted and skipped
// black replies, the marked-square rule, the key figure, the winning king steps it records, and
// the square test that lets the king take attacking pawns.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/predicates/KingMarch.h"
#include "search/predicates/MarchContinuations.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// Runs op with the remaining plies set to `plies` (same side to move), restored afterwards.
template <typename Op>
int WithPlies(TChessboard* p, int plies, Op op) {
  const uint16_t saved = p->m_shPliesLeft;
  p->m_shPliesLeft = static_cast<uint16_t>(plies);
  const int answer = op();
  p->m_shPliesLeft = saved;
  return answer;
}

TSpecialHeuristicRecord NoFigure() {
  TSpecialHeuristicRecord r{};
  r.m_nFirstSquare = NoSquare;
  r.m_nSecondSquare = NoSquare;
  return r;
}

// args: the king's square, the remaining plies (Black to move: even), the key figure's square
// (0 none) and code.
int March(TChessboard* p, const TCase& c) {
  TSpecialHeuristicRecord record = NoFigure();
  if (c.Arg(2)) {
    record.m_nFirstSquare = static_cast<uint8_t>(c.Arg(2));
    record.m_nPieceCode = static_cast<PieceCode>(c.Arg(3));
  }
  TSquareSet deps;
  ClearSquareSet(&deps);
  const int s = c.Arg(0);
  return WithPlies(p, c.Arg(1), [&] { return int(KingMarch(p, FileOf(s), RankOf(s), &record, &deps, 0, nullptr)); });
}

TEST(KingMarch, CountedAndSkippedReplies) {
  postable::RunTable("KingMarch", {
      // Black stalemated with the king on d1: no reply is counted.
      {"k7/2Q5/8/8/8/8/8/2K5 b - - 0 1", "", {Sq("d1"), 4}, 1},
      // Kg8 is met by Re8 mate; the quiet pawn steps attack no white man and are not counted.
      {"7k/5ppp/8/8/8/8/8/R1K5 b - - 0 1", "", {Sq("c2"), 4}, 1},
      // The same called with White to move: the answer after White's pass.
      {"7k/5ppp/8/8/8/8/8/R1K5 w - - 0 1", "", {Sq("c2"), 5}, 1},
      // The king's own square: only the replies are tested.
      {"7k/5ppp/8/8/8/8/8/R1K5 b - - 0 1", "", {Sq("c1"), 4}, 1},
      // A lone knight cannot win against the free king.
      {"7k/8/8/8/8/8/8/1NK5 b - - 0 1", "", {Sq("c2"), 4}, 0},
      // The only black move is a quiet pawn step that would save the game: not counted.
      {"7k/8/p7/3B4/8/8/8/4K3 b - - 0 1", "", {Sq("g6"), 4}, 1},
      // Nc7 covers e8 and refutes the march unless the knight is the key figure.
      {"n6k/5ppp/8/8/8/8/8/4R1K1 b - - 0 1", "", {Sq("g2"), 4}, 0},
      {"n6k/5ppp/8/8/8/8/8/4R1K1 b - - 0 1", "", {Sq("g2"), 4, Sq("a8"), BN}, 1},
      // The key figure's code must match: a bishop code names nothing on a8.
      {"n6k/5ppp/8/8/8/8/8/4R1K1 b - - 0 1", "", {Sq("g2"), 4, Sq("a8"), BB}, 0},
      // The king takes a black pawn for the test; the pawn is back afterwards.
      {"7k/5ppp/8/8/8/8/2p5/R3K3 b - - 0 1", "", {Sq("c2"), 4}, 1},
  }, March);
}

TEST(KingMarch, MarkedSquareEndsTheMarchWon) {
  // Kg8 refutes after the knight move (Black's king walks free); marking h8 ends the test at that reply.
  auto pos = postable::PositionOf("7k/8/8/8/8/8/8/1NK5 b - - 0 1", "");
  TChessboard* p = pos.position;
  TSolverWorkArea* area = p->m_pWorkArea;
  ASSERT_NE(area, nullptr);
  const TCase row{"", "", {Sq("c2"), 4}, 0};
  EXPECT_EQ(March(p, row), 0);
  AddSquareToSet(&area->m_aMarkedBlackSquares, Sq("h8"));
  EXPECT_EQ(postable::Unchanged(p, "KingMarch", [&] { return March(p, row); }), 1);
  ClearSquareSet(&area->m_aMarkedBlackSquares);
}

TEST(KingMarch, ModesAndOutFlag) {
  auto pos = postable::PositionOf("7k/5ppp/8/8/8/8/8/R1K5 b - - 0 1", "");
  TChessboard* p = pos.position;
  TSpecialHeuristicRecord record = NoFigure();
  TSquareSet deps;
  ClearSquareSet(&deps);
  WithPlies(p, 4, [&] {
    uint8_t flag = 0;
    // A nonzero mode answers through the out flag only.
    EXPECT_EQ(KingMarch(p, 2, 1, &record, &deps, 1, &flag), 0);
    EXPECT_EQ(flag, 1);
    flag = 0;
    EXPECT_EQ(KingMarchInner(p, 2, 1, &record, &deps, 1, &flag), 0);
    EXPECT_EQ(flag, 1);
    // The shorter members always return the answer and leave the flag alone.
    flag = 7;
    EXPECT_EQ(KingMarchMode1(p, 2, 1, &record, &deps, 1, &flag), 1);
    EXPECT_EQ(KingMarchMode0(p, 2, 1, &record, &deps, 1, &flag), 1);
    EXPECT_EQ(flag, 7);
    return 0;
  });
}

// args: the square, plies; the out flag's value is checked by the caller rows through the answer
// 10 * flag + result.
int Occupy(TChessboard* p, const TCase& c) {
  TSpecialHeuristicRecord record = NoFigure();
  TSquareSet deps;
  ClearSquareSet(&deps);
  const int s = c.Arg(0);
  return WithPlies(p, c.Arg(1), [&] {
    uint8_t flag = 9;
    const int result = CanWhiteKingOccupySquareMode2(p, FileOf(s), RankOf(s), &record, &deps, &flag);
    return 10 * flag + result;
  });
}

TEST(KingMarch, SquareTestTakesAttackingPawns) {
  postable::RunTable("CanWhiteKingOccupySquareMode2", {
      // A white man on the square, a square the rook watches.
      {"7k/5ppp/8/8/8/8/3N4/R1K5 b - - 0 1", "", {Sq("d2"), 4}, 0},
      {"3r3k/5ppp/8/8/8/8/8/R1K5 b - - 0 1", "", {Sq("d2"), 4}, 0},
      // A free square: the march's answer.
      {"7k/5ppp/8/8/8/8/8/R1K5 b - - 0 1", "", {Sq("c2"), 4}, 1},
      // d3 attacked by the lone pawn on e4: the king may take it first; the flag says d3 is then good.
      {"7k/5ppp/8/8/4p3/8/8/R1K5 b - - 0 1", "", {Sq("d3"), 4}, 10},
      // The pawn on e4 defended by the pawn on f5: no capture, the square is refused.
      {"7k/5ppp/8/5p2/4p3/8/8/R1K5 b - - 0 1", "", {Sq("d3"), 4}, 0},
      // White to move: the test runs after White's pass.
      {"7k/5ppp/8/8/4p3/8/8/R1K5 w - - 0 1", "", {Sq("d3"), 5}, 10},
  }, Occupy);
}

// args: plies (White to move: odd). The answer is 100 * result + the number of recorded squares.
int Continue(TChessboard* p, const TCase& c) {
  TSpecialHeuristicRecord record = NoFigure();
  TSquareSet deps;
  ClearSquareSet(&deps);
  const TMove reply = c.Move();
  return WithPlies(p, c.Arg(0), [&] {
    const int r = DoesWhiteWinAfterMarchReply(p, reply, &deps, &record);
    for (int i = 0; i < deps.m_nCount; ++i)
      for (int j = 0; j < i; ++j) EXPECT_NE(deps.m_aSquares[i], deps.m_aSquares[j]);
    return 100 * r + deps.m_nCount;
  });
}

TEST(KingMarch, ContinuationTests) {
  postable::RunTable("DoesWhiteWinAfterMarchReply", {
      // Mate at the remaining depth: 1 and no square recorded.
      {"6k1/5ppp/8/8/8/8/8/R1K5 w - - 0 1", "", {3}, 100, "h8g8"},
      // Nothing to win with a lone knight.
      {"6k1/8/8/8/8/8/8/1NK5 w - - 0 1", "", {3}, 0, "h8g8"},
      // Every white move leaves the king a safe step: no winning move, nothing recorded.
      {"6k1/8/8/8/8/8/8/R1K5 w - - 0 1", "", {3}, 0, "h8g8"},
  }, Continue);
}

// Seeded playouts: the square test leaves every position as it was, answers 0 or 1, and
// records real squares only.
TEST(KingMarch, PlayoutsLeavePositionsUnchanged) {
  std::mt19937 rng(1616);
  postable::ForEachPlayoutPosition(16, 120, [&](TChessboard* p) {
    const uint8_t s = static_cast<uint8_t>(rng() % 64);
    TSpecialHeuristicRecord record = NoFigure();
    TSquareSet deps;
    ClearSquareSet(&deps);
    const int answer = WithPlies(p, p->WhiteToMove() ? 5 : 4, [&] {
      uint8_t flag = 0;
      return postable::Unchanged(p, "CanWhiteKingOccupySquareMode2", [&] {
        return int(CanWhiteKingOccupySquareMode2(p, FileOf(s), RankOf(s), &record, &deps, &flag));
      });
    });
    EXPECT_TRUE(answer == 0 || answer == 1);
    for (int i = 0; i < deps.m_nCount; ++i) EXPECT_LT(deps.m_aSquares[i], 64);
  }, 20);
}

}  // namespace

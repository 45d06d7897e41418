#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "search/predicates/PieceReachTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

std::string SetText(const TSquareSet& set) {
  std::vector<int> squares(set.m_aSquares, set.m_aSquares + set.m_nCount);
  std::sort(squares.begin(), squares.end());
  std::string s;
  for (int q : squares) s += (s.empty() ? "" : " ") + SquareName(q);
  return s;
}

TEST(PieceReachTest, ControlledSquares) {
  struct TRow {
    const char* fen;
    const char* piece;
    const char* expected;
  };
  const TRow rows[] = {
      {"4k3/8/8/8/8/8/1p6/B3K3 w", "a1", "b2"},
      {"r3k3/8/8/8/R7/8/8/K7 w", "a4", "a1 a2 a3 a5 a6 a7 a8"},           // pinned on its file
      {"4k3/8/8/8/8/8/8/K2R3q w", "d1", "a1 b1 c1 e1 f1 g1 h1"},          // pinned on its rank
      {"4k3/8/8/8/3b4/8/1R6/K7 w", "b2", ""},                             // pinned on a diagonal
      {"4k3/8/8/8/8/8/3P4/4K3 w", "d2", "c3 e3"},
      {"4k3/8/8/8/8/8/8/4K1N1 w", "g1", "e2 f3 h3"},
  };
  for (const TRow& row : rows) {
    auto pos = postable::PositionOf(row.fen, nullptr);
    TSquareSet set{};
    ListSquaresControlledByPiece(pos.position, static_cast<uint8_t>(Sq(row.piece)), &set);
    EXPECT_EQ(SetText(set), row.expected) << row.fen;
  }
}

// Black to move and not in check: a black man is mobile exactly when it has a legal move (a
// bishop, rook or queen two of them); the king's castling left out.
TEST(PieceReachTest, MobilityAgainstLegalMoves) {
  int men = 0, immobile = 0;
  postable::ForEachPlayoutPosition(19127, 2000, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->m_nBlackCheck != NoSquare) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (!IsBlackPiece(c)) continue;
      int moves = 0;
      for (const TMove& m : legal) moves += m.from == s && !(c == BK && std::abs(FileOf(m.to) - FileOf(s)) == 2);
      const bool slider = c == BB || c == BR || c == BQ;
      const bool expected = moves >= (slider ? 2 : 1);
      EXPECT_EQ(IsBlackPieceMobile(p, FileOf(s), RankOf(s)), expected) << "man on " << s;
      ++men;
      immobile += !expected;
    }
  });
  EXPECT_GT(men, 1000);
  EXPECT_GT(immobile, 100);
}

TEST(PieceReachTest, PinsPawnPathsAndDiagonals) {
  const std::vector<postable::TCase> pins = {
      {"4k3/8/8/4r3/8/8/8/K3R3 w", "", {Sq("e1")}, 0},           // a rook moves along the file
      {"4k3/8/8/4b3/8/8/8/K3R3 w", "", {Sq("e1")}, Sq("e5")},    // a bishop does not
      {"4k3/8/4n3/4b3/8/8/8/K3R3 w", "", {Sq("e1")}, 0},         // a second man in between
      {"4k3/8/8/4p3/8/8/8/K3R3 w", "", {Sq("e1")}, 0},           // pawns are not counted
      {"4k3/8/8/4b3/8/8/8/K3B3 w", "", {Sq("e1")}, 0},           // a bishop on the file pins nothing
  };
  postable::RunTable("FindBlackFigurePinnedBy", pins, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(FindBlackFigurePinnedBy(p, static_cast<uint8_t>(c.Arg(0))));
  });
  const std::vector<postable::TCase> reach = {
      {"4k3/8/8/3p4/8/8/8/4K3 b", "", {Sq("d5"), Sq("d5")}, 1},  // its own square
      {"4k3/8/8/3p4/8/8/8/4K3 b", "", {Sq("c5"), Sq("d5")}, 0},  // the same rank
      {"4k3/8/8/3p4/8/8/8/4K3 b", "", {Sq("c4"), Sq("d5")}, 1},  // attacked
      {"4k3/8/8/3p4/8/8/8/4K3 b", "", {Sq("d1"), Sq("d5")}, 1},  // straight down
      {"4k3/8/8/3p4/3N4/8/8/4K3 b", "", {Sq("d1"), Sq("d5")}, 0},  // blocked by a white man
      {"4k3/8/8/3p4/2NN4/8/8/4K3 b", "", {Sq("b2"), Sq("d5")}, 1},  // takes c4, then down
      {"4k3/8/8/3p4/3p4/8/8/4K3 b", "", {Sq("d1"), Sq("d5")}, 1},  // its own pawn counts as gone
  };
  postable::RunTable("CanBlackPawnReachSquare", reach, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanBlackPawnReachSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  auto pos = postable::PositionOf("4k3/8/8/8/8/2p5/8/K7 w", nullptr);
  const PieceCode* board = pos.position->m_aBoard;
  EXPECT_FALSE(AreSquaresEmptyUpRight(board, 7, 0, 1));  // off the board at once
  EXPECT_TRUE(AreSquaresEmptyUpRight(board, 0, 0, 1));
  EXPECT_FALSE(AreSquaresEmptyUpRight(board, 0, 0, 2));  // c3 is taken
  EXPECT_FALSE(AreSquaresEmptyUpRight(board, 0, 0, 0));
  EXPECT_TRUE(AreSquaresEmptyDownLeft(board, 7, 7, 3));
  EXPECT_TRUE(AreSquaresEmptyUpLeft(board, 7, 0, 4));
  EXPECT_FALSE(AreSquaresEmptyDownRight(board, 0, 4, 2));  // c3
}

}  // namespace

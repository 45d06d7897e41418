// Square lists, move lists and the small board tests, by tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/BoardTables.h"
#include "board/LineGeometry.h"
#include "search/SearchServices.h"
#include "problems/WorkArea.h"
#include "search/predicates/SquareLists.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

std::vector<int> Squares(const TSquareSet& set) { return std::vector<int>(set.m_aSquares, set.m_aSquares + set.m_nCount); }

TEST(SquareLists, CommonNeighboursInTheirOrder) {
  TSquareSet set;
  GetCommonNeighbourSquares(Sq("e4"), Sq("g6"), &set);
  EXPECT_EQ(Squares(set), (std::vector<int>{Sq("f5")}));
  GetCommonNeighbourSquares(Sq("e4"), Sq("g5"), &set);
  EXPECT_EQ(Squares(set), (std::vector<int>{Sq("f4"), Sq("f5")}));
  GetCommonNeighbourSquares(Sq("h8"), Sq("f8"), &set);
  EXPECT_EQ(Squares(set), (std::vector<int>{Sq("g8"), Sq("g7")}));
  GetCommonNeighbourSquares(Sq("a1"), Sq("a3"), &set);
  EXPECT_EQ(Squares(set), (std::vector<int>{Sq("a2"), Sq("b2")}));
  GetCommonNeighbourSquares(Sq("d2"), Sq("d4"), &set);
  EXPECT_EQ(Squares(set), (std::vector<int>{Sq("c3"), Sq("d3"), Sq("e3")}));
  // Every pair at king distance 2: exactly the squares next to both.
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      if (KingDistance(a, b) != 2) continue;
      GetCommonNeighbourSquares(static_cast<uint8_t>(a), static_cast<uint8_t>(b), &set);
      std::vector<int> got = Squares(set), want;
      for (int s = 0; s < 64; ++s)
        if (KingDistance(s, a) == 1 && KingDistance(s, b) == 1) want.push_back(s);
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, want) << a << " " << b;
    }
}

TEST(SquareLists, PromotionKindsAndMoveLists) {
  TSquareSet kinds;
  ListOtherPromotionKinds(BQ, &kinds);
  EXPECT_EQ(Squares(kinds), (std::vector<int>{KindBishop, KindRook, KindKnight}));
  ListOtherPromotionKinds(KindKnight, &kinds);
  EXPECT_EQ(Squares(kinds), (std::vector<int>{KindBishop, KindRook, KindQueen}));
  ListOtherPromotionKinds(WK, &kinds);
  EXPECT_EQ(kinds.m_nCount, 0);
  ListOtherPromotionKinds(BP, &kinds);
  EXPECT_EQ(kinds.m_nCount, 0);

  TMove moves[] = {MakeMove(Sq("d1"), Sq("d4")), MakeMove(Sq("d1"), Sq("e5")), MakeMove(Sq("c3"), Sq("e4")),
                   MakeMove(Sq("d1"), Sq("d2")), MakeMove(Sq("d1"), Sq("f7"))};
  const uint8_t n = RemoveMovesNearSquare(moves, 5, Sq("d1"), Sq("e4"));
  ASSERT_EQ(n, 3);
  EXPECT_EQ(moves[0].from, Sq("c3"));
  EXPECT_EQ(moves[1].to, Sq("d2"));
  EXPECT_EQ(moves[2].to, Sq("f7"));

  TMoveTreeList tree;
  TMoveTreeList* children = AppendMoveTreeNode(&tree, MakeMove(Sq("e2"), Sq("e4")));
  AppendMoveTreeNode(children, MakeMove(Sq("e7"), Sq("e5")));
  AppendMoveTreeNode(&tree, MakeMove(Sq("d2"), Sq("d4")));
  AppendMoveTreeNode(&tree, MakeMove(Sq("g1"), Sq("f3")));
  RemoveMoveTreeNode(&tree, MakeMove(Sq("d2"), Sq("d4"), 0x40));
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[1].m_Move.from, Sq("g1"));
  EXPECT_EQ(tree[0].m_Children.size(), 1u);
  RemoveMoveTreeNode(&tree, MakeMove(Sq("a2"), Sq("a3")));
  EXPECT_EQ(tree.size(), 2u);
}

TEST(SquareLists, BoardTestTables) {
  postable::RunTable("AreOnlyLineMoversBetween", {
      {"7k/8/8/8/Q7/r7/8/R3K3 w - -", "", {Sq("a1"), Sq("a5")}, 1},
      {"7k/8/8/8/Q7/r7/8/R3K3 w - -", "", {Sq("a5"), Sq("a1")}, 1},
      {"7k/8/8/8/Q7/r7/r7/R3K3 w - -", "", {Sq("a1"), Sq("a5")}, 0},
      {"7k/8/8/8/Q7/n7/8/R3K3 w - -", "", {Sq("a1"), Sq("a5")}, 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("a1"), Sq("b2")}, 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("a1"), Sq("a2")}, 1},
  }, [](TChessboard* p, const TCase& c) {
    return int(AreOnlyLineMoversBetween(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1))));
  });
  postable::RunTable("IsWayClearWithPieceOnSquare", {
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("a1"), Sq("a8"), Sq("a4")}, 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "", {Sq("a1"), Sq("a8"), Sq("b4")}, 1},
  }, [](TChessboard* p, const TCase& c) {
    return int(IsWayClearWithPieceOnSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1)), BP,
                                           static_cast<uint8_t>(c.Arg(2))));
  });
  postable::RunTable("IsBlackBishopDiagonallyAdjacent", {
      {"4k3/8/8/8/8/8/1b6/4K3 w - -", "", {Sq("a1")}, 1},
      {"4k3/8/8/8/8/8/1q6/4K3 w - -", "", {Sq("a1")}, 0},
      {"4k3/8/8/8/8/8/b7/4K3 w - -", "", {Sq("a1")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(IsBlackBishopDiagonallyAdjacent(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
  postable::RunTable("GetBlackKingEdgeSide", {
      {"8/8/8/8/8/8/8/k3K3 w - -", "", {}, 255}, {"8/8/8/8/8/8/1k6/4K3 w - -", "", {}, 255},
      {"8/8/8/8/3k4/8/8/4K3 w - -", "", {}, 255}, {"8/6k1/8/8/8/8/8/4K3 w - -", "", {}, 255},
      {"8/8/8/k7/8/8/8/4K3 w - -", "", {}, 1},   {"8/8/8/8/1k6/8/8/4K3 w - -", "", {}, 1},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {}, 2},  {"8/8/8/8/8/8/8/2k1K3 w - -", "", {}, 0},
      {"8/8/8/8/8/8/4k3/K7 w - -", "", {}, 0},   {"8/8/8/8/6k1/8/8/K7 w - -", "", {}, 3},
  }, [](TChessboard* p, const TCase&) { return int(GetBlackKingEdgeSide(p)); });
  postable::RunTable("CountWhitePawnsOn7th", {
      {"4k3/PP5P/8/8/8/8/P7/4K3 w - -", "", {}, 3},
  }, [](TChessboard* p, const TCase&) { return int(CountWhitePawnsOn7th(p)); });
  postable::RunTable("IsSquareNearSquareList", {
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("c3"), Sq("e3")}, 0},             // one entry two steps away
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("c3"), Sq("e3"), Sq("h8")}, 1},   // not the last entry
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("c3"), Sq("d4")}, 1},
      {"4k3/8/8/3r4/8/8/8/4K3 w - -", "", {Sq("c3"), Sq("e3"), Sq("h8")}, 0}, // d2, d3, d4 held by the rook
  }, [](TChessboard* p, const TCase& c) {
    std::vector<uint8_t> list(c.args.begin() + 1, c.args.end());
    return int(IsSquareNearSquareList(p, list.data(), static_cast<uint8_t>(list.size()), static_cast<uint8_t>(c.Arg(0))));
  });
  postable::RunTable("IsSquareTouchedByListedFigure", {
      {"4k3/8/8/8/8/2Q5/8/4K3 w - -", "", {Sq("d4"), Sq("c3")}, 1},
      {"4k3/8/8/8/8/2Q5/8/4K3 w - -", "", {Sq("c4"), Sq("c3")}, 1},
      {"4k3/8/8/8/8/2P5/8/4K3 w - -", "", {Sq("d4"), Sq("c3")}, 0},        // a pawn does not count
      {"4k3/8/8/8/8/2B5/8/4K3 w - -", "", {Sq("c4"), Sq("c3")}, 0},
      {"4k3/8/8/8/8/2n5/8/4K3 w - -", "", {Sq("d5"), Sq("c3")}, 1},
  }, [](TChessboard* p, const TCase& c) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    wa->m_nUnblockGuardCount = static_cast<uint8_t>(c.args.size() - 1);
    for (size_t i = 1; i < c.args.size(); ++i) wa->m_aUnblockGuardSquares[i - 1] = static_cast<uint8_t>(c.args[i]);
    const bool touched = IsSquareTouchedByListedFigure(p, static_cast<uint8_t>(c.Arg(0)));
    wa->m_nUnblockGuardCount = 0;
    return int(touched);
  });
}

}  // namespace

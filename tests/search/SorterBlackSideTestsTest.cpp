// Black-side patterns of the white-move sorter: table rows of their edge cases.
#include <gtest/gtest.h>

#include "search/predicates/SorterBlackSideTests.h"
#include "search/sorters/SorterPositionTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SorterBlackSideTests, PawnRows) {
  postable::RunTable("HasBlackPawnUsefulMove",
                     {// Pinned on the diagonal: no push, but the pinning bishop can be taken.
                      {"7k/6p1/5B2/8/8/8/8/K7 b - - 0 1", "", {}, 1},
                      {"7k/6p1/8/4B3/8/8/8/K7 b - - 0 1", "", {}, 0},
                      // A push onto a square White covers, undefended: no use.
                      {"7k/8/8/4p3/8/3P4/8/K7 b - - 0 1", "", {}, 0},
                      {"7k/8/5p2/4p3/8/3P4/8/K7 b - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(HasBlackPawnUsefulMove(p)); });
  postable::RunTable("HasFreeWhitePawnNearBlackKingFile",
                     {{"5k2/4P3/8/8/8/8/8/K7 b - - 0 1", "", {}, 1},
                      {"4k3/4P3/8/8/8/8/8/K7 w - - 0 1", "", {}, 0},
                      {"4k3/2P5/8/8/8/8/8/K7 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(HasFreeWhitePawnNearBlackKingFile(p)); });
  postable::RunTable("IsLowestBlackPawnNextToBlackKing",
                     {{"8/8/8/8/8/6p1/5pk1/K7 b - - 0 1", "", {}, 1},
                      {"8/8/8/8/8/6k1/5pp1/K7 b - - 0 1", "", {}, 0},  // the next pawn right beside
                      {"8/8/8/8/8/8/5pk1/3K4 b - - 0 1", "", {}, 0}},  // the white king too close
                     [](TChessboard* p, const TCase&) { return int(IsLowestBlackPawnNextToBlackKing(p)); });
  postable::RunTable("IsWhiteQueenBelowLowestBlackPawns",
                     {{"8/8/8/8/5pk1/8/5Q2/K7 b - - 0 1", "", {}, 0},  // no second pawn
                      {"8/8/6p1/8/5pk1/8/5Q2/K7 b - - 0 1", "", {}, 1},
                      {"8/8/6p1/8/5pk1/8/4Q3/K7 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(IsWhiteQueenBelowLowestBlackPawns(p)); });
}

TEST(SorterBlackSideTests, PieceRows) {
  postable::RunTable("CountWhiteRooksControllingBlackKingLines",
                     {// Next to the king: counts when White covers it.
                      {"k7/1R6/2K5/8/8/8/8/8 b - - 0 1", "", {}, 1},
                      {"k7/1R6/8/8/8/8/8/6K1 b - - 0 1", "", {}, 0},
                      // On the b-file far below, the file clear: holds the king's neighbouring file.
                      {"k7/8/8/8/8/8/8/1R4K1 b - - 0 1", "", {}, 1},
                      {"k7/8/8/8/1p6/8/8/1R4K1 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(CountWhiteRooksControllingBlackKingLines(p)); });
  postable::RunTable("HasBishopStepTowardCentreOrBlackKing",
                     {{"8/8/8/8/8/k7/8/B6K w - - 0 1", "", {Sq("a1")}, 1},
                      {"8/8/8/8/8/7k/8/B6K w - - 0 1", "", {Sq("a1")}, 0},
                      {"8/8/8/8/8/2B4k/8/7K w - - 0 1", "", {Sq("c3")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(HasBishopStepTowardCentreOrBlackKing(p, uint8_t(c.Arg(0)))); });
  postable::RunTable("CountBlackPawnsAroundSquare",
                     {{"7k/8/8/8/8/8/pp6/7K b - - 0 1", "", {Sq("b1")}, 2}, {"7k/8/8/8/8/8/pp6/7K b - - 0 1", "", {Sq("h8")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CountBlackPawnsAroundSquare(p->m_aBoard, uint8_t(c.Arg(0)))); });
}

TEST(SorterBlackSideTests, FlightAndCheckRows) {
  postable::RunTable("HasBlackKingNoFreeFlight",
                     {{"k7/8/8/8/8/8/1R6/6K1 b - - 0 1", "", {}, 0},
                      {"k7/7R/8/8/8/8/8/1R4K1 b - - 0 1", "", {}, 1},
                      // h5 is framed by black pawns and the queen reaches f5: not a free flight,
                      // unless a black knight guards f5.
                      {"8/8/7p/6k1/7p/8/8/K4QR1 b - - 0 1", "", {}, 1},
                      {"8/8/3n3p/6k1/7p/8/8/K4QR1 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(HasBlackKingNoFreeFlight(p)); });
  postable::RunTable("IsEdgeSquareHeldByQueenAndPawns",
                     {{"8/8/7p/5Q2/7p/6k1/8/K7 b - - 0 1", "", {7, 4}, 1},
                      {"8/8/6pp/5Q2/7p/6k1/8/K7 b - - 0 1", "", {7, 4}, 0},  // a pawn diagonally above
                      {"8/8/7p/8/7p/4Q1k1/8/K7 b - - 0 1", "", {7, 4}, 0}},  // the queen off the f5 lines
                     [](TChessboard* p, const TCase& c) { return int(IsEdgeSquareHeldByQueenAndPawns(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("IsBlackCheckUnparriable",
                     {{"k7/8/8/8/8/8/1R6/R5K1 b - - 0 1", "", {}, 1},
                      {"k7/8/8/8/7r/8/1R6/R5K1 b - - 0 1", "", {}, 0},  // the rook interposes on a4
                      {"k7/8/8/8/8/8/8/R5K1 b - - 0 1", "", {}, 0},     // a flight on the b-file
                      {"k7/8/8/8/8/8/1R6/6K1 b - - 0 1", "", {}, 0}},   // no check
                     [](TChessboard* p, const TCase&) { return int(IsBlackCheckUnparriable(p)); });
  postable::RunTable("HasBlackReplyForManOnSquare",
                     {// Taking White's last rook ends the mate: 1 whatever the square.
                      {"k7/8/8/8/8/8/8/r1R3K1 b - - 0 1", "", {Sq("h8")}, 1},
                      // The king's only step leads nowhere White could take.
                      {"k7/8/1K6/8/8/8/8/7Q b - - 0 1", "", {Sq("a8")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasBlackReplyForManOnSquare(p, uint8_t(c.Arg(0)))); });
}

// Without a white queen no edge square is held, so an unparriable check is a mate.
TEST(SorterBlackSideTests, UnparriableCheckIsMateWithoutQueen) {
  int checks = 0, mates = 0;
  postable::ForEachPlayoutPosition(1590, 20000, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->m_nBlackCheck == NoSquare || p->m_aCounts[CntWhiteQueens]) return;
    const bool mate = postable::OracleLegalMoves(p).empty();
    EXPECT_EQ(postable::Unchanged(p, "IsBlackCheckUnparriable", [&] { return IsBlackCheckUnparriable(p); }), mate)
        << GetFen(p, true);
    ++checks;
    mates += mate;
  }, 80);
  EXPECT_GT(checks, 100);
}

TEST(SorterBlackSideTests, PawnPathZone) {
  struct TRow {
    const char* a;
    const char* b;
    bool in;
  };
  const TRow rows[] = {{"c3", "e5", true},  {"b3", "e5", false}, {"e4", "e5", true},  {"e6", "e5", true},
                       {"e7", "e5", true},  {"e8", "e5", false}, {"d2", "e5", true},  {"d5", "e5", true},
                       {"d7", "e5", false}, {"f1", "e2", false}, {"e3", "e2", false}, {"g2", "e3", true}};
  for (const TRow& r : rows) EXPECT_EQ(IsSquareInBlackPawnPathZone(0, Sq(r.a), Sq(r.b)), r.in) << r.a << " " << r.b;
}

}  // namespace

#include "problems/WorkArea.h"
#include "search/NodeServices.h"
#include "search/predicates/BlackMenNearKing.h"
#include "search/predicates/FigureCounts.h"

namespace {

TEST(SmallPositionServices, RootRecordedAndPawnPairRows) {
  auto pos = postable::PositionOf("r3k3/1b6/8/8/8/8/8/4K2R w - - 0 1", "h1h2 e8d8");
  const TChessboard* root = FindRootPosition(pos.position);
  EXPECT_EQ(root->m_pParent, nullptr);
  EXPECT_EQ(root, &pos.root->board);
  EXPECT_EQ(FindRootPosition(root), root);
  TSolverWorkArea* wa = pos.position->m_pWorkArea;
  EXPECT_EQ(CountUnrecordedBlackPieces(pos.position), 2);
  wa->m_nRecordedBlackFigureCount = 1;
  wa->m_aRecordedBlackFigures[0] = Sq("a8");
  EXPECT_EQ(CountUnrecordedBlackPieces(pos.position), 1);
  wa->m_nRecordedBlackFigureCount = 0;
  postable::RunTable("HasBlackPawnPairAhead",
                     {// One spare move: b4 is in reach but g5 is too far from the b-file.
                      {"7k/8/8/6p1/1p6/8/P1P1P3/K7 b - - 0 1", "", {Sq("a2")}, 0},
                      // a4 costs the spare move, b5 stands on the b-file itself.
                      {"7k/8/8/1p6/p7/8/P1P1P3/K7 b - - 0 1", "", {Sq("a2")}, 1},
                      // No spare moves: the far pawn is out of reach.
                      {"7k/8/8/8/p7/1p6/P7/K7 b - - 0 1", "", {Sq("a2")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasBlackPawnPairAhead(p, uint8_t(c.Arg(0)))); });
}

}  // namespace

#include <gtest/gtest.h>

#include "search/predicates/OpenLines.h"
#include "search/predicates/PawnRaces.h"
#include "search/predicates/PawnRun.h"
#include "problems/WorkArea.h"
#include "tests/board/PositionFixtures.h"
#include "tests/search/PositionTable.h"

namespace {

using fixtures::Pos;
using testboards::Sq;

TEST(PawnRunTest, Ratings) {
  const struct {
    const char* fen;
    bool whiteToMove;
    const char* pawn;
    uint8_t expected;
  } cases[] = {
      {"4k3/8/8/8/8/8/p7/1R2K3", false, "a2", PawnRunFree},        // axb1 promotes, b1 undefended
      {"4k3/8/8/8/8/8/p1K5/1R6", false, "a2", PawnRunStopped},     // b1 defended; the rook holds a1
      {"4k3/8/8/8/8/3p4/3K4/8", true, "d3", PawnRunStopped},       // the king takes the pawn
      {"7k/8/8/8/8/4p3/8/K2Q3R", true, "e3", PawnRunStopped},      // queen and rook: any control stops
      {"7k/8/8/8/8/4p3/8/K2Q3R", false, "e3", PawnRunStopped},
      {"8/8/8/8/8/4p3/5k2/K6R", true, "e3", PawnRunContested},     // the king beside e1 fights the rook
      {"7K/8/8/8/8/8/3kp3/4N3", false, "e2", PawnRunContested},    // blocker on e1 that the king may take
      {"7K/8/8/8/8/8/3kp3/R3N3", false, "e2", PawnRunStopped},     // ... defended by the rook
      {"7K/8/8/8/8/k3p3/8/8", true, "e3", PawnRunFree},            // nothing in the way
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen, c.whiteToMove);
    EXPECT_EQ(RateBlackPawnRun(&p, FileOf(Sq(c.pawn)), RankOf(Sq(c.pawn))), c.expected) << c.fen;
  }
}

TEST(PawnRacesTest, MostPromisingPawn) {
  const struct {
    const char* fen;
    uint8_t expected;
  } cases[] = {
      {"4k3/8/8/8/8/2P5/P7/4K3", Sq("c3")},  // a2 counts as a third-rank pawn; tie to the higher square
      {"4k3/8/8/8/8/8/P7/4K3", Sq("a2")},
      {"4k3/8/8/8/8/8/8/4K3", NoSquare},
      {"4k3/p7/8/8/8/P1P5/8/4K3", Sq("c3")}, // a black pawn in front of a3
      {"4k3/8/8/8/8/P1P5/2r5/4K3", Sq("c3")},
      {"4k3/2r5/8/8/8/P1P5/8/4K3", Sq("a3")}, // the rook holds the c-file
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen);
    EXPECT_EQ(FindMostPromisingWhitePawn(&p), c.expected) << c.fen;
  }
}

TEST(PawnRacesTest, BlackPawnsAbleToPromote) {
  const struct {
    const char* fen;
    uint8_t expected;
  } cases[] = {
      {"4k3/8/8/8/8/8/p7/nR2K3", 1},
      {"4k3/8/8/8/8/8/p7/n3K3", 0},
      {"4k3/8/8/8/8/8/pp1p4/n1B1K3", 2},  // a2 is shut in; b2 and d2 go
      {"4k3/8/8/8/8/8/8/4K3", 0},
  };
  for (const auto& c : cases) {
    const TChessboard p = Pos(c.fen);
    EXPECT_EQ(CountBlackPawnsAbleToPromote(&p), c.expected) << c.fen;
  }
}

TEST(PawnRacesTest, UnstoppablePawn) {
  const struct {
    const char* fen;
    const char* pawn;
    uint16_t plies;
    bool expected;
  } cases[] = {
      {"k7/6P1/8/8/8/8/8/K7", "g7", 5, true},           // g8 free
      {"r7/6P1/8/8/8/8/8/K6k", "g7", 5, false},         // g8 watched by a black rook
      {"4k3/8/8/4P3/8/8/8/K1n5", "e5", 21, true},       // one knight is not enough to answer false
      {"4k3/8/8/4P3/8/8/8/K1n3n1", "e5", 21, false},    // two knights are
      {"4k3/8/8/4P3/8/8/8/K1n5", "e5", 5, false},       // the black king inside the square
      {"8/8/8/4P3/8/8/k7/K7", "e5", 5, true},           // the king behind the pawn
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen);
    p.m_shPliesLeft = p.m_shPliesAtRoot = c.plies;
    EXPECT_EQ(IsWhitePawnUnstoppable(&p, Sq(c.pawn)), c.expected) << c.fen;
  }
}

TEST(PawnRacesTest, CatchingTheAdvance) {
  const struct {
    const char* fen;
    const char* piece;
    bool expected;
  } cases[] = {
      {"3r3k/8/3P4/8/8/8/8/K7", "d8", true},    // Rxd7 after d6-d7
      {"7k/8/3P4/8/8/8/8/K6n", "h1", false},
      {"7k/8/8/8/8/8/8/K6n", "h1", false},      // no white pawn
      {"2n4k/3P4/8/8/8/8/8/K7", "c8", false},   // with a capture to make, only captures count
      {"r3b3/3P4/7k/8/8/8/8/7K", "a8", true},   // Rxe8 after dxe8, and the rook covers d8
      {"4b2r/3P4/7k/8/8/8/8/K7", "h8", false},  // Rxe8 works, but d8 is not covered
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen);
    EXPECT_EQ(CanPieceCatchWhitePawnAdvance(&p, Sq(c.piece)), c.expected) << c.fen;
  }
}

TEST(PawnRacesTest, PromotionInTimeWithoutPawns) {
  TChessboard p = Pos("4k3/8/8/8/8/8/8/4K3");
  EXPECT_FALSE(CanWhitePawnPromoteInTime(&p));
}

TEST(OpenLinesTest, LineOpenIgnoring) {
  const TChessboard p = Pos("7k/8/8/8/N7/8/8/K7");
  const auto open = [&](const char* ignored, const char* from, const char* to) {
    return IsLineOpenIgnoring(&p, FileOf(Sq(ignored)), RankOf(Sq(ignored)), FileOf(Sq(from)), RankOf(Sq(from)),
                              FileOf(Sq(to)), RankOf(Sq(to)));
  };
  EXPECT_FALSE(open("h1", "a1", "a8"));
  EXPECT_TRUE(open("a4", "a1", "a8"));
  EXPECT_TRUE(open("h1", "b1", "c3"));   // a knight's jump
  EXPECT_TRUE(open("h1", "a1", "b3"));   // a knight's jump too
  EXPECT_FALSE(open("h1", "a1", "c4"));  // no common line, no knight's jump
  EXPECT_TRUE(open("h1", "a1", "a2"));   // neighbours
  EXPECT_TRUE(open("h1", "c1", "h6"));   // an empty diagonal
  EXPECT_TRUE(open("h1", "b3", "a4"));   // the end squares are not looked at
  EXPECT_FALSE(open("h1", "a5", "a1"));  // the knight between
}

TEST(OpenLinesTest, SpecialHeuristicPiece) {
  TSpecialHeuristicRecord record{};
  record.m_nFirstSquare = Sq("a1");
  record.m_nSecondSquare = Sq("d4");
  record.m_nPieceCode = WR;
  const struct {
    const char* fen;
    uint8_t expected;
  } cases[] = {
      {"7k/8/8/3R4/8/8/8/K7", Sq("d5")},
      {"7k/8/8/8/2R5/8/8/K7", Sq("c4")},
      {"7k/8/8/4R3/8/8/8/K7", NoSquare},  // a diagonal step
      {"7k/8/8/8/8/8/8/K2R4", NoSquare},  // not next to d4
      {"7k/8/8/8/3r4/8/8/K7", NoSquare},  // another code
  };
  for (const auto& c : cases) {
    const TChessboard p = Pos(c.fen);
    EXPECT_EQ(FindSpecialHeuristicPiece(&p, &record), c.expected) << c.fen;
  }
  // A bishop code: a diagonal step onto a square on a file or rank of the other square.
  record.m_nSecondSquare = Sq("b2");
  record.m_nPieceCode = WB;
  const TChessboard bishop = Pos("7k/8/8/8/8/8/8/2B4K");
  EXPECT_EQ(FindSpecialHeuristicPiece(&bishop, &record), Sq("c1"));
  const TChessboard offLine = Pos("7k/8/8/8/8/2B5/8/7K");
  EXPECT_EQ(FindSpecialHeuristicPiece(&offLine, &record), NoSquare);
  // The candidate list, when it is to be used.
  record.m_bUseList = 1;
  EXPECT_EQ(FindSpecialHeuristicPiece(&bishop, &record), NoSquare);
  AddSquareToSet(&record.m_Candidates, Sq("e5"));
  AddSquareToSet(&record.m_Candidates, Sq("c1"));
  EXPECT_EQ(FindSpecialHeuristicPiece(&bishop, &record), Sq("c1"));
}

}  // namespace

namespace {

using postable::Sq;

// The race against one free figure passes wherever the race against none does.
TEST(PawnRacesTest, AgainstOneFigureWidensTheRace) {
  int pawns = 0, wider = 0;
  postable::ForEachPlayoutPosition(19125, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    for (int s = 8; s < 56; ++s) {
      if (p->m_aBoard[s] != WP) continue;
      const bool strict = IsWhitePawnUnstoppable(p, static_cast<uint8_t>(s));
      const bool one = IsWhitePawnUnstoppableAgainstOneFigure(p, static_cast<uint8_t>(s));
      if (strict) EXPECT_TRUE(one) << "pawn on " << s;
      ++pawns;
      wider += one && !strict;
    }
  });
  EXPECT_GT(pawns, 500);
  const std::vector<postable::TCase> rows = {
      {"8/8/8/4P3/8/8/8/k3K2b w", "", {Sq("e5")}, 1},   // one free bishop, the king behind the pawn
      {"8/8/8/4P3/8/8/8/k2bK2n w", "", {Sq("e5")}, 0},  // two free figures
  };
  postable::RunTable("IsWhitePawnUnstoppableAgainstOneFigure", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(IsWhitePawnUnstoppableAgainstOneFigure(p, static_cast<uint8_t>(c.Arg(0))));
  });
  auto bishop = postable::PositionOf("8/8/8/4P3/8/8/8/k3K2b w", nullptr);
  EXPECT_FALSE(IsWhitePawnUnstoppable(bishop.position, Sq("e5")));
}

TEST(PawnRacesTest, ContestOfTheFileAbove) {
  const std::vector<postable::TCase> rows = {
      {"k7/8/8/8/4n3/8/8/7K b", "", {Sq("e3"), NoSquare}, 0},   // the man right above is not counted
      {"k7/8/8/4n3/8/8/8/7K b", "", {Sq("e3"), NoSquare}, 1},   // two squares above it is
      {"k7/8/8/8/8/8/2b5/7K b", "", {Sq("e3"), NoSquare}, 1},   // the bishop attacks e4
      {"k7/8/8/8/8/8/2b5/7K b", "", {Sq("e3"), Sq("c2")}, 0},   // ... unless left out
      {"8/8/8/8/8/4k3/8/7K b", "", {Sq("e3"), NoSquare}, 1},    // the king attacks e4
  };
  postable::RunTable("CanBlackContestFileAbove", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanBlackContestFileAbove(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  auto ignored = postable::PositionOf("k7/8/8/8/8/8/2b5/7K b", nullptr);
  AddSquareToList(&ignored.position->m_pWorkArea->m_IgnoredBlackFigures, Sq("c2"));
  EXPECT_FALSE(CanBlackContestFileAbove(ignored.position, 4, 2, NoSquare));
}

}  // namespace

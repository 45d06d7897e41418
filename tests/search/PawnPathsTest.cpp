// Pawn path tests: white pawns below a rank, the way of a pawn with a man lifted, black pawns
// walking down to attack a square, and the black king's reach of an unstoppable pawn.
#include <gtest/gtest.h>

#include "search/predicates/PawnPaths.h"
#include "search/predicates/PawnRaces.h"
#include "search/sorters/PawnTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PawnPaths, WhitePawnBelowOnFile) {
  postable::RunTable("HasWhitePawnBelowOnFile", {
      // args: the square whose file and rank are tested.
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d5")}, 1},
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2")}, 0},  // only ranks below
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("e5")}, 0},  // another file
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "", {Sq("d5")}, 0},  // a black pawn
  }, [](TChessboard* p, const TCase& c) { return int(HasWhitePawnBelowOnFile(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
  // A white pawn on the 1st rank is not looked at (put there by hand).
  auto t = postable::PositionOf("4k3/8/8/8/8/8/8/4K3 w - - 0 1", "");
  t.position->m_aBoard[Sq("d1")] = WP;
  EXPECT_FALSE(HasWhitePawnBelowOnFile(t.position, 3, 5));
}

TEST(PawnPaths, PathFreeWithoutMan) {
  postable::RunTable("IsWhitePawnPathFreeWithoutMan", {
      // args: the pawn's square, the lifted square.
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("a1")}, 1},
      // A blocker on the file, lifted or not.
      {"4k3/8/3n4/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("a1")}, 1},   // a knight is no pawn
      {"4k3/8/3p4/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("a1")}, 0},
      {"4k3/8/3p4/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("d6")}, 1},
      {"4k3/8/8/3P4/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("a1")}, 0},  // a white pawn too
      // A black pawn beside the path, up to the 7th rank; the 8th is not looked at.
      {"4k3/2p5/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("a1")}, 0},
      {"4k3/2p5/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("c7")}, 1},
      {"4k3/8/8/8/4p3/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("a1")}, 0},
      // A pawn on the 7th: nothing to look at.
      {"k7/2pP4/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d7"), Sq("a1")}, 1},
      // Lifting the white king is restored with it.
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d2"), Sq("e1")}, 1},
  }, [](TChessboard* p, const TCase& c) {
    return int(IsWhitePawnPathFreeWithoutMan(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  // A black pawn beside the 8th rank square (put there by hand) is not looked at.
  auto t = postable::PositionOf("4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "");
  t.position->m_aBoard[Sq("c8")] = BP;
  EXPECT_TRUE(IsWhitePawnPathFreeWithoutMan(t.position, Sq("d2"), Sq("a1")));
}

TEST(PawnPaths, BlackPawnComesToAttack) {
  postable::RunTable("CanBlackPawnComeToAttack", {
      // args: the target, the start square.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("d7")}, 1},   // straight down to d4
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("c7")}, 1},   // reaches c3 itself
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("e7")}, 0},   // two files away, no captures
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("d4")}, 1},   // attacks at once
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("d3")}, 0},   // on the target's rank
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("b2")}, 0},   // below it
      // A white man in front blocks; one diagonally below is taken on the way.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("e6")}, 0},
      {"4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("e6")}, 1},  // e6 x d5, d4
      {"4k3/8/8/4N3/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("f6")}, 0},  // f6 x e5 leads past c3
      {"4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("d7")}, 0},  // Nd5 stops the walk
      // Black pawns in the way are passed through.
      {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "", {Sq("c3"), Sq("d7")}, 1},
  }, [](TChessboard* p, const TCase& c) {
    return int(CanBlackPawnComeToAttack(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
}

// args: none. The answer: 10 x result + flag (flag 9 when untouched).
int Unstoppable(TChessboard* p, const TCase&) {
  uint8_t flag = 9;
  const int result = HasUnstoppableWhitePawn(p, &flag);
  EXPECT_EQ(result, HasUnstoppableWhitePawn(p)) << "the flag changes the answer";
  return 10 * result + flag;
}

TEST(PawnPaths, UnstoppablePawnOutOfTheKingsReach) {
  postable::RunTable("HasUnstoppableWhitePawn", {
      // No white pawn: the flag is untouched.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 9},
      // A pawn a black rook stops: 0, flag 1.
      {"r3k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", {}, 1},
      // Unstoppable within the search but right below the black king: 1, flag 1.
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", {}, 11},
      // Unstoppable and three files from the black king: 1, flag 0.
      {"7k/8/P7/8/8/8/8/4K3 w - - 0 1", "", {}, 10},
      // Unstoppable, two files away and below the king: 1, flag 1.
      {"3k4/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 11},
      // The same pawn ahead of the king: flag 0.
      {"8/1P6/3k4/8/8/8/8/4K3 w - - 0 1", "", {}, 10},
  }, Unstoppable);
}

}  // namespace

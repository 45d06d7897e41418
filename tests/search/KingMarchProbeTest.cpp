// The king-march probe and its small callees.
#include <gtest/gtest.h>

#include "board/HeuristicBits.h"
#include "search/SearchServices.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

TEST(KingMarchProbe, Preconditions) {
  postable::RunTable("CanWhiteKingMarchToBlackKing", {
      // Black has no check (rank 1 shut by the queen, the a-file by the pawn), but its king and
      // its rook both have a safe move: Black is not passive.
      {"7k/6r1/8/8/8/8/P7/K3Q3 w - - 0 1", "", {0}, 0},
      // With the a-pawn gone Ra7 checks.
      {"7k/6r1/8/8/8/8/8/K3Q3 w - - 0 1", "", {0}, 0},
      // Kings three steps apart.
      {"8/8/8/3k4/8/8/1K6/4Q2r w - - 0 1", "", {0}, 0},
      // No black rook or queen.
      {"7k/8/8/8/8/8/8/K3Q3 w - - 0 1", "", {0}, 0},
      // The flag asks for the unblock heuristic, which is off.
      {"7k/6r1/8/8/8/8/PP6/KB2Q3 w - - 0 1", "", {1}, 0},
      // White in check.
      {"7k/8/8/8/8/8/8/K3Q2r w - - 0 1", "", {0}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteKingMarchToBlackKing(p, static_cast<uint8_t>(c.Arg(0)))); });
  auto shallow = perftboards::MakeRoot("7k/6r1/8/8/8/8/PP6/KB2Q3 w - - 0 1", 9);
  EXPECT_FALSE(CanWhiteKingMarchToBlackKing(&shallow->board, 0));
}

TEST(KingMarchProbe, Callees) {
  postable::RunTable("IsWhitePieceBlockedOnFirstRank", {
      // The bishop on c1 under the c2 pawn, which the b3 pawn protects.
      {"4k3/8/8/8/8/1p6/2p5/2B1K3 w - - 0 1", "", {}, 1},
      // The c2 pawn stands alone.
      {"4k3/8/8/8/8/8/2p5/2B1K3 w - - 0 1", "", {}, 0},
      // A white pawn does not count as a blocked piece.
      {"4k3/8/8/8/8/1p6/2p5/4K3 w - - 0 1", "", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(IsWhitePieceBlockedOnFirstRank(p)); });
  postable::RunTable("CanBlackPieceMoveWithoutMate", {
      // Rb8 guards the back rank: no mate in one after it.
      {"6k1/5ppp/8/8/8/8/1r6/K3Q3 b - - 0 1", "", {Sq("b2")}, 1},
      // A pawn step gives the king air.
      {"6k1/5ppp/8/8/8/8/8/K3R3 b - - 0 1", "", {Sq("h7")}, 1},
      // A rook pinned on a diagonal has no legal move.
      {"4k3/3r4/8/8/B7/8/8/K7 b - - 0 1", "", {Sq("d7")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(CanBlackPieceMoveWithoutMate(p, static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace

// Stalemate probes and the passive-move test, by tables and against brute force.
#include <gtest/gtest.h>

#include "board/Attacks.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/MovesOntoSquare.h"
#include "search/predicates/StalemateProbes.h"
#include "search/predicates/TrialMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

TEST(StalemateProbes, StalemateAfterMoveAgreesWithBruteForceOnRandomPlayouts) {
  int stalemates = 0, tried = 0;
  postable::ForEachPlayoutPosition(4711, 4000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      TChessboard* child = CopyToChildSlot(p);
      TMove copy = m;
      if (!MakeWhiteMove(child, &copy)) continue;
      const bool expected = child->m_nBlackCheck == NoSquare && postable::OracleLegalMoves(child).empty();
      ASSERT_EQ(postable::Unchanged(p, "IsBlackStalematedAfterMove", [&] { return IsBlackStalematedAfterMove(p, m); }), expected)
          << MoveToCoordinates(m);
      ASSERT_EQ(IsBlackStalemate(child), expected);
      stalemates += expected;
      ++tried;
    }
  });
  EXPECT_GT(tried, 20000);
}

TEST(StalemateProbes, EdgeCaseTables) {
  postable::RunTable("CanBlackKingStepTowardWhiteKing", {
      {"4k3/8/8/4K3/8/8/8/8 w - -", "", {}, 1},
      {"k7/8/8/K7/8/8/8/8 w - -", "", {}, 0},            // the edge file
      {"4k3/8/8/5K2/8/8/8/8 w - -", "", {}, 1},          // d7, e7, f7 in front
      {"4k3/4p3/8/5K2/8/8/8/8 w - -", "", {}, 0},        // a black man in front
      {"4k3/8/8/5K2/8/8/8/R7 w - -", "", {}, 1},         // the rook does not reach the 7th rank
      {"4k3/R7/8/5K2/8/8/8/8 w - -", "", {}, 0},         // d7, e7 and f7 attacked
  }, [](TChessboard* p, const TCase&) { return int(CanBlackKingStepTowardWhiteKing(p)); });
  postable::RunTable("IsBlackStalematedAfterMove", {
      {"7k/8/6K1/8/8/8/8/5Q2 w - -", "", {}, 1, "f1f7"},
      {"7k/8/6K1/8/8/8/8/5Q2 w - -", "", {}, 0, "f1f8"},   // check
      {"8/6P1/8/8/8/8/2K5/k7 w - -", "", {}, 1, "g7g8"},   // flags 0: a queen takes a2
      {"8/6P1/8/8/8/8/2K5/k7 w - -", "", {}, 0, "g7g8n"},
  }, [](TChessboard* p, const TCase& c) { return int(IsBlackStalematedAfterMove(p, c.Move())); });
  postable::RunTable("DoesEveryWhiteMoveOntoSquareStalemate", {
      {"7k/8/6K1/8/8/8/8/5Q2 w - -", "", {Sq("a3")}, 1},   // nothing reaches a3
      {"7k/8/6K1/8/8/8/8/5Q2 w - -", "", {Sq("f7")}, 0},   // Kf7 leaves h7 free
      {"k7/8/K7/8/8/8/8/2Q5 w - -", "", {Sq("c7")}, 1},
      {"7k/8/6K1/8/8/8/8/5Q2 w - -", "", {Sq("f6")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(DoesEveryWhiteMoveOntoSquareStalemate(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("GetBlackKingAreaBreadth", {
      {"k7/8/1K6/8/8/8/8/8 b - -", "", {}, 8},                 // the king walks round by b8 and c8
      {"7k/8/8/8/8/8/8/R5K1 b - -", "", {}, 8},               // the undefended rook on a1 can be reached
      {"7k/8/8/8/8/8/8/RR4K1 b - -", "", {}, 6},              // files c to h, ranks 2 to 8
      {"6rk/6pp/8/8/8/8/8/6K1 b - -", "", {}, 1},             // boxed in by its own men: its square only
  }, [](TChessboard* p, const TCase&) { return int(GetBlackKingAreaBreadth(p)); });
  postable::RunTable("GetBlackKingAreaBreadthAfterMove", {
      {"7k/8/8/8/8/8/8/R5K1 w - -", "", {Sq("a1"), Sq("a7")}, 8},   // the king reaches the undefended rook by b8
      {"7k/8/8/8/8/8/8/RR4K1 w - -", "", {Sq("a1"), Sq("a7")}, 1},  // defended along the file: the 8th rank only
  }, [](TChessboard* p, const TCase& c) {
    return int(GetBlackKingAreaBreadthAfterMove(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  postable::RunTable("IsPassiveWhiteMove", {
      {"4k3/8/8/8/8/2P5/R3K3/8 w - -", "", {}, 1, "a2c2"},      // below a white pawn
      {"4k3/8/8/8/8/8/R3K3/8 w - -", "", {}, 0, "a2c2"},
      {"4k3/p7/8/8/8/8/R1P1K3/8 w - -", "", {}, 1, "c2c3"},     // a pawn to the 3rd rank
      {"4k3/p7/8/8/8/8/R1P1K3/8 w - -", "", {}, 0, "c2c4"},
      {"4k3/p7/8/8/8/8/R3K3/8 w - -", "", {}, 1, "e2d2"},       // a king step
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "", {}, 0, "e1g1"},      // castling
      {"4k3/8/8/8/8/8/r7/R3K3 w - -", "", {}, 0, "e1d1"},       // level material
      {"4k3/8/8/8/8/8/p7/R3K3 w - -", "", {}, 0, "a1a2"},       // a capture
      {"4k3/8/8/8/8/8/8/B3K3 w - -", "", {}, 0, "e1d1"},        // no rook or queen
  }, [](TChessboard* p, const TCase& c) { return int(IsPassiveWhiteMove(p, c.Move())); });
}

// Brute force: some legal white move leaves the black king out of check and Black without a move.
bool OracleCanStalemateInOne(TChessboard* p) {
  for (const TMove& m : postable::OracleLegalMoves(p)) {
    TChessboard* child = CopyToChildSlot(p);
    TMove copy = m;
    if (MakeWhiteMove(child, &copy) && child->m_nBlackCheck == NoSquare && postable::OracleLegalMoves(child).empty())
      return true;
  }
  return false;
}

TEST(StalemateProbes, StalemateInOneAgreesWithBruteForce) {
  int positions = 0, yes = 0;
  postable::ForEachPlayoutPosition(9127, 3000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const bool expected = OracleCanStalemateInOne(p);
    ASSERT_EQ(postable::Unchanged(p, "CanWhiteStalemateInOne", [&] { return CanWhiteStalemateInOne(p); }), expected);
    ++positions;
    yes += expected;
  });
  EXPECT_GT(positions, 1000);
  // Lean positions where stalemates are common: each row's verdict is checked against the oracle.
  for (const char* fen : {"7k/8/6K1/8/8/8/8/5Q2 w - -", "k7/n1K5/8/8/8/8/8/7R w - -", "k6n/2K2p2/1P3Pp1/4p1P1/8/2N5/8/8 w - -",
                          "7k/5K1p/7P/8/8/8/8/8 w - -", "k7/2K5/8/8/8/8/1r6/1R6 w - -", "k7/8/1K6/8/8/8/8/2Q4r w - -",
                          "k7/8/K7/8/8/8/8/1Q5q w - -", "7k/5Q2/6K1/8/8/8/8/1b6 w - -"}) {
    postable::TTablePosition pos = postable::PositionOf(fen, "");
    EXPECT_EQ(CanWhiteStalemateInOne(pos.position), OracleCanStalemateInOne(pos.position)) << fen;
  }
}

TEST(StalemateProbes, StalemateInOneAndPinningMoveTables) {
  postable::RunTable("CanWhiteStalemateInOne", {
      {"7k/8/6K1/8/8/8/8/5Q2 w - -", "", {}, 1},                     // only the king: every white move is tried
      {"7k/5K1p/7P/8/8/8/8/8 w - -", "", {}, 1},                     // king and a blocked pawn
      {"k7/n1K5/8/8/8/8/8/7R w - -", "", {}, 1},                     // Ra1 pins the knight
      {"k6n/2K2p2/1P3Pp1/4p1P1/8/2N5/8/8 w - -", "", {}, 1},         // Ne4 blocks the last free pawn
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "", {}, 0},
      {"k7/8/8/8/8/8/8/K6R w - -", "", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(CanWhiteStalemateInOne(p)); });
  postable::RunTable("GenerateWhitePinningMoves", {
      {"k7/n1K5/8/8/8/3Q4/2B5/7R w - -", "", {Sq("a7")}, 3},   // Ra1, Qa3, Qa6; the bishop does not pin on a file
      {"k7/8/2n5/8/8/6R1/4B3/4K3 w - -", "", {Sq("c6")}, 1},  // Bf3; the rook does not pin on a diagonal
      {"k7/8/8/2n5/8/6R1/4B3/4K3 w - -", "", {Sq("c5")}, 0},  // off the king's lines
  }, [](TChessboard* p, const TCase& c) {
    TMove moves[MaxMoves], tracked[MaxMoves];
    const int f = FileOf(c.Arg(0)), r = RankOf(c.Arg(0));
    const int n = GenerateWhitePinningMoves(p, moves, f, r);
    EXPECT_EQ(GenerateWhitePinningMovesTracked(p, tracked, f, r), n);
    return n;
  });
}

}  // namespace

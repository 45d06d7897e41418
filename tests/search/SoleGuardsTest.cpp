// Guarding moves, sole guards and the in-place trials built on them: plain oracles on playouts,
// table rows, and the position left byte for byte as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "board/BoardTables.h"
#include "board/Perft.h"
#include "search/moves/PerftMakeMove.h"
#include "search/moves/Trials.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/SoleGuards.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(SoleGuards, GuardingMovesGuardAndTheTwinAgrees) {
  int listed = 0;
  postable::ForEachPlayoutPosition(2230, 400, [&](TChessboard* p) {
    if (p->BlackKingSquare() >= 64 || p->WhiteKingSquare() >= 64) return;
    for (int g = 0; g < 64; g += 5) {
      TMove list[MaxMoves];
      const int n = postable::Unchanged(p, "ListSafeBlackGuardingMoves",
                                        [&] { return int(ListSafeBlackGuardingMoves(p, FileOf(g), RankOf(g), list)); });
      const bool any = postable::Unchanged(p, "CanBlackGuardSquareSafely",
                                           [&] { return CanBlackGuardSquareSafely(p, FileOf(g), RankOf(g)); });
      EXPECT_EQ(any, n > 0) << "square " << g;
      for (int i = 0; i < n; ++i) {
        if (list[i].from == g) continue;
        PieceCode after[64];
        postable::ApplyToRawBoard(p, list[i], after);
        EXPECT_TRUE(testboards::OracleAttackedBy(after, g, false)) << MoveToCoordinates(list[i]) << " square " << g;
      }
      listed += n;
    }
  });
  EXPECT_GT(listed, 200);
}

TEST(SoleGuards, UnguardedFigureNextToTheKingAfterAMove) {
  int seen = 0;
  postable::ForEachPlayoutPosition(2231, 500, [&](TChessboard* p) {
    if (p->BlackKingSquare() >= 64 || p->WhiteKingSquare() >= 64) return;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    for (int i = 0; i < n; ++i) {
      PieceCode after[64];
      postable::ApplyToRawBoard(p, moves[i], after);
      const int bk = testboards::KingSquareOf(after, false);
      bool oracle = false;
      PieceCode lifted[64];
      std::memcpy(lifted, after, 64);
      lifted[bk] = Empty;
      for (int s = 0; s < 64; ++s) {
        const PieceCode c = after[s];
        if (KingDistance(s, bk) == 1 && (c == BQ || c == BR || c == BB || c == BN) &&
            !testboards::OracleAttackedBy(lifted, s, true))
          oracle = true;
      }
      const bool got = postable::Unchanged(p, "IsUnguardedBlackFigureNextToKingAfterMove",
                                           [&] { return IsUnguardedBlackFigureNextToKingAfterMove(p, moves[i]); });
      EXPECT_EQ(got, oracle) << MoveToCoordinates(moves[i]);
      seen += got;
    }
  });
  EXPECT_GT(seen, 20);
}

TEST(SoleGuards, SoleGuardRows) {
  postable::RunTable("IsSoleGuardOfSquare",
                     {
                         // The rook's path to the target is blocked.
                         {"4k3/8/8/8/8/8/8/R1N1K3 w - - 0 1", "", {Sq("d1"), Sq("a1")}, 0},
                         {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("a5"), Sq("a1")}, 1},
                         // A second white guard of a5.
                         {"4k3/8/8/8/8/1N6/8/R3K3 w - - 0 1", "", {Sq("a5"), Sq("a1")}, 0},
                         // A white pawn guards only its two forward capture squares.
                         {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("e3"), Sq("d2")}, 1},
                         {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d3"), Sq("d2")}, 0},
                         {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("c1"), Sq("d2")}, 0},
                         // The white king beside an unattacked square no figure of its colour attacks.
                         {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d2"), Sq("e1")}, 1},
                         // ... but not beside a square Black attacks.
                         {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "", {Sq("d1"), Sq("e1")}, 0},
                         // A pinned knight guards nothing.
                         {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("c3"), Sq("e2")}, 0},
                         {"4k3/8/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("c3"), Sq("e2")}, 1},
                         // A black bishop, the only black guard of d4.
                         {"4k3/8/8/8/8/8/8/b3K3 w - - 0 1", "", {Sq("d4"), Sq("a1")}, 1},
                         {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d4"), Sq("a1")}, 0},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(IsSoleGuardOfSquare(p, static_cast<uint8_t>(row.Arg(0)), static_cast<uint8_t>(row.Arg(1))));
                     });
  postable::RunTable("IsSoleGuardOfSquareWithout",
                     {
                         // With the black knight on b3 emptied the rook is the only black guard of a5 again.
                         {"r3k3/8/8/8/8/1n6/8/4K3 w - - 0 1", "", {Sq("a5"), Sq("a8"), 255}, 0},
                         {"r3k3/8/8/8/8/1n6/8/4K3 w - - 0 1", "", {Sq("a5"), Sq("a8"), Sq("b3")}, 1},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(IsSoleGuardOfSquareWithout(p, static_cast<uint8_t>(row.Arg(0)),
                                                             static_cast<uint8_t>(row.Arg(1)), static_cast<uint8_t>(row.Arg(2))));
                     });
}

TEST(SoleGuards, TrialsRestoreCastlingEnPassantAndPromotion) {
  // Each row: a move played in place, then whether Black attacks a square (args: square, emptied).
  const std::vector<TCase> rows = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", {Sq("f1"), 255}, 0, "e1g1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "", {Sq("d1"), 255}, 1, "e8c8"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "", {Sq("d5"), 255}, 0, "e5d6"},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "", {Sq("b2"), 255}, 1, "a2a1q"},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "", {Sq("b2"), Sq("a1")}, 0, "a2a1q"},
  };
  postable::RunTable("IsSquareAttackedByBlackAfterMoveWithoutFigure", rows, [](TChessboard* p, const TCase& row) {
    return int(IsSquareAttackedByBlackAfterMoveWithoutFigure(p, FileOf(row.Arg(0)), RankOf(row.Arg(0)), row.Move(),
                                                             static_cast<uint8_t>(row.Arg(1))));
  });
  postable::RunTable("CanBlackGuardSquareSafelyAfterMove",
                     {
                         // After Ra1-a7 Black's rook can cover d7 only from d8: Rd8 is safe.
                         {"3r1k2/8/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("d4"), Sq("a1"), Sq("a7")}, 1},
                         {"5k2/8/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("d4"), Sq("a1"), Sq("a7")}, 0},
                     },
                     [](TChessboard* p, const TCase& row) {
                       return int(CanBlackGuardSquareSafelyAfterMove(p, static_cast<uint8_t>(row.Arg(0)),
                                                                     static_cast<uint8_t>(row.Arg(1)),
                                                                     static_cast<uint8_t>(row.Arg(2)), 0));
                     });
}

}  // namespace

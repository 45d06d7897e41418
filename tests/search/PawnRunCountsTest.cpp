// Pawn-run counts and the tests of whether Black stops a white pawn.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "search/predicates/PawnRuns.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

TEST(PawnRunCounts, RunLengths) {
  postable::RunTable("CountWhitePawnRunMoves", {
      // 7th rank, promotion square free and unattacked: at once.
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
      // The same after a black pass.
      {"4k3/1P6/8/8/8/8/8/4K3 b - - 0 1", "", {}, 1},
      // 5th rank with a clear file and no black figure: three moves.
      {"7k/8/8/1P6/8/8/8/4K3 w - - 0 1", "", {}, 3},
      // A black rook on the board: no free run.
      {"7k/8/8/1P6/8/8/7r/4K3 w - - 0 1", "", {}, 255},
      // A 4th-rank pawn never counts.
      {"7k/8/8/8/1P6/8/8/4K3 w - - 0 1", "", {}, 255},
      // A man of either colour in the way ends the walk.
      {"7k/1n6/8/1P6/8/8/8/4K3 w - - 0 1", "", {}, 255},
      {"7k/1N6/8/1P6/8/8/8/4K3 w - - 0 1", "", {}, 255},
      // Black mated at its move: no evasion, the count is 1.
      {"k7/1Q6/1K6/8/8/8/P7/8 b - - 0 1", "", {}, 1},
      // The capture of the undefended knight on c6 leads on, but the rook still bars the run.
      {"7k/8/2n5/1P6/8/8/7r/4K3 w - - 0 1", "", {}, 255},
  }, [](TChessboard* p, const TCase&) { return int(CountWhitePawnRunMoves(p, true)); });
}

TEST(PawnRunCounts, KingCaptureThenRun) {
  postable::RunTable("CountPawnRunAfterKingCapture", {
      // The king takes the lone knight on d2, then the b-pawn promotes at once.
      {"4k3/1P6/8/8/8/8/3n4/4K3 w - - 0 1", "", {Sq("d2")}, 1},
      // Two black figures: 255.
      {"4k3/1P6/8/8/8/8/3n4/n3K3 w - - 0 1", "", {Sq("d2")}, 255},
      // The square is defended: 255.
      {"4k3/1P6/8/8/8/2p5/3n4/4K3 w - - 0 1", "", {Sq("d2")}, 255},
  }, [](TChessboard* p, const TCase& c) { return int(CountPawnRunAfterKingCapture(p, static_cast<uint8_t>(c.Arg(0)))); });
}

TEST(PawnRunCounts, StoppingThePawn) {
  postable::RunTable("CanBlackStopPawn", {
      // Flanked by two white pawns and not takeable: not stopped.
      {"7k/8/8/2PPP3/8/8/8/4K3 b - - 0 1", "", {Sq("d5")}, 0},
      // The square ahead is occupied.
      {"7k/8/3n4/3P4/8/8/8/4K3 b - - 0 1", "", {Sq("d5")}, 1},
      // A rook attacks the square ahead and no white pawn covers it.
      {"3r3k/8/8/3P4/8/8/8/4K3 b - - 0 1", "", {Sq("d5")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(CanBlackStopPawn(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("CanBlackStopEveryPawnMove", {
      // c6-c7: the far king cannot reach c8 and no black man guards it.
      {"7k/8/2P5/8/8/8/8/4K3 w - - 0 1", "", {Sq("c6")}, 0},
      // A rook on d8 holds c8.
      {"3r3k/8/2P5/8/8/8/8/4K3 w - - 0 1", "", {Sq("c6")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(CanBlackStopEveryPawnMove(p, static_cast<uint8_t>(c.Arg(0)))); });
}

// Generate-and-filter: some legal black move leaves Black attacking the square (the man on the
// square counts when it is no pawn and can move).
TEST(PawnRunCounts, GuardNextMoveAgreesWithLegalMoves) {
  int yes = 0, no = 0;
  postable::ForEachPlayoutPosition(2718, 1500, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int x = (p->m_shPliesLeft * 7) % 9; x < 64; x += 9) {
      bool expected = false;
      for (const TMove& m : legal) {
        if (m.from == x) {
          expected = expected || KindOf(p->m_aBoard[x]) != KindPawn;
          continue;
        }
        PieceCode after[64];
        postable::ApplyToRawBoard(p, m, after);
        expected = expected || testboards::OracleAttackedBy(after, x, false);
      }
      const bool got = postable::Unchanged(p, "CanBlackGuardSquareNextMove",
                                           [&] { return CanBlackGuardSquareNextMove(p, FileOf(x), RankOf(x)); });
      EXPECT_EQ(got, expected) << "square " << x;
      (got ? yes : no)++;
    }
  });
  EXPECT_GT(yes, 100);
  EXPECT_GT(no, 100);
}

}  // namespace

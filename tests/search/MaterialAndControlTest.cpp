// Material patterns, square control and capture tests: table rows through the shared harness.
#include <gtest/gtest.h>

#include <vector>

#include "problems/WorkArea.h"
#include "search/predicates/MaterialAndControl.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(MaterialAndControl, BishopsAgainstEdgePawns) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/p7/8/8/p7/2B1K3 w - - 0 1", "", {}, 1},
      {"4k3/8/8/p7/8/1p6/p7/2B1K3 w - - 0 1", "", {}, 0},
      // Two bishops on one colour, on both colours; pawns on both edge files; a black knight.
      {"4k3/8/8/7p/8/4B3/8/2B1K3 w - - 0 1", "", {}, 1},
      {"4k3/8/8/7p/8/3B4/8/2B1K3 w - - 0 1", "", {}, 0},
      {"4k3/8/8/7p/8/8/p7/2B1K3 w - - 0 1", "", {}, 0},
      {"4k1n1/8/8/7p/8/8/8/2B1K3 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("IsBishopsOnOneColourVsEdgePawns", rows,
                     [](TChessboard* p, const TCase&) { return int(IsBishopsOnOneColourVsEdgePawns(p)); });
}

TEST(MaterialAndControl, UnstoppablePawnAndSafeSquare) {
  const std::vector<TCase> rows = {
      // The square attacked by Black, or not by White; two black figures. (The pawn run itself
      // is the promotion tests' own.)
      {"4k3/P7/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("d8")}, 0},
      {"4k3/P7/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("h5")}, 0},
      {"4k1nn/P7/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("b1")}, 0},
  };
  postable::RunTable("HasUnstoppablePawnAndSafeSquare", rows,
                     [](TChessboard* p, const TCase& c) { return int(HasUnstoppablePawnAndSafeSquare(p, uint8_t(c.Arg(0)))); });
}

// Arg 1 set: the tracked squares are taken as not valid for the call.
int Reachable(TChessboard* p, const TCase& c) {
  const uint8_t valid = p->m_aTracked[TrkValid];
  if (c.Arg(1)) p->m_aTracked[TrkValid] = 0;
  const int got = IsSquareReachableByWhite(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)));
  p->m_aTracked[TrkValid] = valid;
  return got;
}

TEST(MaterialAndControl, SquareReachableByWhite) {
  const std::vector<TCase> rows = {
      // The rook sees past one knight with tracked squares, past two only by the board scan.
      {"4k3/8/8/8/8/8/N7/R3K3 w - - 0 1", "", {Sq("a4"), 0}, 1},
      {"4k3/8/8/8/8/N7/N7/R3K3 w - - 0 1", "", {Sq("a6"), 0}, 0},
      {"4k3/8/8/8/8/N7/N7/R3K3 w - - 0 1", "", {Sq("a6"), 1}, 1},
      // A black man blocks either way.
      {"4k3/8/8/8/8/n7/8/R3K3 w - - 0 1", "", {Sq("a6"), 0}, 0},
      {"4k3/8/8/8/8/n7/8/R3K3 w - - 0 1", "", {Sq("a6"), 1}, 0},
      // King, pawn and knight steps.
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("f2"), 0}, 1},
      {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "", {Sq("c3"), 0}, 1},
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "", {Sq("c3"), 0}, 1},
      {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "", {Sq("c4"), 0}, 0},
  };
  postable::RunTable("IsSquareReachableByWhite", rows, Reachable);
}

TEST(MaterialAndControl, ListedFigureBelowValue) {
  postable::TTablePosition pos = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "");
  const uint8_t list[] = {uint8_t(Sq("e1")), uint8_t(Sq("a1")), 64};
  EXPECT_FALSE(HasListedFigureBelowValue(pos.position, 3, list, 5));
  EXPECT_TRUE(HasListedFigureBelowValue(pos.position, 3, list, 6));
  const uint8_t empty[] = {70, uint8_t(Sq("d4"))};
  EXPECT_FALSE(HasListedFigureBelowValue(pos.position, 1, empty, 1));
  EXPECT_TRUE(HasListedFigureBelowValue(pos.position, 2, empty, 1));
}

TEST(MaterialAndControl, BlackQueenMoves) {
  const std::vector<TCase> rows = {
      {"qr2k3/pp6/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("a8")}, 1},
      // A white man next to it is one move; two free squares more make three.
      {"qr2k3/pN6/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("a8")}, 1},
      {"qr2k3/1N6/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("a8")}, 0},
      {"qr2k3/pp6/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("b8")}, 0},
  };
  postable::RunTable("HasBlackQueenFewerThanThreeMoves", rows,
                     [](TChessboard* p, const TCase& c) { return int(HasBlackQueenFewerThanThreeMoves(p, uint8_t(c.Arg(0)))); });
}

TEST(MaterialAndControl, CaptureOfTheChecker) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/8/8/2r5/8/R3K3 b - - 0 1", "c3c1", {}, 1},
      {"4k3/8/8/8/8/2r5/8/4K2R b - - 0 1", "c3c1", {}, 0},
      // The king takes an unguarded checker next to it.
      {"4k3/8/8/8/8/8/2r5/4K3 b - - 0 1", "c2e2", {}, 1},
      // A discovered check: the checker did not move.
      {"4k3/8/8/8/4r3/4b3/8/R3K3 b - - 0 1", "e3d4", {}, 0},
  };
  postable::RunTable("CanWhiteCaptureCheckingPiece", rows, [](TChessboard* p, const TCase&) { return int(CanWhiteCaptureCheckingPiece(p)); });
}

TEST(MaterialAndControl, PieceLeftUndefended) {
  const std::vector<TCase> rows = {
      // The knight alone defended the bishop that the f8 rook attacks.
      {"4rrk1/8/8/5B2/8/4N3/8/K7 b - - 0 1", "e8e3", {}, Sq("f5")},
      {"4rrk1/8/8/5B2/8/4N3/8/K7 b - - 0 1", "e8e7", {}, NoSquare},
      // A second defender.
      {"4rrk1/8/8/5B2/8/4N3/8/K4R2 b - - 0 1", "e8e3", {}, NoSquare},
  };
  postable::RunTable("FindWhitePieceLeftUndefendedByCapture", rows,
                     [](TChessboard* p, const TCase&) { return int(FindWhitePieceLeftUndefendedByCapture(p)); });
}

TEST(MaterialAndControl, ShieldingFigures) {
  postable::TTablePosition pos = postable::PositionOf("4r1k1/8/8/8/8/2b5/3RB3/4K3 w - - 0 1", "");
  for (uint8_t valid : {uint8_t(1), uint8_t(0)}) {
    TSquareSet set{};
    const uint8_t saved = pos.position->m_aTracked[TrkValid];
    if (!valid) pos.position->m_aTracked[TrkValid] = 0;
    ListWhiteRooksBishopsKnights(pos.position, &set);
    ListWhiteRooksBishopsKnights(pos.position, &set);
    pos.position->m_aTracked[TrkValid] = saved;
    ASSERT_EQ(set.m_nCount, 2);
    EXPECT_TRUE(IsSquareInSet(&set, uint8_t(Sq("d2"))));
    EXPECT_TRUE(IsSquareInSet(&set, uint8_t(Sq("e2"))));
  }
}

TEST(MaterialAndControl, InterposedFigure) {
  const std::vector<TCase> rows = {
      // The king alone retakes the shielding bishop's square: only when Black guards it.
      {"4r1k1/8/8/8/8/8/4B3/4K3 b - - 0 1", "e8e2", {0}, 0},
      {"4r1k1/8/8/8/8/2n5/4B3/4K3 b - - 0 1", "e8e2", {0}, 1},
      {"4r1k1/8/8/8/8/8/4B3/3QK3 b - - 0 1", "e8e2", {0}, 0},
      // Nothing shielded the king there; the strict option.
      {"4r1k1/8/8/8/8/8/4B3/K7 b - - 0 1", "e8e2", {0}, 1},
      {"4r1k1/8/8/8/8/8/4B3/4K3 b - - 0 1", "e8e2", {1}, 1},
  };
  postable::RunTable("IsInterposedFigureSafe", rows, [](TChessboard* p, const TCase& c) {
    const uint8_t saved = p->m_pWorkArea->m_bPromotedStrict;
    p->m_pWorkArea->m_bPromotedStrict = uint8_t(c.Arg(0));
    const int got = IsInterposedFigureSafe(p);
    p->m_pWorkArea->m_bPromotedStrict = saved;
    return got;
  });
}

TEST(MaterialAndControl, BlackFigureNearKing) {
  const std::vector<TCase> rows = {
      {"4k3/8/2p5/8/8/8/8/4K3 b - - 0 1", "", {0}, 0},
      {"4k3/8/2p5/8/8/8/8/4K3 b - - 0 1", "", {1}, 1},
      {"4k3/3n4/8/8/8/8/8/4K3 b - - 0 1", "", {0}, 1},
  };
  postable::RunTable("HasBlackFigureNearBlackKing", rows,
                     [](TChessboard* p, const TCase& c) { return int(HasBlackFigureNearBlackKing(p, uint8_t(c.Arg(0)))); });
}

}  // namespace

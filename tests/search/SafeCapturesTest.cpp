// Safe captures and the exchange on the moved white piece.
#include <gtest/gtest.h>

#include "board/Move.h"
#include "board/Perft.h"
#include "search/sorters/SafeCaptures.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

TEST(SafeCaptures, SafeCaptureTable) {
  postable::RunTable("HasWhiteSafeCapture",
                     {
                         // An undefended black pawn taken by a pawn.
                         {"7k/8/8/3p4/4P3/8/8/K7 w - - 0 1", "", {255}, 1},
                         // The pawn next to the black king, only the queen attacks it: no.
                         {"8/8/8/8/8/3k4/3p4/K2Q4 w - - 0 1", "", {255}, 0},
                         // A pinned rook may not leave the file to take.
                         {"4rk2/8/8/8/8/8/n3R3/4K3 w - - 0 1", "", {255}, 0},
                         // ... but takes the pinning rook along the file.
                         {"6k1/8/8/8/4r3/8/n3R3/4K3 w - - 0 1", "", {255}, 1},
                     },
                     [](TChessboard* p, const postable::TCase& c) {
                       return int(HasWhiteSafeCapture(p, static_cast<uint8_t>(c.Arg(0))));
                     });
}

TEST(SafeCaptures, UnanswerableOnlyWithoutEvasions) {
  // Rxd8 mates and keeps e8 covered: Black has no evasion, the capture is unanswerable.
  searchtest::Root mate = searchtest::MakeRoot("3r2k1/5ppp/8/8/8/8/8/3RK3 w - - 0 1", 3);
  EXPECT_EQ(IsSafeCaptureUnanswerable(&mate->board, Sq("e8"), perftboards::Coord("d1d8")), 1);
  // With a flight square the legal evasion answers it (the rule as it stands).
  searchtest::Root flight = searchtest::MakeRoot("3r2k1/5pp1/8/8/8/8/8/3RK3 w - - 0 1", 3);
  EXPECT_EQ(IsSafeCaptureUnanswerable(&flight->board, Sq("e8"), perftboards::Coord("d1d8")), 0);
}

TEST(SafeCaptures, MovedPieceLost) {
  // Discovered check, the king cannot reach the moved knight: 0 without any exchange.
  searchtest::Root disc = searchtest::MakeRoot("4k3/8/8/8/8/8/4N3/4RK2 w - - 0 1", 3);
  EXPECT_EQ(IsMovedWhitePieceLost(MakeChildByGenerators(&disc->board, perftboards::Coord("e2c3"))), 0);
  // The rook on d5 attacked by two black pieces: lost.
  searchtest::Root two = searchtest::MakeRoot("3r2k1/8/8/8/8/5b2/8/3RK3 w - - 0 1", 3);
  EXPECT_EQ(IsMovedWhitePieceLost(MakeChildByGenerators(&two->board, perftboards::Coord("d1d5"))), 1);
  // Undefended and attacked once, nothing else: the other-figure answer (0 here) when safe.
  searchtest::Root safe = searchtest::MakeRoot("6k1/8/8/8/8/8/8/3RK3 w - - 0 1", 3);
  EXPECT_EQ(IsMovedWhitePieceLost(MakeChildByGenerators(&safe->board, perftboards::Coord("d1d5"))), 0);
}

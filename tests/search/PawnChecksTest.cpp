#include <gtest/gtest.h>

#include "search/predicates/EnPrise.h"
#include "search/predicates/PawnChecks.h"
#include "tests/board/PositionFixtures.h"

namespace {

using fixtures::Pos;
using testboards::Sq;

struct TCase {
  const char* fen;
  bool whiteToMove;
  const char* square;  // the square asked about, or null
  bool expected;
};

TEST(PawnChecksTest, PawnCheck) {
  const TCase cases[] = {
      {"4k3/8/3P4/8/8/8/8/4K3", true, nullptr, true},          // d6-d7 push
      {"4k3/8/8/3P4/8/8/8/4K3", true, nullptr, false},         // d5-d6 checks nothing
      {"4k3/3n4/4P3/8/8/8/8/4K3", true, nullptr, true},        // e6 takes d7
      {"4k3/3b4/4P3/8/6K1/8/8/8", true, nullptr, true},        // pinned pawn takes its pinner
      {"4k1b1/3n4/4P3/8/2K5/8/8/8", true, nullptr, false},     // the capture would leave the pin
      {"8/8/8/4k3/8/8/3P4/4K3", true, nullptr, true},          // double step d2-d4
      {"8/8/8/4k3/8/3N4/3P4/4K3", true, nullptr, false},       // double step blocked
      {"8/8/8/8/8/4k3/8/4K3", true, nullptr, false},           // king on the third rank
      {"8/8/8/4k3/K6r/3P4/8/8", true, nullptr, true},          // d3-d4 blocks the rook and checks
      {"r7/8/8/4k3/8/3P4/8/K7", true, nullptr, false},         // d3-d4 checks but does not block
      {"4k3/3n4/4P3/2K5/8/8/8/8", true, nullptr, true},        // the checker on d7 taken by e6
      {"8/8/7k/8/6P1/8/8/4K3", true, nullptr, true},           // g4-g5
      {"4r3/8/7k/8/1b4P1/8/8/4K3", true, nullptr, false},      // the same in double check
  };
  for (const TCase& c : cases) {
    TChessboard p = Pos(c.fen, c.whiteToMove);
    EXPECT_EQ(HasWhitePawnCheck(&p), c.expected) << c.fen;
  }
}

TEST(PawnChecksTest, CheckingCapture) {
  const TCase cases[] = {
      {"3r4/2P5/4k3/8/8/8/8/4K3", true, "d8", true},    // c7xd8 checks only as a knight
      {"3r4/2P5/6k1/8/8/8/8/4K3", true, "d8", false},   // neither promotion checks g6
      {"4k3/8/8/8/5p2/r3K3/8/4R3", true, "f4", true},   // double check: Kxf4 uncovers the rook
      {"4k3/8/8/8/5p2/r3K3/8/8", true, "f4", false},    // nothing behind the king
      {"4k3/8/8/8/8/8/3q4/4K3", true, "d2", false},     // Kxd2 gives no check
      {"4k3/8/8/8/8/8/3q4/4K3", true, "a5", false},     // single check by another piece
      {"4k3/8/8/3n4/8/8/8/3RK3", true, "d5", false},    // Rxd5 does not check e8
      {"4k3/8/8/4n3/8/8/8/3RK2R", true, "e5", false},   // no white piece attacks e5 along a line
      {"4k3/8/8/4n3/8/8/8/4RK2", true, "e5", true},     // Rxe5 checks along the file
  };
  for (const TCase& c : cases) {
    TChessboard p = Pos(c.fen, c.whiteToMove);
    EXPECT_EQ(HasWhiteCheckingCaptureOn(&p, Sq(c.square)), c.expected) << c.fen << " " << c.square;
  }
}

TEST(PawnChecksTest, SafeCapture) {
  const struct {
    const char* fen;
    const char* square;
    const char* capturer;  // null: no safe capture
  } cases[] = {
      {"4k3/8/8/8/8/8/3n4/4K3", "d2", "e1"},             // only the king takes
      {"7k/K7/8/3b4/2B5/8/b7/3R4", "d5", "d1"},          // Bxd5 is met by the a2 bishop, Rxd5 is safe
      {"7k/K7/8/3b4/2B5/8/b7/8", "d5", nullptr},
      {"4k3/2p5/3p4/8/4N3/8/8/K3R3", "d6", "e4"},        // uncovering a check: safe far from the king
      {"4k3/3p4/8/4N3/8/8/8/K3R3", "d7", nullptr},       // ... next to it and uncovered
      {"4k3/3p4/8/1B2N3/8/8/8/K3R3", "d7", "e5"},        // ... next to it and covered by the bishop
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen);
    uint8_t buffer[18] = {};
    const bool safe = HasWhiteSafeCaptureOn(&p, FileOf(Sq(c.square)), RankOf(Sq(c.square)), buffer);
    EXPECT_EQ(safe, c.capturer != nullptr) << c.fen;
    if (safe && c.capturer) EXPECT_EQ(buffer[0], Sq(c.capturer)) << c.fen;
  }
}

TEST(PawnChecksTest, SafeCaptureEnPassant) {
  const struct {
    const char* before;
    bool expected;
  } cases[] = {
      {"4k3/3p4/8/4P3/8/8/8/4K3", true},
      {"4k3/3p4/8/K3P2r/8/8/8/8", false},  // exd6 would open the fifth rank
  };
  for (const auto& c : cases) {
    const TChessboard parent = Pos(c.before, false);
    TChessboard p = fixtures::Child(parent, "d7", "d5");
    uint8_t buffer[18] = {};
    EXPECT_EQ(HasWhiteSafeCaptureOn(&p, 3, 4, buffer), c.expected) << c.before;
    if (c.expected) EXPECT_EQ(buffer[0], Sq("e5"));
    // The same board without the double step as the last move: no en passant.
    TChessboard plain = p;
    plain.m_pParent = nullptr;
    EXPECT_FALSE(HasWhiteSafeCaptureOn(&plain, 3, 4, buffer)) << c.before;
  }
}

TEST(PawnChecksTest, DiscoveredAttack) {
  const struct {
    const char* fen;
    bool track;
    const char* square;
    bool expected;
  } cases[] = {
      {"7k/8/8/8/N7/8/8/R3K3", true, "a8", true},    // rooks only, tracked squares
      {"7k/8/8/8/N7/8/8/R3K3", false, "a8", true},   // the same by board scan
      {"7k/8/8/8/N7/P7/8/R3K3", true, "a8", false},  // two pieces between
      {"7k/8/8/8/n7/8/8/R3K3", true, "a8", false},   // a black piece between
      {"7k/8/8/8/8/8/8/4K3", true, "a8", false},     // no line piece
      {"4k3/8/8/1b6/8/8/4K3/4R3", true, "e8", true}, // in check: the king steps off the rook's file
      {"4k3/8/8/1b6/8/8/3K4/4R3", true, "e8", false},
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen, true, c.track);
    EXPECT_EQ(HasWhiteDiscoveredAttackOn(&p, Sq(c.square)), c.expected) << c.fen;
  }
}

TEST(EnPriseTest, MovedPieces) {
  const struct {
    const char* before;
    bool whiteMoves;
    const char* from;
    const char* to;
    bool expected;
  } cases[] = {
      {"4r2k/8/8/4n3/3P4/5N2/8/4K3", true, "f3", "e5", false},   // attacked once, defended once
      {"4r2k/8/3p4/4n3/3P4/5N2/8/4K3", true, "f3", "e5", true},  // attacked by a pawn
      {"7k/8/1b6/8/8/8/8/4K1B1", true, "g1", "f2", false},       // one attacker, king next to it
      {"7k/8/1b6/8/8/8/8/K5B1", true, "g1", "f2", true},         // undefended
      {"3qk3/8/8/8/8/8/3Q4/K7", true, "d2", "d8", true},         // QxQ, then taken by the king
      {"3q3k/8/8/8/8/8/3Q4/K7", false, "d8", "d2", false},       // black QxQ: equal trade
      {"7k/8/8/8/8/2N5/8/K2q4", false, "d1", "d5", true},        // black queen into a knight
      {"7k/8/8/8/8/8/8/K2q4", false, "d1", "d5", false},
  };
  for (const auto& c : cases) {
    const TChessboard parent = Pos(c.before, c.whiteMoves);
    TChessboard p = fixtures::Child(parent, c.from, c.to);
    EXPECT_EQ(c.whiteMoves ? IsMovedWhitePieceEnPrise(&p) : IsMovedBlackPieceEnPrise(&p), c.expected) << c.before;
  }
}

TEST(EnPriseTest, WhitePieceEnPrise) {
  const struct {
    const char* fen;
    const char* expected;  // null: 255
  } cases[] = {
      {"4k3/8/8/r3R3/8/8/8/K7", "e5"},        // checking rook, undefended
      {"4k3/3Q4/3N4/8/8/8/8/K7", "d7"},       // double check: the uncovered queen next to the king
      {"4k3/3P4/8/8/8/8/8/K7", nullptr},      // checked by a pawn: pawns are never reported
      {"8/8/8/8/3k4/3P4/8/K7", nullptr},      // undefended pawn next to the black king
      {"4k3/8/8/3n4/8/4Q3/8/K7", "e3"},       // queen attacked by a knight
      {"4k3/8/8/8/r2R4/8/8/K7", "d4"},        // rook attacked by a rook, undefended
      {"4k3/8/8/8/r2R4/2P5/8/K7", nullptr},   // ... defended by a pawn
      {"4k3/8/8/4p3/3B4/8/8/K7", "d4"},       // bishop attacked by a pawn
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen, false);
    EXPECT_EQ(FindWhitePieceEnPrise(&p), c.expected ? Sq(c.expected) : NoSquare) << c.fen;
  }
}

TEST(EnPriseTest, SafeDiscoveredAttack) {
  const struct {
    const char* fen;
    bool track;
    bool expected;
  } cases[] = {
      {"7k/8/8/8/8/8/7N/K6R", true, true},     // rooks only, tracked
      {"7k/8/8/8/8/8/7N/K6R", false, true},
      {"7k/8/8/8/8/6n1/7N/K6R", true, false},  // the knight on g3 takes the unmasked rook
      {"7k/8/8/8/8/6n1/7B/K6R", true, true},   // ... unless the front piece can take the knight
      {"7k/8/8/8/8/7N/7N/K6R", true, false},   // two pieces in front
  };
  for (const auto& c : cases) {
    TChessboard p = Pos(c.fen, true, c.track);
    EXPECT_EQ(HasWhiteSafeDiscoveredAttackOn(&p, Sq("h8")), c.expected) << c.fen;
  }
}

}  // namespace

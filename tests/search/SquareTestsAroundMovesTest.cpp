#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "search/predicates/BestBlackCapture.h"
#include "search/predicates/BlackKingSquareTests.h"
#include "search/predicates/KingZoneReinforcement.h"
#include "search/predicates/MoveAttackTests.h"
#include "search/predicates/PawnStepRatings.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

// The board after the move with only the moved man and the slider that the move uncovers onto a
// left of the mover's colour: the attacks the move-attack tests are about.
bool OracleMoveAttacks(const TChessboard* p, const TMove& m, int a) {
  const bool white = IsWhitePiece(p->m_aBoard[m.from]);
  PieceCode after[64];
  postable::ApplyToRawBoard(p, m, after);
  int uncovered = -1;
  const int fd = FileOf(m.from) - FileOf(a), rd = RankOf(m.from) - RankOf(a);
  if (a != m.from && (fd == 0 || rd == 0 || std::abs(fd) == std::abs(rd))) {
    const int df = (fd > 0) - (fd < 0), dr = (rd > 0) - (rd < 0);
    // A destination on the line through a and the from-square uncovers nothing by this rule.
    const int td = FileOf(m.to) - FileOf(a), tr = RankOf(m.to) - RankOf(a);
    const bool onLine = (td == 0 || tr == 0 || std::abs(td) == std::abs(tr)) &&
                        std::abs((td > 0) - (td < 0)) == std::abs(df) && std::abs((tr > 0) - (tr < 0)) == std::abs(dr) &&
                        ((td > 0) - (td < 0)) * dr == ((tr > 0) - (tr < 0)) * df;
    bool clear = !onLine;
    for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != m.from; f += df, r += dr)
      clear = clear && p->m_aBoard[SquareOf(f, r)] == Empty;
    for (int f = FileOf(m.from) + df, r = RankOf(m.from) + dr; clear && IsOnBoard(f, r); f += df, r += dr)
      if (p->m_aBoard[SquareOf(f, r)] != Empty) {
        uncovered = SquareOf(f, r);
        break;
      }
  }
  // Other men of the mover's colour still block lines but attack nothing.
  const PieceCode blocker = white ? BP : WP;
  PieceCode board[64];
  std::memcpy(board, after, sizeof board);
  for (int s = 0; s < 64; ++s)
    if (board[s] != Empty && IsWhitePiece(board[s]) == white && s != m.to && s != uncovered) board[s] = blocker;
  if (uncovered >= 0 && IsWhitePiece(after[uncovered]) != white) board[uncovered] = after[uncovered];
  return testboards::OracleAttackedBy(board, a, white, false) || (KindOf(after[m.to]) == KindKing && KingDistance(m.to, a) == 1);
}

TEST(MoveAttackTest, Rows) {
  const std::vector<postable::TCase> white = {
      {"4k3/8/8/8/8/8/8/R3K3 w", "", {Sq("a1")}, 1, "a1a5"},       // starts on a
      {"4k3/8/8/8/8/8/P7/4K3 w", "", {Sq("a2")}, 0, "a2a3"},       // a pawn starting on a does not
      {"4k3/8/8/8/8/8/R7/4K3 w", "", {Sq("a7")}, 1, "a2a1"},       // moving away along the file
      {"4k3/8/8/3r4/8/8/8/4K3 w", "", {Sq("d3")}, 0, "e1e2"},      // a king next to a guarded square
      {"4k3/8/8/8/8/8/8/4K3 w", "", {Sq("d3")}, 1, "e1e2"},
      {"4k3/8/8/8/8/8/8/Q1N1K3 w", "", {Sq("d1")}, 1, "c1b3"},     // the knight uncovers the queen
      {"4k3/8/8/8/8/8/8/R1Q1K3 w", "", {Sq("e1")}, 0, "c1c5"},     // a queen's move never uncovers
  };
  postable::RunTable("DoesWhiteMoveAttackSquare", white, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(DoesWhiteMoveAttackSquare(p, c.Move(), static_cast<uint8_t>(c.Arg(0))));
  });
  const std::vector<postable::TCase> black = {
      {"4k3/8/8/8/8/8/8/3RK3 b", "", {Sq("d7")}, 1, "e8e7"},       // a black king always counts
      {"r3k3/8/8/8/8/8/8/4K3 b", "", {Sq("d2")}, 1, "e8c8"},       // the castling rook on d8
      {"r3k3/8/8/8/8/8/8/4K3 b", "", {Sq("a1")}, 0, "e8c8"},
      {"r3k3/8/8/8/8/8/8/4K3 b", "", {Sq("a1")}, 1, "a8a5"},
      {"4k3/8/8/8/8/8/8/q1n1K3 b", "", {Sq("h1")}, 0, "a1a2"},     // a queen's move never uncovers
  };
  postable::RunTable("DoesBlackMoveAttackSquare", black, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(DoesBlackMoveAttackSquare(p, c.Move(), static_cast<uint8_t>(c.Arg(0))));
  });
}

// Every legal move of random positions against every square: the tests agree with the attacks
// on the board after the move, where their rules do not differ (the move's own squares,
// king and queen moves, castling, en passant and black pawn moves are left out).
TEST(MoveAttackTest, AgainstBoardAfterMove) {
  int compared = 0, attacks = 0;
  postable::ForEachPlayoutPosition(19143, 300, [&](TChessboard* p) {
    const bool white = p->WhiteToMove();
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const PieceCode kind = KindOf(p->m_aBoard[m.from]);
      if (kind == KindKing || kind == KindQueen) continue;
      if (kind == KindPawn && (!white || (FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty))) continue;
      for (int a = 0; a < 64; ++a) {
        if (a == m.from || a == m.to) continue;
        const bool expected = OracleMoveAttacks(p, m, a);
        const bool got = postable::Unchanged(p, "move attack test", [&] {
          return white ? DoesWhiteMoveAttackSquare(p, m, static_cast<uint8_t>(a))
                       : DoesBlackMoveAttackSquare(p, m, static_cast<uint8_t>(a));
        });
        ASSERT_EQ(got, expected) << "move " << int(m.from) << "-" << int(m.to) << " square " << a;
        ++compared;
        attacks += expected;
      }
    }
  });
  EXPECT_GT(compared, 10000);
  EXPECT_GT(attacks, 1000);
}

TEST(PawnStepRatingTest, Rows) {
  const std::vector<postable::TCase> white = {
      {"4k3/8/5n2/8/8/3P4/4P3/4K3 w", "", {Sq("e2"), Sq("e4")}, 0x102},  // knight takes, pawn retakes
      {"4k3/8/8/8/4r3/8/3PP3/4K3 w", "", {Sq("e2"), Sq("e3")}, 0x104},  // rook: {1, 4}
      {"8/8/2b5/4k3/8/3P4/4P3/4K3 w", "", {Sq("e2"), Sq("e4")}, 0x101},  // king and bishop: 3 - 1 - 1
      {"4k3/8/8/8/8/8/4P3/4K3 w", "", {Sq("e2"), Sq("e4")}, 0x108},      // no threat
      {"4k3/8/5n2/8/8/8/4P3/4K3 w", "", {Sq("e2"), Sq("e4")}, 0},        // undefended
      {"4k3/8/8/8/1b6/8/3P4/4K3 w", "", {Sq("d2"), Sq("d3")}, 0},        // pinned
  };
  postable::RunTable("RateWhitePawnStep", white, [](TChessboard* p, const postable::TCase& c) {
    TPawnStepRating r{9, 9};
    RateWhitePawnStep(p, &r, FileOf(c.Arg(0)), RankOf(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1)));
    return r.m_nUsable * 256 + r.m_nScore;
  });
  const std::vector<postable::TCase> black = {
      {"4k3/4p3/8/8/8/8/8/4K3 b", "", {Sq("e7"), Sq("e5")}, 0x108},
      {"4k3/8/8/4p3/8/4K3/8/8 b", "", {Sq("e5"), Sq("e4")}, 0},          // next to the white king, unguarded
      {"4k3/8/3p4/4p3/8/4K3/8/8 b", "", {Sq("e5"), Sq("e4")}, 0},        // d6 does not guard e4
      {"4k3/8/8/3pp3/8/4K3/8/8 b", "", {Sq("e5"), Sq("e4")}, 0x108},     // d5 does
      {"4k3/8/8/4p3/8/4K3/8/b7 b", "", {Sq("e5"), Sq("e4")}, 0},         // a1 bishop: no
      {"4k3/8/8/4p3/8/4K3/8/1b6 b", "", {Sq("e5"), Sq("e4")}, 0x108},    // b1 bishop guards e4
      {"4k3/8/8/4p3/8/8/3N4/4K3 b", "", {Sq("e5"), Sq("e4")}, 0},        // the knight takes
      {"4k3/8/8/8/8/8/4p3/R3K3 b", "", {Sq("e2"), Sq("e1")}, 0},         // not a pawn step here: check
  };
  postable::RunTable("RateBlackPawnStep", black, [](TChessboard* p, const postable::TCase& c) {
    TPawnStepRating r{9, 9};
    RateBlackPawnStep(p, &r, FileOf(c.Arg(0)), RankOf(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1)));
    return r.m_nUsable * 256 + r.m_nScore;
  });
  // Double check: neither side's step is usable.
  auto dbl = postable::PositionOf("4k3/8/8/8/8/8/3P4/4K3 w", nullptr);
  dbl.position->m_nWhiteCheck = 64;
  TPawnStepRating r{9, 9};
  EXPECT_EQ(RateWhitePawnStep(dbl.position, &r, 3, 1, 3, 2)->m_nUsable, 0);
}

TEST(BlackKingSquareTest, Rows) {
  auto p = postable::PositionOf("4k3/8/8/8/8/2N5/8/R3K3 w", nullptr);
  const uint8_t xrays[] = {static_cast<uint8_t>(Sq("a1") | AttackerXRay)};
  EXPECT_EQ(FindCheapestListedFigure(p.position, 1, xrays, -1), NoSquare);
  const uint8_t pinnedKnight[] = {static_cast<uint8_t>(Sq("c3") | AttackerPinned), Sq("a1")};
  EXPECT_EQ(FindCheapestListedFigure(p.position, 2, pinnedKnight, -1), Sq("a1"));
  const uint8_t freeKnight[] = {Sq("a1"), Sq("c3")};
  EXPECT_EQ(FindCheapestListedFigure(p.position, 2, freeKnight, -1), Sq("c3"));
  EXPECT_EQ(FindCheapestListedFigure(p.position, 0, freeKnight, -1), NoSquare);

  const std::vector<postable::TCase> reach = {
      {"8/8/8/8/3k4/8/8/K7 w", "", {Sq("f6")}, 0},     // two files and two ranks away
      {"8/8/8/8/3k4/8/8/K7 w", "", {Sq("g4")}, 1},     // three steps along the rank
      {"8/8/8/8/k7/8/8/K7 w", "", {Sq("f4")}, 1},      // five files away, an empty path
      {"8/8/8/8/k2PP3/8/8/K7 w", "", {Sq("f4")}, 1},   // two white men: cost 2
      {"8/8/8/8/k2PPP2/8/8/K7 w", "", {Sq("g4")}, 0},  // three: cost 3
      {"8/8/8/3p4/k2P4/8/8/K7 w", "", {Sq("g4")}, 0},  // a blocked white pawn costs 8
  };
  postable::RunTable("IsSquareWithinBlackKingReach", reach, [](TChessboard* q, const postable::TCase& c) {
    return static_cast<int>(IsSquareWithinBlackKingReach(q, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
  const std::vector<postable::TCase> pins = {
      {"8/8/8/8/3k4/4n3/8/K5Q1 w", "", {Sq("e3")}, 1},    // the queen right behind on the diagonal
      {"8/8/8/8/3k4/4n3/5p2/K5Q1 w", "", {Sq("e3")}, 0},  // a black man behind
      {"8/8/8/8/3k4/3n4/8/K2R4 w", "", {Sq("d3")}, 1},    // the file
      {"8/8/8/8/3k4/3n4/8/K2B4 w", "", {Sq("d3")}, 0},    // a bishop on the file
      {"8/8/8/8/3k4/3n4/8/K2R4 w", "", {Sq("d2")}, 0},    // a man between it and the king
      {"8/8/8/8/3k4/3n4/8/K2R4 w", "", {Sq("e2")}, 0},    // not on a line with the king
  };
  postable::RunTable("IsOnWhitePinLineToBlackKing", pins, [](TChessboard* q, const postable::TCase& c) {
    return static_cast<int>(IsOnWhitePinLineToBlackKing(q, static_cast<uint8_t>(c.Arg(0))));
  });
  const std::vector<postable::TCase> guards = {
      {"7k/8/8/8/8/8/8/K5R1 w", "", {Sq("g1")}, 1},       // the rook alone holds the g-file
      {"7k/8/4N3/8/8/8/8/K5R1 w", "", {Sq("g1")}, 1},     // g7 is the knight's too, g8 not
      {"7k/8/8/8/8/8/8/K7 w", "", {Sq("a1")}, 0},
  };
  postable::RunTable("IsSoleGuardOfBlackKingSquare", guards, [](TChessboard* q, const postable::TCase& c) {
    return static_cast<int>(IsSoleGuardOfBlackKingSquare(q, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
}

TEST(BestBlackCaptureTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"k7/8/8/8/8/8/8/K6R w", "", {}, 0xFF},                    // nothing near the black king
      {"k7/1p6/2N5/8/8/8/8/K7 w", "", {}, 0x300 | Sq("c6")},     // the pawn takes the knight
      {"k7/1p6/2N5/8/8/1R6/8/K7 w", "", {}, 0x300 | Sq("c6")},   // the rook stands untouched
      {"k7/1p6/2N5/1N6/8/8/8/K7 w", "", {}, 0x300 | Sq("c6")},   // a pawn wins it even when defended
      {"k1r5/8/2N5/8/8/8/8/K7 w", "", {}, 0x300 | Sq("c6")},     // the rook takes it
      {"k1r5/8/2N5/8/8/8/2R5/K7 w", "", {}, 0xFF},               // ... not with c2 defending it
  };
  postable::RunTable("FindBestBlackCaptureNearKing", rows, [](TChessboard* p, const postable::TCase&) {
    TBestCapture r{9, 9};
    FindBestBlackCaptureNearKing(p, &r);
    return r.m_nValue * 256 + (r.m_nValue ? r.m_nSquare : r.m_nSquare == NoSquare ? 0xFF : 0xEE);
  });
  const std::vector<postable::TCase> after = {
      {"k7/1p6/8/8/3N4/8/8/K7 w", "", {}, 0x300 | Sq("c6"), "d4c6"},
      {"k1r5/8/8/8/3N4/8/2R5/K7 w", "", {}, 0xFF, "d4c6"},
  };
  postable::RunTable("FindBestBlackCaptureAfterMove", after, [](TChessboard* p, const postable::TCase& c) {
    TBestCapture r{9, 9};
    FindBestBlackCaptureAfterMove(p, &r, c.Move());
    return r.m_nValue * 256 + (r.m_nValue ? r.m_nSquare : r.m_nSquare == NoSquare ? 0xFF : 0xEE);
  });
}

TEST(KingZoneReinforcementTest, MaskedSliders) {
  const std::vector<postable::TCase> rows = {
      {"7k/8/8/8/6K1/8/8/6R1 w", "", {}, 1, "g4g5"},    // the king masks the rook on the g-file
      {"7k/8/6p1/8/6K1/8/8/6R1 w", "", {}, 0, "g4g5"},  // a second man on the file
      {"7k/8/8/8/6K1/8/8/8 w", "", {}, 0, "g4g5"},      // no line piece at all
      {"7k/8/8/8/3K4/8/8/B7 w", "", {}, 1, "d4d5"},     // the bishop's diagonal ends next to the king
      {"7k/8/5p2/8/3K4/8/8/B7 w", "", {}, 0, "d4d5"},   // ... blocked on f6
      {"7k/8/8/8/2K5/8/8/2R5 w", "", {}, 0, "c4c5"},    // the c-file is too far from the king
  };
  postable::RunTable("DoesWhiteManMaskSliderNearBlackKing", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(DoesWhiteManMaskSliderNearBlackKing(p, c.Move()));
  });
}

}  // namespace

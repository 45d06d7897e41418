#include <gtest/gtest.h>

#include "board/Chessboard.h"
#include "search/predicates/PinProbes.h"
#include "search/predicates/SafeCheckAfterMove.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

TEST(PinProbesTest, PawnComesToAttack) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/2n5/1P6/4K3 w", "", {Sq("c3"), Sq("h8"), Sq("h8")}, 0},   // third rank: never
      {"4k3/8/8/3n4/8/2P5/8/4K3 w", "", {Sq("d5"), Sq("h8"), Sq("h8")}, 1},   // c3-c4
      {"4k3/8/8/3n4/8/2P5/8/4K3 w", "", {Sq("d5"), Sq("a4"), Sq("h4")}, 0},   // c4 lies on the line
      {"4k3/8/8/3n4/8/8/2P5/4K3 w", "", {Sq("d5"), Sq("h8"), Sq("h8")}, 1},   // c2-c4
      {"4k3/8/8/1p1n4/8/8/2P5/4K3 w", "", {Sq("d5"), Sq("h8"), Sq("h8")}, 0}, // b5 takes on c4
      {"4k3/8/8/3n4/2b5/1P6/8/4K3 w", "", {Sq("d5"), Sq("h8"), Sq("h8")}, 1}, // b3xc4
      {"4k3/8/8/3n4/2b5/1P6/8/4K3 w", "", {Sq("d5"), Sq("a4"), Sq("h4")}, 0},  // c4 lies on the line
  };
  postable::RunTable("CanWhitePawnComeToAttackSquare", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanWhitePawnComeToAttackSquare(p, c.Arg(0), c.Arg(1), c.Arg(2)));
  });
}

TEST(PinProbesTest, SafeOccupationAndPawnSteps) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/8/8/8/R3K3 w", "", {Sq("a5")}, 1},
      {"4k3/8/8/7r/8/8/8/R3K3 w", "", {Sq("a5")}, 0},  // the rook on h5 takes
      {"4k3/8/8/8/8/8/8/R3K3 w", "", {Sq("e2")}, 1},   // the king steps there
      {"4k3/8/8/8/8/8/8/R3K3 w", "", {Sq("h3")}, 0},   // no white man gets there
  };
  postable::RunTable("HasSafeWhiteMoveOntoSquare", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(HasSafeWhiteMoveOntoSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
  });
  const std::vector<postable::TCase> steps = {
      {"4k3/8/8/8/8/8/3PP3/4K3 w", "", {Sq("d3")}, 1},    // guarded by e2, not attacked
      {"4k3/8/8/8/8/8/3P4/4K3 w", "", {Sq("d3")}, 0},     // nobody guards d3
      {"4k3/8/8/8/8/8/3PP3/4K3 w", "", {Sq("d4")}, 0},    // double step: e2 does not guard d4
      {"4k3/8/8/8/8/4P3/3P4/4K3 w", "", {Sq("d4")}, 1},   // double step guarded by e3
      {"4k3/8/8/2p5/8/4P3/3P4/4K3 w", "", {Sq("d4")}, 0}, // c5 takes on d4
      {"4k3/8/8/8/8/8/3P4/4K3 w", "", {Sq("d2")}, 0},     // second rank: never
  };
  postable::RunTable("CanWhitePawnStepOntoSquareSafely", steps, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanWhitePawnStepOntoSquareSafely(p, c.Arg(0)));
  });
}

TEST(PinProbesTest, InterpositionsAndPromotionFlags) {
  TMove out[MaxMoves];
  auto adjacent = postable::PositionOf("4k3/8/8/8/8/8/3p4/R5K1 b", nullptr);
  EXPECT_EQ(ListBlackInterpositionsBetween(adjacent.position, Sq("a1"), Sq("b1"), out), 0);
  const uint8_t n = ListBlackInterpositionsBetween(adjacent.position, Sq("a1"), Sq("g1"), out);
  ASSERT_EQ(n, 4);
  const uint8_t kinds[4] = {KindQueen, KindRook, KindBishop, KindKnight};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].from, Sq("d2"));
    EXPECT_EQ(out[i].to, Sq("d1"));
    EXPECT_EQ(out[i].flags & PromotionMask, kinds[i]);
  }
  // A queen on a8 pins the rook on c8, a knight does not: only then can it take on c3.
  const std::vector<postable::TCase> rows = {
      {"2r4k/P7/8/8/8/2P5/8/4K3 w", "", {Sq("c3"), NoSquare}, 1, "a7a8n"},
      {"2r4k/P7/8/8/8/2P5/8/4K3 w", "", {Sq("c3"), NoSquare}, 0, "a7a8q"},
      {"2r4k/P7/8/8/8/2P5/8/4K3 w", "", {Sq("c3"), NoSquare}, 0, "a7a8"},
      {"2r4k/P7/8/8/8/2P5/8/4K3 w", "", {Sq("c3"), Sq("c8")}, 0, "a7a8n"},  // the rook lifted
  };
  postable::RunTable("CanBlackCaptureOnWithoutAfterWhiteMove", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanBlackCaptureOnWithoutAfterWhiteMove(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), c.Move(),
                                                                    static_cast<uint8_t>(c.Arg(1))));
  });
  // The guard list's trial promotes to a queen: it pins the rook on c8, which then cannot
  // guard c3 by leaving the rank; the king on h8 has no move guarding c3 either.
  auto promo = postable::PositionOf("2r4k/P7/8/8/8/2P5/8/4K3 w", nullptr);
  const uint8_t guards = postable::Unchanged(promo.position, "ListBlackGuardMovesAfterWhiteMove", [&] {
    return ListBlackGuardMovesAfterWhiteMove(promo.position, Sq("c3"), Sq("a7"), Sq("a8"), out);
  });
  for (uint8_t i = 0; i < guards; ++i) EXPECT_NE(out[i].from, Sq("c8")) << MoveToCoordinates(out[i]);
}

// Every listed guard move, played after the white move by the plain rules, leaves Black
// attacking the square.
TEST(PinProbesTest, GuardMovesGuard) {
  int checked = 0;
  postable::ForEachPlayoutPosition(19137, 600, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (size_t i = 0; i < legal.size(); i += 5) {
      const TMove white = MakeMove(legal[i].from, legal[i].to);
      PieceCode afterWhite[64];
      postable::ApplyToRawBoard(p, white, afterWhite);
      for (int g = 0; g < 64; g += 7) {
        if (afterWhite[g] == Empty || IsWhitePiece(afterWhite[g]) || afterWhite[g] == BK) continue;
        TMove out[MaxMoves];
        const uint8_t n = postable::Unchanged(p, "ListBlackGuardMovesAfterWhiteMove", [&] {
          return ListBlackGuardMovesAfterWhiteMove(p, static_cast<uint8_t>(g), white.from, white.to, out);
        });
        TChessboard scratch = *p;
        std::memcpy(scratch.m_aBoard, afterWhite, 64);
        for (uint8_t j = 0; j < n; ++j) {
          EXPECT_NE(out[j].from, g);
          // Castling moves a rook: the figure on g may be the one that moves.
          if (afterWhite[out[j].from] == BK && std::abs(FileOf(out[j].to) - FileOf(out[j].from)) == 2) continue;
          PieceCode after[64];
          postable::ApplyToRawBoard(&scratch, out[j], after);
          EXPECT_TRUE(testboards::OracleAttackedBy(after, g, false)) << MoveToCoordinates(out[j]) << " guard of " << g;
          ++checked;
        }
      }
    }
  });
  EXPECT_GT(checked, 50);
}

TEST(SafeCheckAfterMoveTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"4k3/8/8/8/3K4/8/3p3P/8 w", "", {Sq("d2")}, 1, "h2h3"},      // d1=Q checks along the file
      {"4k3/8/8/8/8/4K3/3p3P/8 w", "", {Sq("d2")}, 1, "h2h3"},      // d1=N checks e3
      {"4k3/8/8/8/8/8/3p1K1P/8 w", "", {Sq("d2")}, 1, "h2h3"},      // d1=N checks f2
      {"4k3/8/8/8/7K/8/3p3P/8 w", "", {Sq("d2")}, 0, "h2h3"},       // no promotion reaches h4
      {"2b1k3/8/8/8/8/8/7P/4K3 w", "", {Sq("c8")}, 0, "h2h3"},      // bishop of the other colour
      {"3bk3/8/8/8/8/8/7P/4K3 w", "", {Sq("d8")}, 1, "h2h3"},       // Ba5+
      {"3bk3/8/8/8/8/1N6/7P/4K3 w", "", {Sq("d8")}, 1, "h2h3"},     // a5 is taken, Bh4+ is not
      {"3bk3/8/8/8/8/1N3N2/7P/4K3 w", "", {Sq("d8")}, 0, "h2h3"},   // a5 and h4 are both taken
      {"r3k3/8/8/8/8/8/7P/4K3 w", "", {Sq("a8")}, 1, "h2h3"},       // Ra1+
      {"r3k3/8/8/8/8/2B5/7P/4K3 w", "", {Sq("a8")}, 0, "h2h3"},     // a1 guarded by the bishop
      {"r3k3/8/8/8/8/3K4/7P/8 w q", "", {Sq("e8")}, 1, "h2h3"},     // 0-0-0 checks along the d-file
      {"rn2k3/8/8/8/8/3K4/7P/8 w q", "", {Sq("e8")}, 0, "h2h3"},    // b8 occupied: no long castling
      {"r3k3/8/8/8/8/3K4/7P/8 w -", "", {Sq("e8")}, 0, "h2h3"},     // no right
      {"4k3/8/8/8/4n3/8/7P/1K6 w", "", {Sq("e4")}, 1, "h2h3"},      // Nc3+ or Nd2+
      {"4k3/8/8/B7/4n3/8/7P/1K6 w", "", {Sq("e4")}, 0, "h2h3"},     // the bishop takes on both
  };
  postable::RunTable("CanBlackFigureGiveSafeCheckAfterWhiteMove", rows, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(CanBlackFigureGiveSafeCheckAfterWhiteMove(p, c.Arg(0), c.Move()));
  });
}

// A "yes" names a figure with a legal checking move: after the white move, some legal move of
// the figure on the square (or castling of its king) checks the white king.
TEST(SafeCheckAfterMoveTest, YesMeansACheckingMove) {
  int yes = 0;
  postable::ForEachPlayoutPosition(19138, 700, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck != NoSquare) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (size_t i = 0; i < legal.size(); i += 3) {
      TChessboard* child = MakeChildByGenerators(p, legal[i]);
      if (child->m_nBlackCheck != NoSquare) continue;
      const std::vector<TMove> replies = postable::OracleLegalMoves(child);
      for (int s = 0; s < 64; ++s) {
        const PieceCode c = p->m_aBoard[s];
        if (c == Empty || IsWhitePiece(c) || KindOf(c) == KindQueen || s == legal[i].to) continue;
        const bool got = postable::Unchanged(p, "CanBlackFigureGiveSafeCheckAfterWhiteMove", [&] {
          return CanBlackFigureGiveSafeCheckAfterWhiteMove(p, static_cast<uint8_t>(s), legal[i]);
        });
        if (!got) continue;
        ++yes;
        bool checks = false;
        for (const TMove& r : replies) checks = checks || (r.from == s && postable::OracleGivesCheck(child, r));
        EXPECT_TRUE(checks) << "figure on " << s << " after " << MoveToCoordinates(legal[i]);
      }
    }
  });
  EXPECT_GT(yes, 5);
}

}  // namespace

namespace {

// Against legal moves: a safe occupation found by the probe is a legal white move onto the
// square after which no legal black move captures there (quiet positions: neither side in
// check after the move, no promotion).
TEST(PinProbesTest, SafeOccupationAgainstLegalReplies) {
  int yes = 0;
  postable::ForEachPlayoutPosition(19237, 500, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck != NoSquare) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; s += 3) {
      if (IsWhitePiece(p->m_aBoard[s]) || RankOf(s) == 7) continue;
      const bool got = postable::Unchanged(p, "HasSafeWhiteMoveOntoSquare", [&] { return HasSafeWhiteMoveOntoSquare(p, FileOf(s), RankOf(s)); });
      if (!got) continue;
      bool expected = false, quiet = true;
      for (const TMove& m : legal) {
        if (m.to != s) continue;
        TChessboard* child = MakeChildByGenerators(p, m);
        quiet = quiet && child->m_nBlackCheck == NoSquare;
        bool taken = false;
        for (const TMove& r : postable::OracleLegalMoves(child)) taken = taken || r.to == s;
        expected = expected || !taken;
      }
      if (!quiet) continue;
      ++yes;
      EXPECT_TRUE(expected) << "square " << s;
    }
  });
  EXPECT_GT(yes, 50);
}

}  // namespace

// Refutation of a placed white man (pins against its king, safe checks beside the black king)
// and the capture of a moved man, with tables and random playouts.
#include <gtest/gtest.h>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/PositionTests.h"
#include "search/SearchServices.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/predicates/PieceRefutation.h"
#include "search/predicates/SeventhRankPromotion.h"
#include "search/predicates/TrialMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

// A root with exactly `plies` remaining plies (the parity must fit the side to move).
std::unique_ptr<perftboards::TRoot> RootWithPlies(const char* fen, int plies) {
  auto root = perftboards::MakeRoot(fen, plies);
  EXPECT_EQ(root->board.m_shPliesLeft, plies) << fen;
  return root;
}

TEST(PieceRefutation, PlacedQueenPinnedAgainstItsKing) {
  struct Row {
    const char* fen;
    int plies;
    int expected;
  };
  // The promoted queen on d8 and the white king on h8 share the 8th rank: Rb8 pins the queen,
  // and with the rook defended by the king on a7 White cannot take it. Undefended, Qxb8 wins.
  // With Black to move White's promotion is tried after a black pass. With the king off the
  // queen's lines only a won queen would refute (none at two plies left).
  const Row rows[] = {
      {"7K/k2P4/8/8/8/8/1r6/8 w - - 0 1", 3, 1},
      {"7K/3P4/8/8/8/8/1r6/k7 w - - 0 1", 3, 0},
      {"7K/k2P4/8/8/8/8/1r6/8 b - - 0 1", 4, 1},
      {"7K/3P4/8/8/8/8/1r6/k7 b - - 0 1", 4, 0},
      {"8/k2P4/8/8/8/8/1r6/7K w - - 0 1", 3, 0},
  };
  for (const Row& row : rows) {
    auto root = RootWithPlies(row.fen, row.plies);
    TChessboard* p = &root->board;
    const int got = postable::Unchanged(p, "PlayWhiteMoveAndTestSquare", [&] {
      return int(PlayWhiteMoveAndTestSquare(p, Sq("d8"), MakeMove(Sq("d7"), Sq("d8"), KindQueen)));
    });
    EXPECT_EQ(got, row.expected) << row.fen;
  }
}

TEST(PieceRefutation, BlackKingInCheckOrRefusedMove) {
  // Black in check: no trial. A pinned pawn's promotion is refused: counted as refuted.
  auto inCheck = RootWithPlies("4k3/8/8/8/8/8/4R3/4K3 b - - 0 1", 4);
  EXPECT_EQ(PlayWhiteMoveAndTestSquare(&inCheck->board, Sq("e8"), MakeMove(Sq("e2"), Sq("e7"))), 0);
  auto pinned = RootWithPlies("4r2k/4P3/8/8/8/8/8/4K3 w - - 0 1", 3);
  EXPECT_EQ(postable::Unchanged(&pinned->board, "refused",
                                [&] { return PlayWhiteMoveAndTestSquare(&pinned->board, Sq("e8"),
                                                                        MakeMove(Sq("e7"), Sq("f8"), KindQueen)); }),
            1);
}

TEST(PieceRefutation, SafeCheckBesideBlackKing) {
  postable::RunTable("HasWhiteSafeCheckBesideBlackKing", {
      // Rook check from e6 (opposite e4): the pawn on f5 keeps the king from taking it.
      {"8/8/R7/4kP2/8/8/8/K7 w - - 0 1", "", {Sq("e4")}, 1},
      // Without the pawn the king takes on e6.
      {"8/8/R7/4k3/8/8/8/K7 w - - 0 1", "", {Sq("e4")}, 0},
      // A white man on the square beyond the king: false.
      {"8/8/R3N3/4k3/8/8/8/K7 w - - 0 1", "", {Sq("e4")}, 0},
      // Diagonal: bishop check from f6 (opposite d4), f6 covered by the pawn on g5.
      {"3B4/8/8/4k1P1/8/8/8/K7 w - - 0 1", "", {Sq("d4")}, 1},
      // A rook does not count for a diagonal neighbour.
      {"8/8/R7/4k1P1/8/8/8/K7 w - - 0 1", "", {Sq("d4")}, 0},
      // The pawn check d3-d4 is no safe check: the king takes the pawn.
      {"8/8/8/4k3/8/3P4/8/K7 w - - 0 1", "", {Sq("e4")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(HasWhiteSafeCheckBesideBlackKing(p, static_cast<uint8_t>(c.Arg(0)))); });
}

// Black can take the moved man exactly when a legal black capture lands on its square (en
// passant included for a pawn's double step).
TEST(PieceRefutation, CaptureOfMovedManAgreesWithLegalCaptures) {
  int taken = 0, safe = 0;
  postable::ForEachPlayoutPosition(4242, 3000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const bool got = postable::Unchanged(p, "CanBlackCaptureMovedPieceAfterMove",
                                           [&] { return CanBlackCaptureMovedPieceAfterMove(p, m.to, m); });
      TChessboard* child = MakeChildByGenerators(p, m);
      bool expected = false;
      for (const TMove& r : postable::OracleLegalMoves(child)) {
        const bool enPassant = child->m_aBoard[r.from] == BP && r.to == m.to - 8 && child->m_aBoard[r.to] == Empty &&
                               FileOf(r.from) != FileOf(r.to) && m.to - m.from == 16;
        if (r.to == m.to || enPassant) expected = true;
      }
      EXPECT_EQ(got, expected) << "move " << int(m.from) << "-" << int(m.to);
      (got ? taken : safe)++;
    }
  });
  EXPECT_GT(taken, 100);
  EXPECT_GT(safe, 100);
}

// The whole refutation chain on short trees of random positions: the record stays as it was,
// and the answer does not depend on earlier calls.
TEST(PieceRefutation, PlayoutsLeaveRecordUnchangedAndRepeat) {
  int refuted = 0, held = 0;
  postable::ForEachPlayoutPosition(777, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nBlackCheck != NoSquare || p->m_shPliesLeft < 8) return;
    TChessboard* q = CappedChildCopy(p, 3);
    for (const TMove& m : postable::OracleLegalMoves(q)) {
      const uint8_t first = postable::Unchanged(q, "PlayWhiteMoveAndTestSquare",
                                                [&] { return PlayWhiteMoveAndTestSquare(q, m.to, m); });
      EXPECT_EQ(PlayWhiteMoveAndTestSquare(q, m.to, m), first);
      (first ? refuted : held)++;
    }
  });
  EXPECT_GT(refuted, 0);
  EXPECT_GT(held, 0);
}

TEST(PromotedQueen, FlagsParentPromotionAndSafePromotion) {
  // A queen already on the board counts with the line's promotion flag.
  auto flagged = postable::PositionOf("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", nullptr);
  EXPECT_FALSE(HasPromotedQueenOrSafePromotion(flagged.position));
  flagged.position->m_shFlags2 |= PF2_WhiteQueenPromotion;
  EXPECT_TRUE(HasPromotedQueenOrSafePromotion(flagged.position));
  // The parent's last move a queen promotion; an under-promotion does not count.
  auto promoted = postable::PositionOf("4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q e8d7");
  EXPECT_TRUE(postable::Unchanged(promoted.position, "new queen", [&] { return HasNewQueenOrSafePromotion(promoted.position); }));
  auto under = postable::PositionOf("4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8r e8d7");
  EXPECT_FALSE(HasNewQueenOrSafePromotion(under.position));
  auto root = postable::PositionOf("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", nullptr);
  EXPECT_FALSE(HasNewQueenOrSafePromotion(root.position));
  // The promotion rule after the trial: the new queen on d8 is pinned for good by Rb8 (two
  // plies left after the promotion), unless the rook stays undefended.
  auto pinned = RootWithPlies("7K/k2P4/8/8/8/8/1r6/8 w - - 0 1", 3);
  EXPECT_FALSE(HasPromotedQueenOrSafePromotion(&pinned->board));
  auto free = RootWithPlies("7K/3P4/8/8/8/8/1r6/k7 w - - 0 1", 3);
  EXPECT_TRUE(HasNewQueenOrSafePromotion(&free->board));
}

// ---- Guard counts and the surround switch -------------------------------------------------

TEST(UnblockGuardCounts, RootCountsAndFollowedKnights) {
  // The black knight on a8 is boxed in by its own men (the king counting) and watched.
  const char* fen = "nk6/ppN4p/8/8/8/8/8/K6R w - - 0 1";
  const auto watched = [](TChessboard* root) {
    TSolverWorkArea* wa = root->m_pWorkArea;
    wa->m_pRootPosition = root;
    wa->m_nUnblockGuardCount = 1;
    wa->m_aUnblockGuardSquares[0] = Sq("a8");
    wa->m_nUnblockGuardKnights = 1;
    wa->m_nUnblockGuardQueens = 3;
  };
  auto pos = postable::PositionOf(fen, nullptr);
  TChessboard* root = pos.position;
  watched(root);
  // At the root the stored counts answer without a look at the board.
  EXPECT_EQ(CountActiveUnblockGuardKnights(root), 1);
  EXPECT_EQ(CountActiveUnblockGuardQueens(root), 3);
  EXPECT_EQ(CountActiveUnblockGuardRooks(root), 0);
  // Below the root the knight is followed: still boxed, then freed, then taken.
  TChessboard* c1 = MakeChildByGenerators(root, MakeMove(Sq("h1"), Sq("h2")));
  TChessboard* c2 = MakeChildByGenerators(c1, MakeMove(Sq("h7"), Sq("h6")));
  EXPECT_EQ(postable::Unchanged(c2, "count", [&] { return CountActiveUnblockGuardKnights(c2); }), 1);
  TChessboard* f2 = MakeChildByGenerators(c1, MakeMove(Sq("b8"), Sq("c8")));
  EXPECT_EQ(CountActiveUnblockGuardKnights(f2), 0);
  TChessboard* t1 = MakeChildByGenerators(root, MakeMove(Sq("c7"), Sq("a8")));
  TChessboard* t2 = MakeChildByGenerators(t1, MakeMove(Sq("h7"), Sq("h6")));
  EXPECT_EQ(CountActiveUnblockGuardKnights(t2), 0);
  // With the kind's root count 0 no recount is made.
  root->m_pWorkArea->m_nUnblockGuardKnights = 0;
  EXPECT_EQ(CountActiveUnblockGuardKnights(c2), 0);
}

TEST(UnblockGuardCounts, LineMovers) {
  auto pos = postable::PositionOf("qk6/r7/1n6/8/8/8/8/K7 w - - 0 1", nullptr);
  TChessboard* p = pos.position;
  TSolverWorkArea* wa = p->m_pWorkArea;
  wa->m_nUnblockGuardCount = 4;
  p->m_aUnblockGuards[0] = Sq("a8");
  p->m_aUnblockGuards[1] = Sq("b6");
  p->m_aUnblockGuards[2] = 255;
  p->m_aUnblockGuards[3] = Sq("a7");
  p->m_aUnblockGuards[4] = Sq("a7");  // beyond the count
  EXPECT_EQ(CountGuardLineMovers(p), 2);
  wa->m_nUnblockGuardLineMoverBase = 3;
  EXPECT_EQ(CountGuardLineMovers(p), 5);
}

TEST(UnblockGuardCounts, EdgeToSurroundSwitch) {
  struct Row {
    const char* fen;
    bool strict;
    uint16_t deferred;
    bool switched;
  };
  const Row rows[] = {
      {"7k/8/8/8/8/8/8/KQB5 w - - 0 1", true, 0, true},        // queen and bishop
      {"7k/8/8/8/8/8/8/KQB5 w - - 0 1", false, 0, false},      // not the strict form
      {"7k/8/8/8/8/8/8/KQB5 w - - 0 1", true, 2, false},       // a relaxation pending
      {"6rk/8/8/8/8/8/8/KBN5 w - - 0 1", true, 0, false},      // 6 against 5: not less
      {"5rrk/8/8/8/8/8/8/KBN5 w - - 0 1", true, 0, true},      // 6 against 10 with a black rook
      {"5rrk/8/8/8/8/8/8/KR6 w - - 0 1", true, 0, false},      // White has a rook
  };
  for (const Row& row : rows) {
    auto pos = postable::PositionOf(row.fen, nullptr);
    TChessboard* p = pos.position;
    p->m_nHeur = SH_KEEPKINGONTHEEDGE | SH_DONTLETFIGUREUNBLOCK;
    p->m_pWorkArea->m_bEdgeStrict = row.strict;
    p->m_pWorkArea->m_shEdgeRelaxMoves = row.deferred;
    EXPECT_EQ(SwitchEdgeToSurroundHeuristic(p), row.switched) << row.fen;
    const uint32_t expected = row.switched ? (SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETFIGUREUNBLOCK)
                                           : (SH_KEEPKINGONTHEEDGE | SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(p->m_nHeur, expected) << row.fen;
  }
}

}  // namespace

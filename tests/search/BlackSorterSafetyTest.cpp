// The unit-safety tests of the reply scoring and the white guard-move predicate: hand tables
// per rule, and one-sided oracles against the legal moves on seeded playout positions.
#include <gtest/gtest.h>

#include "board/Attacks.h"
#include "board/Perft.h"
#include "search/moves/PerftMakeMove.h"
#include "search/sorters/BlackSorterUnitSafety.h"
#include "search/sorters/WhiteGuardMoves.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::RunTable;
using postable::Sq;
using postable::TCase;

TEST(BlackSorterUnitSafety, WhiteWinsUnit) {
  const std::vector<TCase> rows = {
      // Only the white king attacks: held with the black king beside the square, won otherwise.
      {"8/8/8/8/8/2k5/3n4/3K4 w - - 0 1", "", {Sq("d2")}, 0},
      {"8/8/8/8/2k5/8/3n4/3K4 w - - 0 1", "", {Sq("d2")}, 1},
      // A cheaper attacker wins the unit however it is defended.
      {"4k3/3r4/8/3n4/2P5/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 1},
      // One attacker, no capturer: won unless the black king stands beside it; two always win.
      {"k7/8/8/3n4/8/8/8/3RK3 w - - 0 1", "", {Sq("d5")}, 1},
      {"8/8/4k3/3n4/8/8/8/3RK3 w - - 0 1", "", {Sq("d5")}, 0},
      {"8/8/4k3/3n4/8/8/B7/3RK3 w - - 0 1", "", {Sq("d5")}, 1},
      // Bishop and knight against one bishop: held only beside the black king; a third attacker wins.
      {"8/5b2/2k5/3n4/8/2N5/B7/4K3 w - - 0 1", "", {Sq("d5")}, 0},
      {"k7/5b2/8/3n4/8/2N5/B7/4K3 w - - 0 1", "", {Sq("d5")}, 1},
      {"8/5b2/2k5/3n4/8/2N5/B7/3RK3 w - - 0 1", "", {Sq("d5")}, 1},
      // An x-ray attacker counts in the number but not as a direct one.
      {"7k/5b2/8/3n4/8/1B6/Q7/4K3 w - - 0 1", "", {Sq("d5")}, 0},
      {"k7/5b2/8/3n3R/8/1B6/8/4K3 w - - 0 1", "", {Sq("d5")}, 1},
      // In check from another unit only the white king can win, next to it and unguarded.
      {"8/8/8/8/8/k7/3n4/r3K3 w - - 0 1", "", {Sq("d2")}, 1},
      {"2R5/8/8/8/2n5/k7/8/r3K3 w - - 0 1", "", {Sq("c4")}, 0},
      {"2R4r/8/8/8/2n5/k7/8/4K3 w - - 0 1", "", {Sq("c4")}, 1},
      // Nothing attacks the square.
      {"k7/8/8/3n4/8/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 0},
  };
  RunTable("CanWhiteWinUnitOn", rows,
           [](TChessboard* p, const TCase& c) { return CanWhiteWinUnitOn(p, static_cast<uint8_t>(c.Arg(0))) ? 1 : 0; });
}

TEST(BlackSorterUnitSafety, BlackRetakes) {
  const std::vector<TCase> rows = {
      {"8/8/4k3/4N3/8/8/8/4K3 w - - 0 1", "", {Sq("e5")}, 1},
      {"8/8/4k3/4N3/3P4/8/8/4K3 w - - 0 1", "", {Sq("e5")}, 0},
      {"4r3/8/8/4N3/8/8/8/k3K3 w - - 0 1", "", {Sq("e5")}, 1},
      {"k7/8/8/4N3/8/8/8/4K3 w - - 0 1", "", {Sq("e5")}, 0},
      // En passant of the pawn that has just double-stepped, unless it opens the rank to the king.
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", {Sq("e4")}, 1},
      {"8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", "e2e4", {Sq("e4")}, 0},
  };
  RunTable("CanBlackRetakeOn", rows,
           [](TChessboard* p, const TCase& c) { return CanBlackRetakeOn(p, static_cast<uint8_t>(c.Arg(0))) ? 1 : 0; });
}

TEST(BlackSorterUnitSafety, OnlyWhiteKingTakes) {
  const std::vector<TCase> rows = {
      {"k7/8/8/8/8/8/3n4/4K3 w - - 0 1", "", {Sq("d2")}, 1},
      {"k7/8/8/8/8/4p3/3n4/4K3 w - - 0 1", "", {Sq("d2")}, 0},
      {"k7/3R4/8/8/8/8/3n4/4K3 w - - 0 1", "", {Sq("d2")}, 0},
      {"k7/8/8/8/8/8/8/3nK3 w - - 0 1", "", {Sq("d3")}, 0},
  };
  RunTable("CanOnlyWhiteKingTakeUnit", rows, [](TChessboard* p, const TCase& c) {
    return CanOnlyWhiteKingTakeUnit(p, static_cast<uint8_t>(c.Arg(0))) ? 1 : 0;
  });
}

TEST(WhiteGuardMoves, RulesByUnit) {
  const std::vector<TCase> rows = {
      // A queen on the file may step along it; a rook there is not counted.
      {"k7/8/8/8/8/8/8/3QK3 w - - 0 1", "", {Sq("d5")}, 1},
      {"k7/8/8/8/8/8/8/3RK3 w - - 0 1", "", {Sq("d5")}, 0},
      // A rook takes the one black unit between it and the square; a white one blocks.
      {"k7/8/8/3p4/8/8/8/3RK3 w - - 0 1", "", {Sq("d6")}, 1},
      {"k7/8/8/3P4/8/8/8/3RK3 w - - 0 1", "", {Sq("d6")}, 0},
      // A rook off the square's lines reaches one of them along its rank or file.
      {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "", {Sq("d5")}, 1},
      // A knight pinned against its king never counts.
      {"k7/8/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("b5")}, 1},
      {"k3r3/8/8/8/8/8/4N3/4K3 w - - 0 1", "", {Sq("b5")}, 0},
      // A promotion onto the square itself does not count; a new queen's diagonal does.
      {"k7/3P4/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d8")}, 0},
      {"k7/3P4/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("h4")}, 1},
      // A pawn push and a pawn capture that attack the square.
      {"k7/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("e4")}, 1},
      {"k7/8/8/8/8/2p5/3P4/4K3 w - - 0 1", "", {Sq("b4")}, 1},
      // A bishop steps off the file and uncovers the rook behind it; alone it cannot.
      {"k7/8/8/8/8/3B4/3R4/4K3 w - - 0 1", "", {Sq("d6")}, 1},
      {"k7/8/8/8/8/3B4/8/4K3 w - - 0 1", "", {Sq("d6")}, 0},
      // In check only legal moves count: the block that attacks the square does, others do not.
      {"k3r3/8/8/8/8/2N5/8/4K3 w - - 0 1", "", {Sq("d6")}, 1},
      {"k3r3/8/8/8/8/2N5/8/4K3 w - - 0 1", "", {Sq("a7")}, 0},
      {"k7/8/8/8/8/2N5/8/4K3 w - - 0 1", "", {Sq("a7")}, 1},
      // The unit standing on the square is not moved; the king never counts.
      {"k7/8/8/8/8/2N5/8/4K3 w - - 0 1", "", {Sq("c3")}, 0},
      {"k7/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("e3")}, 0},
  };
  RunTable("CanWhitePieceMoveToGuardSquare", rows, [](TChessboard* p, const TCase& c) {
    return CanWhitePieceMoveToGuardSquare(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))) ? 1 : 0;
  });
}

// Generate-and-filter: when the predicate answers yes, some legal move of a unit other than the
// king lands on the square or leaves it attacked by White.
TEST(WhiteGuardMoves, YesIsBackedByALegalMove) {
  int yes = 0;
  postable::ForEachPlayoutPosition(2201, 400, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->WhiteKingSquare() >= 64) return;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    for (int t = 0; t < 64; ++t) {
      if (IsWhitePiece(p->m_aBoard[t])) continue;
      if (!postable::Unchanged(p, "guard", [&] { return CanWhitePieceMoveToGuardSquare(p, FileOf(t), RankOf(t)); }))
        continue;
      ++yes;
      bool backed = false;
      for (int i = 0; i < n && !backed; ++i) {
        if (KindOf(p->m_aBoard[moves[i].from]) == KindKing) continue;
        PieceCode after[64];
        postable::ApplyToRawBoard(p, moves[i], after);
        backed = moves[i].to == t || testboards::OracleAttackedBy(after, t, true);
      }
      EXPECT_TRUE(backed) << "square " << t;
    }
  });
  EXPECT_GT(yes, 1000);
}

// When Black, to move and not in check, is said to retake, a legal black capture lands there.
TEST(BlackSorterUnitSafety, RetakeIsBackedByALegalCapture) {
  int yes = 0;
  postable::ForEachPlayoutPosition(2202, 400, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->m_nBlackCheck != NoSquare || p->BlackKingSquare() >= 64) return;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    for (int s = 0; s < 64; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s]) || KindOf(p->m_aBoard[s]) == KindKing) continue;
      if (!postable::Unchanged(p, "retake", [&] { return CanBlackRetakeOn(p, static_cast<uint8_t>(s)); })) continue;
      ++yes;
      bool backed = false;
      for (int i = 0; i < n && !backed; ++i) {
        const TMove& m = moves[i];
        const bool enPassant = KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to) &&
                               p->m_aBoard[m.to] == Empty && m.to + 8 == s;
        backed = m.to == s || enPassant;
      }
      EXPECT_TRUE(backed) << "square " << s;
    }
  });
  EXPECT_GT(yes, 50);
}

}  // namespace

// The filtered white capturers of a square and the count of White's safe moves: table rows on
// hand positions and playout cross-checks against plain legal-move oracles.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Perft.h"
#include "search/PositionProbes.h"
#include "search/moves/PerftMakeMove.h"
#include "search/predicates/SafeMoveCounts.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

// Ten times the number listed, plus 1 when the second argument's square is among them.
int CapturersAnswer(TChessboard* p, const TCase& c) {
  uint8_t out[48];
  const int n = ListLegalWhiteCapturers(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), out);
  return n * 10 + (std::count(out, out + n, c.Arg(1)) ? 1 : 0);
}

TEST(CapturerFilter, TableRows) {
  const std::vector<TCase> rows = {
      // Double check: only the king, onto an unguarded neighbour.
      {"4r1k1/8/8/8/1b6/8/5n2/4K3 w - - 0 1", "", {Sq("f2"), Sq("e1")}, 11},
      // Single check, the target not the checker: the queen may not take, the king may.
      {"4r1k1/8/8/8/7Q/8/5n2/4K3 w - - 0 1", "", {Sq("f2"), Sq("e1")}, 11},
      {"4r1k1/8/8/8/7Q/8/5n2/4K3 w - - 0 1", "", {Sq("f2"), Sq("h4")}, 10},
      // Taking the checker itself is open to every free man.
      {"4r1k1/8/8/7B/8/8/8/4K3 w - - 0 1", "", {Sq("e8"), Sq("h5")}, 11},
      {"6k1/8/8/8/8/8/4r3/3QK3 w - - 0 1", "", {Sq("e2"), Sq("d1")}, 21},
      // Next to the black king: listed with a second white attacker, not without.
      {"8/8/8/6B1/4k3/4n3/8/K3R3 w - - 0 1", "", {Sq("e3"), Sq("e1")}, 21},
      {"8/8/8/8/4k3/4n3/8/K3R3 w - - 0 1", "", {Sq("e3"), Sq("e1")}, 0},
      // A black piece retakes: dropped; a pinned one does not count.
      {"4k3/8/8/3p4/4n3/8/8/K3R3 w - - 0 1", "", {Sq("e4"), Sq("e1")}, 0},
      {"3k4/8/8/3b4/4n3/8/5N2/K2R4 w - - 0 1", "", {Sq("e4"), Sq("f2")}, 11},
      // Pinned white men are no capturers.
      {"4r1k1/8/8/8/8/3n4/4B3/4K3 w - - 0 1", "", {Sq("d3"), Sq("e2")}, 0},
      // A discovered check: dropped far from the black king ...
      {"4k3/8/8/4B3/8/2n5/8/K3R3 w - - 0 1", "", {Sq("c3"), Sq("e5")}, 0},
      // ... kept next to it on a square no other white man covers, dropped when covered.
      {"8/8/8/8/3nk3/4B3/8/K3R3 w - - 0 1", "", {Sq("d4"), Sq("e3")}, 11},
      {"8/8/8/8/3nk3/1N2B3/8/K3R3 w - - 0 1", "", {Sq("d4"), Sq("e3")}, 10},
      // En passant right after the double step, not after a single step.
      {"k7/3p4/8/4P3/8/8/8/K7 b - - 0 1", "d7d5", {Sq("d5"), Sq("e5")}, 11},
      {"k7/8/3p4/4P3/8/8/8/K7 b - - 0 1", "d6d5", {Sq("d5"), Sq("e5")}, 0},
      // En passant whose landing square a black piece covers: dropped.
      {"k7/3p4/8/1n2P3/8/8/8/K7 b - - 0 1", "d7d5", {Sq("d5"), Sq("e5")}, 0},
  };
  postable::RunTable("ListLegalWhiteCapturers", rows, CapturersAnswer);
}

// Every listed square holds a white man with a legal capture of the target (en passant onto
// the square behind it), each at most once; in check, the king alone unless the target checks.
TEST(CapturerFilter, ListedCapturesAreLegal) {
  int listed = 0, targets = 0;
  postable::ForEachPlayoutPosition(16118, 1200, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->BlackKingSquare() >= 64 || p->WhiteKingSquare() >= 64) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int t = 0; t < 64; ++t) {
      if (!IsBlackPiece(p->m_aBoard[t]) || KindOf(p->m_aBoard[t]) == KindKing) continue;
      ++targets;
      uint8_t out[48];
      const int n = postable::Unchanged(p, "ListLegalWhiteCapturers",
                                        [&] { return int(ListLegalWhiteCapturers(p, FileOf(t), RankOf(t), out)); });
      for (int i = 0; i < n; ++i) {
        const int s = out[i];
        EXPECT_EQ(std::count(out, out + n, s), 1) << "square " << s;
        const bool capture = std::any_of(legal.begin(), legal.end(), [&](const TMove& m) {
          return m.from == s && (m.to == t || (p->m_aBoard[s] == WP && m.to == t + 8 && p->m_aBoard[t + 8] == Empty));
        });
        EXPECT_TRUE(capture) << "capturer " << s << " target " << t;
        if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != t) EXPECT_EQ(s, p->WhiteKingSquare());
      }
      listed += n;
    }
  });
  EXPECT_GT(targets, 1000);
  EXPECT_GT(listed, 50);
}

TEST(SafeMoveCount, TableRows) {
  const std::vector<TCase> rows = {
      // King moves that discover nothing do not count.
      {"7k/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 0},
      // A rook: every move but those onto squares the black king takes counts.
      {"k7/8/8/8/8/8/8/1R5K w - - 0 1", "", {}, 11},
      // Black to move passes first; in check the count is 0.
      {"k7/8/8/8/8/8/8/1R5K b - - 0 1", "", {}, 11},
      {"k7/8/8/8/8/8/8/R6K b - - 0 1", "", {}, 0},
      // A king step that uncovers the rook's check counts when Black cannot take the rook.
      {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "", {}, 13},
  };
  postable::RunTable("CountSafeWhiteMoves", rows, [](TChessboard* p, const TCase&) { return int(CountSafeWhiteMoves(p)); });
}

// Pawn moves as {from, to} squares: 1 safe, 0 not.
int PawnMoveAnswer(TChessboard* p, const TCase& c, bool white) {
  const int a = c.Arg(0), b = c.Arg(1);
  return white ? IsWhitePawnMoveSafe(p, FileOf(a), RankOf(a), FileOf(b), RankOf(b))
               : IsBlackPawnMoveOntoKingLineSafe(p, FileOf(a), RankOf(a), FileOf(b), RankOf(b));
}

TEST(SafePawnMoves, WhiteRows) {
  const std::vector<TCase> rows = {
      {"7k/8/8/8/8/8/4P3/K7 w - -", "", {Sq("e2"), Sq("e3")}, 1},
      // Onto a square a black pawn takes.
      {"7k/8/8/3p4/8/8/4P3/K7 w - -", "", {Sq("e2"), Sq("e4")}, 0},
      // Interposing against a checking bishop: only when the bishop is pinned to its own king.
      {"4k3/8/8/4b3/8/8/2P5/K3R3 w - -", "", {Sq("c2"), Sq("c3")}, 1},
      {"4k3/8/8/4b3/8/8/2P5/K7 w - -", "", {Sq("c2"), Sq("c3")}, 0},
      // Off its own pin line.
      {"4k3/8/8/8/1b6/8/3P4/4K3 w - -", "", {Sq("d2"), Sq("d3")}, 0},
      // Next to the black king: only with a white guard.
      {"8/8/8/4k3/8/8/3P4/K7 w - -", "", {Sq("d2"), Sq("d4")}, 0},
      {"8/8/8/4k3/8/1N6/3P4/K7 w - -", "", {Sq("d2"), Sq("d4")}, 1},
  };
  postable::RunTable("IsWhitePawnMoveSafe", rows, [](TChessboard* p, const TCase& c) { return PawnMoveAnswer(p, c, true); });
}

TEST(SafePawnMoves, BlackRows) {
  const std::vector<TCase> rows = {
      // Off every line of the white king.
      {"k7/8/8/8/8/3p4/8/K7 b - -", "", {Sq("d3"), Sq("d2")}, 0},
      // Onto a free diagonal of the king, unattacked.
      {"k7/8/8/8/2p5/8/8/K7 b - -", "", {Sq("c4"), Sq("c3")}, 1},
      // A white bishop takes it there; a white man stands in between.
      {"k7/8/8/8/2p5/8/8/K3B3 b - -", "", {Sq("c4"), Sq("c3")}, 0},
      {"k7/8/8/8/2p5/8/1N6/K7 b - -", "", {Sq("c4"), Sq("c3")}, 0},
  };
  postable::RunTable("IsBlackPawnMoveOntoKingLineSafe", rows, [](TChessboard* p, const TCase& c) { return PawnMoveAnswer(p, c, false); });
}

TEST(SafeMoveTests, BlackManEscapesMateInOne) {
  const std::vector<TCase> rows = {
      // No move at all.
      {"k7/8/8/8/8/8/p7/K7 b - -", "", {Sq("a2")}, 0},
      // Any knight move, and White has only its king.
      {"k7/8/8/8/8/8/8/K5n1 b - -", "", {Sq("g1")}, 1},
      {"k7/8/8/8/8/8/8/K5n1 w - -", "", {Sq("g1")}, 1},
      // Whatever the knight does, Rh8 mates.
      {"k7/8/1K6/8/8/8/8/1n5R b - -", "", {Sq("b1")}, 0},
      // White in check: the king's evasions leave the knight free; a rook takes it instead.
      {"k7/8/8/8/8/8/2n5/K7 w - -", "", {Sq("c2")}, 1},
      {"k7/8/8/8/8/8/2n5/K1R5 w - -", "", {Sq("c2")}, 0},
  };
  postable::RunTable("HasBlackManMoveWithoutMateInOne", rows,
                     [](TChessboard* p, const TCase& c) { return int(HasBlackManMoveWithoutMateInOne(p, uint8_t(c.Arg(0)))); });
}

TEST(SafeMoveTests, FirstRankCaptureWithoutAPiece) {
  const std::vector<TCase> rows = {
      // The king beside b1 takes where Black does not cover it.
      {"k7/8/8/8/8/8/Kp6/7R b - -", "", {1, Sq("h1")}, 1},
      // The rook covers b1 unless it is the man lifted.
      {"k7/8/8/3N4/8/8/1p2K3/7R b - -", "", {1, Sq("d5")}, 1},
      {"k7/8/8/3N4/8/8/1p2K3/7R b - -", "", {1, Sq("h1")}, 0},
  };
  postable::RunTable("CanWhiteCaptureOnFirstRankWithoutPiece", rows, [](TChessboard* p, const TCase& c) {
    return int(CanWhiteCaptureOnFirstRankWithoutPiece(p, c.Arg(0), uint8_t(c.Arg(1))));
  });
}

}  // namespace

namespace {

TEST(SafeMoveCount, BlackKnightUsefulMove) {
  postable::RunTable("HasBlackKnightUsefulMove", {
      // A square White cannot take on.
      {"4k3/8/8/8/8/2n5/8/K7 b - - 0 1", "", {Sq("c3")}, 1},
      // Pinned by Re1: no move at all.
      {"4k3/4n3/8/8/8/8/8/K3R3 b - - 0 1", "", {Sq("e7")}, 0},
      // Both squares taken by the rooks, not next to the black king, not covered by Black.
      {"n3k3/8/8/8/8/8/8/KRR5 b - - 0 1", "", {Sq("a8")}, 0},
      // c7 next to the black king with a single white attacker.
      {"n2k4/8/8/8/8/8/8/KRR5 b - - 0 1", "", {Sq("a8")}, 1},
      // b6 covered by the black pawn on a7.
      {"n3k3/p7/8/8/8/8/8/KRR5 b - - 0 1", "", {Sq("a8")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(HasBlackKnightUsefulMove(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
}

}  // namespace

// Sole attackers, double pawn captures and black interpositions: table rows, and the
// interposition count against the legal moves landing between the king and a white man.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "problems/Fen.h"
#include "search/predicates/CaptureOnSquareTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(CaptureOnSquareTests, SoleAttackerRows) {
  postable::RunTable("IsSoleAttackerOfSquare",
                     {{"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "", {Sq("d5"), Sq("d1")}, 1},
                      {"4k3/8/8/3p4/5N2/8/8/3RK3 w - - 0 1", "", {Sq("d5"), Sq("d1")}, 0},  // the knight too
                      {"4k3/8/8/3p4/8/8/3P4/3RK3 w - - 0 1", "", {Sq("d5"), Sq("d1")}, 0},  // the line is shut
                      {"4k3/8/8/3p4/4P3/8/8/3RK3 w - - 0 1", "", {Sq("d5"), Sq("e4")}, 0},  // the rook too
                      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "", {Sq("d5"), Sq("e4")}, 1},
                      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "", {Sq("f5"), Sq("e4")}, 1},   // an empty target
                      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "", {Sq("e5"), Sq("e4")}, 0},   // pawns take diagonally
                      // A pinned knight cannot move at all.
                      {"6k1/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "", {Sq("d5"), Sq("e3")}, 1},
                      {"4r1k1/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "", {Sq("d5"), Sq("e3")}, 0},
                      {"6k1/8/8/3p4/8/4N3/8/4K3 w - - 0 1", "", {Sq("e3"), Sq("e3")}, 0},
                      // The black king takes a pawn only when White does not defend it.
                      {"8/8/8/3k4/3P4/8/8/K7 b - - 0 1", "", {Sq("d4"), Sq("d5")}, 1},
                      {"8/8/8/3k4/3P4/4P3/8/K7 b - - 0 1", "", {Sq("d4"), Sq("d5")}, 0},
                      {"8/8/8/3k4/3P4/8/8/K7 b - - 0 1", "", {Sq("d3"), Sq("d5")}, 0}},  // two steps
                     [](TChessboard* p, const TCase& c) { return int(IsSoleAttackerOfSquare(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1)))); });
}

TEST(CaptureOnSquareTests, BothPawnsRows) {
  postable::RunTable("CanBothWhitePawnsCaptureOn",
                     {{"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "", {F("d5"), R("d5")}, 1},
                      {"4k3/8/8/3p4/2P5/8/8/4K3 w - - 0 1", "", {F("d5"), R("d5")}, 0},
                      {"4k3/8/8/p7/1P6/8/8/4K3 w - - 0 1", "", {F("a5"), R("a5")}, 0},  // the a-file
                      // The e-pawn is pinned on the file by the rook.
                      {"4r1k1/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "", {F("d5"), R("d5")}, 0},
                      // Pinned on the diagonal it takes along: still free.
                      {"6k1/8/8/3b4/2P1P3/1K6/8/8 w - - 0 1", "", {F("d5"), R("d5")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(CanBothWhitePawnsCaptureOn(p, c.Arg(0), c.Arg(1))); });
}

TEST(CaptureOnSquareTests, PromotionGuardRows) {
  postable::RunTable("DoesBlackMoveDropPromotionGuard",
                     {{"7k/3P4/4n3/8/8/8/8/K7 b - - 0 1", "", {Sq("d7")}, 1, "e6g5"},   // the knight leaves
                      {"7k/3P4/4n3/b7/8/8/8/K7 b - - 0 1", "", {Sq("d7")}, 0, "e6g5"},  // the bishop stays
                      {"3r3k/3P4/8/8/8/8/8/K7 b - - 0 1", "", {Sq("d7")}, 0, "d8d8"},   // the promotion square itself
                      {"5r1k/3P4/8/8/8/8/8/K7 b - - 0 1", "", {Sq("d7")}, 0, "f8g8"},   // along the eighth rank
                      {"5r1k/3P4/8/8/8/8/8/K7 b - - 0 1", "", {Sq("d7")}, 1, "f8f5"},
                      {"5r1k/3P4/8/8/3r4/8/8/K7 b - - 0 1", "", {Sq("d7")}, 0, "f8f5"},  // the other rook stays
                      {"5r1k/3P4/8/8/8/8/8/K7 b - - 0 1", "", {Sq("d7")}, 0, "h8g7"},   // the king moves
                      {"7k/3P4/8/b7/8/8/8/K7 b - - 0 1", "", {Sq("d7")}, 1, "a5b4"},
                      {"7k/3P4/8/b7/8/8/8/K7 b - - 0 1", "", {Sq("d7")}, 0, "a5b6"}},
                     [](TChessboard* p, const TCase& c) { return int(DoesBlackMoveDropPromotionGuard(p, c.Move(), uint8_t(c.Arg(0)))); });
}

// Legal black moves (not by the king in the quiet form) whose destination lies strictly between
// a and b; quiet form: onto empty squares, pawns straight ahead.
int BruteInterpositions(TChessboard* p, uint8_t a, uint8_t b) {
  int n = 0;
  const bool check = p->m_nBlackCheck != NoSquare;
  for (const TMove& m : postable::OracleLegalMoves(p)) {
    if (!IsSquareBetween(m.to, a, b)) continue;
    const PieceCode c = p->m_aBoard[m.from];
    if (!check && (KindOf(c) == KindKing || p->m_aBoard[m.to] != Empty ||
                   (KindOf(c) == KindPawn && FileOf(m.to) != FileOf(m.from))))
      continue;
    ++n;
  }
  return n;
}

TEST(CaptureOnSquareTests, InterpositionsEqualLegalMovesBetween) {
  int compared = 0, nonZero = 0;
  postable::ForEachPlayoutPosition(4409, 6000, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const uint8_t k = p->BlackKingSquare();
    for (uint8_t s = 0; s < 64; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s])) continue;
      // In check only the line of a single checker counts.
      if (p->m_nBlackCheck != NoSquare && p->m_nBlackCheck != s) continue;
      const int fd = std::abs(FileOf(s) - FileOf(k)), rd = std::abs(RankOf(s) - RankOf(k));
      if ((fd != 0 && rd != 0 && fd != rd) || !IsPathClear(p, k, s)) continue;  // an open line
      const int expected = BruteInterpositions(p, k, s);
      EXPECT_EQ(postable::Unchanged(p, "CountBlackInterpositions", [&] { return int(CountBlackInterpositions(p, k, s)); }), expected)
          << GetFen(p, true) << " between " << int(k) << " and " << int(s);
      ++compared;
      nonZero += expected != 0;
    }
  });
  EXPECT_GT(compared, 1500);
  EXPECT_GT(nonZero, 300);
}

TEST(CaptureOnSquareTests, InterpositionsSkipOccupiedSquares) {
  // On a closed line the pawn on e5 does not "step" onto the white pawn on e4: only the rook's
  // move to e3 lands between.
  postable::RunTable("CountBlackInterpositions", {{"4k3/8/8/4p3/4P3/r7/8/4R1K1 b - - 0 1", "", {Sq("e8"), Sq("e1")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(CountBlackInterpositions(p, uint8_t(c.Arg(0)), uint8_t(c.Arg(1)))); });
}

TEST(CaptureOnSquareTests, BestBlackCaptureRows) {
  // Value times 100 plus square. Two knights a pawn can take: the lower square wins; the white
  // pawn never counts, nor a rook defended once its attacker is lifted.
  postable::RunTable("FindBestBlackCaptureOfWhitePiece",
                     {{"4k3/r7/8/R2p4/1p4p1/2N1PN2/8/R3K3 b - - 0 1", "", {}, 300 + Sq("c3")},
                      // Double check: only the king's own capture (the undefended knight on f7).
                      {"4k3/5N2/q7/1B6/8/8/8/4R1K1 b - - 0 1", "", {}, 300 + Sq("f7")},
                      // A single check by a rook a pawn can take: the rook.
                      {"4k3/8/8/8/8/8/3p4/R5K1 w - - 0 1", "a1e1", {}, 500 + Sq("e1")},
                      {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "", {}, 255}},
                     [](TChessboard* p, const TCase&) {
                       uint8_t out[2] = {7, 7};
                       FindBestBlackCaptureOfWhitePiece(p, out);
                       return out[0] * 100 + out[1];
                     });
}

TEST(CaptureOnSquareTests, BlackPawnCaptureRows) {
  // Flag times 100 plus gain.
  postable::RunTable("EvaluateBlackPawnCapture",
                     {{"4k3/8/8/3p4/2N5/8/8/7K b - - 0 1", "", {Sq("d5"), Sq("c4")}, 108},
                      // Retaken by a pawn with nothing to take back: no gain.
                      {"4k3/8/8/3p4/2N5/1P6/8/7K b - - 0 1", "", {Sq("d5"), Sq("c4")}, 0},
                      {"4k3/8/1n6/3p4/2N5/1P6/8/7K b - - 0 1", "", {Sq("d5"), Sq("c4")}, 100},
                      // Pinned on the d-file: the capture leaves the pin line.
                      {"3k4/8/8/3p4/2N5/8/8/3RK3 b - - 0 1", "", {Sq("d5"), Sq("c4")}, 0}},
                     [](TChessboard* p, const TCase& c) {
                       uint8_t out[2] = {7, 7};
                       EvaluateBlackPawnCapture(p, out, FileOf(c.Arg(0)), RankOf(c.Arg(0)), FileOf(c.Arg(1)), RankOf(c.Arg(1)));
                       return out[0] * 100 + out[1];
                     });
}

TEST(CaptureOnSquareTests, BlackPieceWinsWhitePieceRows) {
  postable::RunTable("CanBlackPieceWinWhitePiece",
                     {// A rook facing a defended queen wins it; a queen facing a defended rook does not.
                      {"7k/8/8/8/r2Q4/8/8/3RK3 b - - 0 1", "", {Sq("a4")}, 1},
                      {"7k/8/8/8/q2R4/8/8/3RK3 b - - 0 1", "", {Sq("a4")}, 0},
                      // A knight attacking a defended knight; a bishop attacking a defended bishop.
                      {"7k/8/8/8/1n6/8/2N5/2R1K3 b - - 0 1", "", {Sq("b4")}, 1},
                      {"7k/8/8/8/1b6/8/3B4/3RK3 b - - 0 1", "", {Sq("b4")}, 0},
                      // Pawns and kings answer false.
                      {"7k/8/8/8/1p6/2N5/8/4K3 b - - 0 1", "", {Sq("b4")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CanBlackPieceWinWhitePiece(p, uint8_t(c.Arg(0)))); });
}

}  // namespace

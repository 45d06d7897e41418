// Capture tests with men lifted: table rows of the edge cases, and on playouts the record is
// the same afterwards (counters, tracked squares and check squares included).
#include <gtest/gtest.h>

#include <random>

#include "search/predicates/LiftedCaptureTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(LiftedCaptureTests, Rows) {
  postable::RunTable("CanBlackPieceCaptureOnWithout",
                     {// Lifting e4 uncovers the rook's check on e8: only the king's capture of an
                      // uncovered neighbour counts, so the knight's capture on d4 does not.
                      {"4k3/8/2n5/8/4N3/8/8/4R1K1 b - - 0 1", "", {F("d4"), R("d4"), Sq("e4")}, 0},
                      // Lifting another man the knight takes on d4.
                      {"4k3/8/2n5/8/4N3/5N2/8/4R1K1 b - - 0 1", "", {F("d4"), R("d4"), Sq("f3")}, 1},
                      // Only the black king could take, Black not in check: false.
                      {"8/8/8/4k3/3N4/8/8/6K1 b - - 0 1", "", {F("d4"), R("d4"), Sq("a1")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CanBlackPieceCaptureOnWithout(p, c.Arg(0), c.Arg(1), c.Arg(2))); });
  postable::RunTable("CanWhiteCaptureOnWithoutTwo",
                     {// Only the white king reaches d2; lifting the blocker of the rook's check does
                      // not matter.
                      {"7k/8/8/8/8/8/3n4/r1B1K3 w - - 0 1", "", {F("d2"), R("d2"), Sq("c1"), 255}, 1},
                      {"7k/8/8/8/8/8/3n4/r1B1K3 w - - 0 1", "", {F("d2"), R("d2"), 255, 255}, 1}},
                     [](TChessboard* p, const TCase& c) {
                       return int(CanWhiteCaptureOnWithoutTwo(p, c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3)));
                     });
  postable::RunTable("MaxCapturableBlackPieceValue",
                     {// In check by a knight White can take, a defended black rook next to the king: 3.
                      {"7k/8/8/8/8/2bn1R2/3r4/4K3 w - - 0 1", "", {}, 3},
                      {"7k/8/8/8/3q4/8/8/3RK3 w - - 0 1", "", {}, 9},
                      {"7k/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(MaxCapturableBlackPieceValue(p)); });
}

TEST(LiftedCaptureTests, RecordUnchangedOnPlayouts) {
  std::mt19937 rng(9001);
  postable::ForEachPlayoutPosition(1234, 2000, [&](TChessboard* p) {
    const int t = static_cast<int>(rng() % 64);
    uint8_t a = static_cast<uint8_t>(rng() % 64), b = static_cast<uint8_t>(rng() % 64);
    if (KindOf(p->m_aBoard[a]) == KindKing || p->m_aBoard[a] == Empty) a = 255;
    if (KindOf(p->m_aBoard[b]) == KindKing || p->m_aBoard[b] == Empty) b = 255;
    if (a < 64) postable::Unchanged(p, "CanBlackPieceCaptureOnWithout", [&] { return CanBlackPieceCaptureOnWithout(p, FileOf(t), RankOf(t), a); });
    postable::Unchanged(p, "CanWhiteCaptureOnWithoutTwo", [&] { return CanWhiteCaptureOnWithoutTwo(p, FileOf(t), RankOf(t), a, b); });
    postable::Unchanged(p, "MaxCapturableBlackPieceValue", [&] { return MaxCapturableBlackPieceValue(p); });
  });
}

}  // namespace

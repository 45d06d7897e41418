// White rooks and queens at the black king, the capture test of a white unit, the uncapturable
// white moves, Black's single defence and the placement tests: table rows of their edge cases,
// the loop bounds, and the capture test against Black's legal captures on playouts.
#include <gtest/gtest.h>

#include "board/Move.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/predicates/PiecePlacement.h"
#include "search/predicates/SafeWhiteMoveTrials.h"
#include "search/predicates/WhiteLinePieces.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(WhiteLinePieces, Rows) {
  postable::RunTable("IsBlackKingFencedByWhiteLinePiece",
                     {{"8/8/8/4k3/8/8/8/3R2K1 w - - 0 1", "", {}, 1},
                      {"4k3/8/8/8/8/8/8/3R2K1 w - - 0 1", "", {}, 1},
                      // The rook's way to the 6th rank blocked on d4.
                      {"8/8/8/4k3/3N4/8/8/3R2K1 w - - 0 1", "", {}, 0},
                      // Black takes the rook with a knight: no fence.
                      {"8/8/8/4k3/8/4n3/8/3R2K1 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(IsBlackKingFencedByWhiteLinePiece(p)); });
  postable::RunTable("CanWhiteLinePieceReachBlackKingZone",
                     {{"8/8/8/4k3/8/8/3P4/3R2K1 w - - 0 1", "", {}, 1},   // d2 not examined, the walk reaches d4
                      {"8/8/8/4k3/8/3P4/8/3R2K1 w - - 0 1", "", {}, 0},
                      {"8/8/8/4k3/8/8/8/1Q4K1 w - - 0 1", "", {}, 1},     // the queen's diagonal reaches d3
                      {"8/8/8/4k3/8/2P5/8/Q5K1 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(CanWhiteLinePieceReachBlackKingZone(p)); });
  postable::RunTable("IsBlackKingBoxedAgainstWhiteRook",
                     {{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
                      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "", {}, 1},
                      {"R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(IsBlackKingBoxedAgainstWhiteRook(p)); });
  postable::RunTable("CountBlackKingZoneSquaresSeenByWhiteRook",
                     {{"8/8/8/4k3/8/8/8/3R2K1 w - - 0 1", "", {}, 3}, {"8/8/8/4k3/8/8/8/3Q2K1 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(CountBlackKingZoneSquaresSeenByWhiteRook(p)); });
}

// Black can take the white man on s by a legal move (en passant included).
bool OracleCapturable(TChessboard* p, const std::vector<TMove>& legal, int s) {
  for (const TMove& m : legal) {
    if (m.to == s) return true;
    if (KindOf(p->m_aBoard[m.from]) == KindPawn && p->m_aBoard[m.to] == Empty && FileOf(m.to) != FileOf(m.from) &&
        m.to + 8 == s)
      return true;
  }
  return false;
}

TEST(WhiteLinePieces, CapturableEqualsTheLegalCapturesOnPlayouts) {
  int compared = 0;
  postable::ForEachPlayoutPosition(4242, 6000, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (uint8_t s = 0; s < 64; ++s) {
      if (!IsWhitePiece(p->m_aBoard[s]) || p->m_aBoard[s] == WK) continue;
      const bool got = postable::Unchanged(p, "IsWhiteUnitCapturable", [&] { return IsWhiteUnitCapturable(p, s); });
      ASSERT_EQ(got, OracleCapturable(p, legal, s)) << GetFen(p, true) << " " << SquareName(s);
      ++compared;
    }
  });
  EXPECT_GT(compared, 20000);
}

TEST(SafeWhiteMoveTrials, Rows) {
  const auto listing = [](TChessboard* p, const TCase& c) {
    TMove out[MaxMoves];
    const uint8_t n = ListUncapturableWhiteMoves(p, out);
    for (int i = 0; i < n; ++i)
      if (MoveToCoordinates(out[i]) == c.move) return 1;
    return 0;
  };
  std::vector<TCase> rows = {
      // A king step that unmasks the rook on the black king: listed; along the rook's line: not.
      {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "", {}, 1, "e2d3"},
      {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "", {}, 0, "e2e3"},
      // A rook move onto a square a black knight attacks.
      {"4k3/8/8/8/8/2n5/8/R3K3 w - - 0 1", "", {}, 0, "a1a2"},
      {"4k3/8/8/8/8/2n5/8/R3K3 w - - 0 1", "", {}, 1, "a1a3"},
      // A double step that a black pawn beside takes en passant.
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "", {}, 0, "e2e4"},
      {"4k3/8/8/8/p7/8/4P3/4K3 w - - 0 1", "", {}, 1, "e2e4"},
  };
  postable::RunTable("ListUncapturableWhiteMoves", rows, listing);
  // Black to move and in check: no pass, nothing listed (no endless recursion).
  postable::RunTable("ListUncapturableWhiteMoves in check", {{"4k3/8/8/8/8/8/8/4RK2 b - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) {
                       TMove out[MaxMoves];
                       return int(ListUncapturableWhiteMoves(p, out));
                     });
  const auto defence = [](TChessboard* p, const TCase& c) {
    TMove out{0, 0, 0, 0};
    const int r = FindSingleBlackDefence(p, &out, static_cast<uint8_t>(c.Arg(0)));
    if (r == 1 && c.move) EXPECT_EQ(MoveToCoordinates(out), c.move);
    return r;
  };
  postable::RunTable("FindSingleBlackDefence",
                     {// Stalemate: 0; mate: 2.
                      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", {255}, 0},
                      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "", {255}, 2},
                      // The king's step is the only move.
                      {"7k/8/5K2/8/8/8/8/6R1 b - - 0 1", "", {255}, 1, "h8h7"},
                      // Several quiet replies: 0.
                      {"1r5k/8/8/8/8/8/8/K7 b - - 0 1", "", {255}, 0}},
                     defence);
}

TEST(PiecePlacement, Rows) {
  const auto active = [](TChessboard* p, const TCase&) {
    TSquareSet set{};
    return int(ListActiveBlackPieces(p, &set));
  };
  postable::RunTable("ListActiveBlackPieces",
                     {{"4k3/8/8/8/3q4/2r5/8/4K3 w - - 0 1", "", {}, 1},  // the queen on d4, not the rook on c3
                      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0}},
                     active);
  postable::RunTable("IsSquareNextToMarkedEqualOrBetterMan",
                     {{"k7/8/8/8/3NP3/8/8/4K3 w - - 0 1", "", {Sq("d4"), Sq("e4")}, 0},   // a marked pawn beside
                      {"k7/8/8/8/3NR3/8/8/4K3 w - - 0 1", "", {Sq("d4"), Sq("e4")}, 1}},
                     [](TChessboard* p, const TCase& c) {
                       uint8_t marks[64] = {};
                       marks[c.Arg(1)] = 1;
                       return int(IsSquareNextToMarkedEqualOrBetterMan(p, c.Arg(0), marks));
                     });
  postable::RunTable("FindKingApproachSquare", {{"4k3/8/8/8/3r4/4K3/8/8 w - - 0 1", "", {Sq("d4")}, 255}},
                     [](TChessboard* p, const TCase& c) { return int(FindKingApproachSquare(p, c.Arg(0))); });
  // A border target off every line of the black king would send the king's walk past the
  // board: it counts as closed. The king on e2, the candidate d1 (diagonal): its target a1.
  postable::RunTable("IsEdgeSquareNearBlackKingOpenToBishop",
                     {{"8/8/8/8/7B/8/4k3/K7 w - - 0 1", "", {Sq("h4"), Sq("d1")}, 0},
                      // The candidate e1 on the king's file: the way to the 1st rank is open.
                      {"8/8/8/8/8/2B5/4k3/K7 w - - 0 1", "", {Sq("c3"), Sq("e1")}, 1}},
                     [](TChessboard* p, const TCase& c) {
                       TSquareSet set{};
                       AddSquareToSet(&set, static_cast<uint8_t>(c.Arg(1)));
                       return int(IsEdgeSquareNearBlackKingOpenToBishop(p, c.Arg(0), &set));
                     });
}

// A found capture is legal, cannot be taken back, and the plain oracle mates after it within the
// remaining plies; it is the work area's found move.
TEST(WhiteLinePieces, SafeCaptureWithShortMate) {
  struct TRow {
    const char* fen;
    bool expected;
  };
  const TRow rows[] = {
      {"k7/8/1K6/8/8/8/6p1/7Q w - - 0 1", true},    // Qxg2, Kb8, Qg8 mate
      {"k7/8/1K6/8/8/8/7Q/8 w - - 0 1", false},     // no capture at all
      {"k7/8/1K6/8/8/8/6pp/7Q w - - 0 1", true},    // Qxh2: the g-pawn must move, then mate
      // Qxg2 is taken back by the h-pawn; after Qxh3 the g-pawn queens with check.
      {"k7/8/1K6/8/8/7p/6p1/7Q w - - 0 1", false},
  };
  for (const TRow& row : rows) {
    auto root = perftboards::MakeRoot(row.fen, 3);
    TChessboard* p = &root->board;
    ASSERT_NE(p->m_pWorkArea, nullptr);
    p->m_pWorkArea->m_FoundMove = TMove{0, 0, 0, 0};
    const bool got = postable::Unchanged(p, "FindSafeCaptureWithShortMate", [&] { return FindSafeCaptureWithShortMate(p); });
    EXPECT_EQ(got, row.expected) << row.fen;
    if (!got) continue;
    const TMove found = p->m_pWorkArea->m_FoundMove;
    EXPECT_NE(p->m_aBoard[found.to], Empty) << row.fen;
    auto oracleRoot = perftboards::MakeRoot(row.fen, 3);
    bool key = false;
    for (const TMove& m : oracle::Keys(&oracleRoot->board, 3)) key = key || (m.from == found.from && m.to == found.to);
    EXPECT_TRUE(key) << row.fen;
  }
}

}  // namespace

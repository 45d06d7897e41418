// Lines opened by en-passant captures and black moves, against the raw board.
#include <gtest/gtest.h>

#include <set>

#include "search/PositionProbes.h"
#include "search/predicates/DiscoveredLines.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

// Sliders of the colour attacking the target on `after` but not on `before`.
std::set<int> NewSliderAttacks(const PieceCode* before, const PieceCode* after, int target, bool white) {
  std::set<int> out;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = after[s];
    if (c == Empty || IsWhitePiece(c) != white) continue;
    const PieceCode k = KindOf(c);
    if (k != KindBishop && k != KindRook && k != KindQueen) continue;
    if (testboards::OracleAttacks(after, s, target) && !testboards::OracleAttacks(before, s, target)) out.insert(s);
  }
  return out;
}

TEST(DiscoveredLines, BlackMovesAndEnPassantAgainstRawBoardOnRandomPlayouts) {
  int enPassant = 0, discovered = 0;
  postable::ForEachPlayoutPosition(808, 10000, [&](TChessboard* p) {
    const bool white = p->WhiteToMove();
    const int target = white ? p->BlackKingSquare() : p->WhiteKingSquare();
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const PieceCode c = p->m_aBoard[m.from];
      const bool ep = KindOf(c) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
      if (ep) {
        PieceCode after[64];
        postable::ApplyToRawBoard(p, m, after);
        const std::set<int> opened = NewSliderAttacks(p->m_aBoard, after, target, white);
        const uint8_t found = postable::Unchanged(p, "uncovered", [&] {
          return white ? FindWhiteSliderUncoveredByEnPassant(p, m, static_cast<uint8_t>(target))
                       : FindBlackSliderUncoveredByEnPassant(p, m, static_cast<uint8_t>(target));
        });
        if (opened.empty())
          ASSERT_EQ(found, NoSquare) << MoveToCoordinates(m);
        else
          ASSERT_TRUE(opened.count(found)) << MoveToCoordinates(m);
        if (white) ASSERT_EQ(FindDiscoveredCheckerAfterPawnMove(p, m), found);
        ++enPassant;
      }
      if (!white && !ep) {
        // The man lifted off its square (the target square not consulted).
        PieceCode lifted[64];
        std::memcpy(lifted, p->m_aBoard, 64);
        lifted[m.from] = Empty;
        const bool expected = !NewSliderAttacks(p->m_aBoard, lifted, target, false).empty();
        ASSERT_EQ(DoesBlackMoveDiscoverAttack(p, m, static_cast<uint8_t>(target)), expected) << MoveToCoordinates(m);
        discovered += expected;
      }
    }
  });
  EXPECT_GT(enPassant, 5);
  EXPECT_GT(discovered, 50);
}

TEST(DiscoveredLines, EnPassantTable) {
  auto checker = [](TChessboard* p, const TCase& c) { return int(FindDiscoveredCheckerAfterPawnMove(p, c.Move())); };
  postable::RunTable("FindDiscoveredCheckerAfterPawnMove", {
      {"8/3p4/8/k3P2R/8/8/8/4K3 b - -", "d7d5", {}, Sq("h5"), "e5d6"},         // both pawns leave the rank
      {"k7/3p4/8/4P3/8/8/6B1/4K3 b - -", "d7d5", {}, Sq("g2"), "e5d6"},       // the taken pawn's diagonal
      {"4k3/3p4/8/4P3/8/8/8/4QK2 b - -", "d7d5", {}, Sq("e1"), "e5d6"},       // the pawn's own file
      {"8/3p4/2k5/4P3/8/8/7B/4K3 b - -", "d7d5", {}, 255, "e5d6"},            // capture along the diagonal
      {"8/3p4/8/k3P3/8/8/8/4K3 b - -", "d7d5", {}, 255, "e5d6"},
  }, checker);
  postable::RunTable("DoesBlackMoveDiscoverAttack", {
      {"4k3/8/8/8/4r3/8/4n3/4K3 w - -", "", {Sq("e1")}, 1, "e2c3"},
      {"4k3/8/8/8/4r3/8/4n3/4K3 w - -", "", {Sq("e2")}, 0, "e2c3"},           // a is the mover's square
      {"4k3/8/8/8/4r3/4n3/4n3/4K3 w - -", "", {Sq("e1")}, 0, "e3c4"},         // a man between
      {"4k3/8/8/8/4r3/8/4n3/4K3 w - -", "", {Sq("e1")}, 1, "e2e3"},           // along the line: still reported
  }, [](TChessboard* p, const TCase& c) { return int(DoesBlackMoveDiscoverAttack(p, c.Move(), static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace

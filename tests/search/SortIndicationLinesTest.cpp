// Sort indications that demand that the line fits: a white move against one indication, the
// earlier white moves against the indications of their depths, and the line's last moves
// against a variant's moves.
#include <gtest/gtest.h>

#include "search/sorters/SortIndicationLines.h"
#include "tests/search/PositionTable.h"

namespace {

using testboards::Sq;

TVariantMove VM(const char* coord) { return TVariantMove(perftboards::Coord(coord), coord); }

SortIndication To(const char* square, int16_t depth = 0) {
  SortIndication s;
  s.m_nTo = Sq(square);
  s.m_shDepth = depth;
  return s;
}

TEST(SortIndicationLines, LineAgainstStoredMoves) {
  auto t = postable::PositionOf("4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", "e2e4 e8d8 a1a7");
  const std::vector<TVariantMove> list = {VM("e2e4"), VM("e8d8"), VM("a1a7"), VM("d8c8")};
  EXPECT_TRUE(DoesLineMatchStoredMoves(list, t.position, 3));
  EXPECT_FALSE(DoesLineMatchStoredMoves(list, t.position, 2));  // e8d8 a1a7 against e2e4 e8d8
  EXPECT_TRUE(DoesLineMatchStoredMoves({VM("a1a7")}, t.position, 1));
  EXPECT_FALSE(DoesLineMatchStoredMoves({VM("a1a7")}, t.position, 2));  // list too short
  // The promotion kind counts.
  auto q = postable::PositionOf("8/P6k/8/8/8/8/8/4K3 w - - 0 1", "a7a8");
  const TMove played = q.position->m_LastMove;
  EXPECT_TRUE(DoesLineMatchStoredMoves({TVariantMove(played, "a8")}, q.position, 1));
  TMove other = played;
  other.flags = static_cast<uint8_t>((played.flags & ~0x1F) | ((played.flags & 0x1F) == 2 ? 3 : 2));
  EXPECT_FALSE(DoesLineMatchStoredMoves({TVariantMove(other, "a8")}, q.position, 1));
}

TEST(SortIndicationLines, OneIndication) {
  auto t = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8");
  TChessboard* q = t.position;
  const SortIndications none;
  SortIndication s = To("a8");
  EXPECT_TRUE(DoesWhiteMoveMatchSortIndication(s, none, q));  // any piece, square, capture
  EXPECT_FALSE(DoesWhiteMoveMatchSortIndication(To("a7"), none, q));
  s.m_nFrom = Sq("a1");
  s.m_nPiece = WR;
  s.m_nChecks = 1;
  s.m_nCapture = 0;
  EXPECT_TRUE(DoesWhiteMoveMatchSortIndication(s, none, q));
  for (auto change : {+[](SortIndication& x) { x.m_nFrom = Sq("b1"); }, +[](SortIndication& x) { x.m_nPiece = WQ; },
                      +[](SortIndication& x) { x.m_nChecks = 2; }, +[](SortIndication& x) { x.m_nCapture = 1; },
                      +[](SortIndication& x) { x.m_sBoardPattern = "8/8/8/8/8/8/8/8"; }}) {
    SortIndication changed = s;
    change(changed);
    EXPECT_FALSE(DoesWhiteMoveMatchSortIndication(changed, none, q));
  }
  // The board pattern is matched against the board before the move.
  s.m_sBoardPattern = "4k3/8/8/8/8/8/8/R3K3";
  EXPECT_TRUE(DoesWhiteMoveMatchSortIndication(s, none, q));

  // "++" wants a double check.
  auto d = postable::PositionOf("7k/8/7B/8/8/8/8/K6R w - - 0 1", "h6g7");
  SortIndication two = To("g7");
  two.m_nChecks = 2;
  EXPECT_TRUE(DoesWhiteMoveMatchSortIndication(two, none, d.position));
  auto single = postable::PositionOf("6k1/8/8/8/8/8/8/K6R w - - 0 1", "h1g1");
  SortIndication checkH2 = To("g1");
  checkH2.m_nChecks = 2;
  EXPECT_FALSE(DoesWhiteMoveMatchSortIndication(checkH2, none, single.position));
  checkH2.m_nChecks = 1;
  EXPECT_TRUE(DoesWhiteMoveMatchSortIndication(checkH2, none, single.position));
}

TEST(SortIndicationLines, SafetyMark) {
  // Nd4 next to the black king, undefended: not safe; defended by the e3 pawn: safe.
  SortIndication s = To("d4");
  s.m_bMarked = 1;
  const SortIndications none;
  auto hanging = postable::PositionOf("8/8/8/4k3/8/1N6/8/K7 w - - 0 1", "b3d4");
  EXPECT_FALSE(DoesWhiteMoveMatchSortIndication(s, none, hanging.position));
  auto defended = postable::PositionOf("8/8/8/4k3/8/1N2P3/8/K7 w - - 0 1", "b3d4");
  EXPECT_TRUE(DoesWhiteMoveMatchSortIndication(s, none, defended.position));
  // A black knight takes it.
  auto knight = postable::PositionOf("8/8/2n5/4k3/8/1N2P3/8/K7 w - - 0 1", "b3d4");
  EXPECT_FALSE(DoesWhiteMoveMatchSortIndication(s, none, knight.position));
}

TEST(SortIndicationLines, EarlierMoves) {
  // White's first move a1a2, second a2a7.
  auto t = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e8d8 a2a7");
  TChessboard* q = t.position;
  SortIndications empty;
  EXPECT_TRUE(empty.MatchesEarlierMoves(2, q));

  SortIndications onlyZero;
  onlyZero.Add(To("h8"));
  EXPECT_TRUE(onlyZero.MatchesEarlierMoves(2, q));  // depth 0 is no depth of its own

  // A plain match of depth 1 without letters in its text gives false; negated it passes.
  SortIndications plain;
  plain.Add(To("a2", 1));
  EXPECT_FALSE(plain.MatchesEarlierMoves(2, q));
  SortIndications negated;
  SortIndication n = To("a2", 1);
  n.m_bNegated = 1;
  negated.Add(n);
  EXPECT_TRUE(negated.MatchesEarlierMoves(2, q));
  // With a board pattern (letters) it passes as well.
  SortIndications pattern;
  SortIndication withText = To("a2", 1);
  withText.m_sBoardPattern = "4k3/8/8/8/8/8/8/R3K3";
  pattern.Add(withText);
  EXPECT_TRUE(pattern.MatchesEarlierMoves(2, q));

  // No indication of depth 1 matches, nor one of depth 0: false; depth 0 as fallback: true.
  SortIndications miss;
  miss.Add(To("a3", 1));
  EXPECT_FALSE(miss.MatchesEarlierMoves(2, q));
  SortIndication fallback = To("a2");
  fallback.m_bNegated = 1;
  miss.Add(fallback);
  EXPECT_TRUE(miss.MatchesEarlierMoves(2, q));

  // Depths at or above d are not walked.
  SortIndications later;
  later.Add(To("h1", 2));
  later.Add(To("h1", 3));
  EXPECT_TRUE(later.MatchesEarlierMoves(2, q));
}

TEST(SortIndicationLines, VariantMovesUpToTheParent) {
  // An indication of depth 2 taken from a variant: the line up to the parent must be the
  // variant's first two moves; the move itself is compared by the indication's squares.
  auto t = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2 e8d8 a2a7");
  TVariant variant;
  variant.m_Moves = {VM("a1a2"), VM("e8d8"), VM("a2a8")};
  SortIndication s = To("a7", 2);
  s.m_pVariant = &variant;
  const SortIndications none;
  EXPECT_TRUE(DoesWhiteMoveMatchSortIndication(s, none, t.position));
  variant.m_Moves[1] = VM("e8f8");
  EXPECT_FALSE(DoesWhiteMoveMatchSortIndication(s, none, t.position));
}

}  // namespace

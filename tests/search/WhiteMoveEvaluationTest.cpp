// The evaluation of a white move against every black reply, and the line-history tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Move.h"
#include "board/Perft.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/sorters/LineHistory.h"
#include "search/sorters/WhiteMoveEvaluation.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"
#include "tests/search/SolveFixtures.h"

namespace {

TChessboard* Play(TChessboard* p, std::initializer_list<const char*> moves) {
  for (const char* m : moves) p = MakeChildByGenerators(p, perftboards::Coord(m));
  return p;
}

int16_t Evaluate(TChessboard* parent, const TMove& move, uint8_t quick, TWhiteMoveEvaluation** out = nullptr) {
  static thread_local TWhiteMoveEvaluation* last = nullptr;
  delete last;
  last = new TWhiteMoveEvaluation(move, 0, 255, 0, nullptr);
  const int16_t result = EvaluateWhiteMoveForSort(WhiteMoveEvaluationMember::Plain, parent, last, quick, 0, 0, 0);
  if (out) *out = last;
  return result;
}

// Replies of the child after move that White does not mate within min(depth, plies) plies;
// -1 when the move is illegal.
int OracleEscapes(TChessboard* parent, const TMove& move, int depth) {
  TChessboard* child = MakeChildByGenerators(parent, move);
  TMove replies[LegalMoveCapacity];
  const int k = GenerateLegalMovesByGenerators(child, replies);
  int escapes = 0;
  for (int i = 0; i < k; ++i) {
    TChessboard* g = MakeChildByGenerators(child, replies[i]);
    const int plies = std::min<int>(depth, g->m_shPliesLeft);
    if (plies < 1 || !oracle::WhiteMates(g, plies)) ++escapes;
  }
  return escapes;
}

}  // namespace

TEST(WhiteMoveEvaluation, IllegalMateAndStalemate) {
  TWhiteMoveEvaluation* e = nullptr;
  {
    // The pinned rook may not leave the e-file.
    searchtest::Root root = searchtest::MakeRoot("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", 2);
    EXPECT_EQ(Evaluate(&root->board, perftboards::Coord("e2a2"), 0), -1);
  }
  {
    searchtest::Root root = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2);
    EXPECT_EQ(Evaluate(&root->board, perftboards::Coord("a1a8"), 0, &e), 0);
    EXPECT_TRUE(e->m_bCheck);
    EXPECT_TRUE(e->m_bMate);
    EXPECT_EQ(e->m_nLegalReplies, 0);
    EXPECT_FALSE(e->m_bIndirectCheck);
  }
  {
    // Qf7 stalemates the king on h8.
    searchtest::Root root = searchtest::MakeRoot("7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", 2);
    EXPECT_EQ(Evaluate(&root->board, perftboards::Coord("f1f7"), 0, &e), 0);
    EXPECT_FALSE(e->m_bCheck);
    EXPECT_FALSE(e->m_bMate);
    EXPECT_EQ(e->m_nLegalReplies, 0);
  }
}

TEST(WhiteMoveEvaluation, RepetitionGives127) {
  searchtest::Root root = searchtest::MakeRoot("4k1n1/8/8/8/8/8/8/4K1N1 w - - 0 1", 5);
  TChessboard* parent = Play(&root->board, {"g1f3", "g8f6", "f3g1", "f6g8"});
  TWhiteMoveEvaluation* e = nullptr;
  EXPECT_EQ(Evaluate(parent, perftboards::Coord("g1f3"), 0, &e), 127);
  EXPECT_TRUE(e->m_bRepetition);
  EXPECT_EQ(e->m_nLegalReplies, 0);  // before any reply
  // Another knight route does not repeat.
  EXPECT_NE(Evaluate(parent, perftboards::Coord("g1h3"), 0), 127);
  // With a pawn move in the line there is no repetition.
  searchtest::Root pawns = searchtest::MakeRoot("4k1n1/7p/8/8/8/8/8/4K1N1 w - - 0 1", 5);
  TChessboard* other = Play(&pawns->board, {"g1f3", "h7h6", "f3g1", "g8f6"});
  EXPECT_EQ(FindLineRepetition(MakeChildByGenerators(other, perftboards::Coord("g1f3"))), nullptr);
}

// The result counts the replies that escape a mate within three plies (the default depth).
// Quick mode tries one ply (the figure probe at the root also sees checks that mate next
// move): its count lies between the two, and exactly two escapes are searched again in full.
TEST(WhiteMoveEvaluation, EscapesEqualBruteForce) {
  int checked = 0;
  for (const auto& f : solvefixtures::LoadAll({"twomovers.txt", "threemovers.txt"})) {
    searchtest::Root root = searchtest::MakeRoot(f.m_Line.m_sFen, f.m_Line.m_nMoves);
    TChessboard* p = &root->board;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    for (int i = 0; i < n; ++i) {
      const TMove& m = moves[i];
      const std::string where = f.m_Line.m_sFen + " " + SquareName(m.from) + SquareName(m.to);
      const int16_t full = Evaluate(p, m, 0);
      if (full >= 48) continue;  // a reply ended the evaluation early
      EXPECT_EQ(full, OracleEscapes(p, m, 3)) << where;
      if (p->m_aBoard[m.from] == WP && RankOf(m.to) == 6) continue;  // quick mode searches deeper then
      const int16_t quick = Evaluate(p, m, 1);
      const int inOne = OracleEscapes(p, m, 1);
      if (quick != full) {
        EXPECT_NE(quick, 2) << where;
        EXPECT_LE(full, quick) << where;
        EXPECT_LE(quick, inOne) << where;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

TEST(WhiteMoveEvaluation, KeysOfMatesInTwoHaveNoEscape) {
  for (const auto& f : solvefixtures::Load("twomovers.txt")) {
    searchtest::Root root = searchtest::MakeRoot(f.m_Line.m_sFen, 2);
    for (const std::string& key : f.m_Keys) {
      const int16_t result = Evaluate(&root->board, perftboards::Coord(key.c_str()), 0);
      EXPECT_EQ(result, 0) << f.m_Line.m_sFen << " " << key;
    }
  }
}

TEST(LineHistory, CastlingStateAndTempo) {
  // The black rooks stay, but a move to h8 on the line spoils the king-side right.
  searchtest::Root root = searchtest::MakeRoot("r3k2r/8/8/8/8/8/8/4K1N1 w kq - 0 1", 8);
  TChessboard* x = Play(&root->board, {"g1f3", "h8h7", "f3g1", "h7h8", "g1f3"});
  EXPECT_EQ(BlackCastlingRightsOf(x), 2);
  EXPECT_EQ(BlackCastlingRightsOf(x->m_pParent->m_pParent->m_pParent->m_pParent), 3);
  EXPECT_EQ(FindLineRepetition(x), nullptr);
  // Nine plies of reversible moves without a match: the tempo indicator is 1.
  searchtest::Root tempo = searchtest::MakeRoot("4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", 8);
  TChessboard* y = Play(&tempo->board, {"g1f3", "e8d8", "f3e5", "d8c8", "e5d3", "c8b8", "d3f4", "b8a8", "f4e6"});
  EXPECT_EQ(TempoIndicator(y, false), 1);
  EXPECT_EQ(TempoIndicator(y, true), 1);
  // A capture in the line: 0.
  searchtest::Root capture = searchtest::MakeRoot("4k3/8/8/8/8/5p2/8/4K1N1 w - - 0 1", 8);
  EXPECT_EQ(TempoIndicator(Play(&capture->board, {"g1f3", "e8d8", "f3e5", "d8c8", "e5g4"}), false), 0);
}

TEST(LineHistory, SeventhRankPromotion) {
  postable::RunTable(
      "HasUsefulSeventhRankPromotion",
      {
          // A push that uncovers a check by the rook behind the pawn.
          {"8/k2P3R/8/8/8/8/8/4K3 b - - 0 1", "", {}, 1},
          // The promotion square attacked by a knight: no push, no capture.
          {"7k/3P4/4n3/8/8/8/8/4K3 b - - 0 1", "", {}, 0},
          // ... but an unanswered capture of a rook on the eighth rank still promotes.
          {"2r4k/3P4/4n3/8/8/8/8/4K3 b - - 0 1", "", {}, 1},
      },
      [](TChessboard* p, const postable::TCase&) { return int(HasUsefulSeventhRankPromotion(p)); });
}

TEST(WhiteMoveEvaluation, CountSafeQuietMateThreats) {
  // Rb7 threatens Rb8 mate; Rb8 itself checks; Rc2 and Rb5 keep a threat but leave the rook
  // to the knight; the king step keeps the threat and is safe.
  searchtest::Root root = searchtest::MakeRoot("7k/6pp/8/8/3n4/8/1R6/6K1 w - - 0 1", 3);
  const TMove moves[] = {perftboards::Coord("b2b7"), perftboards::Coord("b2b8"), perftboards::Coord("b2c2"),
                         perftboards::Coord("b2b5"), perftboards::Coord("g1f1")};
  EXPECT_EQ(CountSafeQuietMateThreats(&root->board, 1, moves), 1);
  EXPECT_EQ(CountSafeQuietMateThreats(&root->board, 2, moves), 1);
  EXPECT_EQ(CountSafeQuietMateThreats(&root->board, 3, moves + 1), 0);
  EXPECT_EQ(CountSafeQuietMateThreats(&root->board, 1, moves + 4), 1);
}

// White candidate lists per stage, their first-hit search, the categories and the threat tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/CheckingMoves.h"
#include "board/Move.h"
#include "problems/SortIndication.h"
#include "problems/WorkArea.h"
#include "search/moves/CandidateCategories.h"
#include "search/moves/MakeMove.h"
#include "search/moves/WhiteCandidates.h"
#include "search/predicates/PassThreats.h"
#include "search/RestrictedMoves.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"
#include "tests/search/SolveFixtures.h"

namespace {

using postable::OracleGivesCheck;
using postable::OracleLegalMoves;

std::string Name(const TMove& m) { return SquareName(m.from) + SquareName(m.to); }

bool Contains(const std::vector<TMove>& moves, const TMove& m) {
  for (const TMove& x : moves)
    if (SameMove(x, m)) return true;
  return false;
}

// White-to-move positions: the solving fixtures of up to three moves and, below each, the
// positions after every third White move and every fifth Black reply (in and out of check),
// each copied into a root of its own.
searchtest::Root RootOfBoard(const TChessboard* p, int plies) {
  std::string fen;
  for (int r = 7; r >= 0; --r) {
    int empty = 0;
    for (int f = 0; f < 8; ++f) {
      const PieceCode c = p->At(f, r);
      if (c == Empty) {
        ++empty;
        continue;
      }
      if (empty) fen += std::to_string(empty);
      empty = 0;
      const char* letters = " KP B   R   Q   N";
      char letter = letters[KindOf(c)];
      if (IsBlackPiece(c)) letter = static_cast<char>(letter - 'A' + 'a');
      fen += letter;
    }
    if (empty) fen += std::to_string(empty);
    if (r) fen += '/';
  }
  return searchtest::MakeRoot(fen + " w - - 0 1", (plies + 1) / 2);
}

std::vector<searchtest::Root>& Corpus() {
  static std::vector<searchtest::Root> corpus = [] {
    std::vector<searchtest::Root> c;
    for (const auto& f : solvefixtures::LoadAll({"twomovers.txt", "threemovers.txt"})) {
      c.push_back(searchtest::MakeRoot(f.m_Line.m_sFen, f.m_Line.m_nMoves));
      TChessboard* root = &c.back()->board;
      const int plies = root->m_shPliesLeft;
      std::vector<TChessboard> below;
      TMove moves[LegalMoveCapacity];
      const int n = GenerateLegalMovesByGenerators(root, moves);
      for (int i = 0; i < n; i += 3) {
        TChessboard* child = MakeChildByGenerators(root, moves[i]);
        TMove replies[LegalMoveCapacity];
        const int k = GenerateLegalMovesByGenerators(child, replies);
        for (int j = 0; j < k; j += 5) below.push_back(*MakeChildByGenerators(child, replies[j]));
      }
      for (const TChessboard& b : below) c.push_back(RootOfBoard(&b, plies - 2));
    }
    return c;
  }();
  return corpus;
}

}  // namespace

// Every stage and variant gives legal moves without duplicates, stage 0 only checks, and the
// first-hit search finds a move exactly when the builder's list is not empty.
TEST(WhiteCandidates, ListsAreLegalUniqueAndMatchTheFirstHitSearch) {
  int nonEmpty = 0, empty = 0;
  for (auto& r : Corpus()) {
    TChessboard* p = &r->board;
    const std::vector<TMove> legal = OracleLegalMoves(p);
    for (uint8_t stage = 0; stage <= 9; ++stage)
      for (CandidateVariant variant : {CandidateVariant::Plain, CandidateVariant::OtherHeuristics})
        for (bool root : {false, true})
          for (uint8_t flag : {0, 1}) {
            // The flag is read at stages 1 and 2, the root flag at stages 3 to 9 only.
            if ((flag && (stage == 0 || stage > 2)) || (root && stage < 3)) continue;
            if (stage == 0 && variant != CandidateVariant::Plain) continue;
            const std::string where = std::string(" stage ") + std::to_string(stage) + " variant " +
                                      std::to_string(int(variant)) + " root " + std::to_string(root) + " flag " +
                                      std::to_string(flag) + " in " + std::to_string(p->m_shPliesLeft);
            TMove list[MaxMoves];
            const uint8_t n = postable::Unchanged(
                p, "builder", [&] { return GenerateWhiteCandidatesAtStage(p, list, flag, stage, variant, root); });
            ASSERT_LE(n, MaxMoves);
            for (int i = 0; i < n; ++i) {
              EXPECT_TRUE(Contains(legal, list[i])) << Name(list[i]) << where;
              EXPECT_EQ(list[i].score, 0) << where;
              for (int j = 0; j < i; ++j) EXPECT_FALSE(SameMove(list[i], list[j])) << Name(list[i]) << where;
              if (stage == 0 && p->m_aCounts[CntWhiteQueens] < 2)
                EXPECT_TRUE(OracleGivesCheck(p, list[i])) << Name(list[i]) << where;
            }
            TMove scratch[MaxMoves];
            const uint8_t hit = postable::Unchanged(
                p, "first hit", [&] { return FindFirstWhiteCandidateAtStage(p, scratch, flag, stage, variant, root); });
            EXPECT_EQ(hit != 0, n != 0) << where;
            (n ? nonEmpty : empty)++;
          }
  }
  // The corpus exercises both answers.
  EXPECT_GT(nonEmpty, 100);
  EXPECT_GT(empty, 100);
}

// The checking stages start from exactly the legal checks.
TEST(WhiteCandidates, StageZeroIsTheLegalChecks) {
  for (auto& r : Corpus()) {
    TChessboard* p = &r->board;
    if (p->m_aCounts[CntWhiteQueens] >= 2) continue;
    int checks = 0;
    for (const TMove& m : OracleLegalMoves(p)) checks += OracleGivesCheck(p, m);
    TMove list[MaxMoves];
    EXPECT_EQ(GenerateWhiteCandidatesAtStage(p, list, 0, 0, CandidateVariant::Plain, false), checks);
    if (checks) {
      EXPECT_EQ(FindFirstWhiteCandidateAtStage(p, list, 0, 1, CandidateVariant::Plain, false), checks);
      EXPECT_EQ(FindFirstWhiteCandidateAtStage(p, list, 0, 2, CandidateVariant::OtherHeuristics, false), checks);
    }
  }
}

TEST(WhiteCandidates, DispatchByStage) {
  searchtest::Root root = searchtest::MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 3);
  TChessboard* p = &root->board;
  TMove nine[MaxMoves], list[MaxMoves];
  const uint8_t n9 = GenerateWhiteCandidates(p, 9, nine, 0);
  for (uint8_t stage : {10, 11, 12}) {
    ASSERT_EQ(GenerateWhiteCandidates(p, stage, list, 0), n9);
    for (int i = 0; i < n9; ++i) EXPECT_TRUE(SameMove(list[i], nine[i]));
  }
  std::memset(list, 0x5A, sizeof list);
  EXPECT_EQ(GenerateWhiteCandidates(p, 13, list, 0), 0);
  EXPECT_EQ(list[0].from, 0x5A);
  p->m_pWorkArea->m_nHeuristicsStage = 10;
  EXPECT_EQ(GenerateRootWhiteCandidates(p, list, 0), 0);
  EXPECT_EQ(SelectWhiteCandidateBuilder(p, list, 0), 0);
  EXPECT_EQ(list[0].from, 0x5A);
  // The root dispatch at stage 3: the root builder; the flag is not passed on.
  p->m_pWorkArea->m_nHeuristicsStage = 3;
  EXPECT_EQ(GenerateRootWhiteCandidates(p, list, 1),
            GenerateWhiteCandidatesAtStage(p, nine, 0, 3, CandidateVariant::Plain, true));
  EXPECT_EQ(SelectWhiteCandidateBuilder(p, list, 1) != 0, GenerateRootWhiteCandidates(p, nine, 1) != 0);
}

// A quiet rook move that keeps the back-rank mate threat is a stage-3 candidate; one that
// gives it up is not.
TEST(WhiteCandidates, MatingAttackKeepsTheThreat) {
  searchtest::Root root = searchtest::MakeRoot("7k/6pp/8/8/8/8/1R6/6K1 w - - 0 1", 2);
  TChessboard* p = &root->board;
  TMove list[MaxMoves];
  const uint8_t n = GenerateWhiteCandidatesAtStage(p, list, 0, 3, CandidateVariant::Plain, false);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(Name(list[i]));
  EXPECT_NE(std::find(names.begin(), names.end(), "b2b7"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "b2b8"), names.end());  // the check itself
  EXPECT_EQ(std::find(names.begin(), names.end(), "b2h2"), names.end());
}

// A list that reaches MaxMoves stops there; listed moves are neither repeated nor changed.
TEST(WhiteCandidates, CategoriesStopAtTheListCapacity) {
  searchtest::Root root = searchtest::MakeRoot("k7/8/8/8/8/8/2Q5/K6R w - - 0 1", 3);
  TChessboard* p = &root->board;
  TMove list[MaxMoves];
  TMove full[MaxMoves];
  const uint8_t all = AppendMatingAttackMoves(p, 0, full, 3, false, false);
  ASSERT_GE(all, 2);
  for (int i = 0; i < MaxMoves; ++i) list[i] = MakeMove(63, 63, 0, 7);
  EXPECT_EQ(AppendMatingAttackMoves(p, MaxMoves - 1, list, 3, false, false), MaxMoves);
  EXPECT_EQ(AppendMatingAttackMoves(p, MaxMoves, list, 3, false, true), MaxMoves);
  EXPECT_EQ(list[MaxMoves - 2].score, 7);
  // The listed test: with every qualifying move listed nothing is appended.
  std::memcpy(list, full, sizeof(TMove) * all);
  for (int i = 0; i < all; ++i) list[i].score = 9;  // another fourth byte still counts as listed
  EXPECT_EQ(AppendMatingAttackMoves(p, all, list, 3, false, false), all);
  EXPECT_EQ(AppendMatingAttackMoves(p, all, list, 3, false, true), all);
}

// Threat tests after a black pass agree with the plain mate oracle on the pass position.
TEST(ThreatTests, AgreeWithTheMateOracle) {
  int threats = 0;
  for (auto& r : Corpus()) {
   TChessboard* root = &r->board;
   if (root->m_shPliesLeft < 3) continue;
   TMove moves[LegalMoveCapacity];
   const int count = GenerateLegalMovesByGenerators(root, moves);
   for (int i = 0; i < count; i += 2) {
    TChessboard* c = MakeChildByGenerators(root, moves[i]);
    const bool inCheck = c->m_nBlackCheck != NoSquare;
    bool expected[3] = {false, false, false};
    if (!inCheck) {
      TChessboard* q = CopyToChildSlot(c);
      ASSERT_EQ(MakeBlackPass(q), BlackMoveMade);
      const int plies = q->m_shPliesLeft;
      for (int k = 0; k < 3; ++k) expected[k] = oracle::WhiteMates(q, std::min(2 * k + 1, plies));
    }
    const std::string where = std::to_string(c->m_shPliesLeft) + " plies";
    EXPECT_EQ(ThreatensMateInOne(c) > 0, expected[0]) << where;
    EXPECT_EQ(ThreatensMateInTwo(c) != 0, expected[1]) << where;
    EXPECT_EQ(ThreatensMateInThree(c) != 0, expected[2]) << where;
    threats += expected[1];
   }
  }
  EXPECT_GT(threats, 3);
}

TEST(ThreatTests, BlackInCheckNeverThreatened) {
  // Black in check after Qh7+: no threat test looks further.
  searchtest::Root root = searchtest::MakeRoot("7k/8/5K2/8/8/8/8/1Q6 w - - 0 1", 3);
  TChessboard* child = MakeChildByGenerators(&root->board, perftboards::Coord("b1b8"));
  ASSERT_NE(child->m_nBlackCheck, NoSquare);
  EXPECT_EQ(ThreatensMateInOne(child), 0);
  EXPECT_EQ(ThreatensMateInTwo(child), 0);
  EXPECT_EQ(ThreatensMateInThree(child), 0);
  EXPECT_EQ(ThreatensShortMate(child), 0);
  EXPECT_EQ(ThreatensFigureMateInOne(child), 0);
}

TEST(ThreatTests, SafeReplyAndSoleStopper) {
  // After Qg7 mate Black has no reply at all.
  {
    searchtest::Root root = searchtest::MakeRoot("7k/8/6K1/8/8/8/8/6Q1 w - - 0 1", 3);
    TChessboard* mated = MakeChildByGenerators(&root->board, perftboards::Coord("g1g7"));
    EXPECT_EQ(HasBlackSafeReply(mated), 0);
  }
  // A free black king has a safe step.
  {
    searchtest::Root root = searchtest::MakeRoot("4k3/8/8/8/8/8/8/4K2R w - - 0 1", 3);
    TChessboard* child = MakeChildByGenerators(&root->board, perftboards::Coord("h1h2"));
    EXPECT_EQ(HasBlackSafeReply(child), 1);
  }
  // The white rook on b1 alone guards b1 against the b2 pawn; a second guard spoils it.
  postable::RunTable("IsSoleStopperOfBlackPromotion",
                     {
                         {"4k3/8/8/8/8/8/1p6/1R2K3 b - - 0 1", "", {testboards::Sq("b1")}, 0},
                         {"4k3/8/8/1R6/8/8/1p6/4K3 b - - 0 1", "", {testboards::Sq("b5")}, 1},
                         {"4k3/8/8/1R6/8/8/1p1N4/4K3 b - - 0 1", "", {testboards::Sq("b5")}, 0},
                         // Two promotion squares: the rook stops b1, but nobody guards a1.
                         {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", "", {testboards::Sq("a1")}, 0},
                         {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", "", {testboards::Sq("a1")}, 0},
                     },
                     [](TChessboard* p, const postable::TCase& c) {
                       return int(IsSoleStopperOfBlackPromotion(p, static_cast<uint8_t>(c.Arg(0))));
                     });
}

TEST(CandidateCategories, PawnPromotions) {
  struct Row {
    const char* fen;
    std::vector<std::string> expected;
  };
  const std::vector<Row> rows = {
      // Rook check along the eighth rank: an interposing promotion and the capture of the checker.
      {"r6K/1P1P4/8/8/8/8/8/k7 w - - 0 1", {"b7a8", "b7b8", "d7d8"}},
      // With the king off the eighth rank no promotion interposes.
      {"7b/3P2K1/8/8/8/8/8/k7 w - - 0 1", {}},
      {"6r1/1P1P4/8/k7/8/8/6K1/8 w - - 0 1", {}},
      // Double check: nothing.
      {"8/3P4/8/7k/8/3n4/8/r3K3 w - - 0 1", {}},
      // A cramped black queen guarding the square stops the promotion, a free one does not.
      {"1kq1n3/1ppP4/8/8/8/8/8/4K3 w - - 0 1", {"d7c8"}},
      {"1k6/3P4/8/q7/8/8/8/7K w - - 0 1", {"d7d8"}},
  };
  for (const Row& row : rows) {
    searchtest::Root root = searchtest::MakeRoot(row.fen, 3);
    TMove list[MaxMoves];
    const uint8_t n = AppendPawnPromotions(&root->board, 0, list);
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i) {
      got.push_back(Name(list[i]));
      EXPECT_EQ(list[i].Promotion(), KindQueen) << row.fen;
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, row.expected) << row.fen;
  }
}

TEST(CandidateCategories, BlackQueenCaptures) {
  TMove list[MaxMoves];
  {
    // A pawn takes the queen on the eighth rank: four promotions; the rook takes it too.
    searchtest::Root root = searchtest::MakeRoot("2q3k1/1P6/8/8/8/8/8/2R1K3 w - - 0 1", 3);
    EXPECT_EQ(AppendBlackQueenCaptures(&root->board, 0, list), 5);
  }
  {
    // Two black queens, or one queen and a rook: nothing.
    searchtest::Root two = searchtest::MakeRoot("2q3k1/1P6/8/8/8/8/q7/2R1K3 w - - 0 1", 3);
    EXPECT_EQ(AppendBlackQueenCaptures(&two->board, 0, list), 0);
    searchtest::Root rook = searchtest::MakeRoot("2q3k1/1P6/8/8/8/8/r7/2R1K3 w - - 0 1", 3);
    EXPECT_EQ(AppendBlackQueenCaptures(&rook->board, 0, list), 0);
  }
  {
    // A pinned rook's capture is left out (the list holds only legal moves).
    searchtest::Root root = searchtest::MakeRoot("4r1k1/8/8/8/1q2R3/8/8/4K3 w - - 0 1", 3);
    EXPECT_EQ(AppendBlackQueenCaptures(&root->board, 0, list), 0);
  }
}

TEST(CandidateCategories, QuietMateThreatsAndQueenCaptures) {
  // One ply left: nothing.
  searchtest::Root one = searchtest::MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1);
  TMove list[MaxMoves];
  EXPECT_EQ(AppendQuietMateThreats(&one->board, 0, list, QuietThreatMoves::Captures), 0);
  EXPECT_EQ(AppendQueenAndCheckerCaptures(&one->board, 0, list), 0);
  // A capture of the queen that gives check is not a queen capture of this category.
  searchtest::Root check = searchtest::MakeRoot("3q2k1/8/8/8/8/8/8/3RK3 w - - 0 1", 3);
  EXPECT_EQ(AppendQueenAndCheckerCaptures(&check->board, 0, list), 0);
  searchtest::Root quiet = searchtest::MakeRoot("6k1/8/3q4/8/8/8/8/3RK3 w - - 0 1", 3);
  EXPECT_EQ(AppendQueenAndCheckerCaptures(&quiet->board, 0, list), 1);
  EXPECT_EQ(Name(list[0]), "d1d6");
  EXPECT_EQ(AppendFirstQueenOrCheckerCapture(&quiet->board, 1, list), 1);  // already listed
}

TEST(CandidateCategories, SortIndicationMove) {
  searchtest::Root root = searchtest::MakeRoot("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 3);
  TChessboard* p = &root->board;
  TMove list[MaxMoves];
  EXPECT_EQ(AppendSortIndicationMove(p, list, 0), 0);
  SortIndications& active = root->problem.m_PredefinedSortIndications;
  active.Parse("1.a1-b1");
  ASSERT_FALSE(active.Empty());
  ASSERT_EQ(AppendSortIndicationMove(p, list, 0), 1);
  EXPECT_EQ(Name(list[0]), "a1b1");
  EXPECT_EQ(AppendSortIndicationMove(p, list, 1), 1);  // already listed
  p->m_pWorkArea->m_nQuickerMateNesting = 1;
  EXPECT_EQ(AppendSortIndicationMove(p, list, 0), 0);
  p->m_pWorkArea->m_nQuickerMateNesting = 0;
  // A move that does not fit the board adds nothing.
  active.Parse("1.a1-b2");
  EXPECT_EQ(AppendSortIndicationMove(p, list, 0), 0);
}

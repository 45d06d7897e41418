// The single-queen-mate search: its nodes, move orderings and pattern tests, and its answers
// against the plain mate oracle and against an oracle that moves only the queen.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/PositionProbes.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/PositionTests.h"
#include "search/predicates/SingleQueenMateMoves.h"
#include "search/predicates/SingleQueenMatePattern.h"
#include "search/solvers/SingleQueenMate.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "tests/TestSquares.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

// Switches the root to the single-queen-mate search: the heuristic alone, the variant, the
// target word, and whether the target list is active (an idle entry computes its own).
void Prepare(TChessboard* b, uint8_t variant, uint32_t targets, bool active) {
  TSolverWorkArea* wa = b->m_pWorkArea;
  b->m_nHeur = SH_SINGLEQUEENMATE;
  wa->m_nSingleQueenMateVariant = variant;
  wa->m_aSingleQueenMateTargets = targets;
  wa->m_nSingleQueenMateTarget = 0;
  wa->m_bSingleQueenMateActive = active;
  wa->m_vecFoundMoves.clear();
  b->m_nHeurParams = ComputeHeurParams(b);
}

// The oracle's keys when White moves only its queen (Black every legal move).
bool IsQueenMove(const TChessboard* p, const TMove& m) { return p->m_aBoard[m.from] == WQ; }
std::set<std::string> QueenOnlyKeys(TChessboard* root, int plies) {
  oracle::TMemoOracle queenOnly(IsQueenMove);
  std::set<std::string> keys;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(root, moves);
  for (int i = 0; i < n; ++i)
    if (IsQueenMove(root, moves[i]) && queenOnly.BlackIsMated(MakeChildByGenerators(root, moves[i]), plies - 1))
      keys.insert(MoveToCoordinates(moves[i]));
  return keys;
}

// Random positions, White to move, Black not in check: the kings and a white queen, then up
// to whiteMax white pawns and up to blackMax black men (pawns, knights, bishops, rooks). The
// black king stands on the edge in half of them, where queen mates are frequent.
std::vector<std::string> QueenFens(int count, unsigned seed, int whiteMax, int blackMax) {
  std::mt19937 rng(seed);
  static constexpr PieceCode black[] = {BP, BP, BP, BN, BB, BR};
  std::uniform_int_distribution<int> square(0, 63);
  std::vector<std::string> fens;
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RawBoard("8/8/8/8/8/8/8/8");
    int bk = square(rng);
    if (rng() % 2) bk = rng() % 2 ? SquareOf(rng() % 8, rng() % 2 ? 0 : 7) : SquareOf(rng() % 2 ? 0 : 7, rng() % 8);
    int wk;
    do wk = square(rng);
    while (KingDistance(wk, bk) < 2);
    b.m_aBoard[wk] = WK;
    b.m_aBoard[bk] = BK;
    auto place = [&](PieceCode c) {
      const int s = square(rng);
      if (b.m_aBoard[s] != Empty || (KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7))) return false;
      b.m_aBoard[s] = c;
      return true;
    };
    while (!place(WQ)) {
    }
    for (int i = whiteMax ? static_cast<int>(rng() % (whiteMax + 1)) : 0; i > 0; --i) place(WP);
    for (int i = blackMax ? static_cast<int>(rng() % (blackMax + 1)) : 0; i > 0; --i) place(black[rng() % 6]);
    testboards::DeriveFields(&b, true);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    if (!testboards::IsReachableMaterial(b)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

std::set<std::string> FoundMoves(const TSolverWorkArea* wa) {
  std::set<std::string> moves;
  for (const TMove& m : wa->m_vecFoundMoves) moves.insert(MoveToCoordinates(m));
  return moves;
}

}  // namespace

TEST(SingleQueenMate, CasesOfTheRules) {
  // One ply left: the mate in one, the problem's position counters counted.
  // The caller's target list stands (corner variant, no target).
  auto one = MakeRoot("k7/8/1K6/8/8/8/8/6Q1 w - -", 1);
  Prepare(&one->board, 1, 255, true);
  const uint64_t before = one->problem.m_nSearchCounters.m_nSecond;
  EXPECT_EQ(FindSingleQueenMate(&one->board), 1);
  EXPECT_EQ(one->problem.m_nSearchCounters.m_nSecond, before + 1);
  auto none = MakeRoot("k7/8/2K5/8/8/8/8/6Q1 w - -", 1);
  Prepare(&none->board, 1, 255, true);
  EXPECT_EQ(FindSingleQueenMateWhiteNode(&none->board), 0);
  // Neither queen nor pawn: doubtful before any move is tried.
  auto rook = MakeRoot("k7/8/1K6/8/8/8/8/7R w - -", 3);
  Prepare(&rook->board, 1, 255, true);
  EXPECT_EQ(FindSingleQueenMate(&rook->board), 255);
  // After a black knight move an idle entry answers no mate.
  auto knight = MakeRoot("k7/8/1K6/8/8/8/n7/6Q1 w - -", 3);
  TChessboard* after = searchtest::PlayLine(&knight->board, {"g1h2", "a2c3"}, true);
  EXPECT_EQ(FindSingleQueenMateWhiteNode(after), 0);
  // An idle entry without a target square: the rest state and no mate.
  auto idle = MakeRoot("k7/8/1K6/8/8/8/8/6Q1 w - -", 3);
  Prepare(&idle->board, 0, 255, false);
  ASSERT_EQ(FindSingleQueenMateTargets(&idle->board), 255u);
  EXPECT_EQ(FindSingleQueenMate(&idle->board), 0);
  EXPECT_EQ(idle->board.m_pWorkArea->m_aSingleQueenMateTargets, 255u);
  EXPECT_EQ(idle->board.m_pWorkArea->m_bSingleQueenMateActive, 0);
}

TEST(SingleQueenMate, BlackPawnsBlocked) {
  struct Case {
    const char* fen;
    bool blocked;
  };
  const Case cases[] = {
      {"k7/8/8/8/8/8/8/K6Q w - -", true},          // no black pawn
      {"k7/4p3/8/8/8/8/8/K6Q w - -", false},       // free square in front
      {"k7/4p3/4N3/8/8/8/8/K6Q w - -", true},      // blocked by a knight
      {"k7/4p3/3PN3/8/8/8/8/K6Q w - -", false},    // a white pawn to take
      {"k7/4p3/3NN3/8/8/8/8/K6Q w - -", true},     // a knight on the capture square does not count
      {"k7/8/8/8/8/8/4p3/K3N2Q w - -", true},      // second rank: capture squares not looked at
      {"k7/8/8/8/8/8/4p3/K3NP1Q w - -", true},
      {"k7/8/8/8/8/4p3/8/K5Q1 w - -", false},
  };
  for (const Case& c : cases) {
    const TChessboard b = testboards::Board(c.fen);
    EXPECT_EQ(AreAllBlackPawnsBlocked(&b), c.blocked) << c.fen;
  }
}

TEST(SingleQueenMate, WhiteMoveOrders) {
  // Variant 0: the king on its target with a mate in one answers true at once.
  auto mate = MakeRoot("k7/8/1K6/8/8/8/8/6Q1 w - -", 3);
  Prepare(&mate->board, 0, Sq("a8"), true);
  TMove moves[MaxMoves];
  uint8_t n = GenerateWhitePieceMoves(&mate->board, Sq("g1"), moves);
  EXPECT_TRUE(OrderSingleQueenMateMoves(&mate->board, n, moves, Sq("a8")));
  // Not on the target: sorted, same moves, no answer.
  std::multiset<std::string> before, sorted;
  for (uint8_t i = 0; i < n; ++i) before.insert(MoveToCoordinates(moves[i]));
  EXPECT_FALSE(OrderSingleQueenMateMoves(&mate->board, n, moves, Sq("h1")));
  for (uint8_t i = 0; i < n; ++i) sorted.insert(MoveToCoordinates(moves[i]));
  EXPECT_EQ(before, sorted);
  for (uint8_t i = 1; i < n; ++i) EXPECT_LE(moves[i - 1].SignedScore(), moves[i].SignedScore());

  // Variant 1: a move that takes every free square from the king comes first (-128); a move
  // next to the king without cover scores 126.
  auto corner = MakeRoot("7k/8/5K2/8/8/8/8/1Q6 w - -", 5);
  Prepare(&corner->board, 1, 255, true);
  n = GenerateWhitePieceMoves(&corner->board, Sq("b1"), moves);
  EXPECT_FALSE(OrderSingleQueenMateMoves(&corner->board, n, moves, 255));
  EXPECT_EQ(moves[0].SignedScore(), -128);
  for (uint8_t i = 0; i < n; ++i) {
    if (moves[i].to == Sq("h7")) {
      EXPECT_EQ(moves[i].SignedScore(), 126);
    }
  }
  // The corner whose box holds the king uncovered is rejected.
  auto box = MakeRoot("8/8/8/8/8/8/1k6/4K2Q w - -", 5);
  EXPECT_NE(ChooseSingleQueenMateCorner(&box->board), Sq("a1"));

  // Without a queen and without pawns nothing is sorted; with pawns double steps come first.
  auto pawns = MakeRoot("k7/8/8/8/8/8/P5P1/K7 w - -", 5);
  n = GenerateWhiteMoves(&pawns->board, moves);
  EXPECT_FALSE(OrderSingleQueenMateMoves(&pawns->board, n, moves, 255));
  EXPECT_EQ(moves[0].to - moves[0].from, 16);
  EXPECT_EQ(moves[n - 1].from, Sq("a1"));
}

TEST(SingleQueenMate, BlackNodeRules) {
  // With four plies a black knight move among the replies fails the node.
  auto knight = MakeRoot("k7/8/1K6/8/8/8/n7/6Q1 w - -", 3);
  TChessboard* child = searchtest::PlayLine(&knight->board, {"g1e3"}, true);
  child->m_shPliesLeft = 4;
  Prepare(&knight->board, 0, Sq("a8"), true);
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(child, replies);
  EXPECT_EQ(OrderSingleQueenMateBlackReplies(child, n, replies, Sq("a8")), -1);
  EXPECT_EQ(FindSingleQueenMateBlackNode(child), 0);
  // King replies alone: scored, the one ending nearest the target first.
  auto king = MakeRoot("8/8/8/3k4/8/8/8/K5Q1 w - -", 3);
  TChessboard* reply = searchtest::PlayLine(&king->board, {"g1h2"}, true);
  reply->m_shPliesLeft = 4;
  Prepare(&king->board, 0, Sq("a8"), true);
  const uint8_t m = GenerateBlackReplies(reply, replies);
  const int legal = OrderSingleQueenMateBlackReplies(reply, m, replies, Sq("a8"));
  EXPECT_GT(legal, 0);
  // Illegal replies (scored -1) come first, then the legal ones nearest the target.
  int first = 0;
  while (first < m && replies[first].score == 255) ++first;
  ASSERT_LT(first, m);
  EXPECT_EQ(replies[first].to, Sq("c6"));
  // Far from the target for the plies left: doubtful.
  reply->m_shPliesLeft = 2;
  EXPECT_EQ(FindSingleQueenMateBlackNode(reply), 255);
  // Stalemate is no mate; checkmate is.
  auto stale = MakeRoot("k7/8/1K6/8/8/8/8/2Q5 w - -", 3);
  TChessboard* s = searchtest::PlayLine(&stale->board, {"c1c7"}, true);
  Prepare(&stale->board, 1, 255, true);
  EXPECT_EQ(FindSingleQueenMateBlackNode(s), 0);
  auto mated = MakeRoot("k7/8/1K6/8/8/8/8/2Q5 w - -", 3);
  TChessboard* mm = searchtest::PlayLine(&mated->board, {"c1c8"}, true);
  Prepare(&mated->board, 1, 255, true);
  EXPECT_EQ(FindSingleQueenMateBlackNode(mm), 1);
}

// With the corner variant and no target the search answers exactly what an oracle that moves
// only the queen answers (no repetition is possible below a root without a line), and in
// all-solutions mode it collects exactly that oracle's keys; every key is a true key.
TEST(SingleQueenMate, CornerVariantEqualsQueenOnlyOracle) {
  int mates = 0;
  for (int plies : {3, 5}) {
    for (const std::string& fen : QueenFens(plies == 3 ? 300 : 80, 17 + plies, 0, 0)) {
      auto root = MakeRoot(fen, (plies + 1) / 2);
      root->problem.m_nSolveMode = SolveAll;
      const std::set<std::string> keys = QueenOnlyKeys(&root->board, plies);
      Prepare(&root->board, 1, 255, true);
      const uint8_t r = FindSingleQueenMate(&root->board);
      EXPECT_EQ(r == 1, !keys.empty()) << fen << " " << plies;
      EXPECT_EQ(FoundMoves(root->board.m_pWorkArea), keys) << fen << " " << plies;
      mates += !keys.empty();
    }
  }
  EXPECT_GT(mates, 15);
}

// Any position, variant and target state: a mate is claimed only where the plain oracle
// mates, each collected first move is a true key, and the plain solver afterwards (same
// register) still equals the oracle.
TEST(SingleQueenMate, NeverClaimsAFalseMate) {
  int claimed = 0, runs = 0;
  const std::vector<std::string> fens = QueenFens(240, 29, 2, 2);
  for (size_t i = 0; i < fens.size(); ++i) {
    const int plies = i % 3 ? 5 : 7;
    auto root = MakeRoot(fens[i], (plies + 1) / 2);
    searchtest::SizeRegister(root.get());
    root->board.m_shPliesAtRoot = 11;
    root->problem.m_nSolveMode = i % 3 ? SolveAll : SolveSingle;
    oracle::TMemoOracle plain;
    const bool oracleMates = plain.WhiteMates(&root->board, plies);
    // Variant 0 towards the black king's own square, or towards the squares the pattern test
    // finds (idle entry); variant 1 into a corner.
    const uint8_t variant = i % 2 ? 1 : 0;
    const bool active = i % 4 != 2;
    const uint32_t targets = variant == 0 && active ? 0xFFFFFF00u | root->board.BlackKingSquare() : 255;
    Prepare(&root->board, variant, targets, active);
    const uint8_t r = FindSingleQueenMate(&root->board);
    ++runs;
    if (r == 1) {
      ++claimed;
      EXPECT_TRUE(oracleMates) << fens[i] << " " << plies;
      for (const TMove& m : root->board.m_pWorkArea->m_vecFoundMoves) {
        TChessboard* child = MakeChildByGenerators(&root->board, m);
        EXPECT_TRUE(plain.BlackIsMated(child, plies - 1)) << fens[i] << " " << MoveToCoordinates(m);
      }
    }
    // The rest state is back after an idle entry.
    if (!active) {
      EXPECT_EQ(root->board.m_pWorkArea->m_bSingleQueenMateActive, 0);
      EXPECT_EQ(root->board.m_pWorkArea->m_aSingleQueenMateTargets, 255u);
    }
    root->board.m_nHeur = 0;
    root->board.m_nHeurParams = ComputeHeurParams(&root->board);
    if (plies == 5) {
      EXPECT_EQ(FindMateInFewMoves(&root->board), oracleMates) << fens[i];
    }
  }
  EXPECT_GT(claimed, 8) << runs;
}

TEST(SingleQueenMate, PatternTargetsAndSquares) {
  // Black rook and bishop boxed in by their own pawns, the white king frozen below the
  // bishop-defended f7 pawn: the pattern of the blocked variant holds with the queen lifted.
  const char* fen = "6br/5p1p/5K1P/8/8/8/3Q4/k7 w - -";
  auto root = MakeRoot(fen, 5);
  TChessboard* b = &root->board;
  const TChessboard saved = *b;
  EXPECT_TRUE(IsSingleQueenMatePattern(b, 0));
  EXPECT_EQ(std::memcmp(b->m_aBoard, saved.m_aBoard, 64), 0);
  EXPECT_EQ(b->m_aCounts[CntWhiteQueens], 1);
  b->m_shPliesLeft = 7;
  EXPECT_FALSE(IsSingleQueenMatePattern(b, 0));
  b->m_shPliesLeft = 9;
  auto two = MakeRoot("6br/5p1p/5K1P/8/8/8/3QQ3/k7 w - -", 5);
  EXPECT_FALSE(IsSingleQueenMatePattern(&two->board, 0));
  auto free = MakeRoot("6br/5p2/5K1P/8/8/8/3Q4/k7 w - -", 5);
  EXPECT_FALSE(IsSingleQueenMatePattern(&free->board, 0));

  // Enabling: the bit, the variant and an emptied move list; otherwise variant 255.
  const bool expected = (IsSingleQueenMatePattern(b, 0) && FindSingleQueenMateTargets(b) != 255) ||
                        IsSingleQueenMatePattern(b, 1);
  b->m_pWorkArea->m_vecFoundMoves.push_back(MakeMove(0, 1));
  const bool on = TryEnableSingleQueenMate(b);
  EXPECT_EQ(on, (b->m_nHeur & SH_SINGLEQUEENMATE) != 0);
  EXPECT_EQ(on, expected);
  EXPECT_TRUE(b->m_pWorkArea->m_vecFoundMoves.empty());
  EXPECT_EQ(b->m_pWorkArea->m_nSingleQueenMateVariant != 255, on);
  auto off = MakeRoot("k7/8/1K6/8/8/8/8/6Q1 w - -", 5);
  EXPECT_FALSE(TryEnableSingleQueenMate(&off->board));
  EXPECT_EQ(off->board.m_pWorkArea->m_nSingleQueenMateVariant, 255);
  EXPECT_EQ(off->board.m_nHeur & SH_SINGLEQUEENMATE, 0u);

  // Targets: a walled-in corner square is one; packing puts the first in the highest byte used.
  auto walled = MakeRoot("kr6/pp6/PP6/8/8/8/8/3QK3 w - -", 5);
  EXPECT_TRUE(IsSingleQueenTargetSquare(&walled->board, 0, 7));
  EXPECT_FALSE(IsSingleQueenTargetSquare(&walled->board, 4, 4));
  const uint32_t targets = FindSingleQueenMateTargets(&walled->board);
  ASSERT_NE(targets, 255u);
  int used = 0;
  while (used < 4 && static_cast<uint8_t>(targets >> (8 * used)) != 255) ++used;
  for (int i = 0; i < used; ++i) {
    const uint8_t s = static_cast<uint8_t>(targets >> (8 * i));
    EXPECT_TRUE(IsSingleQueenTargetSquare(&walled->board, FileOf(s), RankOf(s)));
    if (i + 1 < used) {
      EXPECT_FALSE(CompareSquaresCentreFirst(s, static_cast<uint8_t>(targets >> (8 * (i + 1)))));
    }
  }
  EXPECT_TRUE(CompareSquaresCentreFirst(Sq("d4"), Sq("b2")));
  EXPECT_TRUE(CompareSquaresCentreFirst(Sq("b2"), Sq("a1")));
  EXPECT_FALSE(CompareSquaresCentreFirst(Sq("a1"), Sq("b1")));

  // The fixed men: every white man but the queen, every black figure and the pawns from the
  // third rank up; the loose pawns: black pawns no black figure defends.
  TSquareList fixed{}, loose{};
  FillSingleQueenMateSquares(b, &fixed, &loose);
  for (const char* s : {"f6", "h6", "g8", "h8", "f7", "h7"}) EXPECT_TRUE(IsSquareInList(&fixed, Sq(s))) << s;
  EXPECT_FALSE(IsSquareInList(&fixed, Sq("d2")));
  EXPECT_FALSE(IsSquareInList(&fixed, Sq("a1")));
  EXPECT_EQ(loose.m_nCount, 0);
  auto lone = MakeRoot("k7/8/8/8/8/8/6p1/K2Q4 w - -", 5);
  FillSingleQueenMateSquares(&lone->board, &fixed, &loose);
  EXPECT_TRUE(IsSquareInList(&fixed, Sq("a1")));
  EXPECT_FALSE(IsSquareInList(&fixed, Sq("g2")));
  EXPECT_TRUE(IsSquareInList(&loose, Sq("g2")));
}

// While the single-queen mate is searched a white king on a frozen square keeps its place in
// the legal-move filter; other men and other heuristics are not touched.
TEST(SingleQueenMate, FrozenKingStays) {
  auto root = MakeRoot("6br/5p1p/5K1P/8/8/8/3Q4/k7 w - -", 5);
  TChessboard* b = &root->board;
  TSolverWorkArea* wa = b->m_pWorkArea;
  FillSingleQueenMateSquares(b, &wa->m_lstSingleQueenMateSquares, &wa->m_lstSingleQueenMateExits);
  auto kingMoves = [&] {
    TMove moves[MaxMoves];
    const uint8_t n = FilterLegalWhiteMoves(b, moves, GenerateWhiteMoves(b, moves));
    int king = 0, queen = 0;
    for (uint8_t i = 0; i < n; ++i) (moves[i].from == Sq("f6") ? king : queen) += 1;
    return std::pair<int, int>(king, queen);
  };
  const auto free = kingMoves();
  EXPECT_GT(free.first, 0);
  b->m_nHeur = SH_SINGLEQUEENMATE;
  const auto frozen = kingMoves();
  EXPECT_EQ(frozen.first, 0);
  EXPECT_EQ(frozen.second, free.second);
  ClearSquareList(&wa->m_lstSingleQueenMateSquares);
  EXPECT_EQ(kingMoves(), free);
}

// The root's collection: with known targets one run per target, the mating first moves added
// to the solutions (each a true key) and the heuristic left alone on; without a mate the
// heuristic is switched off again; without the bit nothing happens.
TEST(SingleQueenMate, RootCollection) {
  auto root = MakeRoot("k7/8/1K6/8/8/8/8/6Q1 w - -", 2);
  TChessboard* b = &root->board;
  TSolverWorkArea* wa = b->m_pWorkArea;
  root->problem.m_nSolveMode = SolveAll;
  TMoveVector solutions;
  solutions.m_bUnique = true;
  EXPECT_FALSE(CollectSingleQueenMateMoves(b, &solutions));
  b->m_nHeur = SH_SINGLEQUEENMATE | SH_KEEPKINGONTHEEDGE;
  wa->m_nSingleQueenMateVariant = 1;
  wa->m_bSingleQueenVariantsOpen = 0;
  wa->m_aSingleQueenMateTargets = 0xFFFF0000u | (Sq("h1") << 8) | Sq("a8");
  ASSERT_TRUE(CollectSingleQueenMateMoves(b, &solutions));
  EXPECT_EQ(b->m_nHeur, SH_SINGLEQUEENMATE);
  ASSERT_FALSE(solutions.m_vecMoves.empty());
  oracle::TMemoOracle plain;
  for (const TMove& m : solutions.m_vecMoves)
    EXPECT_TRUE(plain.BlackIsMated(MakeChildByGenerators(b, m), 2)) << MoveToCoordinates(m);

  // No queen mate within the plies: the bit goes, the other heuristics stay.
  auto far = MakeRoot("k7/8/8/8/8/8/8/K5Q1 w - -", 2);
  far->board.m_nHeur = SH_SINGLEQUEENMATE | SH_KEEPKINGONTHEEDGE;
  far->board.m_pWorkArea->m_nSingleQueenMateVariant = 1;
  EXPECT_FALSE(CollectSingleQueenMateMoves(&far->board, &solutions));
  EXPECT_EQ(far->board.m_nHeur, SH_KEEPKINGONTHEEDGE);
}

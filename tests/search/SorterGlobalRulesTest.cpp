// The sorter's global rules, the seventh-rank promotion test and the check search of the
// check demotion: tables through the position harness, generated positions against the plain
// mate oracle, and the rule's place in the sorter (heuristic pass only, as doubtful).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/control/ControlSettings.h"
#include "search/SolvingPasses.h"
#include "problems/Problem.h"
#include "search/predicates/SeventhRankPromotion.h"
#include "search/sorters/BlackReplySorter.h"
#include "search/sorters/BlackReplySorterFrame.h"
#include "search/sorters/CheckSearches.h"
#include "search/sorters/GlobalRules.h"
#include "tests/TestSquares.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"
#include "tests/search/SolveFixtures.h"

namespace {

using postable::TCase;
using searchtest::MakeRoot;

// White to move: White mates within plies, every white move a check (plain rules).
bool OracleMatesByChecks(TChessboard* p, int plies) {
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = MakeChildByGenerators(p, moves[i]);
    if (c->m_nBlackCheck == NoSquare) continue;
    TMove replies[LegalMoveCapacity];
    const int k = GenerateLegalMovesByGenerators(c, replies);
    bool mated = true;
    for (int j = 0; j < k && mated; ++j)
      mated = plies >= 3 && OracleMatesByChecks(MakeChildByGenerators(c, replies[j]), plies - 2);
    if (mated) return true;
  }
  return false;
}

using searchtest::SparseFens;

TEST(SorterCheckSearch, MateByChecksAgreesWithThePlainOracle) {
  int found = 0;
  for (const std::string& fen : SparseFens(300, 4242, 9)) {
    for (const int plies : {1, 3}) {
      auto root = MakeRoot(fen, 4);
      TChessboard* p = &root->board;
      const bool oracle = OracleMatesByChecks(p, plies);
      found += oracle;
      EXPECT_EQ(postable::Unchanged(p, "IsMateByChecksWithin", [&] { return IsMateByChecksWithin(p, plies); }), oracle)
          << fen << " plies " << plies;
    }
  }
  EXPECT_GT(found, 5);
  // Fewer plies left than asked: the position's plies bound the search.
  auto root = MakeRoot("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1);
  EXPECT_TRUE(IsMateByChecksWithin(&root->board, 3));
  root->board.m_shPliesLeft = 0;
  EXPECT_FALSE(IsMateByChecksWithin(&root->board, 3));
}

TEST(SorterCheckSearch, QuietMatesDoNotCount) {
  // Kc6, Qg1 against Ka8: Kb6 and Qg8 mate in two, but the first move is quiet.
  const char* quiet = "k7/8/2K5/8/8/8/8/6Q1 w - - 0 1";
  {
    auto pos = postable::PositionOf(quiet, "");
    ASSERT_TRUE(oracle::WhiteMates(pos.position, 3));
  }
  std::vector<TCase> rows = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", {1}, 1},  // Ra8 mate
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "", {3}, 1},
      {"k7/8/1K6/8/8/8/8/6Q1 w - - 0 1", "", {1}, 1},     // Qg8 mate
      {quiet, "", {1}, 0},
      {quiet, "", {3}, -1},
  };
  // The checks-only answer of the quiet net comes from the oracle of this file.
  {
    auto pos = postable::PositionOf(quiet, "");
    rows[4].expected = OracleMatesByChecks(pos.position, 3);
  }
  postable::RunTable("IsMateByChecksWithin", rows,
                     [](TChessboard* p, const TCase& c) { return int(IsMateByChecksWithin(p, c.Arg(0))); });
}

TEST(SeventhRankPromotion, Table) {
  // Arguments: the pawn's square and the plies left (with at most two a free straight
  // promotion passes without the follow-up test).
  const std::vector<TCase> rows = {
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b7"), 2}, 1},
      // The black king guards b8 and White does not.
      {"8/1Pk5/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b7"), 2}, 0},
      // Guarded by the king but covered by a white rook behind the pawn.
      {"8/1Pk5/8/8/8/8/8/1R2K3 w - - 0 1", "", {Sq("b7"), 2}, 1},
      // Blocked ahead; the capture of the unguarded rook on a8 promotes.
      {"rn2k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b7"), 9}, 1},
      // The capture target guarded by the black king and no second pawn: no.
      {"1nbk4/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b7"), 9}, 0},
      // Guarded once, a second white pawn on d7 backs the capture on c8.
      {"1nbk4/1P1P4/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b7"), 9}, 1},
      // Pinned along the rank by a rook: no move.
      {"4k3/KP5r/8/8/8/8/8/8 w - - 0 1", "", {Sq("b7"), 2}, 0},
      // No pawn on the square.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("b7"), 2}, 0},
      // In check from a rook on a8: the pawn takes it and Black cannot retake.
      {"r3k3/1P6/8/8/8/8/8/K7 w - - 0 1", "", {Sq("b7"), 9}, 1},
      // Double check: never.
      {"4k3/1P6/8/8/8/8/1q6/K2r4 w - - 0 1", "", {Sq("b7"), 9}, 0},
  };
  postable::RunTable("CanWhitePawnPromoteKeepingQueen", rows, [](TChessboard* p, const TCase& c) {
    const uint16_t plies = p->m_shPliesLeft;
    p->m_shPliesLeft = static_cast<uint16_t>(c.Arg(1));
    const int got = CanWhitePawnPromoteKeepingQueen(p, static_cast<uint8_t>(c.Arg(0)));
    p->m_shPliesLeft = plies;
    return got;
  });
  const std::vector<TCase> scans = {
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
      {"8/1Pk5/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
      {"8/1Pk3P1/8/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
  };
  postable::RunTable("HasWhitePawnSafePromotion", scans, [](TChessboard* p, const TCase&) {
    const uint16_t plies = p->m_shPliesLeft;
    p->m_shPliesLeft = 2;
    const int got = HasWhitePawnSafePromotion(p);
    p->m_shPliesLeft = plies;
    return got;
  });
}

TEST(SorterGlobalRules, PawnRaceTable) {
  const std::vector<TCase> rows = {
      // Pawn far from promotion, black king in the open with room, Black with pieces.
      {"8/6p1/7p/3k4/8/1rn5/P7/7K w - - 0 1", "", {5}, 1},
      {"8/6p1/7p/3k4/8/1rn5/P7/7K w - - 0 1", "", {13}, 0},
      // Black with too few units besides the king.
      {"8/8/8/3k4/8/1rn5/P7/7K w - - 0 1", "", {5}, 0},
      // The black king on the edge: the rule does not judge.
      {"3k4/6p1/7p/8/8/1rn5/P7/7K w - - 0 1", "", {5}, 0},
      // A white rook on the board: not judged.
      {"8/6p1/7p/3k4/8/1rn5/P7/R6K w - - 0 1", "", {5}, 0},
      // Too many plies left.
      {"8/6p1/7p/3k4/8/1rn5/P7/7K w - - 0 1", "", {15}, 0},
      // A pawn on the seventh rank promotes at once: White is in time.
      {"8/1P4p1/7p/3k4/8/1rn5/8/7K w - - 0 1", "", {5}, 0},
  };
  postable::RunTable("DoesPawnRaceRefute", rows, [](TChessboard* p, const TCase& c) {
    p->m_shPliesLeft = static_cast<uint16_t>(c.Arg(0));
    const int got = DoesPawnRaceRefute(p);
    p->m_shPliesLeft = 41;
    return got;
  });
}

// A random position of the pawn race's kind (White: pawns and few minor pieces; Black: pieces
// and pawns), White to move; empty when the placement is no legal FEN.
std::string PawnRaceFen(std::mt19937& rng) {
  static const char* whiteSets[] = {"PP", "PPB", "PN", "PPN", "P", "BN", "PPP"};
  static const char* blackSets[] = {"rnpp", "rbp", "nnpp", "qpp", "rrp", "bnpp"};
  std::string board(64, '.');
  auto place = [&](char piece, bool pawn) {
    for (;;) {
      const int s = std::uniform_int_distribution<int>(pawn ? 8 : 0, pawn ? 55 : 63)(rng);
      if (board[s] == '.') {
        board[s] = piece;
        return;
      }
    }
  };
  place('K', false);
  place('k', false);
  for (const char* c = whiteSets[rng() % std::size(whiteSets)]; *c; ++c) place(*c, *c == 'P');
  for (const char* c = blackSets[rng() % std::size(blackSets)]; *c; ++c) place(*c, *c == 'p');
  const std::string fen = testboards::FenPlacementOf(board) + " w - - 0 1";
  return IsValidFen(fen) ? fen : std::string();
}

// Generated positions inside the rule's domain, 5 and 7 plies: every judgement is set against
// the plain mate oracle; a contradiction fails the test with its position.
TEST(SorterGlobalRules, PawnRaceJudgementsAgainstTheOracle) {
  std::mt19937 rng(9191);
  int judged = 0, tried = 0;
  while (tried < 8000 && judged < 150) {
    ++tried;
    const std::string fen = PawnRaceFen(rng);
    if (fen.empty()) continue;
    const int plies = tried % 3 == 0 ? 7 : 5;
    searchtest::Root root;
    try {
      root = MakeRoot(fen, (plies + 1) / 2);
    } catch (...) {
      continue;  // not a mate task position (Black in check)
    }
    TChessboard* p = &root->board;
    if (p->m_nBlackCheck != NoSquare || p->BlackKingSquare() >= 64 || p->WhiteKingSquare() >= 64) continue;
    if (!postable::Unchanged(p, "DoesPawnRaceRefute", [&] { return DoesPawnRaceRefute(p); })) continue;
    ++judged;
    EXPECT_FALSE(oracle::WhiteMates(p, plies)) << "the pawn race judged no mate, the oracle mates: " << fen
                                               << " plies " << plies;
  }
  EXPECT_GT(judged, 10);
  RecordProperty("judged", judged);
}

// The whole driver on four-movers of the rule's kind, with heuristics and without: the keys are
// the oracle's, whatever the rule judged in the pass with heuristics.
TEST(SorterGlobalRules, SolvedKeysEqualTheOracleKeys) {
  std::mt19937 rng(4477);
  int solved = 0, mates = 0;
  while (solved < 24) {
    const std::string fen = PawnRaceFen(rng);
    if (fen.empty()) continue;
    std::unique_ptr<TChessProblem> problem;
    try {
      problem = problemlines::ProblemFromLine({1, fen, 4});
    } catch (...) {
      continue;
    }
    if (!problem || problem->GetStartPosition()->m_nBlackCheck != NoSquare) continue;
    std::vector<std::string> expected;
    for (const TMove& m : oracle::Keys(problem->GetStartPosition(), problem->m_shPlies))
      expected.push_back(MoveToCoordinates(m));
    std::sort(expected.begin(), expected.end());
    problem->m_nSolveMode = SolveAll;
    // A pass under heuristics first (the sweeping-rook rule has no rook to act on here), then
    // the pass without.
    if (solved % 2) problem->GetStartPosition()->m_nHeur = SH_SWEEPINGWHITEROOK;
    TMoveVector solutions;
    solutions.m_bUnique = true;
    RunSolvingPasses(problem->GetStartPosition(), problem->m_shPlies, &solutions, 0, 0, 0, 0, 1, 1);
    std::vector<std::string> keys;
    for (const TMove& m : solutions.m_vecMoves) keys.push_back(MoveToCoordinates(m));
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, expected) << fen << " #4";
    ++solved;
    mates += !expected.empty();
  }
  RecordProperty("mates", mates);
}

TEST(SorterGlobalRules, ActOnlyUnderHeuristicsAndOnlyAsDoubtful) {
  // White: pawn a2, king h1; Black: king d5, rook b3, knight c3, pawns; White to move h1g1,
  // then Black's replies; 5 moves (9 plies) so the children have 7 plies.
  const char* fen = "8/6p1/7p/3k4/8/1rn5/P7/7K w - - 0 1";
  for (const uint8_t pass : {uint8_t{1}, uint8_t{2}}) {
    for (const uint32_t heur : {uint32_t{0}, uint32_t{SH_SKIPWORSTWHITEMOVES}}) {
      auto root = MakeRoot(fen, 5, pass);
      root->board.m_nHeur = heur;
      TChessboard* p = searchtest::PlayLine(&root->board, {"h1h2"}, true);
      p->m_nHeur = heur;
      p->m_nPass = pass;
      TMove list[MaxMoves];
      const int n = GenerateBlackReplies(p, list);
      uint8_t settled = 0;
      const int32_t r = SortBlackDefences(p, n, list, &settled);
      if (pass == 1 && heur != 0)
        EXPECT_EQ(r, SortDoubtful) << "pass " << int(pass) << " heur " << heur;
      else
        EXPECT_NE(r, SortDoubtful) << "pass " << int(pass) << " heur " << heur;
      EXPECT_NE(r, SortNoMate);
      g_bUseGlobalRules = false;
      std::vector<TMove> again(list, list + n);
      const int32_t off = SortBlackDefences(p, n, again.data(), &settled);
      g_bUseGlobalRules = true;
      if (pass == 1 && heur != 0) EXPECT_NE(off, SortDoubtful);
    }
  }
}

}  // namespace

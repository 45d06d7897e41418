// The white-move sorter: the returned list against the legal moves, the 4/5 cut, the score
// codes of illegal moves, the nesting counter, the choice of the loop and the score bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/HeuristicBits.h"
#include "board/Legality.h"
#include "board/Evasions.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"
#include "search/sorters/SorterBasics.h"
#include "search/sorters/SorterPositionTests.h"
#include "search/sorters/WhiteMoveEvaluation.h"
#include "search/sorters/WhiteMoveSorter.h"
#include "search/sorters/WhiteMoveSorterSteps.h"
#include "tests/search/PositionTable.h"
#include "tests/search/SearchRoots.h"

namespace {

// A root of a #moves problem from a FEN (no problem checks), heuristics off, plain pass.
std::unique_ptr<perftboards::TRoot> Root(const std::string& fen, int moves) {
  auto root = perftboards::MakeRoot(fen, 2 * moves - 1);
  root->board.m_nHeur = 0;
  root->board.m_nHeurParams = 0;
  root->board.m_nPass = 2;
  return root;
}

std::vector<std::string> Sorted(const TMove* moves, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(MoveToCoordinates(moves[i]) + std::to_string(moves[i].Promotion()));
  std::sort(out.begin(), out.end());
  return out;
}

struct TSortResult {
  int kept = 0;
  int32_t answer = 0;
  uint8_t forcing = 0;
  std::vector<TMove> list;
};

TSortResult Sort(TChessboard* p, std::vector<TMove> moves, bool shallow = false) {
  TSortResult r;
  r.list = moves;
  bool guards = false;
  r.kept = SortWhiteMoves(p, static_cast<uint8_t>(moves.size()), r.list.data(), &r.answer, &r.forcing, shallow, &guards);
  return r;
}

std::vector<TMove> AllMoves(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  return std::vector<TMove>(moves, moves + n);
}

// The list comes back as a permutation; without heuristics every legal move is among the
// moves to search and only illegal ones are dropped (255) or, at the root, kept with 252.
void ExpectExhaustive(TChessboard* p, const std::string& where) {
  std::vector<TMove> moves = AllMoves(p);
  const uint8_t nesting = p->m_pWorkArea->m_nSorterNesting;
  const TSortResult r = Sort(p, moves);
  ASSERT_EQ(r.answer, 0) << where;
  EXPECT_EQ(p->m_pWorkArea->m_nSorterNesting, nesting) << where;
  EXPECT_EQ(Sorted(r.list.data(), static_cast<int>(r.list.size())), Sorted(moves.data(), static_cast<int>(moves.size())))
      << where;
  std::vector<TMove> legal = moves;
  const int nLegal = FilterLegalWhiteMoves(p, legal.data(), static_cast<uint8_t>(legal.size()));
  const std::vector<std::string> legalTexts = Sorted(legal.data(), nLegal);
  EXPECT_LE(r.kept, static_cast<int>(moves.size())) << where;
  std::vector<TMove> searched(r.list.begin(), r.list.begin() + r.kept);
  std::vector<std::string> searchedTexts = Sorted(searched.data(), r.kept);
  for (const std::string& m : legalTexts)
    EXPECT_TRUE(std::binary_search(searchedTexts.begin(), searchedTexts.end(), m)) << where << " " << m;
  // An illegal move stays among the moves to search only at the root, marked 252.
  for (int i = 0; i < r.kept; ++i) {
    const bool isLegal = std::binary_search(legalTexts.begin(), legalTexts.end(),
                                            MoveToCoordinates(r.list[i]) + std::to_string(r.list[i].Promotion()));
    if (!isLegal) {
      EXPECT_TRUE(p->IsRoot()) << where;
      EXPECT_EQ(r.list[i].score, SortScoreIllegalAtRoot) << where;
    }
  }
}

}  // namespace

TEST(WhiteMoveSorter, PlainPassKeepsEveryLegalMoveOnFixturesAndBelow) {
  const char* fens[] = {
      "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1",
      "8/4P3/8/8/2R5/7k/7N/4K2R w K - 0 1",
      "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 1",
      "4k3/8/8/8/8/8/3PPP2/r3K3 w - - 0 1",
      "k7/8/8/8/8/8/1q6/K1R5 w - - 0 1",
  };
  for (const char* fen : fens) {
    auto root = Root(fen, 8);
    ExpectExhaustive(&root->board, fen);
    // Two plies below: every black reply to every white move.
    TMove first[MaxMoves];
    const uint8_t n = GenerateWhiteMovesOrEvasions(&root->board, first);
    for (int i = 0; i < n && i < 6; ++i) {
      TChessboard* child = CopyToChildSlot(&root->board);
      if (!MakeWhiteMove(child, first[i])) continue;
      TMove replies[MaxMoves];
      const uint8_t k = GenerateBlackReplies(child, replies);
      for (int j = 0; j < k && j < 4; ++j) {
        TChessboard* grand = CopyToChildSlot(child);
        if (MakeBlackMove(grand, replies[j]) != BlackMoveMade) continue;
        ExpectExhaustive(grand, std::string(fen) + " " + MoveToCoordinates(first[i]) + " " +
                                    MoveToCoordinates(replies[j]));
      }
    }
  }
}

TEST(WhiteMoveSorter, PlayoutPositionsKeepEveryLegalMove) {
  int seen = 0;
  postable::ForEachPlayoutPosition(23, 40, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_shPliesLeft < 3 || !p->m_pWorkArea) return;
    p->m_nHeur = 0;
    p->m_nPass = 2;
    ++seen;
    ExpectExhaustive(p, "playout");
  });
  EXPECT_GT(seen, 10);
}

TEST(WhiteMoveSorter, EmptyListAndIllegalMoveCodes) {
  // Two rooks: the general loop. The bishop on d1 is pinned by the rook on a1.
  const char* fen = "4k3/8/8/8/8/8/R6R/r2BK3 w - - 0 1";
  auto root = Root(fen, 8);
  TChessboard* p = &root->board;
  EXPECT_EQ(Sort(p, {}).kept, 0);
  TSortResult r = Sort(p, {perftboards::Coord("d1c2"), perftboards::Coord("e1e2")});
  EXPECT_EQ(r.kept, 2);
  EXPECT_EQ(MoveToCoordinates(r.list[1]), "d1c2");
  EXPECT_EQ(r.list[1].score, SortScoreIllegalAtRoot);
  // Below the root the same move is dropped and not counted.
  postable::TTablePosition below = postable::PositionOf(fen, "h2h3 e8d8");
  below.position->m_nHeur = 0;
  below.position->m_nPass = 2;
  r = Sort(below.position, {perftboards::Coord("d1c2"), perftboards::Coord("e1e2")});
  EXPECT_EQ(r.kept, 1);
  EXPECT_EQ(MoveToCoordinates(r.list[1]), "d1c2");
  EXPECT_EQ(r.list[1].score, SortScoreDropped);
}

TEST(WhiteMoveSorter, SkipWorstCut) {
  struct Row {
    bool heuristic;
    bool skipPassive;
    int count;
    int expected;
  };
  const Row rows[] = {{true, false, 30, 25}, {true, false, 40, 32}, {true, false, 24, 24}, {true, false, 25, 25},
                      {true, true, 40, 40},  {false, false, 40, 40}, {true, false, 0, 0}};
  auto root = Root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 8);
  TChessboard* p = &root->board;
  for (const Row& row : rows) {
    p->m_nHeur = row.heuristic ? SH_SKIPWORSTWHITEMOVES : 0;
    p->m_pWorkArea->m_bSkipPassive = row.skipPassive;
    EXPECT_EQ(CutWorstWhiteMoves(p, row.count), row.expected) << row.count;
  }
  p->m_pWorkArea->m_bSkipPassive = 0;
}

TEST(WhiteMoveSorter, SkipWorstCutOnTheSortedList) {
  // 2 rooks and a queen: well over 25 legal moves; the cut searches the best four fifths.
  auto root = Root("7k/8/8/8/8/8/8/R2QK1R1 w - - 0 1", 8);
  TChessboard* p = &root->board;
  p->m_nPass = 1;
  p->m_nHeur = SH_SKIPWORSTWHITEMOVES;
  const std::vector<TMove> moves = AllMoves(p);
  ASSERT_GE(moves.size(), 32u);
  const TSortResult r = Sort(p, moves);
  EXPECT_EQ(r.kept, std::max<int>(25, 4 * static_cast<int>(moves.size()) / 5));
  EXPECT_EQ(r.list.size(), moves.size());
}

TEST(WhiteMoveSorter, NestingCounterRestored) {
  auto root = Root("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 8);
  TSolverWorkArea* wa = root->board.m_pWorkArea;
  wa->m_nSorterNesting = 3;
  {
    TSorterNestingGuard outer(wa);
    EXPECT_EQ(wa->m_nSorterNesting, 4);
    // A nested call through the sorter itself.
    TMove m = perftboards::Coord("e1e2");
    int32_t answer = 0;
    uint8_t forcing = 0;
    EXPECT_EQ(SortWhiteMoves(&root->board, 1, &m, &answer, &forcing, false, nullptr), 1);
    EXPECT_EQ(wa->m_nSorterNesting, 4);
  }
  EXPECT_EQ(wa->m_nSorterNesting, 3);
  try {
    TSorterNestingGuard guard(wa);
    throw std::runtime_error("unwind");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(wa->m_nSorterNesting, 3);
  wa->m_nSorterNesting = 0;
}

TEST(WhiteMoveSorter, LoopChoiceTable) {
  struct Row {
    const char* fen;
    uint32_t heur;
    bool belowRoot;
    bool general;
  };
  const Row rows[] = {
      // Queen and bishop, forced-mate heuristic below the root: the general loop at once.
      {"8/8/3k4/8/8/8/4Q3/2B1K3 w - - 0 1", SH_FINDFORCEDMATE, true, true},
      // Two rooks.
      {"8/8/3k4/8/8/8/8/R3K2R w - - 0 1", 0, false, true},
      // A lone knight against a king with many flights.
      {"8/8/3k4/8/8/8/8/4K1N1 w - - 0 1", 0, false, false},
      // A lone knight against a king without three flights.
      {"k7/8/1K6/8/8/8/8/6N1 w - - 0 1", 0, false, true},
      // Rook pawn with pawns ahead: the dark-squared bishop takes the general loop, the
      // light-squared one the end-game loop.
      {"8/8/1p6/p3k3/8/P7/8/2B4K w - - 0 1", 0, false, true},
      {"8/8/1p6/p3k3/8/P7/8/3B3K w - - 0 1", 0, false, false},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    TChessboard* p = &root->board;
    if (row.belowRoot) p->m_shPliesAtRoot = static_cast<uint16_t>(p->m_shPliesLeft + 2);
    p->m_nHeur = row.heur;
    TWhiteSortFacts facts;
    ComputeWhiteSortFacts(p, &facts);
    EXPECT_EQ(ChooseGeneralSortLoop(p, &facts, false), row.general) << row.fen;
  }
}

TEST(WhiteMoveSorter, LoneQueenClassification) {
  struct Row {
    const char* fen;
    int ending;
    bool noPawns;
    bool bareKing;
  };
  const Row rows[] = {
      {"8/8/8/3k4/8/8/8/Q3K3 w - - 0 1", 1, true, true},
      {"8/8/8/3k4/8/8/3n4/Q3K3 w - - 0 1", 1, true, false},
      {"8/8/8/3k4/8/8/P7/Q3K3 w - - 0 1", 1, false, false},
      {"8/8/8/3k4/8/8/8/R3K3 w - - 0 1", 0, false, false},
      // King on the edge with two units beside it, kings far apart: still 1.
      {"8/8/7p/6pk/8/8/8/Q3K3 w - - 0 1", 1, true, true},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    TWhiteSortFacts facts;
    ComputeWhiteSortFacts(&root->board, &facts);
    EXPECT_EQ(facts.m_nLoneQueenEnding, row.ending) << row.fen;
    EXPECT_EQ(facts.m_bLoneQueenNoPawns, row.noPawns) << row.fen;
    EXPECT_EQ(facts.m_bLoneQueenBareKing, row.bareKing) << row.fen;
  }
}

TEST(WhiteMoveSorter, BaseScoreRows) {
  struct Row {
    uint32_t heur;
    int16_t eval;
    uint8_t kingReplies;
    bool heavy;
    int expected;
  };
  const Row rows[] = {
      {0, 3, 0, false, 3},  {0, 3, 0, true, 3},  {0, 7, 2, false, 11}, {0, 7, 2, true, 11},
      {SH_SWEEPINGWHITEROOK, 7, 0, false, 19}, {SH_SWEEPINGWHITEROOK, 7, 0, true, 28},
  };
  // The king-reply cap does not apply to a lone rook; give White a pawn.
  auto pawnRoot = Root("3k4/8/8/8/8/8/P7/R3K3 w - - 0 1", 8);
  TChessboard* p = &pawnRoot->board;
  for (const Row& row : rows) {
    p->m_nHeur = row.heur;
    TWhiteSortFacts facts;
    ComputeWhiteSortFacts(p, &facts);
    TGeneralSortFacts general;
    general.m_nBlackKingFlights = 3;
    general.m_nKingZoneScore = row.heavy ? 8 : 0;
    TMove m = perftboards::Coord("a1a7");
    TWhiteMoveEvaluation e(m);
    e.m_nLegalReplies = 5;
    e.m_nKingEscapes = row.kingReplies;
    uint8_t forcing = 0;
    TBaseScore out;
    ComputeBaseScore(p, facts, general, &e, row.eval, &m, &forcing, &out);
    EXPECT_EQ(out.m_nScore, row.expected) << row.eval << " " << row.heavy << " " << row.heur;
    EXPECT_EQ(out.m_bLightForm, !row.heavy);
    EXPECT_EQ(forcing, 0);
  }
  // A promotion watch with the watched square taken and one white figure: 16 times the
  // evaluation (swept-rook form: no king-reply cap), light form m = 64, c = 4.
  p->m_nHeur = SH_SWEEPINGWHITEROOK;
  TWhiteSortFacts facts;
  ComputeWhiteSortFacts(p, &facts);
  TGeneralSortFacts general;
  general.m_nBlackKingFlights = 3;
  general.m_nPromotionPawnSquare = 8;
  TMove m = perftboards::Coord("a1a7");
  TWhiteMoveEvaluation e(m);
  e.m_bWatchedSquareTaken = 1;
  uint8_t forcing = 0;
  TBaseScore out;
  ComputeBaseScore(p, facts, general, &e, 4, &m, &forcing, &out);
  EXPECT_EQ(out.m_nScore, 60 + 16);
  p->m_nHeur = 0;
}

TEST(WhiteMoveSorter, ForcingAndSetAsideRows) {
  auto root = Root("3k4/8/8/8/8/8/P7/R3K3 w - - 0 1", 8);
  TChessboard* p = &root->board;
  TWhiteSortFacts facts;
  ComputeWhiteSortFacts(p, &facts);
  TGeneralSortFacts general;
  general.m_nBlackKingFlights = 3;
  struct Row {
    int16_t eval;
    uint8_t legalReplies;
    bool childCheck;
    bool setAside;
    bool forcing;
    int forcingCount;
  };
  const Row rows[] = {
      {0, 0, false, true, false, 0},  // stalemate in the child: set aside
      {0, 0, true, false, true, 1},   // mate
      {1, 1, false, false, true, 1},  // a single surviving reply
      {2, 3, false, false, false, 0},
  };
  for (const Row& row : rows) {
    TMove m = perftboards::Coord("a1a7");
    TChessboard* child = CopyToChildSlot(p);
    ASSERT_TRUE(MakeWhiteMove(child, m));
    child->m_nBlackCheck = row.childCheck ? m.to : NoSquare;
    TWhiteMoveEvaluation e(m);
    e.m_pChild = child;
    e.m_nLegalReplies = row.legalReplies;
    e.m_bCheck = row.childCheck;
    e.m_bMate = row.childCheck && row.legalReplies == 0;
    uint8_t forcing = 0;
    TBaseScore out;
    ComputeBaseScore(p, facts, general, &e, row.eval, &m, &forcing, &out);
    EXPECT_EQ(out.m_bSetAside, row.setAside) << row.eval;
    EXPECT_EQ(out.m_bForcing, row.forcing) << row.eval;
    EXPECT_EQ(forcing, row.forcingCount) << row.eval;
    EXPECT_EQ((m.flags & SortForcingMark) != 0, row.forcing) << row.eval;
  }
}

TEST(WhiteMoveSorter, StoredScoreRows) {
  auto root = Root("3k4/8/8/8/8/8/P7/R3K3 w - - 0 1", 8);
  TChessboard* p = &root->board;
  TWhiteSortFacts facts;
  ComputeWhiteSortFacts(p, &facts);
  TMove m = perftboards::Coord("a1a7");
  TWhiteMoveEvaluation e(m);
  struct Row {
    int32_t score;
    uint8_t mode;
    bool tablebase;
    uint8_t saved;
    bool frozen;
    bool noReplyTouches;
    int expected;
  };
  const Row rows[] = {
      {7, 0, false, 255, false, false, 7},   {7, 2, false, 255, false, false, 9},
      {7, 0, true, 2, false, false, 0},      {7, 0, true, 7, false, false, 14},
      {7, 0, true, 255, false, false, 7},    {400, 0, false, 255, false, false, 253},
      {-5, 0, false, 255, false, false, 0},  {7, 0, false, 255, true, false, 8},
      {7, 0, false, 255, true, true, 4},
  };
  for (const Row& row : rows) {
    facts.m_nIndicationsMode = row.mode;
    e.m_bFrozenPawns = row.frozen;
    e.m_bPromotionSurvives = row.noReplyTouches;
    EXPECT_EQ(StoreGeneralScore(p, facts, &e, m, row.score, row.tablebase, row.saved), row.expected) << row.score;
  }
}

TEST(WhiteMoveSorter, QueenContactRule) {
  struct Row {
    const char* fen;
    const char* move;
    int score;
    int expected;
  };
  const Row rows[] = {
      // Qf3 reaches f7 next to the king on g8; on a2 it pins the d5 bishop it cannot yet take
      // (e4 blocks) and loses its hold: demoted.
      {"6k1/8/8/3b4/4P3/5Q2/8/4K3 w - - 0 1", "f3a2", 7, 9},
      {"6k1/8/8/3b4/4P3/5Q2/8/4K3 w - - 0 1", "f3a2", 2, 2},
      {"6k1/8/8/3b4/4P3/5Q2/8/4K3 w - - 0 1", "f3a2", 0, 0},
      // A black knight on e5 attacks f3: the queen had no safe hold.
      {"6k1/8/8/3bn3/4P3/5Q2/8/4K3 w - - 0 1", "f3a2", 7, 7},
      // A quiet move that pins nothing.
      {"6k1/8/8/3b4/4P3/5Q2/8/4K3 w - - 0 1", "f3h3", 7, 7},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    TChessboard* p = &root->board;
    const TMove m = perftboards::Coord(row.move);
    TChessboard* child = MakeWhiteChild(p, m);
    ASSERT_NE(child, nullptr) << row.fen;
    EXPECT_EQ(ApplyQueenContactRule(p, child, m, row.score), row.expected) << row.fen << " " << row.move;
  }
}

TEST(SorterBasics, ListStatistics) {
  TMove moves[5];
  const uint8_t scores[5] = {5, 5, 3, 3, 3};
  for (int i = 0; i < 5; ++i) moves[i] = TMove{0, static_cast<uint8_t>(i + 1), 0, scores[i]};
  EXPECT_EQ(GetLongestEqualScoreRun(moves, 5), 3);
  EXPECT_EQ(CountLeadingEqualScores(moves, 5), 2);
  EXPECT_EQ(GetLongestEqualScoreRun(moves, 1), 1);
  auto root = Root("4k3/PP6/8/8/8/8/8/4K3 w - - 0 1", 8);
  TMove promo[] = {perftboards::Coord("a7a8q"), perftboards::Coord("b7b8n"), perftboards::Coord("e1e2")};
  EXPECT_EQ(FindOnlyQueenPromotionMove(&root->board, promo, 3), 0);
  TMove two[] = {perftboards::Coord("a7a8q"), perftboards::Coord("b7b8q")};
  EXPECT_EQ(FindOnlyQueenPromotionMove(&root->board, two, 2), 255);
  auto none = Root("4k3/8/P7/8/8/8/8/4K3 w - - 0 1", 8);
  EXPECT_EQ(FindOnlyQueenPromotionMove(&none->board, promo, 3), 255);
}

TEST(SorterBasics, SafetyOfMovedPieces) {
  struct Row {
    const char* fen;
    const char* line;
    const char* square;
    bool safe;
  };
  const Row rows[] = {
      // A rook next to the black king: covered by the white king, and uncovered.
      {"4k3/8/2K5/8/8/8/8/3R4 w - - 0 1", "d1d7", "d7", true},
      {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", "d1d7", "d7", false},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1d1", "d1", true},
      {"4k3/8/8/8/3r4/8/8/R3K3 w - - 0 1", "a1a4", "a4", false},
      // The double step next to a black pawn that may take en passant, and one that may not.
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "e4", false},
      {"8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", "e2e4", "e4", true},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    TChessboard* child = MakeWhiteChild(&root->board, perftboards::Coord(row.line));
    ASSERT_NE(child, nullptr) << row.fen;
    EXPECT_EQ(IsMovedWhitePieceSafe(child, testboards::Sq(row.square)), row.safe) << row.fen;
  }
  auto corner = Root("knn5/pp6/8/8/8/8/8/4K3 w - - 0 1", 8);
  EXPECT_EQ(BlackUnitsAroundKing(&corner->board), 3);
}

TEST(SorterPositionTests, WhiteLockedByPawns) {
  struct Row {
    const char* fen;
    bool locked;
  };
  const Row rows[] = {
      // One flight (g8) whose other neighbours are all black: locked.
      {"5b1k/4pppp/8/8/p7/P7/8/K7 w - - 0 1", true},
      // f8 empty: a second square beside the flight.
      {"7k/4pppp/8/8/p7/P7/8/K7 w - - 0 1", false},
      // No flight at all.
      {"6bk/4pppp/8/8/p7/P7/8/K7 w - - 0 1", false},
      // A white pawn that may capture is not blocked.
      {"5b1k/4pppp/8/8/pp6/P7/8/K7 w - - 0 1", false},
      // A white rook.
      {"5b1k/4pppp/8/8/p7/P7/8/K6R w - - 0 1", false},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    EXPECT_EQ(IsWhiteLockedByPawns(&root->board), row.locked) << row.fen;
  }
}

TEST(WhiteMoveSorter, WatchedPromotionPawn) {
  struct Row {
    const char* fen;
    int square;
  };
  const Row rows[] = {
      {"8/8/8/4k3/8/8/P7/K7 w - - 0 1", -1},
      // a8 is covered and the rook on b8 defended: the h-pawn, which takes the free bishop on
      // g8, is watched.
      {"1r1b2b1/P6P/2n5/4k3/8/8/8/K7 w - - 0 1", testboards::Sq("h7")},
      // Without the knight the a-pawn takes the rook safely.
      {"1r6/P6P/8/4k3/8/8/8/K7 w - - 0 1", testboards::Sq("a7")},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    TChessboard* p = &root->board;
    TWhiteSortFacts facts;
    ComputeWhiteSortFacts(p, &facts);
    std::vector<TMove> moves = AllMoves(p);
    TGeneralSortFacts general;
    ComputeGeneralSortFacts(p, static_cast<int>(moves.size()), moves.data(), facts, &general);
    EXPECT_EQ(general.m_nPromotionPawnSquare, row.square) << row.fen;
    p->m_pWorkArea->m_pSorterMoves = nullptr;
  }
}

TEST(WhiteMoveSorter, CaptureAdjustmentRows) {
  struct Row {
    const char* fen;
    const char* move;
    int32_t score;
    int16_t balance;
    bool kingMarchRoute;
    int expected;
  };
  const Row rows[] = {
      // The queen takes the lone undefended rook with check: 1.
      {"r5k1/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a8", 9, 2, false, 1},
      // A pawn capture lowers the score by one.
      {"7k/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 5, 1, false, 4},
      // A knight capture, two black figures, no check: lowered by the class (2).
      {"7k/8/8/3n4/8/8/3Q4/4K2b w - - 0 1", "d2d5", 9, 2, false, 7},
      // Without a reply balance nothing is taken off.
      {"7k/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 5, 0, false, 5},
      // A quiet move: unchanged; the king-march route move is halved.
      {"6k1/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a2", 8, 2, false, 8},
      {"6k1/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1a2", 8, 2, true, 4},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    TChessboard* p = &root->board;
    TWhiteSortFacts facts;
    ComputeWhiteSortFacts(p, &facts);
    TGeneralSortFacts general;
    const TMove m = perftboards::Coord(row.move);
    if (row.kingMarchRoute) {
      facts.m_bKingMarch = 1;
      facts.m_nKingRouteStep = -1;
      facts.m_KingRouteMove = m;
    }
    TWhiteMoveEvaluation e(m);
    e.m_pChild = MakeWhiteChild(p, m);
    ASSERT_NE(e.m_pChild, nullptr);
    e.m_bCheck = e.m_pChild->m_nBlackCheck != NoSquare;
    TBaseScore base;
    base.m_nCapturedClass = CapturedClass(p, m);
    base.m_shBalance = row.balance;
    EXPECT_EQ(ApplyCaptureAdjustments(p, facts, general, &e, m, base, row.score), row.expected) << row.fen;
  }
}

TEST(WhiteMoveSorter, StepAndPromotionRuleRows) {
  struct Row {
    const char* fen;
    const char* move;
    int32_t score;
    int16_t balance;
    int expected;
  };
  const Row rows[] = {
      // Promotions with check onto a safe square: rook 9 * 3 / 4 + 1, queen 9 / 3.
      {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", "g7g8r", 9, 0, 7},
      {"k7/6P1/8/8/8/8/8/4K3 w - - 0 1", "g7g8q", 9, 0, 3},
      // A knight promotion the black king takes: not covered, + 1.
      {"8/6kP/8/8/8/8/8/4K3 w - - 0 1", "h7h8n", 9, 0, 10},
      // A surviving reply balance adds 8.
      {"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", "b1c1", 3, 2, 11},
      {"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", "b1c1", 3, 0, 3},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    TChessboard* p = &root->board;
    TWhiteSortFacts facts;
    ComputeWhiteSortFacts(p, &facts);
    const TMove m = perftboards::Coord(row.move);
    TWhiteMoveEvaluation e(m);
    e.m_pChild = MakeWhiteChild(p, m);
    ASSERT_NE(e.m_pChild, nullptr) << row.fen;
    e.m_bCheck = e.m_pChild->m_nBlackCheck != NoSquare;
    TBaseScore base;
    base.m_shBalance = row.balance;
    EXPECT_EQ(ApplyStepAndPromotionRules(p, facts, &e, m, base, row.score), row.expected) << row.fen << " " << row.move;
  }
}

TEST(SorterBasics, CheckOnChildAgreesWithTheBoardTest) {
  // The copy-make question (legal and checking) against the board-only test of the move.
  int checks = 0;
  postable::ForEachPlayoutPosition(91, 300, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_shPliesLeft < 2 || !p->m_pWorkArea) return;
    p->m_nHeur = 0;
    std::vector<TMove> moves = AllMoves(p);
    for (const TMove& m : moves) {
      const bool legal = MakeWhiteChild(p, m) != nullptr;
      const bool onChild = DoesLegalWhiteMoveGiveCheck(p, m);
      if (legal) EXPECT_EQ(onChild, DoesWhiteMoveGiveCheck(p, m)) << MoveToCoordinates(m);
      else EXPECT_FALSE(onChild);
      checks += onChild;
    }
  });
  EXPECT_GT(checks, 20);
}

TEST(SorterBasics, SquareAndLineHelpers) {
  EXPECT_EQ(CompareOptionalSquares(255, 255), 0);
  EXPECT_EQ(CompareOptionalSquares(255, 10), 6);
  EXPECT_EQ(CompareOptionalSquares(10, 255), -6);
  EXPECT_EQ(static_cast<uint8_t>(CompareOptionalSquares(10, 12)), 254);
  const uint8_t inner[8] = {1, 1, 2, 3, 4, 5, 6, 6};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ClampToInnerLine(i), inner[i]);
  EXPECT_TRUE(IsOnLongDiagonal(testboards::Sq("d4")));
  EXPECT_TRUE(IsOnLongDiagonal(testboards::Sq("b7")));
  EXPECT_FALSE(IsOnLongDiagonal(testboards::Sq("c4")));
  // d4 lies on a1-h8: its first black unit is f6; c4 lies on neither and scans h1-a8.
  auto root = Root("7k/1p6/5n2/8/8/8/8/K7 w - - 0 1", 8);
  EXPECT_EQ(FindFirstBlackPieceOnLongDiagonal(&root->board, testboards::Sq("d4")), testboards::Sq("f6"));
  EXPECT_EQ(FindFirstBlackPieceOnLongDiagonal(&root->board, testboards::Sq("c4")), testboards::Sq("b7"));
  // From d8 along the king's rank (h8): e8 to g8 towards it, c8 to a8 away.
  auto line = Root("7k/8/8/8/8/8/8/K7 w - - 0 1", 8);
  EXPECT_EQ(CountEmptySquaresAlongKingDirection(&line->board, testboards::Sq("d8")), 3 + 3);
  EXPECT_EQ(CountEmptySquaresAlongKingDirection(&line->board, testboards::Sq("a1")), 6);
}

TEST(SorterPositionTests, BlackSafeCheck) {
  struct Row {
    const char* fen;
    bool check;
  };
  const Row rows[] = {
      // White has only minor pieces.
      {"4k3/8/8/8/8/8/8/r1N1K2B w - - 0 1", false},
      // Rxc1+ and White cannot take back.
      {"4k3/8/8/8/8/8/8/r1B1K2R w - - 0 1", true},
      // A black bishop between: no check from that rook.
      {"4k3/8/8/8/8/8/8/r1b1K2R w - - 0 1", false},
      // Ra1+ along a free file and rank.
      {"4k3/7Q/8/r7/8/8/8/4K3 w - - 0 1", true},
      // Both target squares blocked towards the king.
      {"4k3/7Q/8/r7/8/4P3/8/2N1K3 w - - 0 1", false},
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    EXPECT_EQ(CanBlackGiveSafeCheck(&root->board), row.check) << row.fen;
  }
}

TEST(WhiteMoveSorter, StalematingMoveSetAsideAndMateFirst) {
  auto root = Root("k7/7Q/1K6/8/8/8/8/8 w - - 0 1", 8);
  TChessboard* p = &root->board;
  const std::vector<TMove> moves = AllMoves(p);
  const TSortResult r = Sort(p, moves);
  EXPECT_EQ(r.kept, static_cast<int>(moves.size()));
  bool seen = false;
  for (const TMove& m : r.list)
    if (MoveToCoordinates(m) == "h7c7") {
      seen = true;
      EXPECT_EQ(m.score, SortScoreSetAside);
    }
  EXPECT_TRUE(seen);
  // The mates (Qh8, Qg8, Qb7) come first, marked forcing.
  const std::string first = MoveToCoordinates(r.list[0]);
  EXPECT_TRUE(first == "h7h8" || first == "h7g8" || first == "h7b7") << first;
  EXPECT_EQ(r.list[0].score, 0);
  EXPECT_TRUE(r.list[0].flags & SortForcingMark);
  EXPECT_GE(r.forcing, 3);
}

TEST(SorterBasics, LineHistoryTests) {
  struct Row {
    const char* line;
    bool pawnMoved;
  };
  const Row rows[] = {
      {"e1d1 a7a6", true},
      {"e1d1 a7a6 d1e1 e8f8", true},
      {"e1d1 a7a6 d1e1 e8f8 e1d1 f8e8", false},  // no further back than two black moves
  };
  for (const Row& row : rows) {
    postable::TTablePosition at = postable::PositionOf("4k3/pppp4/8/8/8/8/8/4K2R w - - 0 1", row.line);
    EXPECT_EQ(WasBlackPawnMovedRecently(at.position), row.pawnMoved) << row.line;
  }
  postable::TTablePosition walk = postable::PositionOf("7k/8/8/8/8/8/8/K5R1 w - - 0 1", "a1b1 h8h7 b1b2 h7h8 b2a1");
  EXPECT_TRUE(IsWhiteKingTriangulation(walk.position));
  EXPECT_TRUE(IsPieceMovedBackBeside(walk.position));
  postable::TTablePosition straight = postable::PositionOf("7k/8/8/8/8/8/8/K5R1 w - - 0 1", "a1b1 h8h7 b1c1");
  EXPECT_FALSE(IsWhiteKingTriangulation(straight.position));
  EXPECT_FALSE(IsPieceMovedBackBeside(straight.position));
  auto root = Root("7k/8/8/8/8/8/8/K5R1 w - - 0 1", 8);
  EXPECT_FALSE(IsWhiteKingTriangulation(&root->board));  // near the root the chain is too short
}

TEST(SorterPositionTests, EnclosedFiguresAndPawnAdvances) {
  struct Row {
    const char* fen;
    const char* square;
    int enclosed;
  };
  const Row rows[] = {
      {"r3k3/8/2p1p3/3b4/2P1P3/8/8/4K3 w - - 0 1", "d5", 1},
      {"4k3/8/2p1p3/3b4/2P1P3/8/8/4K3 w - - 0 1", "d5", 0},  // no black rook or queen
      {"rbk5/p1p5/P7/8/8/8/8/4K3 w - - 0 1", "a8", 1},
      {"rbk5/p1p5/8/8/8/8/8/4K3 w - - 0 1", "a8", 0},  // the a-pawn can still move
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    EXPECT_EQ(ClassifyEnclosedBlackFigure(&root->board, testboards::Sq(row.square)), row.enclosed) << row.fen;
  }
  auto free = Root("4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 8);
  EXPECT_TRUE(HasSafeWhitePawnAdvanceFromRank(&free->board, testboards::Sq("e1")));
  auto held = Root("4k3/8/8/8/1p6/8/P7/4K3 w - - 0 1", 8);
  EXPECT_FALSE(HasSafeWhitePawnAdvanceFromRank(&held->board, testboards::Sq("e1")));
}

TEST(SorterPositionTests, KingZoneAndCaptureTests) {
  TSquareList list;
  ClearSquareList(&list);
  EXPECT_EQ(MinKingDistanceKeyToList(0, 0, &list), 127);
  EXPECT_EQ(MaxKingDistanceKeyToList(0, 0, &list), 255);
  AddSquareToList(&list, testboards::Sq("c3"));
  AddSquareToList(&list, testboards::Sq("a2"));
  EXPECT_EQ(MinKingDistanceKeyToList(0, 0, &list), 16 + 1);
  EXPECT_EQ(MaxKingDistanceKeyToList(0, 0, &list), 16 * 2 + 2 + 2);
  // A rook and a queen behind each other on the king's file count as two sliders.
  auto ray = Root("4k3/8/8/4R3/8/4Q3/8/K7 b - - 0 1", 8);
  EXPECT_TRUE(HasTwoWhiteSlidersOnKingRay(&ray->board, 0, -1));
  EXPECT_FALSE(HasTwoWhiteSlidersOnKingRay(&ray->board, -1, -1));
  // A quiet last move is never a safe capture; a capture far from the king that Black cannot
  // take back is one only within three squares of the king.
  postable::TTablePosition quiet = postable::PositionOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2");
  EXPECT_FALSE(IsLastCaptureSafe(quiet.position));
  postable::TTablePosition near = postable::PositionOf("4k3/8/3p4/8/8/8/8/3RK3 w - - 0 1", "d1d6");
  EXPECT_TRUE(IsLastCaptureSafe(near.position));
  postable::TTablePosition taken = postable::PositionOf("4k3/2p5/3p4/8/8/8/8/3RK3 w - - 0 1", "d1d6");
  EXPECT_FALSE(IsLastCaptureSafe(taken.position));
}

TEST(WhiteMoveSorter, KingMarchStoredScore) {
  // The white king's step onto the route square gets 0 (then the indication mode is added).
  auto root = Root("7k/8/8/8/8/8/8/K5R1 w - - 0 1", 8);
  TChessboard* p = &root->board;
  TWhiteSortFacts facts;
  ComputeWhiteSortFacts(p, &facts);
  facts.m_bKingMarch = 1;
  facts.m_nKingRouteStep = static_cast<int8_t>(testboards::Sq("b2"));
  struct Row {
    const char* move;
    int expected;
  };
  const Row rows[] = {{"a1b2", 0}, {"a1b1", 8}, {"g1g2", 8}};
  for (const Row& row : rows) {
    const TMove m = perftboards::Coord(row.move);
    TWhiteMoveEvaluation e(m);
    e.m_pChild = MakeWhiteChild(p, m);
    ASSERT_NE(e.m_pChild, nullptr);
    EXPECT_EQ(StoreGeneralScore(p, facts, &e, m, 7, false, 255), row.expected) << row.move;
  }
  facts.m_nKingRouteStep = -1;
  const TMove quiet = perftboards::Coord("g1g2");
  TWhiteMoveEvaluation e(quiet);
  e.m_pChild = MakeWhiteChild(p, quiet);
  EXPECT_EQ(StoreGeneralScore(p, facts, &e, quiet, 7, false, 255), 14);
}

TEST(WhiteMoveSorter, KeyFigureLine) {
  struct Row {
    const char* fen;
    const char* move;
    bool leaves;
  };
  const Row rows[] = {
      {"4k3/3p4/8/1B6/8/8/8/4K3 w - - 0 1", "b5c6", false},  // along the line towards the king
      {"4k3/3p4/8/1B6/8/8/8/4K3 w - - 0 1", "b5a4", false},  // along the line away from it
      {"4k3/3p4/8/1B6/8/8/8/4K3 w - - 0 1", "b5c4", true},
      {"4k3/3p4/8/1B6/Q7/8/8/4K3 w - - 0 1", "b5c4", false},  // the queen behind keeps the line
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    TChessboard* p = &root->board;
    TWhiteSortFacts facts;
    ComputeWhiteSortFacts(p, &facts);
    facts.m_nKeyPinSquare = static_cast<int8_t>(testboards::Sq("b5"));
    EXPECT_EQ(LeavesKeyFigureLine(p, facts, perftboards::Coord(row.move)), row.leaves) << row.fen << " " << row.move;
  }
}

TEST(SorterPositionTests, BlackPawnStructure) {
  struct Row {
    const char* fen;
    bool isolated;
  };
  const Row rows[] = {
      {"7k/8/8/8/6K1/p7/5p1P/3R4 w - - 0 1", true},   // f2 and a3 count as low pawns
      {"7k/8/8/8/6K1/1p6/5p1P/3R4 w - - 0 1", false},  // b3 does not
      {"7k/8/8/8/6K1/p7/4p2P/3R4 w - - 0 1", false},   // the e2 pawn takes the rook
      {"7k/8/8/8/6K1/p7/1p5P/3R4 w - - 0 1", false},   // neighbouring files
  };
  for (const Row& row : rows) {
    auto root = Root(row.fen, 8);
    EXPECT_EQ(AreBlackPawnsIsolatedAgainstRook(&root->board) != 0, row.isolated) << row.fen;
  }
  auto beside = Root("4k3/8/8/6p1/8/1p6/8/4K3 w - - 0 1", 8);
  EXPECT_EQ(FindBlackPawnBesideSquare(&beside->board, testboards::Sq("a3")), testboards::Sq("b3"));
  EXPECT_EQ(FindBlackPawnBesideSquare(&beside->board, testboards::Sq("h5")), testboards::Sq("g5"));
  EXPECT_EQ(FindBlackPawnBesideSquare(&beside->board, testboards::Sq("h3")), 255);
  EXPECT_EQ(CountOccupiedSquaresOnRank(&beside->board, 255), 0);
  EXPECT_EQ(CountOccupiedSquaresOnRank(&beside->board, 0), 1);
  auto passed = Root("4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", 8);
  EXPECT_TRUE(HasPassedWhitePawnBelowOnFile(&passed->board, testboards::Sq("e7")));
  auto stopped = Root("4k3/8/8/3p4/8/4P3/8/4K3 w - - 0 1", 8);
  EXPECT_FALSE(HasPassedWhitePawnBelowOnFile(&stopped->board, testboards::Sq("e7")));
}

TEST(SorterPositionTests, PieceFinders) {
  // A knight is chosen before a rook on a lower square when Black has no bishop.
  auto root = Root("4k3/8/8/8/3n4/8/8/r3K2B w - - 0 1", 8);
  EXPECT_EQ(FindFirstBlackFigureByKind(&root->board), testboards::Sq("d4"));
  EXPECT_EQ(FindFirstWhiteFigure(&root->board), testboards::Sq("h1"));
  // No guard squares and a single black rook next to the black king.
  auto rook = Root("3rk3/8/8/8/8/8/8/4K2B w - - 0 1", 8);
  EXPECT_TRUE(IsOnlyExtraBlackPieceRookNextToKing(&rook->board));
  EXPECT_FALSE(IsOnlyExtraBlackPieceRookNextToKing(&root->board));
  EXPECT_EQ(CountGuardSquaresHoldingBlackPawns(&root->board), 0);
}

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "board/Move.h"
#include "board/Validation.h"
#include "problems/Problem.h"
#include "problems/Heuristics.h"
#include "search/RunControl.h"
#include "problems/WorkArea.h"
#include "search/services/BoardServices.h"
#include "search/services/ProblemServices.h"
#include "search/services/WordSplitter.h"
#include "tests/board/PositionFixtures.h"
#include "tests/search/SearchRoots.h"

namespace {

using fixtures::Pos;

uint8_t Sq(const char* name) { return SquareOf(name[0] - 'a', name[1] - '1'); }

// ---- Run-control services -------------------------------------------------------------------

TEST(EngineServicesTest, WorkerNumbers) {
  const struct {
    unsigned processors;
    std::vector<uint16_t> taken;
    uint16_t expected;
  } cases[] = {
      {8, {}, 12},           {8, {12, 13, 15}, 14}, {8, {12, 13, 14, 15}, 16}, {8, {3, 5, 30}, 12},
      {8, {11, 12, 40}, 13}, {1, {}, 1},            {1, {1, 2}, 3},            {0, {}, 0},
      {15, {22, 23}, 24},
  };
  for (const auto& c : cases) {
    TWorkerNumberSet set;
    set.m_Numbers.insert(c.taken.begin(), c.taken.end());
    EXPECT_EQ(AllocateWorkerNumber(&set, c.processors), c.expected) << c.processors;
    EXPECT_TRUE(set.m_Numbers.count(c.expected));
    EXPECT_EQ(set.m_Numbers.size(), c.taken.size() + 1);
  }
  // Numbers handed out concurrently are all different.
  TWorkerNumberSet set;
  std::vector<std::thread> threads;
  std::vector<uint16_t> got(8 * 50);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) got[t * 50 + i] = AllocateWorkerNumber(&set, 4);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<uint16_t>(got.begin(), got.end()).size(), got.size());
  EXPECT_EQ(*set.m_Numbers.begin(), 6);
  EXPECT_EQ(*set.m_Numbers.rbegin(), 6 + 399);
  ReleaseWorkerNumber(&set, 10);
  EXPECT_EQ(AllocateWorkerNumber(&set, 4), 10);
}

TEST(EngineServicesTest, MateMarker) {
  const struct {
    uint8_t marker, pass;
    bool flags, expected;
  } cases[] = {{0, 1, false, false}, {0, 2, true, false}, {1, 1, true, true},  {1, 2, false, true},
               {2, 2, true, true},   {2, 1, true, false}, {2, 1, false, true}, {3, 1, true, false}};
  for (const auto& c : cases)
    EXPECT_EQ(MateMarkerApplies(c.marker, c.pass, c.flags), c.expected) << int(c.marker) << " " << int(c.pass);
}

TEST(EngineServicesTest, FinishedWorkersCountUnderTheLock) {
  TChessProblem problem;
  problem.m_nFinishedWorkers = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 5; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 40; ++i) CountFinishedWorker(&problem);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(problem.m_nFinishedWorkers, 200);
}

// ---- Square sets, bits and keywords --------------------------------------------------------

TEST(EngineServicesTest, ParseSetOfSquares) {
  const struct {
    const char* text;
    std::vector<const char*> squares;  // empty with ok false: throws
    bool ok;
  } cases[] = {
      {"a1, b2,c3", {"a1", "b2", "c3"}, true},
      {"a1 a1", {"a1"}, true},
      {"", {}, true},
      {"A1", {"a1"}, true},
      {"h8\ta1\r\nd4", {"h8", "a1", "d4"}, true},
      {"e4\xA0" "e5", {"e4", "e5"}, true},
      {",a1", {"a1"}, true},
      {"a1 ", {}, false},
      {"a1,", {}, false},
      {"a9", {}, false},
      {"z1", {}, false},
      {"a0", {}, false},
      {"a", {}, false},
      {"ab", {}, false},
      {"1a", {}, false},
      {"a1;b2", {}, false},
      {"a1b2", {"a1", "b2"}, true},
  };
  for (const auto& c : cases) {
    TSquareList list;
    if (!c.ok) {
      try {
        ParseSetOfSquares(&list, c.text);
        ADD_FAILURE() << "no error for " << c.text;
      } catch (const std::string& error) {
        EXPECT_EQ(error, std::string("Error in ParseSetOfSquares: ") + c.text);
      }
      continue;
    }
    ParseSetOfSquares(&list, c.text);
    ASSERT_EQ(list.m_nCount, c.squares.size()) << c.text;
    for (size_t i = 0; i < c.squares.size(); ++i) EXPECT_EQ(list.m_aSquares[i], Sq(c.squares[i])) << c.text;
  }
  // All 64 squares fit.
  std::string all;
  for (int s = 0; s < 64; ++s) all += SquareName(s) + " " + SquareName(s) + ",";
  all.pop_back();
  TSquareList list;
  ParseSetOfSquares(&list, all.c_str());
  EXPECT_EQ(list.m_nCount, 64);
}

TEST(EngineServicesTest, CountBits) {
  const std::pair<uint64_t, int> cases[] = {{0, 0},   {~0ULL, 64}, {(1ULL << 63) | 1, 2}, {0xF0F0, 8},
                                            {0x8000000000000000ULL, 1}, {0x5555555555555555ULL, 32}};
  for (const auto& [value, bits] : cases) EXPECT_EQ(CountBits64(value), bits) << value;
}

TEST(EngineServicesTest, HeuristicsKeywords) {
  auto root = searchtest::MakeRoot("4k3/8/8/8/8/2p5/8/R3K3 w - - 0 1", 3, 1);
  TChessProblem& problem = root->problem;
  TChessboard* b = &root->board;
  const struct {
    std::vector<std::pair<uint32_t, const char*>> keywords;
    uint32_t before, after;
  } cases[] = {
      {{{SH_KEEPKINGONTHEEDGE, "ON"}, {SH_KEEPKINGWITHINEXTEDGE, "x"}}, 0, SH_KEEPKINGWITHINEXTEDGE},
      {{{SH_KEEPKINGONTHEEDGE, "off"}}, SH_KEEPKINGONTHEEDGE | SH_AREKINGSNEAR, SH_AREKINGSNEAR},
      {{{SH_KEEPKINGONTHEEDGE, "1"}}, SH_ASSERTBLACKKINGSURROUNDED, SH_KEEPKINGONTHEEDGE},
      {{{SH_KEEPKINGONTHEEDGE, "1"}, {SH_ASSERTBLACKKINGSURROUNDED, "1"}}, 0, SH_ASSERTBLACKKINGSURROUNDED},
      {{{SH_AREKINGSNEAR, "Off"}, {SH_ZUGZWANG, ""}}, SH_AREKINGSNEAR, SH_ZUGZWANG},
      {{}, SH_AREKINGSNEAR, SH_AREKINGSNEAR},
  };
  for (const auto& c : cases) {
    problem.m_HeuristicOptions.clear();
    for (const auto& [bit, text] : c.keywords) problem.m_HeuristicOptions[bit] = text;
    b->m_nHeur = c.before;
    ApplyHeuristicsKeywords(&problem, b);
    EXPECT_EQ(b->m_nHeur, c.after) << c.keywords.size();
  }

  // The unblock guards, mirrored on a mirrored problem, at most eight of them.
  const struct {
    const char* squares;
    uint8_t mirrored;
    uint8_t pass;
    std::vector<const char*> guards;
    bool bitSet;
  } guards[] = {
      {"c3", 0, 1, {"c3"}, true},
      {"c3", 1, 1, {"f3"}, true},
      {"c3 d4", 0, 2, {}, true},
      {"a1 b1 c1 d1 e1 f1 g1 h1 a2 b2 c2", 0, 1, {"a1", "b1", "c1", "d1", "e1", "f1", "g1", "h1"}, true},
  };
  for (const auto& g : guards) {
    problem.m_HeuristicOptions.clear();
    problem.m_HeuristicOptions[SH_DONTLETFIGUREUNBLOCK] = g.squares;
    problem.m_bMirrored = g.mirrored;
    b->m_nPass = g.pass;
    b->m_nHeur = 0;
    TSolverWorkArea* area = b->m_pWorkArea;
    area->m_nUnblockGuardCount = 0;
    std::memset(b->m_aUnblockGuards, NoSquare, 8);
    ApplyHeuristicsKeywords(&problem, b);
    EXPECT_EQ((b->m_nHeur & SH_DONTLETFIGUREUNBLOCK) != 0, g.bitSet) << g.squares;
    ASSERT_EQ(area->m_nUnblockGuardCount, g.guards.size()) << g.squares;
    for (size_t i = 0; i < g.guards.size(); ++i) {
      EXPECT_EQ(b->m_aUnblockGuards[i], Sq(g.guards[i])) << g.squares;
      EXPECT_EQ(area->m_aUnblockGuardSquares[i], Sq(g.guards[i])) << g.squares;
    }
  }
  problem.m_bMirrored = 0;
  // At the root the guards are their own root squares; a pawn among them admits pawns.
  TSolverWorkArea* area = b->m_pWorkArea;
  for (const auto& [text, pawns] : {std::pair<const char*, uint8_t>{"c3 a1", 1}, {"a1", 0}}) {
    problem.m_HeuristicOptions[SH_DONTLETFIGUREUNBLOCK] = text;
    b->m_nPass = 1;
    area->m_bGuardsCountPawns = 7;
    area->m_bGuardsFromRoot = 0;
    ApplyHeuristicsKeywords(&problem, b);
    EXPECT_EQ(area->m_bGuardsCountPawns, pawns) << text;
    EXPECT_EQ(area->m_bGuardsFromRoot, 1) << text;
    EXPECT_EQ(area->m_shUnblockGuardsPly, b->m_shPliesLeft);
    for (int i = 0; i < area->m_nUnblockGuardCount; ++i)
      EXPECT_EQ(area->m_aUnblockGuardRootSquares[i], area->m_aUnblockGuardSquares[i]) << text;
    EXPECT_EQ(area->m_aUnblockGuardRootSquares[area->m_nUnblockGuardCount], NoSquare) << text;
  }
  // An empty list leaves the heuristic off.
  problem.m_HeuristicOptions[SH_DONTLETFIGUREUNBLOCK] = "";
  ApplyHeuristicsKeywords(&problem, b);
  EXPECT_EQ(b->m_nHeur & SH_DONTLETFIGUREUNBLOCK, 0u);
  EXPECT_EQ(b->m_aUnblockGuards[0], NoSquare);
  problem.m_HeuristicOptions.clear();
  problem.m_HeuristicOptions[SH_DONTLETFIGUREUNBLOCK] = "c3 x";
  EXPECT_THROW(ApplyHeuristicsKeywords(&problem, b), std::string);
}

TEST(EngineServicesTest, ExpectedWhiteMoveOrder) {
  const TMove e2e4 = MakeMove(Sq("e2"), Sq("e4")), d2d4 = MakeMove(Sq("d2"), Sq("d4")),
              g1f3 = MakeMove(Sq("g1"), Sq("f3")), e7e8q = MakeMove(Sq("e7"), Sq("e8"), KindQueen),
              e7e8n = MakeMove(Sq("e7"), Sq("e8"), KindKnight);
  const struct {
    std::vector<TMove> expected, ordered;
    bool mirrored, onlyOption;
    int marked;  // index of the marked expected move, -1 none
    bool stop;
  } cases[] = {
      {{e2e4, d2d4}, {e2e4, g1f3, d2d4}, false, false, 1, true},
      {{e2e4, g1f3}, {e2e4, g1f3, d2d4}, false, false, -1, false},
      {{e2e4, g1f3}, {e2e4, g1f3, d2d4}, false, true, -1, true},
      {{e2e4, g1f3, d2d4}, {e2e4, g1f3}, false, false, 2, true},
      {{e7e8q}, {e7e8n}, false, false, 0, true},
      {{MakeMove(Sq("d2"), Sq("d4"))}, {e2e4}, false, false, 0, true},
      {{MakeMove(Sq("e2"), Sq("e4"))}, {d2d4}, true, false, -1, false},
      {{}, {e2e4}, false, false, -1, false},
  };
  for (const auto& c : cases) {
    TChessProblem problem;
    problem.m_ExpectedSortWhiteMoves.m_vecMoves = c.expected;
    problem.m_bMirrored = c.mirrored;
    if (c.onlyOption) problem.m_nOptions |= OPT_ExpectedSortWhiteMovesOnly;
    CheckExpectedWhiteMoveOrder(&problem, c.ordered.data(), static_cast<int>(c.ordered.size()), nullptr);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const TMove& m = problem.m_ExpectedSortWhiteMoves.m_vecMoves[i];
      const bool marked = static_cast<int>(i) == c.marked;
      EXPECT_EQ(m.from, c.expected[i].from + (marked ? 64 : 0)) << i;
      EXPECT_EQ(m.to, c.expected[i].to + (marked ? 64 : 0)) << i;
    }
    EXPECT_EQ(problem.m_SolveControlState.State() == ControlStopRequested, c.stop);
    if (c.stop) {
      EXPECT_EQ(problem.m_SolveControlState.Target(), -1);
    }
  }
}

// ---- Words ----------------------------------------------------------------------------------

TEST(EngineServicesTest, NextWord) {
  const struct {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"e2e4 e7e5", {"e2e4", "e7e5"}},
      {"  e2e4   e7e5  ", {"e2e4", "e7e5"}},
      {"", {}},
      {" ", {}},
      {"e2e4", {"e2e4"}},
      {"a\tb c", {"a\tb", "c"}},
      {" x", {"x"}},
      {"x ", {"x"}},
  };
  for (auto c : cases) {
    const char* cursor = nullptr;
    std::vector<std::string> got;
    for (int guard = 0; guard < 10; ++guard) {
      const std::string word = NextWord(c.text, cursor);
      if (word.empty()) break;
      got.push_back(word);
    }
    EXPECT_EQ(got, c.words) << "[" << c.text << "]";
    // Further calls stay empty.
    EXPECT_EQ(NextWord(c.text, cursor), "");
  }
}

// ---- Board services ------------------------------------------------------------------------

TEST(EngineServicesTest, MirrorFiles) {
  const struct {
    const char* field;
    bool castlingKept;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R", false}, {"r3k3/8/8/8/8/8/8/6K1", false}, {"3k3r/8/8/8/8/8/8/6K1", false},
      {"4k3/8/8/8/8/8/8/3K3R", false}, {"4k3/8/8/8/8/8/8/4K1R1", true},  {"2k5/1pp5/8/3Pp3/8/8/5PPP/6K1", true},
      {"8/8/8/2k5/8/8/1Q6/K7", true},
  };
  for (const auto& c : cases) {
    TChessboard b = Pos(c.field);
    ValidatePosition(&b, true);
    const TChessboard original = b;
    EXPECT_EQ(MirrorFiles(&b), c.castlingKept) << c.field;
    for (int s = 0; s < 64; ++s)
      EXPECT_EQ(b.m_aBoard[s], original.m_aBoard[SquareOf(7 - FileOf(s), RankOf(s))]) << c.field << " " << s;
    EXPECT_EQ(b.m_nWhiteKingFile, 7 - original.m_nWhiteKingFile);
    EXPECT_EQ(b.m_nBlackKingRank, original.m_nBlackKingRank);
    MirrorFiles(&b);
    EXPECT_EQ(std::memcmp(b.m_aBoard, original.m_aBoard, 64), 0) << c.field;
    EXPECT_EQ(std::memcmp(b.m_aCounts, original.m_aCounts, sizeof b.m_aCounts), 0) << c.field;
    EXPECT_EQ(b.WhiteKingSquare(), original.WhiteKingSquare());
    EXPECT_EQ(b.BlackKingSquare(), original.BlackKingSquare());
    EXPECT_EQ(b.m_nBlackCheck, original.m_nBlackCheck);
  }
  TChessboard b = Pos("4k3/8/8/8/8/8/8/4K2R");
  MirrorFiles(&b);
  EXPECT_EQ(b.m_aBoard[Sq("d1")], WK);
  EXPECT_EQ(b.m_aBoard[Sq("a1")], WR);
}

TEST(EngineServicesTest, MirrorFilesOfAProblemBoard) {
  auto root = copymake::Root("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 3);
  TChessProblem& problem = root->problem;
  problem.m_SortIndications.Parse("1.Qd1-h5, ~b2");
  problem.m_Register.SetPosition(root->board.m_aBoard, nullptr);
  MirrorFiles(&root->board);
  EXPECT_EQ(problem.m_SortIndications.ToText(), "~g2; 1.Qe1-a5");
  EXPECT_EQ(std::memcmp(problem.m_Register.m_aBoard, root->board.m_aBoard, 64), 0);  // records of the new board
  MirrorFiles(&root->board);
  EXPECT_EQ(problem.m_SortIndications.ToText(), "~b2; 1.Qd1-h5");
  EXPECT_EQ(std::memcmp(problem.m_Register.m_aBoard, root->board.m_aBoard, 64), 0);
}

TEST(EngineServicesTest, SaneDerivedFieldsAndPromotionRankPawns) {
  TChessboard b = Pos("4k3/8/8/8/8/8/8/R3K3");
  ValidatePosition(&b, true);
  EXPECT_TRUE(HasSaneDerivedFields(&b));
  const struct {
    void (*spoil)(TChessboard*);
    bool sane;
  } cases[] = {
      {[](TChessboard* p) { p->m_nBlackCheck = DoubleCheck; }, true},
      {[](TChessboard* p) { p->m_nBlackCheck = 65; }, false},
      {[](TChessboard* p) { p->m_nWhiteCheck = NoSquare; }, true},
      {[](TChessboard* p) { p->m_aCounts[CntWhiteRooks] = 65; }, false},
      {[](TChessboard* p) { p->m_aCounts[CntBlackKnights] = 64; }, true},
      {[](TChessboard* p) { p->m_aCounts[CntWhitePawns] = 200; }, true},
      {[](TChessboard* p) { p->m_nBlackKingFile = 8; }, false},
      {[](TChessboard* p) { p->m_nWhiteKingRank = 255; }, false},
      {[](TChessboard* p) { p->m_aTracked[TrkValid] = 2; }, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    TChessboard copy = b;
    cases[i].spoil(&copy);
    EXPECT_EQ(HasSaneDerivedFields(&copy), cases[i].sane) << i;
  }

  const struct {
    std::vector<std::pair<const char*, PieceCode>> pieces;
    uint8_t expected;
  } pawns[] = {
      {{}, NoSquare},
      {{{"a8", WP}}, Sq("a8")},
      {{{"h1", BP}}, Sq("h1")},
      {{{"a8", WP}, {"h1", BP}}, 64},
      {{{"h1", WP}}, NoSquare},
      {{{"c8", BP}, {"d1", WP}}, NoSquare},
      {{{"b8", WP}, {"g8", WP}}, 64},
  };
  for (const auto& p : pawns) {
    PieceCode board[64] = {};
    for (const auto& [square, piece] : p.pieces) board[Sq(square)] = piece;
    EXPECT_EQ(FindPawnOnPromotionRank(board), p.expected) << p.pieces.size();
  }
}

TEST(EngineServicesTest, EnPassantMovesOfTheTablebaseList) {
  const struct {
    const char* fen;
    const char* move;
    std::vector<std::string> added;
  } cases[] = {
      {"4k3/8/8/8/3p1p2/8/4P3/4K3 w - - 0 1", "e2e4", {"d4:e3", "f4:e3"}},
      {"8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", "e2e4", {}},            // d4:e3 would expose the king
      {"4k3/8/8/8/1p6/8/P7/4K3 w - - 0 1", "a2a4", {"b4:a3"}},     // a-file: one neighbour
      {"4k3/8/8/8/3p1p2/4P3/8/4K3 w - - 0 1", "e3e4", {}},          // a single step
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {"e5:d6"}},
      {"4k3/3p4/8/2P1P3/8/8/8/4K3 b - - 0 1", "d7d5", {"c5:d6", "e5:d6"}},
  };
  for (const auto& c : cases) {
    const bool white = std::string(c.fen).find(" w ") != std::string::npos;
    auto root = copymake::Root(c.fen, white ? 3 : 2);
    TChessboard* child = nullptr;
    ASSERT_NE(copymake::Play(&root->board, c.move, &child), 0) << c.fen;
    TTablebaseMoveMap map;
    map[5].push_back({MakeMove(0, 1), "x", 3});
    AddEnPassantCapturesToMoveMap(child, &map);
    std::vector<std::string> added;
    if (map.count(UnevaluatedMoveKey))
      for (const TTablebaseMoveEntry& e : map[UnevaluatedMoveKey]) {
        added.push_back(e.m_sText);
        EXPECT_EQ(e.m_nDtz, 255);
        EXPECT_EQ(e.m_Move.to, white ? child->m_LastMove.to - 8 : child->m_LastMove.to + 8);
      }
    EXPECT_EQ(added, c.added) << c.fen;
    EXPECT_EQ(map[5].size(), 1u);
  }
  // No parent: nothing.
  auto root = copymake::Root("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 2);
  TTablebaseMoveMap map;
  TChessboard orphan = root->board;
  orphan.m_pParent = nullptr;
  AddEnPassantCapturesToMoveMap(&orphan, &map);
  EXPECT_TRUE(map.empty());
}

// ---- Mate classification -------------------------------------------------------------------

TEST(EngineServicesTest, PinnedBlackPiece) {
  const struct {
    const char* field;
    const char* pinner;
    const char* pinned;  // null: none
  } cases[] = {
      {"4k3/8/8/8/4n3/8/8/4R1K1", "e1", "e4"},
      {"4k3/8/8/8/4r3/8/8/4R1K1", "e1", nullptr},   // a rook may take along the file
      {"4k3/8/8/8/4q3/8/8/4R1K1", "e1", nullptr},
      {"4k3/8/8/8/4b3/8/8/4R1K1", "e1", "e4"},
      {"4k3/8/2n5/8/B7/8/8/6K1", "a4", "c6"},
      {"4k3/8/2b5/8/B7/8/8/6K1", "a4", nullptr},     // a bishop may take along the diagonal
      {"4k3/8/2r5/8/Q7/8/8/6K1", "a4", "c6"},
      {"4k3/4p3/8/8/4n3/8/8/4R1K1", "e1", nullptr},  // two pieces in between
      {"4k3/8/8/8/4N3/8/8/4R1K1", "e1", nullptr},    // own piece
      {"4k3/8/8/8/8/8/8/4R1K1", "e1", nullptr},      // nothing in between
      {"4k3/8/2n5/8/R7/8/8/6K1", "a4", nullptr},     // a rook does not pin on a diagonal
      {"4k3/8/8/8/8/8/8/3R2K1", "d1", nullptr},      // not aligned
      {"k7/8/8/8/8/8/8/1n4KB", "h1", nullptr},       // h1-a8 diagonal: b7 empty, knight off line
      {"k7/1n6/8/8/8/8/8/6KB", "h1", "b7"},
  };
  for (const auto& c : cases) {
    TChessboard b = Pos(c.field, false);
    EXPECT_EQ(FindPinnedBlackPiece(&b, Sq(c.pinner)), c.pinned ? Sq(c.pinned) : 0) << c.field;
  }
}

TEST(EngineServicesTest, BlockingAChecks) {
  const struct {
    const char* field;
    const char* blocker;
    bool blocks;
  } cases[] = {
      {"k7/8/8/8/7r/8/8/R5K1", "h4", true},
      {"k7/7r/8/8/8/8/8/R5K1", "h7", true},
      {"k7/R7/8/8/7r/8/8/6K1", "h4", false},         // adjacent checker
      {"k7/8/1N6/8/7r/8/8/6K1", "h4", false},        // knight check
      {"k7/2r5/8/8/8/8/8/R5K1", "c7", true},         // rook blocks on a7
      {"8/2p5/8/k6R/8/8/8/6K1", "c7", true},         // double step to c5
      {"8/2p5/2N5/k6R/8/8/8/6K1", "c7", false},      // double step blocked
      {"8/8/2p5/k6R/8/8/8/6K1", "c6", true},         // push to c5
      {"8/8/8/k6R/2p5/8/8/6K1", "c4", false},        // a black pawn does not move up
      {"k7/8/2r5/8/4B3/8/8/R5K1", "c6", false},      // pinned by the bishop
      {"k7/8/2r5/8/8/8/8/R5K1", "c6", true},
      {"k7/8/8/8/8/8/8/R2n2K1", "d1", false},        // the knight reaches no square between
      {"k7/8/8/8/8/8/1n6/R5K1", "b2", true},         // knight to a4
  };
  for (const auto& c : cases) {
    TChessboard b = Pos(c.field, false);
    const TChessboard before = b;
    EXPECT_EQ(CanBlackPieceBlockCheck(&b, Sq(c.blocker)), c.blocks) << c.field;
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
  }
  // With a piece lifted: the pinning bishop, or the only blocking square's occupant.
  TChessboard b = Pos("k7/8/2r5/8/4B3/8/8/R5K1", false);
  const TChessboard before = b;
  EXPECT_TRUE(CanBlackPieceBlockCheckWithout(&b, Sq("c6"), Sq("e4")));
  EXPECT_FALSE(CanBlackPieceBlockCheckWithout(&b, Sq("c6"), Sq("h8")));
  EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);
}

TEST(EngineServicesTest, FreeBlackPawns) {
  const struct {
    const char* fen;
    std::vector<const char*> free;
  } cases[] = {
      {"k7/8/8/8/8/8/8/R5K1 b - - 0 1", {}},          // no black pawn
      {"7k/8/8/8/8/p7/P7/R5K1 b - - 0 1", {}},        // a blocked pawn
      {"7k/p7/8/8/8/8/8/6K1 b - - 0 1", {"a7"}},      // White has nothing left to mate with
      {"7k/p7/8/8/8/8/P7/6K1 b - - 0 1", {"a7"}},
  };
  for (const auto& c : cases) {
    auto root = copymake::Root(c.fen, 2);
    TChessboard* b = &root->board;
    const uint32_t heur = b->m_nHeur = SH_AREKINGSNEAR;
    TSquareSet set;
    set.m_nCount = 5;
    ListFreeBlackPawns(b, &set);
    ASSERT_EQ(set.m_nCount, c.free.size()) << c.fen;
    for (size_t i = 0; i < c.free.size(); ++i) EXPECT_EQ(set.m_aSquares[i], Sq(c.free[i])) << c.fen;
    EXPECT_EQ(b->m_nHeur, heur);
  }
}

}  // namespace

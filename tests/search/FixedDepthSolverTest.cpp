// Fixed-depth mate solvers against the plain oracle, the register key test, and the probe and
// filing of the solvers' verdicts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "problems/Fen.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterStorage.h"
#include "search/FixedDepthSolvers.h"
#include "search/PlainSearch.h"
#include "problems/WorkArea.h"
#include "tests/board/TestBoards.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;
using searchtest::OracleKeys;
using searchtest::OracleMates;

namespace {

// Random positions with White to move and the black king not in check, as FEN texts.
std::vector<std::string> RandomFens(int count, unsigned seed, int maxPieces) {
  std::mt19937 rng(seed);
  std::vector<std::string> fens;
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RandomBoard(rng);
    int pieces = 0;
    for (PieceCode c : b.m_aBoard) pieces += c != Empty;
    if (pieces > maxPieces) continue;
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

// Every solver agrees with the oracle: mate in two exactly; mate in three proven only when the
// oracle finds one, and always found when a mate in two exists.
TEST(FixedDepthSolvers, AgreeWithTheOracleOnRandomPositions) {
  int mates2 = 0, mates3 = 0;
  for (const std::string& fen : RandomFens(160, 7, 12)) {
    auto root = MakeRoot(fen, 2);
    const bool oracle2 = !OracleKeys(&root->board, 2).empty();
    mates2 += oracle2;
    EXPECT_EQ(IsMateInTwo(&root->board), oracle2) << fen;
    EXPECT_EQ(IsMateInTwoAllMoves(&root->board), oracle2) << fen;
    // Fewer remaining plies than the search: the solver still searches three plies.
    auto one = MakeRoot(fen, 1);
    EXPECT_EQ(IsMateInTwo(&one->board), oracle2) << fen;

    auto three = MakeRoot(fen, 3);
    const bool found3 = IsMateInThree(&three->board);
    if (found3) {
      ++mates3;
      EXPECT_TRUE(OracleMates(&three->board, 3)) << fen;
    }
    if (oracle2) EXPECT_TRUE(found3) << fen;
  }
  EXPECT_GT(mates2, 5);
  EXPECT_GT(mates3, mates2);
}

// The nodes agree with the oracle: #2 and #3 in both passes, #4 on sparse positions (in the
// plain pass a no-mate is exactly 0).
TEST(PlainSearch, AgreesWithTheOracleOnRandomPositions) {
  for (const std::string& fen : RandomFens(80, 11, 14)) {
    for (int moves : {2, 3}) {
      for (uint8_t pass : {uint8_t{1}, uint8_t{2}}) {
        auto root = MakeRoot(fen, moves, pass);
        const bool oracle = OracleMates(&root->board, moves);
        const uint8_t r = FindMateAtDepth(&root->board, 1);
        EXPECT_EQ(r == 1, oracle) << fen << " #" << moves << " pass " << int(pass);
        if (pass == 2) EXPECT_EQ(r, oracle ? 1 : 0) << fen;
      }
    }
  }
  int mates = 0;
  for (const std::string& fen : RandomFens(30, 99, 5)) {
    auto root = MakeRoot(fen, 4);
    const bool oracle = OracleMates(&root->board, 4);
    mates += oracle;
    EXPECT_EQ(FindMateAtDepth(&root->board, 1), oracle ? 1 : 0) << fen << " #4";
  }
  EXPECT_GT(mates, 0);
}

// With a sized register and a root of ten or more plies the nodes file and look up verdicts
// along the way; the answers stay those of the oracle, a second search included.
TEST(PlainSearch, RegisterLookupsKeepTheAnswers) {
  for (const std::string& fen : RandomFens(60, 23, 12)) {
    auto root = MakeRoot(fen, 3);
    const bool oracle = OracleMates(&root->board, 3);
    searchtest::SizeRegister(root.get());
    root->board.m_shPliesAtRoot = 11;
    EXPECT_EQ(FindMateAtDepth(&root->board, 1), oracle ? 1 : 0) << fen;
    EXPECT_EQ(FindMateAtDepth(&root->board, 1), oracle ? 1 : 0) << fen << " again";
  }
}

TEST(FixedDepthSolvers, KnownPositions) {
  // Reti against Tartakower: mate in three needs the second white move; no mate in two.
  auto reti = MakeRoot("rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq -", 3);
  EXPECT_TRUE(IsMateInThree(&reti->board));
  EXPECT_FALSE(IsMateInTwo(&reti->board));
  // Morphy: mate in two, found by both.
  auto morphy = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 3);
  EXPECT_TRUE(IsMateInTwo(&morphy->board));
  EXPECT_TRUE(IsMateInThree(&morphy->board));
  // Stalemating queen moves do not count; the mating ones do.
  auto queen = MakeRoot("k7/8/1K6/8/8/8/8/6Q1 w - -", 1);
  EXPECT_TRUE(IsMateInTwo(&queen->board));
  auto bare = MakeRoot("k7/8/1K6/8/8/8/8/8 w - -", 2);
  EXPECT_FALSE(IsMateInTwo(&bare->board));
  EXPECT_FALSE(IsMateInThree(&bare->board));
}

// In check, IsMateInTwo tries the evasions only; IsMateInTwoAllMoves tries every move,
// castling included, and lets the make-move routine refuse the illegal ones.
TEST(FixedDepthSolvers, WhiteInCheck) {
  auto root = MakeRoot("k7/8/1K6/8/8/8/8/1r4Q1 w - -", 2);
  ASSERT_NE(root->board.m_nWhiteCheck, NoSquare);
  const bool oracle = !OracleKeys(&root->board, 2).empty();
  EXPECT_EQ(IsMateInTwo(&root->board), oracle);
  EXPECT_EQ(IsMateInTwoAllMoves(&root->board), oracle);
}

// ---- Key test ----------------------------------------------------------------------------------

TChessboard* Play(TChessboard* p, std::initializer_list<const char*> moves) {
  return searchtest::PlayLine(p, moves, true);
}

TEST(RegisterKey, EnPassantAndCastlingState) {
  struct Case {
    const char* what;
    const char* fen;
    std::initializer_list<const char*> line;
    bool canonical;
  };
  const Case cases[] = {
      {"a root always passes", "4k3/8/8/8/8/8/8/R3K2R w KQ -", {}, true},
      {"a rook that moved and came back", "4k3/8/8/8/8/8/8/R3K2R w KQ -", {"a1a2", "e8d8", "a2a1", "d8e8"}, false},
      {"a quiet king move back and forth", "4k3/8/8/8/8/8/8/R3K2R w KQ -", {"e1d1", "e8d8", "d1e1", "d8e8"}, false},
      {"rights intact after quiet moves", "4k3/8/8/8/8/8/P7/R3K2R w KQ -", {"a2a3", "e8d8"}, true},
      {"en passant open", "4k3/3p4/8/4P3/8/8/8/4K3 b - -", {"d7d5"}, false},
      {"en passant that would expose the king", "4k3/2p5/8/KP5r/8/8/8/8 b - -", {"c7c5"}, true},
      {"a single step opens nothing", "4k3/3p4/8/4P3/8/8/8/4K3 b - -", {"d7d6"}, true},
      {"Black's rook moved and came back", "r3k3/8/8/8/8/8/8/4K3 w q -", {"e1d1", "a8a7", "d1e1", "a7a8"}, false},
  };
  for (const Case& c : cases) {
    const int plies = std::string(c.fen).find(" b ") != std::string::npos ? 8 : 9;
    auto root = copymake::Root(c.fen, plies);
    TChessboard* p = Play(&root->board, c.line);
    EXPECT_EQ(IsRegisterKeyCanonical(p), c.canonical) << c.what;
  }
}

TEST(RegisterKey, LineCastlingRights) {
  auto root = copymake::Root("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 9);
  EXPECT_EQ(LineCastlingRights(&root->board, true), 3);
  EXPECT_EQ(LineCastlingRights(&root->board, false), 3);
  TChessboard* p = Play(&root->board, {"h1h2", "a8a7"});
  EXPECT_EQ(LineCastlingRights(p, true), 2);
  EXPECT_EQ(LineCastlingRights(p, false), 1);
  auto none = copymake::Root("r3k2r/8/8/8/8/8/8/R3K2R w Kq -", 9);
  EXPECT_EQ(LineCastlingRights(&none->board, true), 1);
  EXPECT_EQ(LineCastlingRights(&none->board, false), 2);
}

// ---- Probe and filing ----------------------------------------------------------------------------

// A root of the given remaining plies in a search of pliesAtRoot plies.
searchtest::Root SolverRoot(const char* fen, uint16_t plies, uint16_t pliesAtRoot) {
  auto root = MakeRoot(fen, (pliesAtRoot + 1) / 2);
  searchtest::SizeRegister(root.get());
  root->board.m_shPliesLeft = plies;
  root->board.m_shPliesAtRoot = pliesAtRoot;
  return root;
}

TEST(SolverRegister, StoredVerdictsAnswerWithinTheirDepth) {
  const char* noMate = "k7/8/8/8/8/8/8/4K2R w - -";
  const char* mate = "kbK5/pp6/1P6/8/8/8/8/R7 w - -";
  {
    auto root = SolverRoot(noMate, 3, 11);
    root->problem.m_TempRegister.InsertPosition(&root->board, 3, true);  // a false mate in 3 plies
    EXPECT_TRUE(IsMateInTwo(&root->board));
    EXPECT_TRUE(IsMateInThree(&root->board));
    root->board.m_shPliesLeft = 5;
    EXPECT_TRUE(IsMateInTwo(&root->board));
    root->board.m_shPliesLeft = 1;
    EXPECT_FALSE(IsMateInTwo(&root->board));  // below three plies the register is not asked
  }
  {
    auto root = SolverRoot(mate, 3, 11);
    root->problem.m_TempRegister.InsertPosition(&root->board, 3, false);  // a false no-mate
    EXPECT_FALSE(IsMateInTwo(&root->board));
    root->board.m_shPliesAtRoot = 9;
    EXPECT_TRUE(IsMateInTwo(&root->board));  // problems below ten plies never probe
  }
}

TEST(SolverRegister, VerdictsAreFiledWithTheirCounts) {
  struct Case {
    const char* what;
    const char* fen;
    uint16_t pliesAtRoot;
    bool (*solver)(TChessboard*);
    bool mate;
    uint16_t mateCount, noMateCount;
  };
  const Case cases[] = {
      {"mate in two", "kbK5/pp6/1P6/8/8/8/8/R7 w - -", 11, IsMateInTwo, true, 3, 0},
      {"no mate in two", "k7/8/8/8/8/8/8/4K2R w - -", 11, IsMateInTwo, false, 0, 3},
      {"mate in two, all moves", "kbK5/pp6/1P6/8/8/8/8/R7 w - -", 11, IsMateInTwoAllMoves, true, 3, 0},
      {"all moves files no failure", "k7/8/8/8/8/8/8/4K2R w - -", 11, IsMateInTwoAllMoves, false, 0, 0},
      {"mate in three through the second move", "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq -", 11,
       IsMateInThree, true, 5, 0},
      {"mate in three by a mate in two", "kbK5/pp6/1P6/8/8/8/8/R7 w - -", 11, IsMateInThree, true, 3, 0},
      {"seven plies at the root still file", "kbK5/pp6/1P6/8/8/8/8/R7 w - -", 7, IsMateInTwo, true, 3, 0},
      {"five plies at the root never file", "kbK5/pp6/1P6/8/8/8/8/R7 w - -", 5, IsMateInTwo, true, 0, 0},
  };
  for (const Case& c : cases) {
    auto root = SolverRoot(c.fen, 5, c.pliesAtRoot);
    EXPECT_EQ(c.solver(&root->board), c.mate) << c.what;
    TRegisterEntry e{};
    const bool filed = root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e);
    EXPECT_EQ(filed, c.mateCount != 0 || c.noMateCount != 0) << c.what;
    if (filed) {
      EXPECT_EQ(GetCountWord(e) & 0xFFFF, c.mateCount) << c.what;
      EXPECT_EQ(GetCountWord(e) >> 16, c.noMateCount) << c.what;
    }
  }
}

TEST(SolverRegister, StopsAndAbortsSuppressFilingNotTheAnswer) {
  auto root = SolverRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 3, 11);
  root->problem.m_SolveControlState.ResetForRun();
  root->problem.m_SolveControlState.RequestStopAll();
  EXPECT_TRUE(IsMateInTwo(&root->board));
  TRegisterEntry e{};
  EXPECT_FALSE(root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e));
  root->problem.m_SolveControlState.ResetForRun();
  root->board.m_pWorkArea->m_nAbortCount = 1;
  EXPECT_TRUE(IsMateInTwo(&root->board));
  EXPECT_FALSE(root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e));
  root->board.m_pWorkArea->m_nAbortCount = 0;
  EXPECT_TRUE(IsMateInTwo(&root->board));
  EXPECT_TRUE(root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e));
}

// One-colour play files under a marked key and leaves the board as it was.
TEST(SolverRegister, OneColourPlayHasItsOwnKey) {
  auto root = SolverRoot("k7/8/8/8/8/8/8/4K2R w - -", 3, 11);
  TChessboard* b = &root->board;
  b->m_nOneColourPlay = 1;
  const TChessboard before = *b;
  EXPECT_FALSE(IsMateInTwo(b));
  EXPECT_EQ(0, std::memcmp(before.m_aBoard, b->m_aBoard, 64));
  TRegisterEntry e{};
  EXPECT_FALSE(root->problem.m_TempRegister.ReadEntry(b->m_aBoard, &e));
  TChessboard marked = *b;
  marked.m_aBoard[1] = BB;  // b1, the first free square of 1, 3, 5, ...
  EXPECT_TRUE(root->problem.m_TempRegister.ReadEntry(marked.m_aBoard, &e));
}

// ---- Black to move with the global register ---------------------------------------------------------

TEST(GlobalRegisterSolvers, MateInOneOrUndecided) {
  auto root = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2);
  TChessboard* key = CopyToChildSlot(&root->board);
  ASSERT_TRUE(MakeWhiteMove(key, copymake::Move("a1a6")));
  EXPECT_EQ(IsMateInTwoWithGlobalRegister(key, 0), 1);
  EXPECT_EQ(IsMateInFourWithGlobalRegister(key, 0), 1);
  TChessboard* other = CopyToChildSlot(&root->board);
  ASSERT_TRUE(MakeWhiteMove(other, copymake::Move("a1a2")));
  // No register knows the replies that escape the mate in one.
  EXPECT_EQ(IsMateInTwoWithGlobalRegister(other, 0), -1);
  EXPECT_EQ(IsMateInFourWithGlobalRegister(other, 0), -1);
}

TEST(GlobalRegisterSolvers, RegisterNoMateOfAReplyEndsWithZero) {
  auto root = SolverRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 5, 11);
  TChessboard* black = CopyToChildSlot(&root->board);
  ASSERT_TRUE(MakeWhiteMove(black, copymake::Move("a1a2")));
  TMove replies[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(black, replies);
  for (int i = 0; i < n; ++i) {
    TChessboard after = *black;
    after.m_pParent = black;
    if (MakeBlackMove(&after, &replies[i], 0) != BlackMoveRefused)
      root->problem.m_TempRegister.InsertPosition(&after, 3, false);
  }
  EXPECT_EQ(IsMateInTwoWithGlobalRegister(black, 0), 0);
}

}  // namespace

// The 5- and 7-ply solvers against the brute-force oracle, their register use and the guards
// they share with the other small searches.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/HeuristicBits.h"
#include "search/moves/MakeMove.h"
#include "problems/Fen.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterStorage.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/PositionTable.h"

using searchtest::MakeRoot;

namespace {

// Random positions, White to move, Black not in check: kings, one or two white figures or
// pawns, up to three black units. Mates within a few moves are frequent among them.
std::vector<std::string> SparseFens(int count, unsigned seed, int whiteMax, int blackMax) {
  std::mt19937 rng(seed);
  static constexpr PieceCode white[] = {WQ, WR, WR, WB, WN, WP, WP};
  static constexpr PieceCode black[] = {BP, BP, BP, BN, BB, BR};
  std::vector<std::string> fens;
  std::uniform_int_distribution<int> square(0, 63);
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RawBoard("8/8/8/8/8/8/8/8");
    const int wk = square(rng);
    int bk;
    do bk = square(rng);
    while (std::max(std::abs(FileOf(wk) - FileOf(bk)), std::abs(RankOf(wk) - RankOf(bk))) < 2);
    b.m_aBoard[wk] = WK;
    b.m_aBoard[bk] = BK;
    auto place = [&](PieceCode c) {
      const int s = square(rng);
      if (b.m_aBoard[s] != Empty || (KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7))) return;
      b.m_aBoard[s] = c;
    };
    place(rng() % 2 ? WQ : WR);
    for (int i = std::uniform_int_distribution<int>(0, whiteMax - 1)(rng); i > 0; --i) place(white[rng() % 7]);
    for (int i = std::uniform_int_distribution<int>(0, blackMax)(rng); i > 0; --i) place(black[rng() % 6]);
    testboards::DeriveFields(&b, true);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    if (!testboards::IsReachableMaterial(b)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

using oracle::TMemoOracle;

bool OracleMatesWithin(TChessboard* p, int plies) { return TMemoOracle().WhiteMates(p, plies); }

}  // namespace

// The answers equal the oracle's, with the register unused (root of 5 or 7 plies) and with a
// sized register under a root of 11 plies, where a second call is answered from the register.
void ExpectOracleAnswers(bool (*solver)(TChessboard*), int plies, const std::vector<std::string>& fens) {
  int mates = 0;
  for (size_t i = 0; i < fens.size(); ++i) {
    const std::string& fen = fens[i];
    auto root = MakeRoot(fen, (plies + 1) / 2);
    const bool oracle = OracleMatesWithin(&root->board, plies);
    mates += oracle;
    // Every fourth position also under a root of 11 plies with a register.
    const bool registered = i % 4 == 0;
    if (registered) {
      searchtest::SizeRegister(root.get());
      root->board.m_shPliesAtRoot = 11;
    }
    EXPECT_EQ(solver(&root->board), oracle) << fen << " in " << plies;
    if (!registered) continue;
    TRegisterEntry e{};
    ASSERT_TRUE(root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e)) << fen;
    const uint16_t mate = static_cast<uint16_t>(GetCountWord(e)), noMate = static_cast<uint16_t>(GetCountWord(e) >> 16);
    if (oracle) EXPECT_TRUE(mate != 0 && mate <= plies) << fen;
    else EXPECT_GE(noMate, plies) << fen;
    EXPECT_EQ(solver(&root->board), oracle) << fen << " again";
  }
  EXPECT_GT(mates, 20) << plies;
}

TEST(SmallDepthSolvers, FivePliesEqualTheOracle) { ExpectOracleAnswers(FindMateInFewMoves, 5, SparseFens(200, 5, 2, 3)); }

TEST(SmallDepthSolvers, SevenPliesEqualTheOracle) {
  ExpectOracleAnswers(FindMateInFewMovesDeep, 7, SparseFens(200, 9, 2, 2));
}

// Fixture problems: the solver of the matching depth finds their mates; the mate in four is
// beyond the 5-ply solver, however many plies remain.
TEST(SmallDepthSolvers, FixturesAndDepthCover) {
  struct Case {
    const char* fen;
    int moves;
    bool five, seven;
  };
  const Case cases[] = {
      {"N7/2N1K3/3Q2p1/8/7k/8/8/8 w - -", 4, false, true},
      {"rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq -", 3, true, true},
      {"1k6/5Q2/2K5/8/4b3/2P5/8/8 w - -", 3, true, true},
      {"kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2, true, true},
      {"k7/8/1K6/8/8/8/8/8 w - -", 2, false, false},
  };
  for (const Case& c : cases) {
    for (uint16_t plies : {uint16_t(7), uint16_t(9)}) {
      auto root = MakeRoot(c.fen, 5);
      root->board.m_shPliesLeft = plies;
      EXPECT_EQ(FindMateInFewMoves(&root->board), c.five) << c.fen << " " << plies;
      EXPECT_EQ(FindMateInFewMovesDeep(&root->board), c.seven) << c.fen << " " << plies;
      EXPECT_EQ(FindMateInFewMovesDeepUnderHeuristics(&root->board), c.seven) << c.fen << " " << plies;
    }
  }
  // Fewer plies than the solver's depth: the answer is that of the remaining plies.
  auto morphy = MakeRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2);
  for (uint16_t plies : {uint16_t(1), uint16_t(2), uint16_t(3), uint16_t(4)}) {
    morphy->board.m_shPliesLeft = plies;
    // Two plies are searched as three, as the mate-in-two test does.
    EXPECT_EQ(FindMateInFewMoves(&morphy->board), plies >= 2) << plies;
    EXPECT_EQ(FindMateInFewMovesDeep(&morphy->board), plies >= 2) << plies;
  }
}

// A root of `plies` remaining plies in a search of 11 plies with a sized register.
searchtest::Root RegisterRoot(const char* fen, uint16_t plies) {
  auto root = MakeRoot(fen, 6);
  searchtest::SizeRegister(root.get());
  root->board.m_shPliesLeft = plies;
  root->board.m_shPliesAtRoot = 11;
  return root;
}

TEST(SmallDepthSolvers, RegisterBoundsAndGuards) {
  const char* noMate = "k7/8/8/8/8/8/8/4K2R w - -";
  struct Case {
    const char* what;
    uint16_t mateCount, noMateCount;
    uint8_t probe55;
    bool answer;
  };
  // Entries planted for a position without a mate in 5 plies: a (false) mate count within the
  // bound answers at once, a no-mate count below the bound does not answer.
  const Case cases[] = {
      {"mate count 3", 3, 0, SmallDepthMate, true},
      {"mate count 7", 7, 0, SmallDepthUnknown, false},
      {"no-mate count 4", 0, 4, SmallDepthUnknown, false},
      {"no-mate count 9", 0, 9, SmallDepthNoMate, false},
  };
  for (const Case& c : cases) {
    auto root = RegisterRoot(noMate, 9);
    auto& reg = root->problem.m_TempRegister;
    if (c.mateCount) reg.InsertPosition(&root->board, c.mateCount, true);
    if (c.noMateCount) reg.InsertPosition(&root->board, c.noMateCount, false);
    EXPECT_EQ(ProbeSmallDepthRegister(&root->board, 5, 5), c.probe55) << c.what;
    EXPECT_EQ(FindMateInFewMoves(&root->board), c.answer) << c.what;
  }
  // A "no mate" stored while heuristics are on stays out of the main table: it may rest on
  // White moves the heuristics left out. Only the sub-register of those heuristics holds it.
  {
    auto root = RegisterRoot(noMate, 9);
    root->board.m_nHeur = SH_KEEPKINGONTHEEDGE;
    StoreSmallDepthResult(&root->board, 9, false);
    EXPECT_EQ(ProbeSmallDepthRegister(&root->board, 5, 5), SmallDepthUnknown);
    EXPECT_EQ(root->problem.m_TempRegister.Find(9, &root->board, root->board.m_nHeur, root->board.m_nHeurParams), 255);
    root->board.m_nHeur = 0;
    StoreSmallDepthResult(&root->board, 9, false);
    EXPECT_EQ(ProbeSmallDepthRegister(&root->board, 5, 5), SmallDepthNoMate);
  }
  // Roots of 9 plies or less never read the register.
  {
    auto root = RegisterRoot(noMate, 9);
    root->problem.m_TempRegister.InsertPosition(&root->board, 3, true);
    root->board.m_shPliesAtRoot = 9;
    EXPECT_FALSE(FindMateInFewMoves(&root->board));
  }
  // A stop for all workers: the answer stands, nothing is stored.
  {
    auto root = RegisterRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 7);
    root->problem.m_SolveControlState.ResetForRun();
    root->problem.m_SolveControlState.RequestStopAll();
    EXPECT_FALSE(MayStoreSearchResult(&root->board));
    EXPECT_TRUE(FindMateInFewMoves(&root->board));
    TRegisterEntry e{};
    EXPECT_FALSE(root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e));
  }
  // No white move at all: no mate, stored.
  {
    auto root = RegisterRoot("8/8/8/8/8/1q6/8/K1k5 w - -", 7);
    EXPECT_FALSE(FindMateInFewMoves(&root->board));
    TRegisterEntry e{};
    ASSERT_TRUE(root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e));
    EXPECT_EQ(GetCountWord(e) >> 16, 5u);
  }
}

// One-colour play keys the register with a black bishop on the first free square of the
// mode's colour, present only during the look-up and the store.
TEST(SmallDepthSolvers, OneColourMarking) {
  auto root = RegisterRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -", 7);
  root->board.m_nOneColourPlay = 1;
  uint8_t before[64];
  std::memcpy(before, root->board.m_aBoard, 64);
  FindMateInFewMoves(&root->board);
  EXPECT_EQ(std::memcmp(before, root->board.m_aBoard, 64), 0);
  TRegisterEntry e{};
  EXPECT_FALSE(root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e));
  const uint8_t square = MarkOneColourPlay(&root->board);
  EXPECT_EQ(square, 1);  // a1 is taken by the rook
  EXPECT_TRUE(root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e));
  UnmarkOneColourPlay(&root->board, square);
  EXPECT_EQ(std::memcmp(before, root->board.m_aBoard, 64), 0);
  root->board.m_nOneColourPlay = 2;
  const uint8_t even = MarkOneColourPlay(&root->board);
  EXPECT_EQ(even, 2);
  UnmarkOneColourPlay(&root->board, even);
}

namespace {

// Black to move: a legal black move onto the square after which White has no mate in one, by
// the plain oracle. White in check: an unpinned black piece attacks the square.
TEST(SmallDepthSolvers, CaptureOnSquareAvoidingMateInOneEqualsOracle) {
  int positions = 0, yes = 0;
  postable::ForEachPlayoutPosition(1515, 1200, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    ++positions;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int t = 0; t < 64; ++t) {
      if (IsBlackPiece(p->m_aBoard[t])) continue;
      bool expected = false;
      for (const TMove& m : legal) {
        if (m.to != t) continue;
        if (!oracle::WhiteMates(MakeChildByGenerators(p, m), 1)) expected = true;
        if (expected) break;
      }
      const bool got = postable::Unchanged(p, "CanBlackCaptureOnSquareAvoidingMateInOne", [&] {
        return CanBlackCaptureOnSquareAvoidingMateInOne(p, FileOf(t), RankOf(t));
      });
      EXPECT_EQ(got, expected) << "square " << t;
      yes += expected;
    }
  });
  EXPECT_GT(positions, 500);
  EXPECT_GT(yes, 1000);
}

TEST(SmallDepthSolvers, CaptureOnSquareAvoidingMateInOneRows) {
  postable::RunTable("CanBlackCaptureOnSquareAvoidingMateInOne",
                     {// White to move, after a pass the rook takes the queen; a queen on g7 guarded by
                      // its king is taken only by the king, which is illegal.
                      {"7k/8/8/8/8/8/8/K5Qr w - - 0 1", "", {testboards::Sq("g1")}, 1},
                      {"7k/6Q1/5K2/8/8/8/8/8 b - - 0 1", "", {testboards::Sq("g7")}, 0},
                      // White in check from the rook: only the unpinned black pieces' attack counts.
                      {"7k/8/8/8/8/8/8/K6r w - - 0 1", "", {testboards::Sq("b1")}, 1},
                      {"7k/8/8/8/8/8/8/K6r w - - 0 1", "", {testboards::Sq("b2")}, 0}},
                     [](TChessboard* p, const postable::TCase& c) {
                       return int(CanBlackCaptureOnSquareAvoidingMateInOne(p, FileOf(c.Arg(0)), RankOf(c.Arg(0))));
                     });
}

}  // namespace

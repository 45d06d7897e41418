// The five- and three-move mate solvers against brute force, their register steps and their
// list capacity.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "problems/Fen.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterStorage.h"
#include "search/FixedDepthSolvers.h"
#include "search/predicates/MateImpossible.h"
#include "search/predicates/SolverPredicates.h"
#include "search/solvers/CappedProbes.h"
#include "search/solvers/ShortMateSolvers.h"
#include "tests/board/CopyMakeBoards.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/SearchRoots.h"

using testboards::Sq;

namespace {

// Random positions, White to move, Black not in check: a queen or rook, up to three more white
// units, up to four black units. Short mates are frequent among them.
std::vector<std::string> AttackFens(int count, unsigned seed) {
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
    while (KingDistance(wk, bk) < 2);
    b.m_aBoard[wk] = WK;
    b.m_aBoard[bk] = BK;
    auto place = [&](PieceCode c) {
      const int s = square(rng);
      if (b.m_aBoard[s] != Empty || (KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7))) return;
      b.m_aBoard[s] = c;
    };
    place(rng() % 2 ? WQ : WR);
    for (int i = std::uniform_int_distribution<int>(0, 3)(rng); i > 0; --i) place(white[rng() % 7]);
    for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i) place(black[rng() % 6]);
    testboards::DeriveFields(&b, true);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    if (!testboards::IsReachableMaterial(b)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

// The solver's true answers are mates within its reach, and every mate in two is found.
void ExpectSoundAndComplete(bool (*solver)(TChessboard*), int plies, int reach, unsigned seed) {
  const std::vector<std::string> fens = AttackFens(220, seed);
  int found = 0, deeper = 0;
  oracle::TMemoOracle oracle;
  for (const std::string& fen : fens) {
    auto root = searchtest::MakeRoot(fen, (plies + 1) / 2);
    TChessboard* p = &root->board;
    const bool mate = solver(p);
    const bool inTwo = oracle.WhiteMates(p, 3);
    if (mate) {
      ++found;
      EXPECT_TRUE(oracle.WhiteMates(p, std::min(plies, reach))) << fen << " plies " << plies;
      deeper += !inTwo;
    }
    if (inTwo) {
      EXPECT_TRUE(mate) << fen << " mate in two missed";
    }
  }
  EXPECT_GT(found, 30);
  EXPECT_GT(deeper, 0);
}

}  // namespace

TEST(ShortMateSolvers, FiveMoveSolverEqualsBruteForce) { ExpectSoundAndComplete(IsMateInFiveWithoutLookup, 7, 9, 7); }

TEST(ShortMateSolvers, ThreeMoveSolverEqualsBruteForce) { ExpectSoundAndComplete(IsMateInThreeExtended, 5, 5, 11); }

// The no-mate count of a failed search, read from the register (0 when none is filed).
uint16_t FiledNoMate(searchtest::Root& root) {
  TRegisterEntry e{};
  if (!root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e)) return 0;
  return static_cast<uint16_t>(GetCountWord(e) >> 16);
}

TEST(ShortMateSolvers, CastlingPositionsAreNotFiledAsNoMate) {
  // The first level leaves castling out, so a failed search proves nothing where White may
  // castle; without the right the same board is filed as no mate within 3 plies.
  for (const char* fen : {"4k3/8/8/8/8/8/8/R3K3 w Q -", "4k3/8/8/8/8/8/8/R3K3 w - -"}) {
    auto root = searchtest::MakeRoot(fen, 3);
    searchtest::SizeRegister(root.get());
    root->board.m_shPliesAtRoot = 11;
    EXPECT_FALSE(IsMateInThreeExtended(&root->board)) << fen;
    EXPECT_FALSE(IsMateInFiveWithoutLookup(&root->board)) << fen;
    EXPECT_EQ(FiledNoMate(root), std::string(fen).find('Q') != std::string::npos ? 0 : 3) << fen;
  }
}

TEST(ShortMateSolvers, RegisterKeepsSmallestMateAndLargestNoMate) {
  auto root = searchtest::MakeRoot("8/8/8/3k4/8/8/8/K6R w - -", 6);
  searchtest::SizeRegister(root.get());
  TChessboard* p = &root->board;
  p->m_shPliesAtRoot = 11;
  p->m_shPliesLeft = 11;
  ASSERT_TRUE(MayStoreInRegister(p));
  StoreSolverResult(p, 9, true);
  StoreSolverResult(p, 3, true);
  StoreSolverResult(p, 9, true);
  EXPECT_EQ(ProbeRegisterForMate(p, 3), 1);
  EXPECT_EQ(ProbeRegisterForMate(p, 5), 1);

  auto other = searchtest::MakeRoot("8/8/8/3k4/8/8/8/K5B1 w - -", 6);
  searchtest::SizeRegister(other.get());
  TChessboard* q = &other->board;
  q->m_shPliesAtRoot = 11;
  q->m_shPliesLeft = 11;
  StoreSolverResult(q, 5, false);
  StoreSolverResult(q, 3, false);
  EXPECT_EQ(ProbeRegisterForMate(q, 5), 0);
  EXPECT_EQ(ProbeRegisterForMate(q, 3), 0);
  EXPECT_EQ(ProbeRegisterForMate(q, 9), 254);
}

TEST(ShortMateSolvers, CrowdedBoardsStayWithinTheLists) {
  // Many white queens: the second level's moves and captures together exceed any small list.
  for (const char* fen : {"k7/8/2p5/4QQQQ/8/2QQQQQ1/8/K7 w - -", "k7/8/2p5/4QQQQ/8/2QQQQQ1/r7/K7 w - -"}) {
    auto root = searchtest::MakeRoot(fen, 4);
    TChessboard* p = &root->board;
    const bool mate = IsMateInFiveWithoutLookup(p);
    oracle::TMemoOracle oracle;
    if (mate) {
      EXPECT_TRUE(oracle.WhiteMates(p, 7)) << fen;
    }
    if (oracle.WhiteMates(p, 3)) {
      EXPECT_TRUE(mate) << fen;
    }
  }
}

// The capped probes answer 1 only for mates within their reach, on the position or a capped copy.
TEST(CappedProbes, MatesLieWithinTheReach) {
  const std::vector<std::string> fens = AttackFens(120, 120);
  struct TProbe {
    int8_t (*probe)(TChessboard*);
    int reach;
  };
  const TProbe probes[] = {{ProbeMateNinePlies, 9},
                           {ProbeMateFivePlies, 5},
                           {ProbeMateFivePliesExtended, 5},
                           {ProbeMateThreePlies, 3},
                           {ProbeMateThreePliesForcedReply, 3}};
  int found = 0;
  oracle::TMemoOracle oracle;
  for (const std::string& fen : fens)
    for (int plies : {1, 3, 7}) {
      auto root = searchtest::MakeRoot(fen, (plies + 1) / 2);
      TChessboard* p = &root->board;
      for (const TProbe& probe : probes) {
        const int8_t answer = probe.probe(p);
        if (answer > 0) {
          ++found;
          EXPECT_TRUE(oracle.WhiteMates(p, std::min(plies, probe.reach))) << fen << " plies " << plies;
        }
        if (plies == 1) {
          EXPECT_EQ(answer > 0, oracle.WhiteMates(p, 1)) << fen;
        }
      }
    }
  EXPECT_GT(found, 50);
}

TEST(SolverPredicates, PinLinesAndTakeableCheckers) {
  const TChessboard pin = testboards::Board("4k3/8/8/4p3/8/8/8/4R1K1", true);
  EXPECT_TRUE(IsSquareOnWhitePinLine(&pin, Sq("e5")));
  EXPECT_FALSE(IsSquareOnWhitePinLine(&pin, Sq("e6")));  // the pawn stands between
  EXPECT_FALSE(IsSquareOnWhitePinLine(&pin, Sq("d7")));  // nothing beyond on the diagonal
  const TChessboard diagonal = testboards::Board("4k3/8/8/8/8/8/8/B5K1", true);
  EXPECT_FALSE(IsSquareOnWhitePinLine(&diagonal, Sq("c6")));
  const TChessboard bishop = testboards::Board("7k/8/8/8/3n4/8/8/B5K1", true);
  EXPECT_TRUE(IsSquareOnWhitePinLine(&bishop, Sq("d4")));
  EXPECT_FALSE(IsSquareOnWhitePinLine(&bishop, Sq("h8")));

  // A black rook checks from g2 after its move: the king takes it when it is undefended, a
  // white rook takes it in any case.
  for (const auto& [fen, takeable] : std::vector<std::pair<const char*, bool>>{
           {"7k/8/8/8/8/8/1r6/6K1 b - - 0 1", true},
           {"7k/8/8/8/8/7p/1r6/6K1 b - - 0 1", false},
           {"7k/8/8/6R1/8/7p/1r6/6K1 b - - 0 1", true}}) {
    auto root = copymake::Root(fen, 10);
    TChessboard* p = searchtest::PlayLine(&root->board, {"b2g2"}, false);
    EXPECT_EQ(CanWhiteTakeCheckingMover(p), takeable) << fen;
  }
}

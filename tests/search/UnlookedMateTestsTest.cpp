// The short mate tests that never look the position up: against the plain oracle on generated
// positions, with the verdict they file and the mating move they report, and blind to what a
// seeded register claims.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterStorage.h"
#include "search/FixedDepthSolvers.h"
#include "tests/board/TestBoards.h"
#include "tests/search/SearchRoots.h"

namespace {

using searchtest::OracleKeys;
using searchtest::OracleMates;
using searchtest::OracleMatesWith;

// Random positions with White to move, the black king not in check, at most maxPieces men.
std::vector<std::string> GeneratedFens(int count, unsigned seed, int maxPieces) {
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

// A root with five plies left in a search of eleven, its register sized so verdicts are filed.
searchtest::Root StoringRoot(const std::string& fen) {
  auto root = searchtest::MakeRoot(fen, 6);
  searchtest::SizeRegister(root.get());
  root->board.m_shPliesLeft = 5;
  root->board.m_shPliesAtRoot = 11;
  root->board.m_pWorkArea->m_FoundMatingMove = TMove{0, 0, 0, 0};
  return root;
}

// The filed mate and no-mate counts of the root (0 when none).
std::pair<int, int> Filed(const searchtest::Root& root) {
  TRegisterEntry e{};
  if (!root->problem.m_TempRegister.ReadEntry(root->board.m_aBoard, &e)) return {0, 0};
  return {int(GetCountWord(e) & 0xFFFF), int(GetCountWord(e) >> 16)};
}

TEST(UnlookedMateTests, MateInTwoEqualsTheOracleAndFilesItsVerdict) {
  int mates = 0;
  for (const std::string& fen : GeneratedFens(300, 16203, 11)) {
    auto root = StoringRoot(fen);
    const bool oracle = !OracleKeys(&root->board, 2).empty();
    const bool mate = IsMateInTwoWithoutLookup(&root->board);
    ASSERT_EQ(mate, oracle) << fen;
    mates += mate;
    EXPECT_EQ(Filed(root), mate ? std::make_pair(3, 0) : std::make_pair(0, 3)) << fen;
    if (mate) EXPECT_TRUE(OracleMatesWith(&root->board, root->board.m_pWorkArea->m_FoundMatingMove, 2)) << fen;
  }
  EXPECT_GT(mates, 10);
}

// The three-move members prove only real mates (the reported move mates), find every mate in
// two, and file 3 only for what holds at three plies.
TEST(UnlookedMateTests, MateInThreeMembersProveOnlyOracleMates) {
  using Member = bool (*)(TChessboard*);
  const Member members[] = {IsMateInThreeByChecksWithoutLookup, IsMateInThreeWithoutLookup};
  int deeper[2] = {0, 0};
  for (const std::string& fen : GeneratedFens(400, 16204, 12)) {
    bool oracle2 = false;
    {
      auto root = StoringRoot(fen);
      oracle2 = !OracleKeys(&root->board, 2).empty();
    }
    for (int k = 0; k < 2; ++k) {
      auto root = StoringRoot(fen);
      const bool mate = members[k](&root->board);
      const auto filed = Filed(root);
      if (oracle2) EXPECT_TRUE(mate) << fen << " member " << k;
      if (!mate) {
        EXPECT_EQ(filed, std::make_pair(0, 3)) << fen;
        continue;
      }
      const TMove found = root->board.m_pWorkArea->m_FoundMatingMove;
      ASSERT_TRUE(OracleMatesWith(&root->board, found, 3)) << fen << " member " << k << " " << MoveToCoordinates(found);
      EXPECT_EQ(filed.second, 0) << fen;
      if (filed.first == 3) EXPECT_TRUE(oracle2) << fen;
      if (!oracle2) {
        EXPECT_EQ(filed.first, 5) << fen;
        ++deeper[k];
      }
    }
  }
  EXPECT_GT(deeper[0], 3);
  EXPECT_GT(deeper[1], 3);
}

// A register verdict, true or false, is never read: the search decides and files over it.
TEST(UnlookedMateTests, SeededRegisterIsNotConsulted) {
  const char* noMate = "k7/8/8/8/8/8/8/4K2R w - -";
  const char* mate = "kbK5/pp6/1P6/8/8/8/8/R7 w - -";
  using Member = bool (*)(TChessboard*);
  for (Member member : {IsMateInTwoWithoutLookup, IsMateInThreeByChecksWithoutLookup, IsMateInThreeWithoutLookup}) {
    auto a = StoringRoot(noMate);
    a->problem.m_TempRegister.InsertPosition(&a->board, 3, true);
    EXPECT_FALSE(member(&a->board));
    auto b = StoringRoot(mate);
    b->problem.m_TempRegister.InsertPosition(&b->board, 3, false);
    EXPECT_TRUE(member(&b->board));
    EXPECT_EQ(MoveToCoordinates(b->board.m_pWorkArea->m_FoundMatingMove), "a1a6");
  }
}

// Below seven plies at the root nothing is filed; the answer and the reported move stay.
TEST(UnlookedMateTests, ShallowRootsFileNothing) {
  auto shallow = StoringRoot("kbK5/pp6/1P6/8/8/8/8/R7 w - -");
  shallow->board.m_shPliesAtRoot = 6;
  EXPECT_TRUE(IsMateInTwoWithoutLookup(&shallow->board));
  EXPECT_EQ(Filed(shallow), std::make_pair(0, 0));
  EXPECT_EQ(MoveToCoordinates(shallow->board.m_pWorkArea->m_FoundMatingMove), "a1a6");
}

}  // namespace

// The mate-in-one move finder: its answer equals IsMateInOne and the plain oracle on random
// positions, its recorded move mates, and it keeps castling, under-promotions and discovered
// checks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "problems/Fen.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/nodes/MateInOneMove.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

// The move mates: legal, checks, and Black has no legal reply (the oracle's generators).
bool Mates(TChessboard* p, TMove move) {
  TChessboard* child = CopyToChildSlot(p);
  if (!MakeWhiteMove(child, &move) || child->m_nBlackCheck == NoSquare) return false;
  return oracle::BlackIsMated(child, 0);
}

std::string Coordinates(const TMove& m) { return MoveToCoordinates(m); }

}  // namespace

TEST(MateInOneMove, AgreesWithIsMateInOneAndTheOracle) {
  std::mt19937 rng(8208);
  int mates = 0, promotions = 0, underPromotions = 0, discovered = 0, inCheck = 0;
  for (int k = 0; k < 20000; ++k) {
    TChessboard b = testboards::RandomBoard(rng);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    auto root = MakeRoot(GetFen(&b, true) + " w - -", 1);
    TChessboard* p = &root->board;
    TSolverWorkArea* wa = p->m_pWorkArea;
    const TChessboard before = *p;
    const TMove marker = MakeMove(63, 63, 0);
    wa->m_MateInOneMove = marker;
    const bool expected = IsMateInOne(p);
    const uint8_t found = FindMateInOneMove(p);
    ASSERT_EQ(found != 0, expected) << GetFen(p, true);
    EXPECT_EQ(found != 0, oracle::WhiteMates(p, 1)) << GetFen(p, true);
    EXPECT_EQ(std::memcmp(&before, p, sizeof before), 0) << GetFen(p, true);
    if (!found) {
      EXPECT_EQ(wa->m_MateInOneMove.from, marker.from);
      continue;
    }
    const TMove m = wa->m_MateInOneMove;
    EXPECT_TRUE(Mates(p, m)) << GetFen(p, true) << " " << Coordinates(m);
    ++mates;
    inCheck += p->m_nWhiteCheck != NoSquare;
    if (m.Promotion()) {
      ++promotions;
      underPromotions += m.Promotion() != KindQueen;
    }
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    MakeWhiteMove(child, &made);
    discovered += child->m_nBlackCheck != m.to;
  }
  EXPECT_GT(mates, 200);
  EXPECT_GT(promotions, 0);
  EXPECT_GT(discovered, 0);
  EXPECT_GT(inCheck, 0);
  EXPECT_GT(underPromotions, 0);
}

// Castling, under-promotion and a discovered check; the queen promotion comes before an
// under-promotion, and the piece on the lower square first.
TEST(MateInOneMove, Fixtures) {
  struct TCase {
    const char* fen;
    const char* move;  // the recorded move or its start; "" for none
  };
  const TCase cases[] = {
      {"4rkr1/4p1p1/8/8/8/8/8/4K2R w K -", "e1g1"},       // castling before the rook move
      {"4rkr1/4p1p1/8/8/8/8/8/4K2R w - -", "h1f1"},       // without the right only the rook
      {"2rkr3/2p1p3/8/8/8/8/8/R3K3 w Q -", "a1d1"},       // the rook on a1 before long castling
      {"7k/5P1p/5K2/8/8/8/8/8 w - -", "f7f8q"},             // the queen before the rook
      {"8/8/8/8/8/1k6/p1p5/1K2N3 w - -", ""},              // nothing mates
      {"k7/8/1K6/8/8/8/8/B6R w - -", "h1h8"},               // the rook, though the bishop is lower
      {"k7/1NK5/1P6/8/8/8/8/7B w - -", "b7"},                // any knight move uncovers the bishop
  };
  for (const TCase& c : cases) {
    auto root = MakeRoot(c.fen, 1);
    TChessboard* p = &root->board;
    const uint8_t found = FindMateInOneMove(p);
    EXPECT_EQ(found != 0, c.move[0] != 0) << c.fen;
    EXPECT_EQ(found != 0, oracle::WhiteMates(p, 1)) << c.fen;
    if (found) EXPECT_EQ(Coordinates(p->m_pWorkArea->m_MateInOneMove).rfind(c.move, 0), 0u) << c.fen;
  }
}

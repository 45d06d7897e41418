// The single-reply mate probes: a true answer is a proof of a mate within the depth limit;
// one ply left answers false.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "problems/Fen.h"
#include "search/solvers/SingleReplyProbe.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

TEST(SingleReplyProbe, TrueAnswersAreMates) {
  std::mt19937 rng(71);
  int checked = 0;
  while (checked < 150) {
    TChessboard b = testboards::RandomBoard(rng);
    int pieces = 0;
    for (PieceCode c : b.m_aBoard) pieces += c != Empty;
    if (pieces > 9 || testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    ++checked;
    const std::string fen = GetFen(&b, true) + " w - -";
    auto root = searchtest::MakeRoot(fen, 3);
    if (ProbeSingleReplyMateFewFlights(&root->board, 7)) EXPECT_TRUE(oracle::WhiteMates(&root->board, 5)) << fen;
    if (ProbeSingleReplyMate(&root->board, 7)) EXPECT_TRUE(oracle::WhiteMates(&root->board, 5)) << fen;
  }
  auto one = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/7R w - -", 1);
  EXPECT_FALSE(ProbeSingleReplyMate(&one->board, 7));
  EXPECT_FALSE(ProbeSingleReplyMateFewFlights(&one->board, 7));
}

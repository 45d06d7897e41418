#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <tuple>

#include "board/ChessException.h"
#include "board/Evasions.h"
#include "search/moves/MateInOne.h"
#include "board/Move.h"
#include "problems/Fen.h"
#include "search/RestrictedMoves.h"
#include "search/services/MateScan.h"
#include "tests/search/SearchRoots.h"

namespace {

using TMoveKey = std::tuple<int, int, int>;

TMoveKey KeyOf(const TMove& m) { return {m.from, m.to, m.Promotion()}; }

// Generate and test: every pseudo-legal white move that the restrictions allow and that leaves
// Black in check without a legal reply.
std::set<TMoveKey> MatesByGenerateAndTest(TChessboard* p) {
  std::set<TMoveKey> mates;
  TMove moves[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (ApplyRestrictedWhiteMove(child, &m) && child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child))
      mates.insert(KeyOf(moves[i]));
  }
  return mates;
}

// A random legal position with White to move: both kings, whitePieces white and blackPieces
// black units, pawns off the first and last ranks, Black not in check.
std::string RandomFen(std::mt19937& random, int whitePieces, int blackPieces) {
  for (;;) {
    char board[64];
    std::fill(std::begin(board), std::end(board), '.');
    auto place = [&](char piece) {
      for (;;) {
        const int s = static_cast<int>(random() % 64);
        if (board[s] != '.') continue;
        if ((piece == 'P' || piece == 'p') && (s < 8 || s >= 56)) continue;
        board[s] = piece;
        return;
      }
    };
    // Half the black kings stand on the edge and their white king near them, where mates are common.
    if (random() % 2) {
      const int edge = static_cast<int>(random() % 28);
      const int k = edge < 8 ? edge : edge < 16 ? 56 + edge - 8 : edge < 22 ? 8 * (edge - 15) : 8 * (edge - 21) + 7;
      board[k] = 'k';
      for (;;) {
        const int f = FileOf(k) + static_cast<int>(random() % 5) - 2, r = RankOf(k) + static_cast<int>(random() % 5) - 2;
        if (!IsOnBoard(f, r) || board[SquareOf(f, r)] != '.') continue;
        board[SquareOf(f, r)] = 'K';
        break;
      }
    } else {
      place('K');
      place('k');
    }
    static const char white[] = "QRRBBNNPPPP", black[] = "qrbnpppp";
    for (int i = 0; i < whitePieces; ++i) place(white[random() % (sizeof white - 1)]);
    for (int i = 0; i < blackPieces; ++i) place(black[random() % (sizeof black - 1)]);
    std::string fen = testboards::FenPlacementOf(std::string(board, 64));
    fen += " w - - 0 1";
    if (IsValidFen(fen)) return fen;
  }
}

TEST(MateScanTest, AgreesWithGenerateAndTestOnGeneratedPositions) {
  std::mt19937 random(20261217);
  int positions = 0, withMate = 0, inCheck = 0;
  for (int round = 0; round < 6000; ++round) {
    const std::string fen = RandomFen(random, 1 + static_cast<int>(random() % 5), static_cast<int>(random() % 4));
    searchtest::Root root;
    try {
      root = searchtest::MakeRoot(fen, 1);
    } catch (const ChessException&) {
      continue;  // Black in check
    }
    TChessboard* p = &root->board;
    ++positions;
    inCheck += p->m_nWhiteCheck != NoSquare;
    const std::set<TMoveKey> expected = MatesByGenerateAndTest(p);
    withMate += !expected.empty();
    TMove list[MaxMoves];
    const uint8_t n = ListMatesInOne(p, list);
    std::set<TMoveKey> listed;
    for (int i = 0; i < n; ++i) listed.insert(KeyOf(list[i]));
    ASSERT_EQ(listed.size(), n) << fen << ": a move listed twice";
    ASSERT_EQ(listed, expected) << fen;
    ASSERT_EQ(TestMateInOne(p), !expected.empty()) << fen;
    ASSERT_EQ(IsMateInOne(p), !expected.empty()) << fen;
  }
  EXPECT_GT(positions, 4000);
  EXPECT_GT(withMate, 200);
  EXPECT_GT(inCheck, 100);
}

TEST(MateScanTest, EdgeCases) {
  const struct {
    const char* fen;
    std::set<std::string> mates;
  } cases[] = {
      // White in check: the capture of the checker mates.
      {"R2r3k/6pp/8/8/8/8/8/3K4 w - - 0 1", {"a8d8"}},
      // Castling with check along the f-file, and the rook's own move.
      {"5k2/4p1pB/2B5/8/8/8/8/4K2R w K - 0 1", {"e1g1", "h1f1"}},
      // Castling right gone.
      {"5k2/4p1pB/2B5/8/8/8/8/4K2R w - - 0 1", {"h1f1"}},
      // The f-file closed: neither.
      {"5k2/4p1pB/2B5/5p2/8/8/8/4K2R w K - 0 1", {}},
      // A square castling crosses is attacked.
      {"5k2/4p1pB/2B5/8/8/8/8/4K2R w K - 0 1", {"e1g1", "h1f1"}},
      {"5k2/4p1pB/2B5/8/8/7b/8/4K2R w K - 0 1", {}},
  };
  for (const auto& c : cases) {
    auto root = searchtest::MakeRoot(c.fen, 1);
    TChessboard* p = &root->board;
    TMove list[MaxMoves];
    const uint8_t n = ListMatesInOne(p, list);
    std::set<std::string> got;
    for (int i = 0; i < n; ++i) got.insert(MoveToCoordinates(list[i]));
    std::set<std::string> expected;
    for (const TMoveKey& k : MatesByGenerateAndTest(p)) {
      TMove m = MakeMove(static_cast<uint8_t>(std::get<0>(k)), static_cast<uint8_t>(std::get<1>(k)),
                         static_cast<uint8_t>(std::get<2>(k)));
      expected.insert(MoveToCoordinates(m));
    }
    EXPECT_EQ(got, expected) << c.fen;
    EXPECT_EQ(got, c.mates) << c.fen;
    EXPECT_EQ(TestMateInOne(p), !c.mates.empty()) << c.fen;
  }
}

TEST(MateScanTest, MateInTwoAgreesWithThePlainOracle) {
  std::mt19937 random(4242);
  int positions = 0, mates = 0;
  for (int round = 0; round < 600; ++round) {
    const std::string fen = RandomFen(random, 1 + static_cast<int>(random() % 3), static_cast<int>(random() % 3));
    searchtest::Root root;
    try {
      root = searchtest::MakeRoot(fen, 2);
    } catch (const ChessException&) {
      continue;
    }
    TChessboard* p = &root->board;
    ++positions;
    const bool expected = searchtest::OracleMates(p, 2);
    mates += expected;
    ASSERT_EQ(IsMateInTwoPlain(p), expected) << fen;
  }
  EXPECT_GT(positions, 300);
  EXPECT_GT(mates, 20);
  // Only a stalemating plan: no mate.
  auto root = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 2);
  EXPECT_TRUE(IsMateInTwoPlain(&root->board));
  auto stale = searchtest::MakeRoot("k7/2K5/8/8/8/8/8/8 w - - 0 1", 2);
  EXPECT_FALSE(IsMateInTwoPlain(&stale->board));
}

}  // namespace

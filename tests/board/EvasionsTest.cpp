#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/CheckingMoves.h"
#include "board/Evasions.h"
#include "tests/board/PerftBoards.h"

namespace {

using perftboards::MakeRoot;
using perftboards::MoveTexts;
using perftboards::PlayLine;
using testboards::Sq;
using Texts = std::vector<std::string>;

TEST(EvasionsTest, BlackEscapeCases) {
  const struct {
    const char* fen;
    bool escapes;
  } cases[] = {
      // Double check with every neighbour attacked: a capture of one checker does not help.
      {"3qkb2/8/8/1B4N1/8/8/8/K3R3 b - -", false},
      // King g8, rook a8: h8 is no flight (the king's square is cleared for the test).
      {"R5k1/5ppp/8/8/8/8/8/K7 b - -", false},
      // King h8, rook a8, black rook a1 takes along the edge without a pin test.
      {"R6k/6pp/8/8/8/8/3K4/r7 b - -", true},
      // A black bishop beyond the checking bishop takes it along the same diagonal.
      {"6nk/7p/8/8/3B4/8/1b6/7K b - -", true},
      // Interposition.
      {"R5k1/5ppp/8/8/8/7K/8/3r4 b - -", true},
  };
  for (const auto& c : cases) {
    auto root = MakeRoot(c.fen, 2);
    ASSERT_NE(root->board.m_nBlackCheck, 255) << c.fen;
    const TChessboard before = root->board;
    EXPECT_EQ(CanBlackEscapeCheck(&root->board), c.escapes) << c.fen;
    EXPECT_EQ(std::memcmp(&before, &root->board, sizeof before), 0);
  }
}

TEST(EvasionsTest, EscapeByEnPassant) {
  // e2-e4 checks the king on d5; f4xe3 e.p. answers.
  auto root = MakeRoot("8/8/8/3k4/5p2/8/4P3/K7 w - -", 4);
  TChessboard* p = PlayLine(root.get(), {"e2e4"});
  ASSERT_EQ(p->m_nBlackCheck, Sq("e4"));
  EXPECT_TRUE(CanBlackEscapeCheck(p));
}

TEST(EvasionsTest, BlackEvasionLists) {
  // Double check: king moves only.
  auto dbl = MakeRoot("4k3/8/3N4/8/8/8/8/4RK2 b - -", 2);
  TMove out[MaxMoves];
  for (const std::string& m : MoveTexts(out, GenerateBlackEvasions(&dbl->board, out))) EXPECT_EQ(m.substr(0, 2), "e8");
  // A pawn on b2 taking the checker on a1 gives four promotions in the order Q, R, B, N.
  auto promo = MakeRoot("8/8/8/8/8/8/1p6/R3k2K b - -", 2);
  const Texts moves = MoveTexts(out, GenerateBlackEvasions(&promo->board, out));
  const Texts expected = {"b2a1q", "b2a1r", "b2a1b", "b2a1n"};
  EXPECT_NE(std::search(moves.begin(), moves.end(), expected.begin(), expected.end()), moves.end());
}

TEST(EvasionsTest, WhiteKingFlightAndEscape) {
  auto root = MakeRoot("k7/8/8/8/8/8/5PPP/r5K1 w - -", 3);
  EXPECT_FALSE(HasWhiteKingFlightLifted(&root->board));
  EXPECT_FALSE(CanWhiteEscapeCheck(&root->board));
  auto escape = MakeRoot("k7/8/8/8/8/4N3/5PPP/r5K1 w - -", 3);
  EXPECT_TRUE(CanWhiteEscapeCheck(&escape->board));
}

TEST(EvasionsTest, BlackKingFlightCount) {
  const struct {
    const char* fen;
    uint8_t flights;
    int diagonal;  // -1: not written
    int row;
  } cases[] = {
      {"8/8/3ppp2/3pkp2/8/8/8/K7 w - -", 3, -1, 1},
      {"8/8/3ppP2/3pkp2/4pp2/8/8/K7 w - -", 2, 1, -1},
      {"8/8/4pp2/3pkp2/4pp2/8/8/K7 w - -", 2, 0, -1},
  };
  for (const auto& c : cases) {
    auto root = MakeRoot(c.fen, 3);
    uint8_t diagonal = 7, row = 7;
    EXPECT_EQ(GenerateBlackKingEscapes(&root->board, &diagonal, &row), c.flights) << c.fen;
    EXPECT_EQ(diagonal, c.diagonal < 0 ? 7 : c.diagonal) << c.fen;
    EXPECT_EQ(row, c.row < 0 ? 7 : c.row) << c.fen;
  }
}

TEST(CheckingMovesTest, OrderAndKinds) {
  const struct {
    const char* fen;
    Texts moves;
  } cases[] = {
      {"7k/8/8/8/8/8/8/K7 w - -", {}},
      // Castling checks with the rook on the black king's file.
      {"5k2/8/8/8/8/8/8/4K2R w K -", {"e1g1", "h1h8", "h1f1"}},
      {"6k1/8/8/8/8/8/8/4K2R w K -", {"h1h8", "h1g1"}},
      // Promotions on the black king's rank: queen, rook; the knight check last.
      {"k7/4P3/8/8/8/8/8/4K3 w - -", {"e7e8q", "e7e8r"}},
      {"8/4P3/2k5/8/8/8/8/4K3 w - -", {"e7e8q", "e7e8b"}},
      {"8/4P3/3k4/8/8/8/8/4K3 w - -", {"e7e8n"}},
      // A rook behind a single black piece on the king's file: only its capture.
      {"4k3/8/4n3/8/8/8/8/K3R3 w - -", {"e1e6"}},
      // A knight two files and two ranks away has no checking move.
      {"8/8/8/2k5/8/4N3/8/K7 w - -", {}},
      // A knight between a rook and the king on a rank: all its moves, in knight order.
      {"8/8/8/R2N2k1/8/8/8/K7 w - -", {"d5c3", "d5c7", "d5b4", "d5b6", "d5e3", "d5e7", "d5f4", "d5f6"}},
      // The same knight also checking directly keeps one copy of that move.
      {"8/8/8/R2N1k2/8/8/8/K7 w - -", {"d5e7", "d5e3", "d5c3", "d5c7", "d5b4", "d5b6", "d5f4", "d5f6"}},
  };
  for (const auto& c : cases) {
    auto root = MakeRoot(c.fen, 3);
    TMove out[MaxMoves];
    EXPECT_EQ(MoveTexts(out, GenerateWhiteCheckingMoves(&root->board, out)), c.moves) << c.fen;
  }
}

}  // namespace

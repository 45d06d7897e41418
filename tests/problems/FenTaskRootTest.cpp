#include <gtest/gtest.h>

#include <algorithm>

#include "problems/WorkArea.h"
#include "board/Chessboard.h"
#include "problems/Fen.h"
#include "problems/Problem.h"

namespace {

TEST(FenTaskRootTest, CastlingFieldAndEnPassantGoToTheProblem) {
  struct Case {
    const char* fen;
    bool white;
    std::vector<uint8_t> moved;
    uint8_t epPawn;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w K -", true, {0, 63, 56}, NoSquare},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", false, {}, NoSquare},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - -", true, {7, 0, 63, 56}, NoSquare},
      {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3", false, {7, 0, 63, 56}, SquareOf(4, 3)},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", true, {7, 0, 63, 56}, SquareOf(3, 4)},
  };
  for (const Case& c : cases) {
    TChessboard root;
    InitChessboard(&root, false);
    TChessProblem problem;
    bool white = !c.white;
    std::string error;
    ASSERT_TRUE(ReadFenIntoTaskRoot(&root, &problem, c.fen, &white, &error)) << c.fen << ": " << error;
    EXPECT_EQ(white, c.white) << c.fen;
    std::vector<uint8_t> moved(problem.m_aMovedSquares, problem.m_aMovedSquares + problem.m_nMovedSquares);
    EXPECT_EQ(moved, c.moved) << c.fen;
    EXPECT_EQ(problem.m_nRootEnPassantSquare, c.epPawn) << c.fen;
  }
}

TEST(FenTaskRootTest, BadTextLeavesThePositionAlone) {
  TChessboard root;
  InitChessboard(&root, false);
  root.m_aBoard[0] = WR;
  TChessProblem problem;
  bool white = true;
  for (const char* fen : {"", "8/8/8 w - -", "4k3/8/8/8/8/8/8/4K3 x - -", "4k3/8/8/8/8/8/8/4K2K w - -"}) {
    std::string error;
    EXPECT_FALSE(ReadFenIntoTaskRoot(&root, &problem, fen, &white, &error)) << fen;
    EXPECT_FALSE(error.empty()) << fen;
    EXPECT_EQ(root.m_aBoard[0], WR) << fen;
  }
}

// The castling and en-passant fields follow the rules of every FEN read.
TEST(FenTaskRootTest, CastlingWithoutItsMenAndAnImpossibleEnPassantAreRefused) {
  TChessboard root;
  InitChessboard(&root, false);
  root.m_aBoard[0] = WR;
  TChessProblem problem;
  const struct {
    const char* fen;
    const char* message;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w K -", "Castling right K needs the king and the rook on their squares."},
      {"r3k2r/8/8/8/8/8/8/R3K1R1 w KQkq -", "Castling right K needs the king and the rook on their squares."},
      {"r3k2r/8/8/8/8/8/8/R2K3R w Q -", "Castling right Q needs the king and the rook on their squares."},
      {"1r2k2r/8/8/8/8/8/8/R3K2R w q -", "Castling right q needs the king and the rook on their squares."},
      {"4k3/8/8/8/8/8/8/4K3 w - e6", "En passant square e6 does not fit the position."},
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6", "En passant square d6 does not fit the position."},
      {"4k3/8/3p4/3pP3/8/8/8/4K3 w - d6", "En passant square d6 does not fit the position."},
      {"4k3/8/8/8/4Pp2/8/8/4K3 w - e3", "En passant square e3 does not fit the position."},
  };
  for (const auto& c : cases) {
    bool white = false;
    std::string error;
    EXPECT_FALSE(ReadFenIntoTaskRoot(&root, &problem, c.fen, &white, &error)) << c.fen;
    EXPECT_EQ(error, c.message) << c.fen;
    EXPECT_EQ(root.m_aBoard[0], WR) << c.fen;
    EXPECT_EQ(root.m_aBoard[SquareOf(4, 0)], Empty) << c.fen;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>

#include "board/ChessException.h"
#include "board/ChessboardId.h"

namespace {

TEST(ChessboardIdTest, EmptyBoardAndKings) {
  PieceCode board[64] = {};
  TChessboardId id;
  id.Encode(board);
  EXPECT_EQ(id.m_shBitCount, 64);
  EXPECT_EQ(ToAlphanum6(id), "00000000000");

  board[0] = WK;
  board[1] = BK;
  id.Encode(board);
  EXPECT_EQ(id.m_shBitCount, 72);
  // a1: 1 then code 0 (0000); b1: 1 then code 1 (1000, least significant bit first).
  EXPECT_EQ(id.m_aBits[0], 0b01100001);
  EXPECT_EQ(id.m_aBits[1] & 0b11, 0);
}

TEST(ChessboardIdTest, TextRoundTripAndErrors) {
  PieceCode board[64] = {};
  board[4] = WK;
  board[60] = BK;
  board[12] = WP;
  board[51] = BP;
  board[0] = WR;
  board[63] = BQ;
  board[30] = WN;
  board[33] = BB;
  TChessboardId id;
  id.Encode(board);
  const std::string text = ToAlphanum6(id);
  TChessboardId back;
  ASSERT_TRUE(FromAlphanum6(&back, text.c_str()));
  PieceCode decoded[64];
  back.Decode(decoded);
  EXPECT_EQ(std::memcmp(decoded, board, 64), 0);

  EXPECT_FALSE(FromAlphanum6(&back, "abc def"));
  EXPECT_FALSE(FromAlphanum6(&back, "abc-def"));
  EXPECT_FALSE(FromAlphanum6(&back, std::string(60, 'z').c_str()));  // more than 320 bits

  ASSERT_TRUE(FromAlphanum6(&back, "000"));
  try {
    back.Decode(decoded);
    FAIL() << "no exception";
  } catch (const ChessException& e) {
    EXPECT_EQ(e.m_strMessage, "Wrong chessboard id");
  }

  board[20] = 0x43;
  EXPECT_THROW(id.Encode(board), ChessException);
}

}  // namespace

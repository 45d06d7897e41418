#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <random>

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

#include "board/SolutionTree.h"
#include "tests/board/TestBoards.h"

namespace {

TEST(ChessboardIdTest, RoundTripOfPositions) {
  std::mt19937 rng(7);
  std::vector<TChessboard> boards;
  for (const char* f : testboards::FenTable()) boards.push_back(testboards::Board(f));
  for (int i = 0; i < 40; ++i) boards.push_back(testboards::RandomBoard(rng));
  PieceCode full[64];
  for (int s = 0; s < 64; ++s) full[s] = (s % 3 == 0) ? BQ : (s % 3 == 1 ? WN : BP);
  for (const TChessboard& b : boards) {
    TChessboardId id;
    id.Encode(b.m_aBoard);
    const std::string text = ToAlphanum6(id);
    EXPECT_EQ(text.size(), (static_cast<size_t>(id.m_shBitCount) + 5) / 6);
    TChessboardId back;
    ASSERT_TRUE(FromAlphanum6(&back, text.c_str()));
    PieceCode decoded[64];
    back.Decode(decoded);
    EXPECT_EQ(std::memcmp(decoded, b.m_aBoard, 64), 0) << text;
  }
  // A full board takes all 320 bits; its 54 characters would need 324, so the text of a
  // board with 64 men (never a chess position) does not fit back.
  TChessboardId id;
  id.Encode(full);
  EXPECT_EQ(id.m_shBitCount, 320);
  TChessboardId back;
  EXPECT_FALSE(FromAlphanum6(&back, ToAlphanum6(id).c_str()));
}

TEST(ChessboardIdTest, Alphanum5AndLetterCase) {
  const uint8_t bits[2] = {0x2A, 0};
  EXPECT_EQ(ToAlphanum5(bits, 8), "a1");
  EXPECT_EQ(ToAlphanum5(bits, 5), "a");
  EXPECT_EQ(ToAlphanum5(bits, 0), "");
  EXPECT_EQ(ToAlphanum5(bits, -3), "");
  const uint8_t ones[2] = {0xFF, 0xFF};
  EXPECT_EQ(ToAlphanum5(ones, 10), "vv");
  EXPECT_EQ(ToAlphanum5(ones, 7), "v3");  // bits past the count are not read
  EXPECT_EQ(LetterCaseBits("aB3c"), "2");
  EXPECT_EQ(LetterCaseBits("123"), "");
  EXPECT_EQ(LetterCaseBits("AbCdEf"), "l0");

  // Six-bit text of a small board: white king on a1, black king on b1, 62 empty squares.
  PieceCode board[64] = {};
  board[0] = WK;
  board[1] = BK;
  TChessboardId id;
  id.Encode(board);
  // Bits: 1 0000 1 1000, then zeros: 100001 (33 -> 'x'), 1000.. -> 1 ('1'), then zeros.
  EXPECT_EQ(ToAlphanum6(id), "x1" + std::string(10, '0'));
}

TEST(ChessboardIdTest, CacheFileNamesKeepCaseApart) {
  PieceCode board[64] = {};
  board[4] = WK;
  board[60] = BK;
  TChessboardId id;
  id.Encode(board);
  const std::string text = ToAlphanum6(id);
  EXPECT_EQ(CacheFileNameOf(id), "SavedTmpSyzygyData/" + text + "." + LetterCaseBits(text) + ".lichess");

  // Find two boards whose texts differ only in letter case: their names must still differ when
  // compared without regard to case.
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Flip the case of one letter of a position's text; when the result is again the text of a
  // board, the two positions differ and so must their names.
  int found = 0;
  for (const char* fen : testboards::FenTable()) {
    const TChessboard b = testboards::Board(fen);
    TChessboardId ix;
    ix.Encode(b.m_aBoard);
    const std::string tx = ToAlphanum6(ix);
    for (size_t i = 0; i < tx.size(); ++i) {
      if (!std::isalpha(static_cast<unsigned char>(tx[i]))) continue;
      std::string ty = tx;
      ty[i] = static_cast<char>(std::islower(static_cast<unsigned char>(ty[i])) ? std::toupper(ty[i]) : std::tolower(ty[i]));
      TChessboardId parsed;
      PieceCode y[64];
      try {
        if (!FromAlphanum6(&parsed, ty.c_str())) continue;
        parsed.Decode(y);
      } catch (const ChessException&) {
        continue;
      }
      TChessboardId iy;
      iy.Encode(y);
      if (ToAlphanum6(iy) != ty) continue;
      ++found;
      EXPECT_NE(std::memcmp(y, b.m_aBoard, 64), 0);
      EXPECT_EQ(lower(tx), lower(ty));
      EXPECT_NE(lower(CacheFileNameOf(ix)), lower(CacheFileNameOf(iy))) << tx << " " << ty;
    }
  }
  EXPECT_GT(found, 0);
}

TEST(SolutionTreeTest, TextOfABuiltTree) {
  SolutionTreeNode root;
  SolutionTreeNode* key = root.AddChild(MakeMove(testboards::Sq("e2"), testboards::Sq("e4"), 0, 17));
  key->AddChild(MakeMove(testboards::Sq("e7"), testboards::Sq("e5")));
  key->AddTempRegisterChild();
  SolutionTreeNode* second = root.AddChild(MakeMove(testboards::Sq("g1"), testboards::Sq("f3")));
  second->AddChild(MakeMove(testboards::Sq("b8"), testboards::Sq("c6")))->AddChild(MakeMove(testboards::Sq("f1"), testboards::Sq("b5")));
  const std::string expected = std::string(58, '-') + "\n" +
                               "e2-e4\n"
                               "\te7-e5\n"
                               "\tFrom temporary register\n"
                               "g1-f3\n"
                               "\tb8-c6\n"
                               "\t\tf1-b5\n";
  EXPECT_EQ(SolutionTreeText(&root), expected);

  const std::string path = testing::TempDir() + "/solution_tree_test.txt";
  std::remove(path.c_str());
  DumpSolutionTree(&root, path);
  DumpSolutionTree(&root, path);
  std::FILE* file = std::fopen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  std::string read;
  char chunk[256];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) read.append(chunk, n);
  std::fclose(file);
  EXPECT_EQ(read, expected + expected);  // appended

  // A root without children writes nothing, not even the separator.
  SolutionTreeNode empty;
  std::remove(path.c_str());
  DumpSolutionTree(&empty, path);
  EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);
  EXPECT_EQ(SolutionTreeText(&empty), "");

  // A register mark has no children printed; clearing keeps the capacity.
  const size_t capacity = root.m_Children.capacity();
  root.ClearChildren();
  EXPECT_TRUE(root.m_Children.empty());
  EXPECT_EQ(root.m_Children.capacity(), capacity);
  DumpSolutionTree(&root, "/nonexistent-folder/x/y.txt");  // silently dropped
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "board/BoardTables.h"
#include "board/ChessException.h"
#include "board/Chessboard.h"
#include "problems/WorkArea.h"
#include "TestSquares.h"

namespace {


TEST(BoardTablesTest, RingsKnightsValues) {
  for (const char* s : {"a1", "h1", "a8", "h8", "d1", "a5"}) EXPECT_EQ(SquareRingTable[Sq(s)], 0) << s;
  for (const char* s : {"d4", "e4", "d5", "e5"}) EXPECT_EQ(SquareRingTable[Sq(s)], 3) << s;
  EXPECT_EQ(SquareRingTable[Sq("b2")], 1);

  const TKnightOffsets& a1 = KnightOffsetTable[Sq("a1")];
  EXPECT_EQ(a1.m_nCount, 2);
  EXPECT_EQ(a1.m_aOffsets[0], 10);
  EXPECT_EQ(a1.m_aOffsets[1], 17);
  EXPECT_EQ(KnightOffsetTable[Sq("d4")].m_nCount, 8);
  // Every entry of every row is a real jump of its square.
  for (int s = 0; s < 64; ++s)
    for (int8_t o : KnightOffsetTable[s].m_aOffsets) {
      const int to = s + o;
      ASSERT_TRUE(to >= 0 && to < 64);
      const int df = FileOf(to) - FileOf(s), dr = RankOf(to) - RankOf(s);
      EXPECT_EQ(df * df + dr * dr, 5) << s << " " << int(o);
    }
  EXPECT_EQ(PieceValue(WQ & KindMask), 9);
  EXPECT_EQ(PieceValue(BN), 3);
  EXPECT_EQ(PieceValue(WK), 10);
  EXPECT_EQ(PieceValue(BP), 1);
  EXPECT_EQ(SquareColour(Sq("a1")), 0);
  EXPECT_EQ(SquareColour(Sq("h1")), 1);
  EXPECT_EQ(KingDistance(Sq("a1"), Sq("h5")), 7);
}

TEST(ChessboardTest, InitAndWorkAreaLifecycle) {
  TChessboard b;
  std::memset(&b, 0xAB, sizeof b);
  InitChessboard(&b, false);
  EXPECT_EQ(b.m_pWorkArea, nullptr);
  EXPECT_EQ(b.m_nWhiteKingFile, 255);
  EXPECT_EQ(b.m_shFlags2, PF2_Initialised);
  EXPECT_EQ(b.m_nPass, 1);
  for (uint8_t g : b.m_aUnblockGuards) EXPECT_EQ(g, 255);
  ReleaseBoardStack(&b);  // nothing to release

  InitChessboard(&b, true);
  ASSERT_NE(b.m_pWorkArea, nullptr);
  EXPECT_EQ(b.m_pWorkArea->m_pRootPosition, &b);
  TChessboard copy;
  CopyChessboard(&copy, &b);
  ASSERT_NE(copy.m_pWorkArea, nullptr);
  EXPECT_NE(copy.m_pWorkArea, b.m_pWorkArea);
  EXPECT_EQ(copy.m_pWorkArea->m_pRootPosition, &copy);
  for (int i = 0; i < BoardStackSize; ++i) ASSERT_EQ(copy.m_pWorkArea->m_pBoardStack[i].m_pWorkArea, copy.m_pWorkArea);
  ReleaseBoardStack(&copy);
  ReleaseBoardStack(&b);
  EXPECT_EQ(b.m_pWorkArea, nullptr);
}

TEST(ChessboardTest, WorkAreaResetKeepsOrClearsRoot) {
  TChessboard b;
  InitChessboard(&b, true);
  TSolverWorkArea* wa = b.m_pWorkArea;
  wa->m_aPlyMoveCount[5] = 3;
  wa->ResetSearchState(true);
  EXPECT_EQ(wa->m_pRootPosition, &b);
  EXPECT_EQ(wa->m_aPlyMoveCount[5], 0);
  EXPECT_EQ(wa->m_shUnwindTarget, -1);
  EXPECT_EQ(wa->m_nUnwindCode, 254);
  wa->ResetSearchState(false);
  EXPECT_EQ(wa->m_pRootPosition, nullptr);
  ReleaseBoardStack(&b);
}

TEST(ChessboardTest, TrackPieceAlongLine) {
  TChessboard root;
  InitChessboard(&root, false);
  TChessboard line[4];
  const TMove moves[4] = {MakeMove(Sq("g1"), Sq("f3")), MakeMove(Sq("e7"), Sq("e5")), MakeMove(Sq("f3"), Sq("e5")),
                          MakeMove(Sq("d8"), Sq("e7"))};
  const TChessboard* parent = &root;
  for (int i = 0; i < 4; ++i) {
    line[i] = root;
    line[i].m_pParent = const_cast<TChessboard*>(parent);
    line[i].m_LastMove = moves[i];
    parent = &line[i];
  }
  EXPECT_EQ(TrackPieceFromRoot(&root, Sq("g1")), Sq("g1"));
  EXPECT_EQ(TrackPieceFromRoot(&line[3], Sq("g1")), Sq("e5"));  // moved twice
  EXPECT_EQ(TrackPieceFromRoot(&line[3], Sq("e7")), NoSquare);  // pawn captured on e5
  EXPECT_EQ(TrackPieceFromRoot(&line[3], Sq("a1")), Sq("a1"));
  // From the second ply the knight's first move is not seen.
  EXPECT_EQ(TrackPieceFromSecondPly(&line[3], Sq("f3")), Sq("e5"));
}

TEST(ChessboardTest, QueenCheckTable) {
  const auto list = [](int target, int from) {
    const uint16_t e = g_aQueenCheckIndex[target * 64 + from];
    std::set<int> squares;
    const uint8_t* p = g_pQueenCheckSquares + (e & 0x7FFF);
    for (int i = 0; i < p[0]; ++i) squares.insert(p[1 + i] & 63);
    return squares;
  };
  const uint16_t diag = g_aQueenCheckIndex[Sq("h8") * 64 + Sq("a1")];
  EXPECT_TRUE(diag & 0x8000);
  for (int s : list(Sq("h8"), Sq("a1"))) EXPECT_NE(FileOf(s), RankOf(s)) << s;  // nothing on a1-h8
  EXPECT_EQ(g_aQueenCheckIndex[Sq("e5") * 64 + Sq("e4")], 0xFFFF);
  EXPECT_EQ(g_aQueenCheckIndex[Sq("e4") * 64 + Sq("e4")], 0xFFFF);
  // Every listed square is on the queen's rays and on a line with the target.
  for (int from = 0; from < 64; ++from)
    for (int target = 0; target < 64; ++target) {
      if (g_aQueenCheckIndex[target * 64 + from] == 0xFFFF) continue;
      for (int s : list(target, from)) {
        const int df = FileOf(s) - FileOf(from), dr = RankOf(s) - RankOf(from);
        const int ef = FileOf(target) - FileOf(s), er = RankOf(target) - RankOf(s);
        ASSERT_TRUE(df == 0 || dr == 0 || df == dr || df == -dr);
        ASSERT_TRUE(ef == 0 || er == 0 || ef == er || ef == -er);
      }
    }
}

TEST(UtilitiesTest, LanguageTextAndOptionsPath) {
  const int saved = g_nLanguageId;
  for (int id : {1, 3, 255}) {
    g_nLanguageId = id;
    EXPECT_STREQ(SelectLanguageText("pl", "en", "uk"), "en");
  }
  g_nLanguageId = 0;
  EXPECT_STREQ(SelectLanguageText("pl", "en", "uk"), "pl");
  g_nLanguageId = 2;
  EXPECT_STREQ(SelectLanguageText("pl", "en", "uk"), "uk");
  g_nLanguageId = saved;

  EXPECT_EQ(GetOptionsIniPath(""), "options.ini");
  EXPECT_EQ(GetOptionsIniPath("dir"), GetOptionsIniPath("dir/"));
  EXPECT_EQ(GetOptionsIniPath("dir"), "dir/options.ini");
}

TEST(UtilitiesTest, ChessExceptionCarriesMessage) {
  try {
    throw ChessException("Illegal number of kings.");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Illegal number of kings.");
  }
  std::string s = "ab c";
  EXPECT_EQ(UpperCaseString(s), "AB C");
  EXPECT_EQ(TrimSpaces("  x y "), "x y");
  EXPECT_EQ(TrimSpaces("   "), "");
}

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "board/Exchange.h"
#include "search/predicates/Mobility.h"
#include "tests/board/PerftBoards.h"

namespace {

using perftboards::MakeRoot;
using testboards::Sq;

TEST(MobilityTest, BlockedBlackMen) {
  // A pawn facing only white figures down its file is not blocked for good; the white king blocks it.
  auto figures = MakeRoot("4k3/8/8/8/3p4/3N4/8/3BK3 w - -", 9);
  EXPECT_FALSE(AreBlackPiecesPermanentlyBlocked(&figures->board));
  EXPECT_TRUE(AreBlackPiecesBlocked(&figures->board));
  auto king = MakeRoot("4k3/8/8/8/3p4/3K4/8/8 w - -", 9);
  EXPECT_TRUE(AreBlackPiecesPermanentlyBlocked(&king->board));
  // A knight in the corner behind its own pawns is boxed in.
  auto corner = MakeRoot("n3k3/2p5/1pP5/1P6/8/8/8/4K3 w - -", 9);
  EXPECT_TRUE(AreBlackPiecesBlocked(&corner->board));
  EXPECT_TRUE(AreBlackFiguresLockedIn(&corner->board));
  auto open = MakeRoot("n3k3/8/1p6/1P6/8/8/8/4K3 w - -", 9);
  EXPECT_FALSE(AreBlackPiecesBlocked(&open->board));
}

TEST(MobilityTest, LockedPositionNeedsOneQueenPliesAndFigures) {
  const struct {
    const char* fen;
    int depth;
  } cases[] = {
      {"bn2k3/pp6/PP6/8/8/8/8/Q3K3 w - -", 3},      // too few plies
      {"bn2k3/pp6/PP6/8/8/8/8/QQ2K3 w - -", 9},     // two queens
      {"b3k3/pp6/PP6/8/8/8/8/Q3K3 w - -", 9},       // one black figure
  };
  for (const auto& c : cases) {
    auto root = MakeRoot(c.fen, c.depth);
    const TChessboard before = root->board;
    EXPECT_FALSE(IsLockedPositionWithoutQueen(&root->board, false)) << c.fen;
    EXPECT_EQ(std::memcmp(&before, &root->board, sizeof before), 0);
  }
}

TEST(MobilityTest, ClosedSquaresAndTrappedWhitePieces) {
  // Knight a1: b3 and c2 are closed by the pawns a4, c4 and b3.
  auto trapped = MakeRoot("4k3/8/8/8/p1p5/1p6/8/N3K3 w - -", 3);
  EXPECT_TRUE(IsSquareClosedByPawns(&trapped->board, 1, 2));
  EXPECT_TRUE(IsSquareClosedByPawns(&trapped->board, 2, 1));
  EXPECT_TRUE(IsWhiteKnightTrapped(&trapped->board, Sq("a1")));
  auto free = MakeRoot("4k3/8/8/8/8/1p6/8/N3K3 w - -", 3);
  EXPECT_FALSE(IsWhiteKnightTrapped(&free->board, Sq("a1")));
  // A square holding a black bishop is never closed.
  auto bishop = MakeRoot("4k3/8/8/8/p1p5/1b6/8/N3K3 w - -", 3);
  EXPECT_FALSE(IsSquareClosedByPawns(&bishop->board, 1, 2));
  // The pawn d7 is pinned on the diagonal b5-e8: c6 stays closed, e6 does not.
  auto pinned = MakeRoot("4k3/3p4/8/1B6/8/8/8/4K3 w - -", 3);
  EXPECT_TRUE(IsSquareClosedByPawns(&pinned->board, 2, 5));
  EXPECT_FALSE(IsSquareClosedByPawns(&pinned->board, 4, 5));
}

TEST(MobilityTest, BlackNonPawnMoveAfterAWhitePass) {
  // White to move: asked after a white pass. The black king has no move, the knight has.
  auto root = MakeRoot("k7/P7/KP6/8/8/8/8/7n w - -", 5);
  EXPECT_EQ(HasBlackNonPawnMove(&root->board), 1);
  auto none = MakeRoot("k7/P7/KP6/8/8/8/8/8 w - -", 5);
  EXPECT_EQ(HasBlackNonPawnMove(&none->board), 0);
}

TEST(MobilityTest, ShieldsAndGuards) {
  auto root = MakeRoot("4k3/8/8/8/4r3/8/4N3/4K3 w - -", 3);
  EXPECT_TRUE(IsShieldingWhiteKing(&root->board, 4, 1));
  EXPECT_FALSE(IsShieldingWhiteKing(&root->board, 4, 2));
  // Without guards in the work area nothing unblocks.
  EXPECT_EQ(CanGuardedBlackPieceUnblock(&root->board, Sq("d4"), Sq("d5")), 0);
  EXPECT_EQ(SumGuardedPieceValuesAttackedFrom(&root->board, Sq("e2")), 0);
}

TEST(ConfinementTest, TrappedRook) {
  // Rook a1, king b1, blocked pawn a2, black pawns a3 and b2 (b2 guarded), bishop c3.
  auto root = MakeRoot("4k3/8/8/8/8/p1b5/Pp6/RK6 w - -", 3);
  EXPECT_TRUE(IsWhiteRookTrapped(&root->board, Sq("a1")));
  auto free = MakeRoot("4k3/8/8/8/8/8/8/R3K3 w - -", 3);
  EXPECT_FALSE(IsWhiteRookTrapped(&free->board, Sq("a1")));
}

TEST(ConfinementTest, ShutInBishop) {
  auto open = MakeRoot("4k3/8/8/8/8/2B5/8/4K3 w - -", 3);
  EXPECT_FALSE(IsWhiteBishopShutIn(&open->board, Sq("c3")));
  auto corner = MakeRoot("4k3/8/8/8/8/1p6/1P6/B3K3 w - -", 3);
  EXPECT_TRUE(IsWhiteBishopShutIn(&corner->board, Sq("a1")));
  auto edge = MakeRoot("4k3/8/8/8/8/8/8/1B2K3 w - -", 3);
  const TChessboard before = edge->board;
  EXPECT_FALSE(IsWhiteBishopShutIn(&edge->board, Sq("b1")));
  EXPECT_EQ(std::memcmp(&before, &edge->board, sizeof before), 0);
}

TEST(TargetsTest, PieceTargetLists) {
  // Rook d4 pinned by the rook d8 against its king d1: h4 flagged, d8 free.
  auto root = MakeRoot("3r3k/8/8/8/3R3q/8/8/3K4 w - -", 3);
  uint8_t out[16];
  ASSERT_EQ(ListBlackFigureTargetsOfPiece(&root->board, Sq("d4"), out), 2);
  EXPECT_EQ(out[0], Sq("h4") | 0x40);
  EXPECT_EQ(out[1], Sq("d8"));
  // A black knight lists the white king a jump away; an empty square lists its neighbours.
  auto knight = MakeRoot("7k/8/8/8/8/2n5/8/1K1B4 w - -", 3);
  ASSERT_EQ(ListWhiteTargetsOfPiece(&knight->board, Sq("c3"), out), 2);
  EXPECT_EQ(out[0], Sq("b1"));
  EXPECT_EQ(out[1], Sq("d1"));
  EXPECT_EQ(ListWhiteTargetsOfPiece(&knight->board, Sq("c2"), out), 2);
}

TEST(ExchangeTest, GainsOfTheFirstSide) {
  PieceCode board[64] = {};
  auto lists = [&](std::vector<uint8_t> first, std::vector<uint8_t> second) {
    TExchangeLists x{};
    x.m_pBoard = board;
    x.m_nFirst = static_cast<uint8_t>(first.size());
    std::copy(first.begin(), first.end(), x.m_aFirst);
    x.m_nSecond = static_cast<uint8_t>(second.size());
    std::copy(second.begin(), second.end(), x.m_aSecond);
    return x;
  };
  board[Sq("d4")] = WP, board[Sq("f6")] = BP, board[Sq("e2")] = WQ, board[Sq("d6")] = BP;
  board[Sq("d2")] = WR, board[Sq("d1")] = WQ, board[Sq("d8")] = BR, board[Sq("a1")] = WK;
  board[Sq("b1")] = WN, board[Sq("c1")] = WN, board[Sq("g1")] = WB;
  TExchangeLists x = lists({Sq("d4")}, {Sq("f6")});
  EXPECT_EQ(x.FirstSideGain(3), 2);  // knight for pawn
  x = lists({Sq("e2")}, {Sq("d6")});
  EXPECT_EQ(x.FirstSideGain(1), 0);  // the queen would be lost
  x = lists({Sq("d2"), static_cast<uint8_t>(Sq("d1") | 0x80)}, {Sq("d8")});
  EXPECT_EQ(x.FirstSideGain(3), 3);
  x = lists({static_cast<uint8_t>(Sq("d2") | 0x40)}, {Sq("d8")});
  EXPECT_EQ(x.FirstSideGain(3), 0);  // only a pinned attacker
  x = lists({Sq("a1")}, {static_cast<uint8_t>(Sq("d8") | 0x40)});
  EXPECT_EQ(x.FirstSideGain(3), 0);  // only the king, and the second side has an entry
  x = lists({Sq("d4")}, {static_cast<uint8_t>(Sq("d8") | 0x40)});
  EXPECT_EQ(x.TakeSecondRecapturer(), 0);
  EXPECT_EQ(x.m_nSecond, 1);
  // Among equal values the entry listed first captures.
  x = lists({Sq("b1"), Sq("g1"), Sq("c1")}, {Sq("d6")});
  EXPECT_EQ(x.FirstSideGain(5), 3);
  ASSERT_EQ(x.m_nFirst, 2);
  EXPECT_EQ(x.m_aFirst[0], Sq("g1"));
}

}  // namespace

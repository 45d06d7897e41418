#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/MoveGen.h"
#include "tests/board/PerftBoards.h"

namespace {

using perftboards::MakeRoot;
using perftboards::MoveTexts;
using perftboards::PlayLine;
using testboards::Sq;
using Texts = std::vector<std::string>;

Texts WhiteMoves(const TChessboard* p, const char* square) {
  TMove out[64];
  return MoveTexts(out, GenerateWhitePieceMoves(p, Sq(square), out));
}
Texts BlackMoves(const TChessboard* p, const char* square) {
  TMove out[64];
  return MoveTexts(out, GenerateBlackPieceMoves(p, Sq(square), out));
}

TEST(MoveGenTest, GenerationOrderOfEveryPieceKind) {
  const struct {
    const char* fen;
    const char* square;
    Texts moves;
  } cases[] = {
      // Promotions queen, rook, bishop, knight: push, left capture, right capture.
      {"r1n1k3/1P6/8/8/8/8/8/4K3 w - -", "b7",
       {"b7b8q", "b7b8r", "b7b8b", "b7b8n", "b7a8q", "b7a8r", "b7a8b", "b7a8n", "b7c8q", "b7c8r", "b7c8b", "b7c8n"}},
      // The single push before the double step; the blocked pawn has neither.
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", "e2", {"e2e3", "e2e4"}},
      {"4k3/8/8/8/8/4n3/4P3/4K3 w - -", "e2", {}},
      // Queen: lines up, down, right, left, then diagonals up-right, up-left, down-right, down-left.
      {"4k3/8/8/8/8/1p6/Qp6/4K3 w - -", "a2", {"a2a3", "a2a4", "a2a5", "a2a6", "a2a7", "a2a8", "a2a1", "a2b2", "a2b3", "a2b1"}},
      // Knight targets in the order -17, +15, -10, +6, -15, +17, -6, +10.
      {"4k3/8/8/8/3N4/8/8/4K3 w - -", "d4", {"d4c2", "d4c6", "d4b3", "d4b5", "d4e2", "d4e6", "d4f3", "d4f5"}},
      // King steps below, above, sideways; attacked squares are listed.
      {"4k3/8/8/8/8/8/8/r3K3 w - -", "e1", {"e1e2", "e1d2", "e1f2", "e1d1", "e1f1"}},
      // Black line and diagonal order mirror the white ones; black pawn promotions Q, R, B, N.
      {"4k3/8/8/8/8/8/1p6/4K3 b - -", "b2", {"b2b1q", "b2b1r", "b2b1b", "b2b1n"}},
      {"4k3/8/8/8/3r4/8/8/4K3 b - -", "d4",
       {"d4d5", "d4d6", "d4d7", "d4d8", "d4d3", "d4d2", "d4d1", "d4e4", "d4f4", "d4g4", "d4h4", "d4c4", "d4b4", "d4a4"}},
      {"4k3/8/8/8/8/8/8/b3K3 b - -", "a1", {"a1b2", "a1c3", "a1d4", "a1e5", "a1f6", "a1g7", "a1h8"}},
      {"4k3/3p4/8/8/8/8/8/4K3 b - -", "d7", {"d7d6", "d7d5"}},
  };
  for (const auto& c : cases) {
    auto root = MakeRoot(c.fen, 2);
    const TChessboard* p = &root->board;
    EXPECT_EQ(p->WhiteToMove() ? WhiteMoves(p, c.square) : BlackMoves(p, c.square), c.moves) << c.fen;
  }
}

TEST(MoveGenTest, DispatchOnEmptyOrEnemySquareGivesNothing) {
  auto root = MakeRoot("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2);
  TMove out[64];
  EXPECT_EQ(GenerateWhitePieceMoves(&root->board, Sq("e4"), out), 0);
  EXPECT_EQ(GenerateWhitePieceMoves(&root->board, Sq("e7"), out), 0);
  EXPECT_EQ(GenerateBlackPieceMoves(&root->board, Sq("e2"), out), 0);
  EXPECT_EQ(GenerateWhitePieceCaptures(&root->board, Sq("d4"), out), 0);
}

TEST(MoveGenTest, EnPassantNeedsTheDoubleStepJustPlayed) {
  // Below the root: after d7-d5 the capture e5xd6 is there; after d7-d6-d5 it is not.
  auto root = MakeRoot("4k3/3p4/8/4P3/8/8/8/4K3 b - -", 6);
  TChessboard* after = PlayLine(root.get(), {"d7d5"});
  EXPECT_EQ(WhiteMoves(after, "e5"), (Texts{"e5e6", "e5d6"}));
  TChessboard* slow = PlayLine(root.get(), {"d7d6", "e1e2", "d6d5"});
  EXPECT_EQ(WhiteMoves(slow, "e5"), (Texts{"e5e6"}));
  // At the root the problem's en-passant square decides.
  auto atRoot = MakeRoot("4k3/8/8/3pP3/8/8/8/4K3 w - d6", 3);
  EXPECT_EQ(WhiteMoves(&atRoot->board, "e5"), (Texts{"e5e6", "e5d6"}));
  auto noSquare = MakeRoot("4k3/8/8/3pP3/8/8/8/4K3 w - -", 3);
  EXPECT_EQ(WhiteMoves(&noSquare->board, "e5"), (Texts{"e5e6"}));
  // Black at the root and below it.
  auto blackRoot = MakeRoot("4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 2);
  EXPECT_EQ(BlackMoves(&blackRoot->board, "e4"), (Texts{"e4e3", "e4d3"}));
  auto blackNoSquare = MakeRoot("4k3/8/8/8/3Pp3/8/8/4K3 b - -", 2);
  EXPECT_EQ(BlackMoves(&blackNoSquare->board, "e4"), (Texts{"e4e3"}));
}

TEST(MoveGenTest, CastlingRightsFollowTheLineAndTheRoot) {
  auto root = MakeRoot("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", 8);
  EXPECT_EQ(WhiteMoves(&root->board, "e1"), (Texts{"e1e2", "e1d2", "e1f2", "e1d1", "e1f1", "e1g1", "e1c1"}));
  // The h1 rook went away and came back: only queen-side castling is left.
  TChessboard* back = PlayLine(root.get(), {"h1h2", "a8b8", "h2h1", "b8a8"});
  EXPECT_EQ(WhiteMoves(back, "e1"), (Texts{"e1e2", "e1d2", "e1f2", "e1d1", "e1f1", "e1c1"}));
  // The a8 rook did the same: Black keeps only the king side.
  EXPECT_EQ(BlackMoves(back, "e8"), (Texts{"e8e7", "e8d7", "e8f7", "e8d8", "e8f8", "e8g8"}));
  // Castling rights from the problem: no white rights.
  auto noRights = MakeRoot("r3k2r/8/8/8/8/8/8/R3K2R w kq -", 2);
  EXPECT_EQ(WhiteMoves(&noRights->board, "e1"), (Texts{"e1e2", "e1d2", "e1f2", "e1d1", "e1f1"}));
  // Passing through an attacked square refuses the castling; b1 may be attacked.
  auto attacked = MakeRoot("1r2k3/8/8/8/8/8/8/R3K2R w KQ -", 2);
  EXPECT_EQ(WhiteMoves(&attacked->board, "e1"), (Texts{"e1e2", "e1d2", "e1f2", "e1d1", "e1f1", "e1g1", "e1c1"}));
  auto throughF1 = MakeRoot("4kr2/8/8/8/8/8/8/R3K2R w KQ -", 2);
  EXPECT_EQ(WhiteMoves(&throughF1->board, "e1"), (Texts{"e1e2", "e1d2", "e1f2", "e1d1", "e1f1", "e1c1"}));
}

TEST(MoveGenTest, PawnMovesInCheck) {
  // Double check: nothing.
  auto dbl = MakeRoot("4k3/8/8/8/8/5n2/3P4/r3K3 w - -", 2);
  EXPECT_EQ(WhiteMoves(&dbl->board, "d2"), Texts{});
  // Interposition by push and by double step, capture of the checker with promotions.
  auto push = MakeRoot("4k3/8/8/8/8/8/1P6/r6K w - -", 2);
  EXPECT_EQ(WhiteMoves(&push->board, "b2"), Texts{});
  auto block = MakeRoot("4k3/8/8/8/r6K/8/1P6/8 w - -", 2);
  EXPECT_EQ(WhiteMoves(&block->board, "b2"), (Texts{"b2b4"}));
  auto capture = MakeRoot("4k2r/6P1/8/8/8/8/8/7K w - -", 2);
  EXPECT_EQ(WhiteMoves(&capture->board, "g7"), (Texts{"g7h8q", "g7h8r", "g7h8b", "g7h8n"}));
  TMove out[8];
  EXPECT_EQ(MoveTexts(out, GenerateWhitePawnCapturesInCheck(&capture->board, FileOf(Sq("g7")), RankOf(Sq("g7")), out)),
            (Texts{"g7h8q", "g7h8r", "g7h8b", "g7h8n"}));
  // En passant of the checking pawn, from either side.
  auto ep = MakeRoot("4k3/4p3/8/3P1P2/3K4/8/8/8 b - -", 4);
  TChessboard* checked = PlayLine(ep.get(), {"e7e5"});
  ASSERT_EQ(checked->m_nWhiteCheck, Sq("e5"));
  EXPECT_EQ(WhiteMoves(checked, "d5"), (Texts{"d5e6"}));
  EXPECT_EQ(WhiteMoves(checked, "f5"), (Texts{"f5e6"}));
  EXPECT_EQ(MoveTexts(out, GenerateWhitePawnCapturesInCheck(checked, 3, 4, out)), (Texts{"d5e6"}));
  // A capturing pawn pinned on a diagonal that does not run through the checker writes nothing.
  auto pinned = MakeRoot("4k3/8/8/1b6/8/5r2/4P3/5K2 w - -", 2);
  EXPECT_EQ(pinned->board.m_nWhiteCheck, Sq("f3"));
  EXPECT_EQ(WhiteMoves(&pinned->board, "e2"), Texts{});
}

TEST(MoveGenTest, BlackPawnMovesInCheck) {
  // Single check by a knight: no push, the capture of the knight is there.
  auto knight = MakeRoot("8/8/3k4/8/2N5/3p4/8/4K3 b - -", 2);
  ASSERT_EQ(knight->board.m_nBlackCheck, Sq("c4"));
  EXPECT_EQ(BlackMoves(&knight->board, "d3"), Texts{});
  auto takes = MakeRoot("8/8/8/8/k7/2p5/1N6/4K3 b - -", 2);
  EXPECT_EQ(BlackMoves(&takes->board, "c3"), (Texts{"c3b2"}));
  // Only the double step blocks the rook's check.
  auto rankBlock = MakeRoot("8/3p4/8/k6R/8/8/8/4K3 b - -", 2);
  EXPECT_EQ(BlackMoves(&rankBlock->board, "d7"), (Texts{"d7d5"}));
}

TEST(MoveGenTest, KnightMobilityRespectsPins) {
  auto root = MakeRoot("4k3/4n3/8/8/8/8/2N5/1K2R3 w - -", 2);
  EXPECT_FALSE(CanBlackKnightMove(&root->board, 4, 6));
  EXPECT_TRUE(CanWhiteKnightMove(&root->board, 2, 1));
  auto pinned = MakeRoot("4k3/8/8/q7/8/8/3N4/4K3 w - -", 2);
  EXPECT_FALSE(CanWhiteKnightMove(&pinned->board, 3, 1));
}

TEST(MoveGenTest, PromotionsAttackingASquare) {
  auto root = MakeRoot("4k3/P7/8/8/8/8/8/4K3 w - -", 2);
  TMove out[4];
  // a7-a8 with the target on a1: the path a7..a2 counts a7 as empty.
  EXPECT_EQ(MoveTexts(out, ListWhitePromotionsAttackingSquare(&root->board, 0, 6, 0, 7, 0, 0, out)),
            (Texts{"a7a8q", "a7a8r"}));
  EXPECT_EQ(MoveTexts(out, ListWhitePromotionsAttackingSquare(&root->board, 0, 6, 0, 7, 1, 5, out)), (Texts{"a7a8n"}));
  EXPECT_EQ(MoveTexts(out, ListWhitePromotionsAttackingSquare(&root->board, 0, 6, 0, 7, 3, 4, out)),
            (Texts{"a7a8q", "a7a8b"}));
  // The black king on e8 blocks the path to h8.
  EXPECT_EQ(ListWhitePromotionsAttackingSquare(&root->board, 0, 6, 0, 7, 7, 7, out), 0);
}

}  // namespace

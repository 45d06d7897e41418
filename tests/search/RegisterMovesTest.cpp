#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "search/moves/MakeMove.h"
#include "board/Perft.h"
#include "search/moves/PerftMakeMove.h"
#include "search/services/RegisterMoves.h"
#include "tests/board/CopyMakeBoards.h"

namespace {

// Leaf count through the routines: every pseudo-legal move that they make counts (a black move
// also when White can no longer mate).
uint64_t Perft(TChessboard* p, int depth) {
  if (depth == 0) return 1;
  TMove moves[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, moves);
  uint64_t sum = 0;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    const bool made = p->WhiteToMove() ? ApplyWhiteMoveInPlace(child, &m) : ApplyBlackMoveInPlace(child, &m) != 0;
    if (made) sum += Perft(child, depth - 1);
  }
  return sum;
}

// Every node agrees with the search's make-move routines on the fields both keep.
void CompareWithMakeMove(TChessboard* p, int depth, int* compared) {
  if (depth == 0) return;
  TMove moves[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    const bool white = p->WhiteToMove();
    const bool made = white ? ApplyWhiteMoveInPlace(child, &m) : ApplyBlackMoveInPlace(child, &m) != 0;
    TChessboard* reference = MakeChildByMakeMove(p, moves[i]);
    ASSERT_EQ(made, reference != nullptr) << MoveToCoordinates(moves[i]);
    if (!made) continue;
    // The reference lives in the same slot: make ours again to compare.
    TChessboard theirs = *reference;
    child = CopyToChildSlot(p);
    m = moves[i];
    white ? (void)ApplyWhiteMoveInPlace(child, &m) : (void)ApplyBlackMoveInPlace(child, &m);
    ASSERT_EQ(std::memcmp(child->m_aBoard, theirs.m_aBoard, 64), 0);
    ASSERT_EQ(std::memcmp(child->m_aCounts, theirs.m_aCounts, sizeof child->m_aCounts), 0);
    ASSERT_EQ(child->m_nWhiteCheck, theirs.m_nWhiteCheck) << MoveToCoordinates(moves[i]);
    ASSERT_EQ(child->m_nBlackCheck, theirs.m_nBlackCheck) << MoveToCoordinates(moves[i]);
    ASSERT_EQ(child->WhiteKingSquare(), theirs.WhiteKingSquare());
    ASSERT_EQ(child->BlackKingSquare(), theirs.BlackKingSquare());
    ASSERT_EQ(child->m_LastMove.score, theirs.m_LastMove.score);
    ASSERT_EQ(child->m_shPliesLeft, theirs.m_shPliesLeft);
    ++*compared;
    CompareWithMakeMove(child, depth - 1, compared);
  }
}

TEST(RegisterMovesTest, PerftCounts) {
  const struct {
    const char* fen;
    std::vector<uint64_t> counts;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", {20, 400, 8902}},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", {48, 2039, 97862}},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812, 43238}},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", {6, 264, 9467}},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", {44, 1486, 62379}},
  };
  for (const auto& c : cases)
    for (size_t d = 1; d <= c.counts.size(); ++d) {
      auto root = perftboards::MakeRoot(c.fen, static_cast<int>(d));
      EXPECT_EQ(Perft(&root->board, static_cast<int>(d)), c.counts[d - 1]) << c.fen << " depth " << d;
    }
}

TEST(RegisterMovesTest, FieldsAgreeWithTheSearchMakeMove) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -"}) {
    auto root = perftboards::MakeRoot(fen, 2);
    int compared = 0;
    CompareWithMakeMove(&root->board, 2, &compared);
    EXPECT_GT(compared, 1000) << fen;
  }
}

// Plays the line with the routines; the last position, null when a move was refused.
TChessboard* Line(TChessboard* root, std::initializer_list<const char*> moves, uint8_t* lastVerdict = nullptr) {
  TChessboard* p = root;
  for (const char* text : moves) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = copymake::Move(text);
    const uint8_t verdict = p->WhiteToMove() ? (ApplyWhiteMoveInPlace(child, &m) ? 1 : 0) : ApplyBlackMoveInPlace(child, &m);
    if (lastVerdict) *lastVerdict = verdict;
    if (verdict == 0) return nullptr;
    p = child;
  }
  return p;
}

TEST(RegisterMovesTest, EdgeCases) {
  // Castling after the h1 rook left and came back, or after another rook reached h1.
  {
    auto root = copymake::Root("r3k2r/p6p/8/8/8/8/8/R3K2R w KQkq - 0 1", 9);
    EXPECT_NE(Line(&root->board, {"e1g1"}), nullptr);
    EXPECT_EQ(Line(&root->board, {"h1h2", "a7a6", "h2h1", "a6a5", "e1g1"}), nullptr);
    EXPECT_EQ(Line(&root->board, {"a1b1", "a7a6", "b1b2", "a6a5", "e1c1"}), nullptr);
    EXPECT_NE(Line(&root->board, {"a1b1", "a7a6", "b1b2", "a6a5", "e1g1"}), nullptr);
  }
  {
    // A right the start position denies.
    auto root = copymake::Root("r3k2r/p6p/8/8/8/8/8/R3K2R w Qkq - 0 1", 9);
    EXPECT_EQ(Line(&root->board, {"e1g1"}), nullptr);
    EXPECT_NE(Line(&root->board, {"e1c1"}), nullptr);
    // Black likewise.
    EXPECT_NE(Line(&root->board, {"a1a2", "e8g8"}), nullptr);
    EXPECT_EQ(Line(&root->board, {"a1a2", "h8h7", "a2a1", "h7h8", "a1a2", "e8g8"}), nullptr);
  }
  // An en-passant capture that uncovers a rook on the king's rank.
  {
    auto root = copymake::Root("8/3p4/8/K3P2r/8/8/8/7k b - - 0 1", 8);
    EXPECT_EQ(Line(&root->board, {"d7d5", "e5d6"}), nullptr);
    auto free = copymake::Root("8/3p4/8/K3P3/8/8/8/7k b - - 0 1", 8);
    TChessboard* p = Line(&free->board, {"d7d5", "e5d6"});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_aBoard[SquareOf(3, 4)], Empty);
    EXPECT_EQ(p->m_LastMove.score, 1);
  }
  // K+2N v K after a capture: false unless it mates.
  {
    auto quiet = copymake::Root("7k/8/5K2/4N3/8/6N1/8/7r w - - 0 1", 5);
    EXPECT_EQ(Line(&quiet->board, {"g3h1"}), nullptr);
    auto mate = copymake::Root("7k/5K2/5Nr1/4N3/8/8/8/8 w - - 0 1", 5);
    TChessboard* p = Line(&mate->board, {"e5g6"});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nBlackCheck, SquareOf(6, 5));
    // With one ply left the test does not run.
    auto late = copymake::Root("7k/8/5K2/4N3/8/6N1/8/7r w - - 0 1", 1);
    EXPECT_NE(Line(&late->board, {"g3h1"}), nullptr);
  }
  // A black pass.
  {
    auto root = copymake::Root("7k/8/8/8/8/8/8/K6R b - - 0 1", 4);
    TChessboard* child = CopyToChildSlot(&root->board);
    child->m_nWhiteCheck = 5;
    TMove pass = MakeMove(63, 63, 0);
    EXPECT_EQ(ApplyBlackMoveInPlace(child, &pass), 1);
    EXPECT_EQ(child->m_shPliesLeft, 3);
    EXPECT_EQ(child->m_LastMove.from, 63);
    EXPECT_EQ(child->m_nWhiteCheck, NoSquare);
  }
  // Black takes White's last rook: K+B v K with no black piece next to the black king.
  {
    auto root = copymake::Root("7k/8/8/8/8/8/K1B5/6rR b - - 0 1", 4);
    uint8_t verdict = 0;
    Line(&root->board, {"g1h1"}, &verdict);
    EXPECT_EQ(verdict, 255);
  }
}

}  // namespace

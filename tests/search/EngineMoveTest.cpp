#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/AttackerLists.h"
#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "search/services/EngineMove.h"
#include "tests/board/CopyMakeBoards.h"

namespace {

std::string Chosen(const char* fen, int plies) {
  auto root = copymake::Root(fen, plies);
  TMoveVector moves;
  ChooseEngineMove(&root->board, &moves);
  return moves.m_vecMoves.empty() ? std::string() : MoveToCoordinates(moves.m_vecMoves[0]);
}

TEST(EngineMoveTest, ChoiceOnFixtures) {
  const struct {
    const char* fen;
    int plies;
    const char* chosen;  // empty: nothing appended
  } cases[] = {
      {"k7/8/8/8/8/8/5PPP/r5K1 w - - 0 1", 101, ""},        // checkmated
      {"k7/8/8/8/8/6q1/8/7K w - - 0 1", 101, ""},           // stalemated
      {"k7/8/8/3r4/8/8/8/K2Q4 w - - 0 1", 101, "d1d5"},     // a free rook
      {"k6K/8/8/3R4/8/8/8/3q4 b - - 0 1", 100, "d1d5"},     // the same for Black
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Chosen(c.fen, c.plies), c.chosen) << c.fen;
  }
  // A defended rook is not taken with the queen.
  EXPECT_NE(Chosen("k7/8/2p5/3r4/8/8/8/K2Q4 w - - 0 1", 101), "d1d5");
  // Equal scores: the first move generated wins.
  auto root = copymake::Root("k7/8/8/8/8/8/8/K7 w - - 0 1", 101);
  TMove moves[64];
  const uint8_t n = GenerateWhitePieceMoves(&root->board, 0, moves);
  std::string first;
  for (int i = 0; i < n && first.empty(); ++i) {
    TChessboard* child = CopyToChildSlot(&root->board);
    TMove m = moves[i];
    if (MakeWhiteMove(child, &m)) first = MoveToCoordinates(moves[i]);
  }
  EXPECT_EQ(Chosen("k7/8/8/8/8/8/8/K7 w - - 0 1", 101), first);
  // A unique list does not take the same move twice.
  TMoveVector list;
  list.m_bUnique = true;
  auto again = copymake::Root("k7/8/8/3r4/8/8/8/K2Q4 w - - 0 1", 101);
  ChooseEngineMove(&again->board, &list);
  ChooseEngineMove(&again->board, &list);
  EXPECT_EQ(list.m_vecMoves.size(), 1u);
  EXPECT_EQ(again->board.m_nPass, 2);
}

TEST(EngineMoveTest, OpeningTerms) {
  // Centre control and development count only in the first plies of a game: the score with
  // them minus the score without is the opening term.
  const struct {
    const char* fen;
    const char* move;
    int term;
  } cases[] = {
      {"k7/8/8/8/8/8/7R/7K w - - 0 1", "h2h3", -30},   // rook to the 3rd rank, no centre square
      {"k7/8/8/8/8/8/8/6NK w - - 0 1", "g1h3", 5},     // the knight on h3 attacks f4
      {"k7/8/8/8/8/8/8/7K w - - 0 1", "h1g2", -20},    // king to the 2nd rank
      {"7k/8/8/8/8/8/8/K7 b - - 0 1", "h8h7", -20},    // black king to the 7th rank
      {"k7/8/8/8/8/8/8/N6K w - - 0 1", "a1b3", 5 * 3},  // b3 attacks c5 and d4 (d counted twice)
  };
  for (const auto& c : cases) {
    const bool white = std::string(c.fen).find(" w ") != std::string::npos;
    int scores[2];
    bool played = true;
    for (int opening = 0; opening < 2; ++opening) {
      const int plies = opening ? (white ? 241 : 240) : (white ? 101 : 100);
      auto root = copymake::Root(c.fen, plies);
      TChessboard* child = nullptr;
      if (copymake::Play(&root->board, c.move, &child) == 0) {
        played = false;
        break;
      }
      scores[opening] = EvaluateEngineMove(child, copymake::Move(c.move));
    }
    if (!played) continue;
    EXPECT_EQ(scores[1] - scores[0], c.term) << c.fen << " " << c.move;
  }
}

TEST(EngineMoveTest, CaptureGainsAndSafety) {
  const struct {
    const char* fen;
    uint32_t gain;
    uint8_t blackSafe;
  } cases[] = {
      {"k7/8/8/8/8/8/8/K6R w - - 0 1", 0, 1},           // nothing attacked
      {"k7/8/8/8/8/8/8/Kn5R w - - 0 1", 3, 0},          // a free knight
      {"k7/8/8/8/8/7K/p7/1n5R w - - 0 1", 0, 1},        // one attacker, one defender
      {"k7/8/8/8/8/2n5/1P6/K7 w - - 0 1", 3, 0},        // attacked by a pawn
      {"k7/8/8/8/3p4/2n5/1P6/K7 w - - 0 1", 2, 0},      // the pawn takes a guarded knight: 3 - 1
  };
  for (const auto& c : cases) {
    auto root = copymake::Root(c.fen, 101);
    EXPECT_EQ(ArePiecesSafe(&root->board, BlackBit), c.blackSafe) << c.fen;
    EXPECT_EQ(WhiteCaptureGain(&root->board), c.gain) << c.fen;
  }
}

TEST(EngineMoveTest, EffectiveAttackers) {
  const struct {
    std::vector<uint8_t> list;
    int count;
  } cases[] = {
      {{}, 0},
      {{1}, 1},
      {{AttackerPinned | 1}, 0},
      {{1, AttackerXRay | 2}, 2},
      {{AttackerPinned | AttackerXRay | 1, AttackerXRay | 2}, 0},
      {{AttackerPinned | AttackerXRay | 1, AttackerXRay | 2, AttackerXRay | 3}, 0},
      {{AttackerPinned | 1, AttackerXRay | 2}, 1},
      {{AttackerPinned | AttackerXRay | 1, 5}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EffectiveAttackerCount(c.list.data(), static_cast<int>(c.list.size())), c.count) << c.list.size();
}

}  // namespace

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "board/ChessException.h"
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "board/Move.h"
#include "problems/Fen.h"
#include "search/services/ThreatLists.h"
#include "tests/search/SearchRoots.h"

namespace {

std::set<std::string> Listed(const TThreatMap& map, uint16_t length) {
  std::set<std::string> texts;
  const auto it = map.find(length);
  if (it != map.end())
    for (const TPlayedMove& m : it->second) texts.insert(MoveToCoordinates(m.m_Move));
  return texts;
}

// The plain oracle's first moves that mate within `moves` moves.
std::set<std::string> OracleFirstMoves(TChessboard* p, int moves) {
  std::set<std::string> result;
  TMove list[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, list);
  for (int i = 0; i < n; ++i)
    if (searchtest::OracleMatesWith(p, list[i], moves)) result.insert(MoveToCoordinates(list[i]));
  return result;
}

TEST(ThreatListsTest, ShortestMatesAgreeWithThePlainOracle) {
  const char* const fens[] = {
      "k7/8/1K6/8/8/8/8/2Q1R3 w - - 0 1",    // two mates in one
      "k7/8/2K5/8/8/8/8/1R6 w - - 0 1",      // mate in two, and Rb1-b7 stalemates? no: see the oracle
      "7k/5K2/8/8/8/8/8/6R1 w - - 0 1",
      "k7/2K5/8/8/8/8/8/1Q6 w - - 0 1",
      "8/8/8/8/8/5K1k/8/6R1 w - - 0 1",
      "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
      "1k6/8/1K6/8/8/8/8/7Q w - - 0 1",
  };
  for (const char* fen : fens) {
    auto root = searchtest::MakeRoot(fen, 2);
    TThreatMap map;
    const int n = ListShortMatingMoves(&root->board, 3, &map);
    const std::set<std::string> one = OracleFirstMoves(&root->board, 1);
    if (!one.empty()) {
      EXPECT_EQ(Listed(map, 1), one) << fen;
      EXPECT_EQ(n, static_cast<int>(one.size())) << fen;
      EXPECT_EQ(map.size(), 1u) << fen;  // no longer mates are tried
      continue;
    }
    const std::set<std::string> two = OracleFirstMoves(&root->board, 2);
    EXPECT_EQ(Listed(map, 3), two) << fen;
    EXPECT_EQ(n, static_cast<int>(two.size())) << fen;
  }
  // Generated positions: the same agreement for lengths 1 and 3.
  std::mt19937 random(77);
  int checked = 0, found = 0;
  for (int round = 0; round < 300; ++round) {
    std::string board(64, '.');
    auto put = [&](char c) {
      for (;;) {
        const int s = static_cast<int>(random() % 64);
        if (board[s] != '.' || ((c == 'P' || c == 'p') && (s < 8 || s >= 56))) continue;
        board[s] = c;
        return;
      }
    };
    const int edge = static_cast<int>(random() % 8);
    board[56 + edge] = 'k';
    put('K');
    for (int i = 0; i < 2; ++i) put("QRRBNP"[random() % 6]);
    if (random() % 2) put("pnb"[random() % 3]);
    std::string fen = testboards::FenPlacementOf(board);
    fen += " w - - 0 1";
    if (!IsValidFen(fen)) continue;
    searchtest::Root root;
    try {
      root = searchtest::MakeRoot(fen, 2);
    } catch (const ChessException&) {
      continue;
    }
    ++checked;
    TThreatMap map;
    ListShortMatingMoves(&root->board, 3, &map);
    const std::set<std::string> one = OracleFirstMoves(&root->board, 1);
    if (!one.empty()) {
      ASSERT_EQ(Listed(map, 1), one) << fen;
      ASSERT_EQ(map.size(), 1u) << fen;
      ++found;
      continue;
    }
    const std::set<std::string> two = OracleFirstMoves(&root->board, 2);
    ASSERT_EQ(Listed(map, 3), two) << fen;
    found += !two.empty();
  }
  EXPECT_GT(checked, 150);
  EXPECT_GT(found, 20);
}

TEST(ThreatListsTest, Threats) {
  // Black in check: nothing.
  auto check = copymake::Root("k7/8/1K6/8/8/8/8/R7 b - - 0 1", 4);
  TThreatMap map;
  EXPECT_EQ(ListThreatMatingMoves(&check->board, 7, &map), 0);
  EXPECT_TRUE(map.empty());
  // The threat of a black pass: Qb7 or Qc8 and the like, as mates in one.
  auto quiet = copymake::Root("k7/8/1K6/8/8/8/8/2Q5 b - - 0 1", 4);
  EXPECT_GT(ListThreatMatingMoves(&quiet->board, 7, &map), 0);
  for (const auto& [length, moves] : map) EXPECT_LE(length, 3);
  EXPECT_TRUE(map.count(1));
  // After a key move that mates at once: no threat.
  auto root = searchtest::MakeRoot("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 3);
  TThreatMap after;
  EXPECT_EQ(ListThreatsAfterKeyMove(&root->board, copymake::Move("c1c8"), &after), 0);
  EXPECT_TRUE(after.empty());
  // After a quiet key move the threat is listed.
  EXPECT_GT(ListThreatsAfterKeyMove(&root->board, copymake::Move("c1c2"), &after), 0);
  EXPECT_FALSE(after.empty());
}

TEST(ThreatListsTest, EnPassantMateIsWrittenAsACapture) {
  auto root = copymake::Root("3rkr2/3p1p2/1N6/4P3/8/8/8/K3R3 b - - 0 1", 4);
  TChessboard* child = nullptr;
  ASSERT_EQ(copymake::Play(&root->board, "d7d5", &child), 1);
  TThreatMap map;
  ASSERT_GT(ListShortMatingMoves(child, 1, &map), 0);
  bool seen = false;
  for (const TPlayedMove& m : map[1])
    if (MoveToCoordinates(m.m_Move) == "e5d6") {
      seen = true;
      EXPECT_EQ(m.m_strText, "e5:d6");
    }
  EXPECT_TRUE(seen);
}

}  // namespace

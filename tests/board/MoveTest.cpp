#include <gtest/gtest.h>

#include <algorithm>

#include "problems/WorkArea.h"
#include "board/ChessException.h"
#include "board/Move.h"
#include "TestSquares.h"

namespace {


TEST(MoveTest, SameMoveComparesIdentityOnly) {
  const TMove q = MakeMove(Sq("e7"), Sq("e8"), KindQueen, 5);
  const TMove n = MakeMove(Sq("e7"), Sq("e8"), KindKnight, 5);
  const TMove qMarked = MakeMove(Sq("e7"), Sq("e8"), KindQueen | MoveMarkLowScore | MoveMarkSolverLimit, 99);
  EXPECT_FALSE(SameMove(q, n));
  EXPECT_TRUE(DifferentMove(q, n));
  EXPECT_TRUE(SameMove(q, qMarked));
}

TEST(MoveTest, FormatMoveTable) {
  struct Case {
    TMove move;
    PieceCode piece;
    bool capture;
    const char* text;
  } cases[] = {
      {MakeMove(Sq("e1"), Sq("g1")), WK, false, "0-0"},
      {MakeMove(Sq("e8"), Sq("c8")), BK, false, "0-0-0"},
      {MakeMove(Sq("e5"), Sq("d6")), WP, true, "e5:d6"},
      {MakeMove(Sq("e7"), Sq("d8"), KindQueen), WP, true, "e7:d8Q"},
      {MakeMove(Sq("a7"), Sq("a8"), KindKnight), WP, false, "a7-a8N"},
      {MakeMove(Sq("g1"), Sq("f3")), WN, false, "Ng1-f3"},
      {MakeMove(Sq("e1"), Sq("f1")), WK, false, "Ke1-f1"},
      {MakeMove(Sq("d1"), Sq("d8")), BQ, true, "Qd1:d8"},
      {MakeMove(Sq("a1"), Sq("b2")), Empty, false, "Ea1-b2"},
      {MakeMove(Sq("e4"), Sq("e4")), WK, false, "-"},
      {MakeMove(64, Sq("e4")), WK, false, ""},
      {MakeMove(Sq("e4"), 200), WK, false, ""},
  };
  for (const Case& c : cases) {
    char buf[16];
    EXPECT_STREQ(FormatMove(c.move, buf, c.piece, c.capture), c.text) << c.text;
  }
}

TEST(MoveTest, ParseAcceptsFullTexts) {
  struct Case {
    const char* text;
    bool white;
    TMove expected;
  } cases[] = {
      {"Ng1-f3", true, MakeMove(Sq("g1"), Sq("f3"))},
      {"g1-f3", true, MakeMove(Sq("g1"), Sq("f3"))},
      {"e7-e8Q", true, MakeMove(Sq("e7"), Sq("e8"), KindQueen)},
      {"e2-e1n", false, MakeMove(Sq("e2"), Sq("e1"), KindKnight)},
      {"  e2-e4  ", true, MakeMove(Sq("e2"), Sq("e4"))},
      {"0-0", true, MakeMove(Sq("e1"), Sq("g1"))},
      {"0-0-0", false, MakeMove(Sq("e8"), Sq("c8"))},
      {"E2:E4", true, MakeMove(Sq("e2"), Sq("e4"))},
      {"Sg1-f3", true, MakeMove(Sq("g1"), Sq("f3"))},
  };
  for (const Case& c : cases) {
    TMove m{1, 2, 3, 4};
    ParseFullMoveText(&m, c.text, c.white);
    EXPECT_TRUE(SameMove(m, c.expected)) << c.text;
    EXPECT_EQ(m.flags, c.expected.flags) << c.text;
    EXPECT_EQ(m.score, 0) << c.text;
  }
}

TEST(MoveTest, ParseRejectsMalformedTexts) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "Empty string"},
      {"e2e4", "Improper string length"},
      {"Qxd1-d8x", "Unknown figure letter: x"},
      {"e2-e9x", "Unknown figure letter: x"},
      {"e2-e9", "Improper full description of move"},
      {"i2-e4", "Improper full description of move"},
      {"e0-e4", "Improper full description of move"},
      {"22-e4", "Improper full description of move"},
      {"e2-z4", "Improper full description of move"},
  };
  for (const Case& c : cases) {
    TMove m{};
    try {
      ParseFullMoveText(&m, c.text, true);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const ChessException& e) {
      EXPECT_EQ(e.m_strMessage, c.message) << c.text;
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(MoveTest, TextRoundTripOverAllSquarePairs) {
  for (int from = 0; from < 64; ++from)
    for (int to = 0; to < 64; ++to) {
      if (from == to) continue;
      for (uint8_t promo : {uint8_t(0), KindQueen, KindRook, KindBishop, KindKnight}) {
        const TMove m = MakeMove(from, to, promo);
        const std::string text = MoveText(m, promo ? WP : WR, (from + to) % 2);
        TMove back{};
        ParseFullMoveText(&back, text, true);
        ASSERT_TRUE(SameMove(m, back)) << text;
      }
    }
}

TEST(MoveTest, PushMoveIfNewHonoursUniqueFlag) {
  TNextMoveList unique;
  unique.m_bUnique = true;
  TNextMoveList plain;
  const TMove m = MakeMove(Sq("e2"), Sq("e4"));
  for (int i = 0; i < 3; ++i) {
    PushMoveIfNew(&unique, TMove{m.from, m.to, 0, uint8_t(i)});
    PushMoveIfNew(&plain, m);
  }
  EXPECT_EQ(unique.m_vecMoves.size(), 1u);
  EXPECT_EQ(plain.m_vecMoves.size(), 3u);
}

TEST(MoveTest, ScoreComparators) {
  std::vector<TMove> moves = {MakeMove(0, 1, 0, 0), MakeMove(0, 2, 0, 0xFF), MakeMove(0, 3, 0, 127)};
  std::sort(moves.begin(), moves.end(), [](const TMove& a, const TMove& b) { return CompareMoveScores(a, b) < 0; });
  EXPECT_EQ(moves[0].to, 2);  // -1 first
  std::sort(moves.begin(), moves.end(),
            [](const TMove& a, const TMove& b) { return CompareMoveScoresUnsigned(a, b) < 0; });
  EXPECT_EQ(moves[2].to, 2);  // 255 after 127
  EXPECT_TRUE(IsMoveScoreLess(MakeMove(0, 0, 0, 0xFF), MakeMove(0, 0, 0, 0)));
}

TEST(MoveTest, LastMoveTextUsesParent) {
  TChessboard parent{};
  InitChessboard(&parent, false);
  parent.m_aBoard[Sq("e5")] = WP;
  parent.m_aBoard[Sq("d5")] = BP;
  TChessboard child = parent;
  child.m_pParent = &parent;
  child.m_aBoard[Sq("e5")] = Empty;
  child.m_aBoard[Sq("d5")] = Empty;
  child.m_aBoard[Sq("d6")] = WP;
  child.m_LastMove = MakeMove(Sq("e5"), Sq("d6"), 0, 1);
  EXPECT_EQ(LastMoveText(&child).m_strText, "e5:d6");
  // Without a parent the piece is the one on the to-square and there is no capture.
  child.m_pParent = nullptr;
  EXPECT_EQ(LastMoveText(&child).m_strText, "e5-d6");
}

TEST(MoveTest, CoordinatesForm) {
  EXPECT_EQ(MoveToCoordinates(MakeMove(Sq("e2"), Sq("e4"))), "e2e4");
  EXPECT_EQ(MoveToCoordinates(MakeMove(Sq("e7"), Sq("e8"), KindKnight)), "e7e8n");
}

}  // namespace

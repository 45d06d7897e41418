// Safe checks, capture evaluations, winning a piece by check and the candidate appenders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/moves/CandidateMoves.h"
#include "search/moves/CaptureEvaluations.h"
#include "board/MoveGen.h"
#include "search/moves/SafeChecks.h"
#include "search/moves/WinByCheck.h"
#include "tests/board/CopyMakeBoards.h"

using copymake::Move;
using copymake::Play;
using copymake::Root;
using testboards::Sq;

namespace {

std::vector<std::string> Texts(const TMove* moves, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    std::string t = {char('a' + FileOf(moves[i].from)), char('1' + RankOf(moves[i].from)), char('a' + FileOf(moves[i].to)),
                     char('1' + RankOf(moves[i].to))};
    out.push_back(t);
  }
  return out;
}

struct SafeCase {
  const char* name;
  const char* fen;
  bool inPlace;       // HasWhiteSafeCheckInPlace
  bool child;         // HasWhiteSafeCheck (child test)
};

const SafeCase kSafe[] = {
    {"rook check next to the king, covered by a knight", "4k1b1/7R/2N5/8/8/8/8/4K3 w - -", true, true},
    {"rook check next to the king, uncovered", "4k1b1/7R/8/8/8/8/8/4K3 w - -", false, false},
    // The en-passant reply is part of the child test; the in-place test asks only whether
    // the moved pawn can be captured in the trial position.
    {"pawn double step taken en passant", "8/8/8/4k3/4p3/2P5/3P4/K7 w - -", true, false},
    {"en passant would expose the black king", "8/8/8/4k3/4p3/2P5/3P4/K3R3 w - -", true, true},
    {"king step uncovers a rook", "4k3/8/8/8/4K3/8/8/4R3 w - -", true, true},
    {"king step uncovers a rook that a bishop takes", "4k3/8/8/8/4K2b/8/8/4R3 w - -", false, false},
    {"castling check", "5k2/8/8/8/8/8/8/4K2R w K -", true, true},
    {"castling through an attacked square", "5k2/8/8/8/8/7b/8/4K2R w K -", false, false},
    {"black to move passes first", "4k1b1/7R/2N5/8/8/8/8/4K3 b - -", true, true},
};

TEST(SafeChecks, InPlaceAndChildTests) {
  for (const SafeCase& c : kSafe) {
    SCOPED_TRACE(c.name);
    auto root = Root(c.fen, std::string(c.fen).find(" b ") != std::string::npos ? 4 : 5);
    EXPECT_EQ(HasWhiteSafeCheckInPlace(&root->board), c.inPlace);
    EXPECT_EQ(HasWhiteSafeCheck(&root->board), c.child);
    EXPECT_EQ(HasWhiteSafeCheckNoRepetition(&root->board), c.child);
  }
}

TEST(SafeChecks, DiscoveredAndDoubleChecksOfOnePiece) {
  // The knight on e5 uncovers the a1 bishop, which the b3 knight can take: only the double
  // checks from g6 and f7 are safe.
  auto root = Root("7k/8/8/4N3/8/1n6/8/B3K3 w - -", 5);
  TMove out[MaxMoves];
  const uint8_t n = ListSafeChecksByPiece(&root->board, Sq("e5"), out);
  std::vector<std::string> texts = Texts(out, n);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"e5f7", "e5g6"}));
  EXPECT_TRUE(HasSafeCheckByPiece(&root->board, Sq("e5")));
  EXPECT_FALSE(HasSafeCheckByPiece(&root->board, Sq("a1")));
  EXPECT_FALSE(HasSafeCheckByPiece(&root->board, Sq("d4")));  // an empty square
}

TEST(SafeChecks, RepetitionRuleSkipsARepeatedCheck) {
  auto root = Root("4k1b1/7R/2N5/8/8/8/8/4K3 w - -", 9);
  root->problem.SetStipulationMoves(5);
  TChessboard* p = &root->board;
  for (const char* m : {"h7e7", "e8f8", "e7h7", "f8e8"}) {
    TChessboard* child;
    ASSERT_EQ(Play(p, m, &child), 1) << m;
    p = child;
  }
  EXPECT_TRUE(HasWhiteSafeCheckInPlace(p));
  EXPECT_TRUE(HasWhiteSafeCheck(p));
  EXPECT_FALSE(HasWhiteSafeCheckNoRepetition(p));
}

TEST(SafeChecks, CanPieceGiveCheckByBattery) {
  auto root = Root("4k3/8/8/8/4N3/8/8/4R1K1 w - -", 5);
  EXPECT_TRUE(CanPieceGiveCheck(&root->board, Sq("e1")));
  EXPECT_TRUE(CanPieceGiveCheck(&root->board, Sq("e4")));
  auto two = Root("4k3/8/8/8/4N3/4P3/8/4R1K1 w - -", 5);
  EXPECT_FALSE(CanPieceGiveCheck(&two->board, Sq("e1")));
}

TEST(CaptureEvaluations, BestBlackCapture) {
  uint8_t pair[2];
  auto rooks = Root("4k3/8/8/R2q4/8/8/3R4/K7 b - -", 4);
  FindBestBlackCapture(&rooks->board, pair);
  EXPECT_EQ(pair[0], 5);
  EXPECT_EQ(pair[1], Sq("d2"));
  // In check: taking the checking rook beats the king's capture of the knight.
  auto check = Root("4k3/3N4/8/8/8/8/8/r3R2K b - -", 4);
  FindBestBlackCapture(&check->board, pair);
  EXPECT_EQ(pair[0], 5);
  EXPECT_EQ(pair[1], Sq("e1"));
  auto none = Root("4k3/8/8/8/8/8/PPP5/K7 b - -", 4);
  FindBestBlackCapture(&none->board, pair);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], NoSquare);
}

TEST(CaptureEvaluations, WinningPiecesAndReplies) {
  auto win = Root("4k3/8/8/3n4/8/8/8/K2R4 w - -", 5);
  EXPECT_TRUE(CanWhiteWinBlackPieceSafely(&win->board));
  auto defended = Root("4k3/3p4/p7/1B1n4/8/8/8/K2R4 w - -", 5);
  EXPECT_FALSE(CanWhiteWinBlackPieceSafely(&defended->board));
  // A black capture among the replies ends the test with false.
  auto capture = Root("4k3/8/8/3n4/8/4R3/8/K7 b - -", 4);
  EXPECT_FALSE(DoesEveryBlackReplyLosePiece(&capture->board));
}

TEST(CaptureEvaluations, CheckOrPinAfterMove) {
  auto root = Root("r3k3/8/8/8/8/8/8/4K3 b - -", 4);
  EXPECT_EQ(CanBlackCheckOrPinAfterMove(&root->board, Move("a8a1")), 1);
  EXPECT_EQ(CanBlackCheckOrPinAfterMove(&root->board, Move("e8e7")), 1);  // the rook can still check
  auto illegal = Root("4k3/8/8/8/8/8/8/3RK3 b - -", 4);
  EXPECT_EQ(CanBlackCheckOrPinAfterMove(&illegal->board, Move("e8d8")), 0);
}

TEST(WinByCheck, CapturesAndForks) {
  struct Case {
    const char* name;
    const char* fen;
    const char* square;
    bool win;
  } cases[] = {
      {"queen takes the rook with check", "4k3/8/8/4r3/3Q4/8/8/K7 w - -", "e5", true},
      {"the king takes the queen back", "8/8/4k3/4r3/3Q4/8/8/K7 w - -", "e5", false},
      {"a mate wins everything", "6k1/5ppp/8/1n6/8/8/8/R5K1 w - -", "b5", true},
      {"no check reaches the rook", "4k3/8/8/8/8/8/2N5/K6r w - -", "h1", false},
      {"knight fork of king and queen", "4k3/8/8/1q6/2N5/8/8/K7 w - -", "b5", true},
      {"the fork square is covered", "4k3/2p5/8/1q6/2N5/8/8/K7 w - -", "b5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = Root(c.fen, 5);
    EXPECT_EQ(CanWhiteWinBlackPieceWithCheck(&root->board, Sq(c.square)), c.win);
  }
}

TEST(CandidateMoves, PawnMovesFromTheSixthRank) {
  TMove list[MaxMoves];
  auto open = Root("5k2/8/1P6/8/8/8/8/K7 w - -", 5);
  uint8_t n = CollectWhitePawnMovesFromSixthRank(&open->board, 0, list);
  EXPECT_EQ(Texts(list, n), (std::vector<std::string>{"b6b7"}));
  auto guarded = Root("5k2/8/1P1b4/8/8/8/8/K7 w - -", 5);
  EXPECT_EQ(CollectWhitePawnMovesFromSixthRank(&guarded->board, 0, list), 0);
  auto king = Root("5k2/8/6P1/8/8/8/8/K7 w - -", 5);
  EXPECT_EQ(CollectWhitePawnMovesFromSixthRank(&king->board, 0, list), 0);
  auto listed = Root("5k2/8/P7/8/8/8/8/K7 w - -", 5);
  list[0] = MakeMove(Sq("a6"), Sq("a7"), 0, 5);
  EXPECT_EQ(CollectWhitePawnMovesFromSixthRank(&listed->board, 1, list), 1);
}

TEST(CandidateMoves, BatteryRearMoves) {
  TMove list[MaxMoves];
  auto attacked = Root("k7/8/8/4b3/N7/8/8/R5K1 w - -", 5);
  const uint8_t n = AddWhiteBatteryRearMoves(&attacked->board, 0, list);
  EXPECT_EQ(Texts(list, n), (std::vector<std::string>{"a1a3", "a1a2"}));
  auto quiet = Root("k7/8/8/8/N7/8/8/R5K1 w - -", 5);
  EXPECT_EQ(AddWhiteBatteryRearMoves(&quiet->board, 0, list), 0);
}

TEST(CandidateMoves, LegalEvasionsThatForce) {
  TMove list[MaxMoves];
  auto root = Root("1R2r2k/8/8/8/8/8/8/4K3 w - -", 5);
  uint8_t n = AddLegalWhiteEvasions(&root->board, 0, list);
  EXPECT_EQ(Texts(list, n), (std::vector<std::string>{"b8e8"}));
  list[0] = MakeMove(Sq("b8"), Sq("e8"), 0, 42);
  EXPECT_EQ(AddLegalWhiteEvasions(&root->board, 1, list), 1);
  // A pawn that can promote makes every legal evasion forcing.
  auto pawn = Root("1R2r2k/P7/8/8/8/8/8/4K3 w - -", 5);
  n = AddLegalWhiteEvasions(&pawn->board, 0, list);
  std::vector<std::string> texts = Texts(list, n);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"b8e8", "e1d1", "e1d2", "e1f1", "e1f2"}));
}

TEST(CandidateMoves, PlausibleMoves) {
  auto root = Root("4k3/8/8/8/8/8/8/4K2R w K -", 5);
  EXPECT_TRUE(IsMovePlausible(&root->board, Move("e1g1")));
  EXPECT_FALSE(IsMovePlausible(&root->board, Move("e1e1")));
  root->board.m_nOneColourPlay |= 1;
  EXPECT_TRUE(IsMovePlausible(&root->board, Move("e1e1")));
  auto noRight = Root("4k3/8/8/8/8/8/8/4K2R w - -", 5);
  EXPECT_FALSE(IsMovePlausible(&noRight->board, Move("e1g1")));
  EXPECT_TRUE(IsMovePlausible(&noRight->board, Move("h1h8")));
  EXPECT_FALSE(IsMovePlausible(&noRight->board, Move("h1g2")));
  // En passant needs the double step as the last move of a line.
  auto ep = Root("4k3/3p4/8/4P3/8/8/8/4K3 b - -", 6);
  TChessboard* after;
  ASSERT_EQ(Play(&ep->board, "d7d5", &after), 1);
  EXPECT_TRUE(IsMovePlausible(after, Move("e5d6")));
  EXPECT_FALSE(IsMovePlausible(after, Move("e5f6")));
  TChessboard* quiet;
  ASSERT_EQ(Play(&ep->board, "e8d8", &quiet), 1);
  EXPECT_FALSE(IsMovePlausible(quiet, Move("e5d6")));
}

TEST(CandidateMoves, WhitePieceMovesUnderPins) {
  auto rook = Root("4r1k1/8/8/8/8/8/4R3/4K3 w - -", 5);
  EXPECT_TRUE(CanWhitePieceMoveTo(&rook->board, Sq("e2"), Sq("e5")));
  EXPECT_TRUE(CanWhitePieceMoveTo(&rook->board, Sq("e2"), Sq("e8")));
  EXPECT_FALSE(CanWhitePieceMoveTo(&rook->board, Sq("e2"), Sq("d2")));
  EXPECT_FALSE(CanWhitePieceMoveTo(&rook->board, Sq("e1"), Sq("d1")));
  auto knight = Root("4r1k1/8/8/8/8/8/4N3/4K3 w - -", 5);
  EXPECT_FALSE(CanWhitePieceMoveTo(&knight->board, Sq("e2"), Sq("c3")));
  auto pawn = Root("6k1/8/8/8/8/8/4P3/4K3 w - -", 5);
  EXPECT_FALSE(CanWhitePieceMoveTo(&pawn->board, Sq("e2"), Sq("e3")));
}

}  // namespace

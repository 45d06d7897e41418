#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Perft.h"
#include "tests/board/PerftBoards.h"

namespace {

using perftboards::Coord;
using perftboards::MakeRoot;
using perftboards::MoveTexts;
using perftboards::PlayLine;
using testboards::Sq;
using Texts = std::vector<std::string>;

Texts LegalTexts(TChessboard* p) {
  TMove moves[LegalMoveCapacity];
  return MoveTexts(moves, GenerateLegalMovesByGenerators(p, moves));
}

bool HasMove(const Texts& list, const char* move) { return std::find(list.begin(), list.end(), move) != list.end(); }

TEST(LegalityTest, BlackEnPassantLegality) {
  const struct {
    const char* fen;
    const char* capture;
    bool illegal;
  } cases[] = {
      // The last two pawns between king and rook on the fourth rank.
      {"8/8/8/8/k3Pp1R/8/8/4K3 b - e3", "f4e3", true},
      // The capturing pawn itself stands between king and rook.
      {"8/8/8/8/k2Pp2R/8/8/4K3 b - d3", "e4d3", true},
      // Pinned along its own file: no capture e.p.
      {"4k3/8/8/8/3Pp3/8/8/K3R3 b - d3", "e4d3", true},
      // Pinned along the capture diagonal: the capture keeps the line.
      {"8/8/8/2k5/3pP3/8/8/4K1B1 b - e3", "d4e3", false},
      // The captured pawn screens a bishop's diagonal to the king.
      {"8/1k6/8/8/4Pp2/8/8/4K2B b - e3", "f4e3", true},
      {"8/8/8/8/4Pp2/8/8/k3K3 b - e3", "f4e3", false},
  };
  for (const auto& c : cases) {
    auto root = MakeRoot(c.fen, 2);
    TChessboard* p = &root->board;
    const TMove m = Coord(c.capture);
    EXPECT_EQ(IsBlackEnPassantIllegal(p, m), c.illegal ? 1 : 0) << c.fen;
    EXPECT_EQ(IsBlackEnPassantLegal(p, static_cast<uint8_t>(m.to + 8), m.from), c.illegal ? 0 : 1) << c.fen;
    EXPECT_EQ(HasMove(LegalTexts(p), c.capture), !c.illegal) << c.fen;
  }
  // Below the root the same capture needs the double step as the last move.
  auto line = MakeRoot("8/8/8/8/k4p1R/8/4P3/4K3 w - -", 4);
  TChessboard* after = PlayLine(line.get(), {"e2e4"});
  EXPECT_EQ(IsBlackEnPassantIllegal(after, Coord("f4e3")), 1);
  EXPECT_FALSE(HasMove(LegalTexts(after), "f4e3"));
}

TEST(LegalityTest, WhiteEnPassantLegalityAndUncoveredChecks) {
  // White king on the fifth rank with a rook behind both pawns.
  auto rank = MakeRoot("4k3/3p4/8/K3P2r/8/8/8/8 b - -", 4);
  TChessboard* p = PlayLine(rank.get(), {"d7d5"});
  EXPECT_EQ(IsWhiteEnPassantIllegal(p, Coord("e5d6")), 1);
  EXPECT_TRUE(DoesWhiteEnPassantOpenLine(p, Coord("e5d6")));
  EXPECT_FALSE(HasMove(LegalTexts(p), "e5d6"));
  // A white capture e.p. that removes the last pawns between a white rook and the black king.
  auto uncover = MakeRoot("8/3p4/8/k3P2R/8/8/8/4K3 b - -", 4);
  p = PlayLine(uncover.get(), {"d7d5"});
  EXPECT_TRUE(DoesMoveUncoverBlackKing(p, Coord("e5d6")));
  EXPECT_FALSE(DoesMoveUncoverBlackKing(p, Coord("e5e6")));
  // Through the captured pawn's diagonal, and through the capturing pawn's diagonal.
  auto diagonal = MakeRoot("8/3p4/8/4P3/8/8/k7/4K2B b - -", 4);
  EXPECT_FALSE(DoesMoveUncoverBlackKing(PlayLine(diagonal.get(), {"d7d5"}), Coord("e5d6")));
  auto behind = MakeRoot("7k/3p4/8/4P3/8/8/8/B3K3 b - -", 4);
  EXPECT_TRUE(DoesMoveUncoverBlackKing(PlayLine(behind.get(), {"d7d5"}), Coord("e5d6")));
}

TEST(LegalityTest, EnPassantThatInterposesMustNotOpenTheRank) {
  // The bishop checks along f8-c5; e5xd6 would block it but open the fifth rank to the rook.
  // (Only a set-up position can show it: a double step cannot discover a check through its target square.)
  auto root = MakeRoot("5b2/8/8/2KpP2r/8/8/8/4k3 w - d6", 3);
  ASSERT_EQ(root->board.m_nWhiteCheck, Sq("f8"));
  TMove list[1] = {Coord("e5d6")};
  EXPECT_EQ(FilterLegalWhiteMoves(&root->board, list, 1), 0);
  // Without the rook the interposition is legal.
  auto free = MakeRoot("5b2/8/8/2KpP3/8/8/8/4k3 w - d6", 3);
  list[0] = Coord("e5d6");
  EXPECT_EQ(FilterLegalWhiteMoves(&free->board, list, 1), 1);
}

TEST(LegalityTest, FiltersInCheckAndCastling) {
  // Double check: only king moves.
  auto dbl = MakeRoot("4k3/8/3N4/8/8/8/8/4RK2 b - -", 2);
  ASSERT_EQ(dbl->board.m_nBlackCheck, DoubleCheck);
  for (const std::string& m : LegalTexts(&dbl->board)) EXPECT_EQ(m.substr(0, 2), "e8");
  // Single check: interposition after the pin test, capture of the checker.
  auto single = MakeRoot("4k3/8/8/8/8/8/2n5/b3R1K1 b - -", 2);
  EXPECT_EQ(LegalTexts(&single->board), (Texts{"a1e5", "c2e1", "c2e3", "e8d7", "e8f7", "e8d8", "e8f8"}));
  // Castling: the square passed over must be free of attack; b8 may be attacked.
  auto b8 = MakeRoot("r3k2r/8/8/8/8/8/8/1R2K3 b kq -", 2);
  EXPECT_TRUE(HasMove(LegalTexts(&b8->board), "e8c8"));
  auto d8 = MakeRoot("r3k2r/8/8/8/8/8/8/3RK3 b kq -", 2);
  EXPECT_FALSE(HasMove(LegalTexts(&d8->board), "e8c8"));
  EXPECT_TRUE(HasMove(LegalTexts(&d8->board), "e8g8"));
}

TEST(LegalityTest, BlackPieceMovesOffALine) {
  auto root = MakeRoot("4k3/8/8/8/8/8/3p4/K7 b - -", 2);
  TMove out[16];
  // A pawn on rank 2 pushes as one move with flag 0 when the line is not its file.
  ASSERT_EQ(ListBlackPieceMovesOffLine(&root->board, 3, 1, 1, 0, out), 1);
  EXPECT_EQ(out[0].to, Sq("d1"));
  EXPECT_EQ(out[0].flags, 0);
  EXPECT_FALSE(CanBlackPieceMoveOffLine(&root->board, 3, 1, 0, 1));
  // A rook on a file moves only along the rank when the file is excluded.
  auto rook = MakeRoot("4k3/8/8/8/3r4/8/8/K7 b - -", 2);
  const uint8_t n = ListBlackPieceMovesOffLine(&rook->board, 3, 3, 0, 1, out);
  EXPECT_EQ(MoveTexts(out, n), (Texts{"d4c4", "d4b4", "d4a4", "d4e4", "d4f4", "d4g4", "d4h4"}));
  // A pinned knight has no move; a pinned rook moves along its pin line only.
  auto pinned = MakeRoot("4k3/4n3/8/8/8/8/8/K3R3 b - -", 2);
  EXPECT_FALSE(CanBlackPieceMoveOffLine(&pinned->board, 4, 6, 1, 0));
  EXPECT_EQ(ListBlackPieceMovesOffLine(&pinned->board, 4, 6, 1, 0, out), 0);
}

TEST(LegalityTest, RepliesSortedByCaptureValueAndCheck) {
  auto root = MakeRoot("4k3/8/8/8/1q6/8/1N1R4/4K3 b - -", 2);
  TMove moves[LegalMoveCapacity];
  uint8_t n = GenerateBlackPieceMoves(&root->board, Sq("b4"), moves);
  n = SortBlackRepliesByCapture(&root->board, moves, n);
  ASSERT_GE(n, 3);
  EXPECT_EQ(MoveToCoordinates(moves[0]), "b4d2");  // rook, with check
  EXPECT_EQ(moves[0].SignedScore(), -7);
  EXPECT_EQ(MoveToCoordinates(moves[1]), "b4b2");  // knight
  EXPECT_EQ(moves[1].SignedScore(), -3);
  for (int i = 1; i < n; ++i) EXPECT_LE(moves[i - 1].SignedScore(), moves[i].SignedScore());
}

}  // namespace

// White's guard moves against a 1st-rank square (each a legal move after which White attacks
// the square) and the black pawn about to promote.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/Attacks.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/predicates/BlackPromotionThreat.h"
#include "tests/TestSquares.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

std::vector<std::string> GuardMoves(const char* fen, int file) {
  auto root = perftboards::MakeRoot(fen, 5);
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesGuardingFirstRankSquare(&root->board, file, moves);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(MoveToCoordinates(moves[i]));
  return out;
}

TEST(BlackPromotionThreat, GuardMovesOfTheDefinition) {
  // The rook's two routes to a1: along its rank to the a-file, then down its file to the 1st rank.
  EXPECT_EQ(GuardMoves("7k/8/8/3R4/8/8/8/7K w - -", 0), (std::vector<std::string>{"d5a5", "d5d1"}));
  // A knight in front of a rook on d-file opens the file with every move.
  EXPECT_EQ(GuardMoves("7k/8/8/8/8/3R4/3N4/7K w - -", 3).size(), 6u);
  // A knight shielding its king from a black rook contributes nothing.
  for (const std::string& m : GuardMoves("7k/8/8/8/8/8/r1NK4/8 w - -", 0)) EXPECT_NE(m.substr(0, 2), "c2") << m;
  // A 7th-rank pawn: queen and rook promotions along the clear file, none by bishop or knight.
  EXPECT_EQ(GuardMoves("k7/6P1/8/8/8/8/8/K7 w - -", 6), (std::vector<std::string>{"g7g8q", "g7g8r"}));
}

// Every listed move is legal and leaves a white unit attacking the square or standing on it.
TEST(BlackPromotionThreat, GuardMovesAreLegalAndGuard) {
  std::mt19937 rng(7311);
  int listed = 0;
  for (int i = 0; i < 1500 && !HasFailure(); ++i) {
    TChessboard b = testboards::RandomBoard(rng);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    const std::string fen = GetFen(&b, true) + " w - -";
    auto root = perftboards::MakeRoot(fen, 5);
    TChessboard* p = &root->board;
    TMove legal[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, legal);
    uint8_t before[64];
    std::memcpy(before, p->m_aBoard, 64);
    for (int file = 0; file < 8; ++file) {
      TMove moves[MaxMoves];
      const uint8_t k = GenerateWhiteMovesGuardingFirstRankSquare(p, file, moves);
      ASSERT_EQ(std::memcmp(before, p->m_aBoard, 64), 0) << fen;
      for (int j = 0; j < k; ++j) {
        ++listed;
        bool found = false;
        for (int l = 0; l < n && !found; ++l) found = SameMove(legal[l], moves[j]);
        ASSERT_TRUE(found) << fen << " " << MoveToCoordinates(moves[j]);
        TChessboard* child = MakeChildByGenerators(p, moves[j]);
        EXPECT_TRUE(IsSquareAttackedByWhite(child, file, 0) || IsWhitePiece(child->m_aBoard[SquareOf(file, 0)]))
            << fen << " " << MoveToCoordinates(moves[j]);
      }
    }
  }
  EXPECT_GT(listed, 500);
}

TEST(BlackPromotionThreat, PawnAboutToPromote) {
  const std::vector<TCase> rows = {
      // Black to move: the push counts whatever guards the square; a pawn pinned off its file not.
      {"7k/8/8/8/8/8/3p4/R6K b - -", "", {}, 1},
      {"8/8/8/8/8/8/k2p3R/6K1 b - -", "", {}, 0},
      {"8/8/8/8/8/4k3/3p4/2B4K b - -", "", {}, 0},
      // White to move: the king or a rook takes the pawn; a rook controls d1; nothing stops it.
      {"7k/8/8/8/8/8/3pK3/8 w - -", "", {}, 0},
      {"7k/8/8/3R4/8/8/3p4/7K w - -", "", {}, 0},
      {"7k/8/8/8/8/8/3p4/R6K w - -", "", {}, 0},
      {"7k/8/8/8/8/8/3p4/7K w - -", "", {}, 1},
      // d1 guarded by the black rook: the white rook's way to e1 is safe; with a black queen on
      // a5 both routes (d5, e1) are taken.
      {"3r3k/8/8/4R3/8/8/3p4/7K w - -", "", {}, 0},
      {"3r3k/8/8/q3R3/8/8/3p4/7K w - -", "", {}, 1},
      // No black pawn on the 2nd rank, or its square below taken.
      {"7k/8/8/8/8/3p4/8/7K w - -", "", {}, 0},
      {"7k/8/8/8/8/8/3p4/3N3K w - -", "", {}, 0},
  };
  postable::RunTable("CanBlackPawnPromoteNextMove", rows,
                     [](TChessboard* p, const TCase&) { return int(CanBlackPawnPromoteNextMove(p)); });
}

TEST(BlackPromotionThreat, SafeGuardMove) {
  const std::vector<TCase> rows = {
      {"k7/8/8/3R4/8/8/8/6K1 w", "", {Sq("a1")}, 1},       // Rd5-a5 and Rd5-d1 are safe
      {"k7/8/8/3R3r/8/5b2/8/6K1 w", "", {Sq("a1")}, 0},    // a5 and d1 are both taken
      {"k7/8/8/3R3r/8/8/8/6K1 w", "", {Sq("a1")}, 1},      // d1 is safe
  };
  postable::RunTable("HasWhiteSafeMoveGuardingFirstRankSquare", rows, [](TChessboard* p, const TCase& c) {
    return int(HasWhiteSafeMoveGuardingFirstRankSquare(p, FileOf(c.Arg(0))));
  });
}

}  // namespace

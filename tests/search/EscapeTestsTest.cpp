// Black's escapes from a quick mate against the oracle, and the winning-capture tests on the
// cases of their rules.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "search/moves/MakeMove.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/solvers/EscapeTests.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

TEST(EscapeTests, FigureEscapesEqualBruteForce) {
  std::mt19937 rng(515);
  int escapes = 0, checked = 0;
  while (checked < 300) {
    TChessboard b = testboards::RandomBoard(rng);
    int pieces = 0;
    for (PieceCode c : b.m_aBoard) pieces += c != Empty;
    if (pieces > 10 || testboards::OracleAttackedBy(b.m_aBoard, b.WhiteKingSquare(), false)) continue;
    ++checked;
    const std::string fen = GetFen(&b, true) + " b - -";
    auto root = MakeRoot(fen, 4);
    root->board.m_shPliesLeft = 6;  // Black to move, 5 plies after its move: a mate in two is asked
    TChessboard* p = &root->board;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    bool quick = false, inOne = false;
    for (int i = 0; i < n; ++i) {
      if (KindOf(p->m_aBoard[moves[i].from]) == KindPawn) continue;
      TChessboard* g = CopyToChildSlot(p);
      const uint8_t made = MakeBlackMove(g, moves[i], 0);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) {
        quick = inOne = true;
        continue;
      }
      quick |= !oracle::WhiteMates(g, 3);
      inOne |= !oracle::WhiteMates(g, 1);
    }
    escapes += !quick;
    EXPECT_EQ(HasBlackFigureMoveAvoidingQuickMate(p), quick) << fen;
    EXPECT_EQ(HasBlackFigureMoveAvoidingMateInOne(p), inOne) << fen;
  }
  EXPECT_GT(escapes, 5);
}

TEST(EscapeTests, WinningCaptures) {
  struct Case {
    const char* what;
    const char* fen;
    const char* square;
    bool wins;
  };
  const Case cases[] = {
      {"a pawn takes a defended knight", "4k3/8/8/3p4/2n5/1P6/8/4K3 w - -", "b3", true},
      {"a bishop takes a knight defended by a pawn", "4k3/8/8/3p4/2n5/8/8/4KB2 w - -", "f1", false},
      {"a bishop takes an undefended knight", "4k3/8/8/8/2n5/8/8/4KB2 w - -", "f1", true},
      {"an undefended knight next to the black king", "8/8/8/8/8/3k4/2n5/K2B4 w - -", "d1", false},
      {"a rook takes a defended queen", "4k3/8/8/3p4/2q5/8/8/2R1K3 w - -", "c1", true},
      {"an empty square", "4k3/8/8/8/8/8/8/4K3 w - -", "c1", false},
  };
  for (const Case& c : cases) {
    auto root = perftboards::MakeRoot(c.fen, 3);
    const uint8_t s = static_cast<uint8_t>((c.square[0] - 'a') + 8 * (c.square[1] - '1'));
    EXPECT_EQ(CanWhiteFigureWinPiece(&root->board, s), c.wins) << c.what;
  }
  // A line opened through e4: the rook on a4 wins the queen on h4.
  auto opened = perftboards::MakeRoot("4k3/8/8/8/R6q/8/8/4K3 w - -", 3);
  uint8_t targets[16], capturers[16];
  ASSERT_EQ(ListWhiteCapturesThroughSquare(&opened->board, SquareOf(4, 3), targets, capturers), 1);
  EXPECT_EQ(targets[0], SquareOf(7, 3));
  EXPECT_EQ(capturers[0], SquareOf(0, 3));
}

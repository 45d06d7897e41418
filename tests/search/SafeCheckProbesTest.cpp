// The safe-check probes of one figure against generate-and-filter: the legal checking moves of
// the figure after which no legal black reply takes the checking figure.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "board/Move.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/solvers/SafeCheckProbes.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"

namespace {

// The safe checks of the white figure on square by brute force. A reply that lands on the
// moved figure's square (or takes it en passant) takes it; one that lands on the checking
// square takes the checker, except in a double check, where only the moved figure counts.
std::set<std::string> BruteSafeChecks(TChessboard* p, uint8_t square) {
  std::set<std::string> out;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    if (moves[i].from != square) continue;
    TChessboard* child = MakeChildByGenerators(p, moves[i]);
    const uint8_t check = child->m_nBlackCheck, to = moves[i].to;
    if (check == NoSquare) continue;
    TMove replies[LegalMoveCapacity];
    const int k = GenerateLegalMovesByGenerators(child, replies);
    bool taken = false;
    for (int j = 0; j < k && !taken; ++j) {
      const TMove& r = replies[j];
      const bool enPassant = child->m_aBoard[r.from] == BP && FileOf(r.from) != FileOf(r.to) &&
                             child->m_aBoard[r.to] == Empty && r.to + 8 == to;
      taken = r.to == to || enPassant || (check != DoubleCheck && r.to == check);
    }
    if (!taken) out.insert(MoveToCoordinates(moves[i]));
  }
  return out;
}

std::set<std::string> Texts(const TMove* moves, int n) {
  std::set<std::string> out;
  for (int i = 0; i < n; ++i) out.insert(MoveToCoordinates(moves[i]));
  return out;
}

void ExpectProbesAgree(TChessboard* p, const std::string& where) {
  for (uint8_t s = 0; s < 64; ++s) {
    const std::set<std::string> expected = IsWhitePiece(p->m_aBoard[s]) ? BruteSafeChecks(p, s) : std::set<std::string>{};
    TMove list[MaxMoves];
    EXPECT_EQ(Texts(list, ListSafeChecksByFigureWhiteToMove(p, s, list)), expected) << where << " square " << int(s);
    EXPECT_EQ(CountSafeChecksByFigure(p, s), expected.size()) << where << " square " << int(s);
    EXPECT_EQ(HasSafeCheckByFigureWhiteToMove(p, s), !expected.empty()) << where << " square " << int(s);
    // Without an earlier line no repetition can occur.
    EXPECT_EQ(HasSafeCheckByFigure(p, s), !expected.empty()) << where << " square " << int(s);
  }
}

}  // namespace

TEST(SafeCheckProbes, EqualBruteForceOnRandomPositions) {
  std::mt19937 rng(2718);
  int safe = 0;
  for (int i = 0; i < 1500 && !HasFailure(); ++i) {
    TChessboard b = testboards::RandomBoard(rng);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    const std::string fen = GetFen(&b, true) + " w - -";
    auto root = perftboards::MakeRoot(fen, 3);
    ExpectProbesAgree(&root->board, fen);
    for (uint8_t s = 0; s < 64; ++s) safe += CountSafeChecksByFigure(&root->board, s);
  }
  EXPECT_GT(safe, 500);
}

TEST(SafeCheckProbes, CasesOfTheRules) {
  struct Case {
    const char* what;
    const char* fen;
    const char* square;
    int count;
  };
  const Case cases[] = {
      // Qd7 and Qd8 stand unprotected next to the king; Qe2, Qa4 and Qh5 are safe.
      {"unprotected neighbours are taken", "4k3/8/8/8/8/8/8/3QK3 w - -", "d1", 3},
      // Rf8 is protected by the rook behind the king along the rank... by nothing: taken.
      {"a rook check along the rank", "4k3/8/8/8/8/8/8/R3K3 w - -", "a1", 1},
      // The bishop on e6, pinned along the rank by the rook, cannot take the knight on d5.
      {"a pinned defender cannot take", "8/8/R3bk2/8/8/2N5/8/4K3 w - -", "c3", 2},
      {"an unpinned defender takes", "8/8/4bk2/8/8/2N5/8/4K3 w - -", "c3", 1},
      {"an empty square", "4k3/8/8/8/8/8/8/4K3 w - -", "d4", 0},
      {"a black figure", "4k3/8/8/8/8/8/3r4/4K3 w - -", "d2", 0},
  };
  for (const Case& c : cases) {
    auto root = perftboards::MakeRoot(c.fen, 3);
    const uint8_t s = static_cast<uint8_t>((c.square[0] - 'a') + 8 * (c.square[1] - '1'));
    EXPECT_EQ(BruteSafeChecks(&root->board, s).size(), size_t(c.count)) << c.what;
    EXPECT_EQ(CountSafeChecksByFigure(&root->board, s), c.count) << c.what;
  }
  // Black to move and not in check: the answer after Black's pass.
  auto black = perftboards::MakeRoot("4k3/8/8/8/8/8/8/3QK3 b - -", 4);
  EXPECT_EQ(CountSafeChecksByFigure(&black->board, 3), 3);
}

// Mate-threat, single-defence and saving-move tests against brute force over the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "search/predicates/LastMovedFigure.h"
#include "search/moves/MakeMove.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/solvers/ThreatTests.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

using searchtest::MakeRoot;

namespace {

std::vector<std::string> Fens(int count, unsigned seed, bool white) {
  std::mt19937 rng(seed);
  std::vector<std::string> fens;
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RandomBoard(rng);
    int pieces = 0;
    for (PieceCode c : b.m_aBoard) pieces += c != Empty;
    if (pieces > 10) continue;
    if (testboards::OracleAttackedBy(b.m_aBoard, white ? b.BlackKingSquare() : b.WhiteKingSquare(), white)) continue;
    fens.push_back(GetFen(&b, true) + (white ? " w - -" : " b - -"));
  }
  return fens;
}

// White has a legal move that mates, a check after which every legal evasion allows a mate in
// one, or a quiet move after which a black pass allows one.
bool BruteThreat(TChessboard* p) {
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    if (c->m_nBlackCheck != NoSquare) {
      TMove replies[LegalMoveCapacity];
      const int k = GenerateLegalMovesByGenerators(c, replies);
      bool all = true;
      for (int j = 0; j < k && all; ++j) {
        TChessboard* g = CopyToChildSlot(c);
        all = MakeBlackMove(g, replies[j], 0) == BlackMoveMade && oracle::WhiteMates(g, 1);
      }
      if (all) return true;
    } else {
      TChessboard* pass = CopyToChildSlot(c);
      MakeBlackPass(pass);
      if (oracle::WhiteMates(pass, 1)) return true;
    }
  }
  return false;
}

}  // namespace

TEST(ThreatTests, MateThreatEqualsBruteForce) {
  int threats = 0;
  for (const std::string& fen : Fens(400, 3, true)) {
    auto root = MakeRoot(fen, 2);
    const bool expected = BruteThreat(&root->board);
    threats += expected;
    EXPECT_EQ(HasWhiteMateThreat(&root->board), expected) << fen;
  }
  EXPECT_GT(threats, 15);
  auto one = MakeRoot("k7/8/1K6/8/8/8/8/7R w - -", 1);
  EXPECT_FALSE(HasWhiteMateThreat(&one->board));  // one ply left
}

// Black to move: the replies after which White has no mate within the remaining plies (at
// most 5) are the defences; the single one is found.
TEST(ThreatTests, DefencesAndSavingMovesEqualBruteForce) {
  int singles = 0;
  for (const std::string& fen : Fens(300, 8, false)) {
    auto root = MakeRoot(fen, 3);
    root->board.m_shPliesLeft = 4;  // Black to move, 3 plies after its reply
    TChessboard* p = &root->board;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    int defences = 0;
    bool ended = false;
    TMove single{};
    for (int i = 0; i < n && !ended; ++i) {
      TChessboard* g = CopyToChildSlot(p);
      const uint8_t made = MakeBlackMove(g, moves[i], 0);
      if (made != BlackMoveMade) {
        ended = made == BlackMoveNoMate;
        continue;
      }
      if (!oracle::WhiteMates(g, 3)) ++defences, single = moves[i];
    }
    TMove found{};
    const bool unique = !ended && defences == 1;
    singles += unique;
    EXPECT_EQ(FindUniqueSavingDefence(p, &found), unique) << fen;
    if (unique) EXPECT_TRUE(found.from == single.from && found.to == single.to) << fen;
    // The saving moves: legal moves after which White has no mate in one. A safe move is a
    // saving move after which the moved figure does not hang either.
    auto saves = [&](const TMove& m) {
      TChessboard* g = CopyToChildSlot(p);
      const uint8_t made = MakeBlackMove(g, m, 0);
      return made == BlackMoveNoMate || (made == BlackMoveMade && !oracle::WhiteMates(g, 1));
    };
    auto safe = [&](const TMove& m) {
      TChessboard* g = CopyToChildSlot(p);
      const uint8_t made = MakeBlackMove(g, m, 0);
      return made == BlackMoveNoMate ||
             (made == BlackMoveMade && !oracle::WhiteMates(g, 1) && !IsLastMovedFigureHanging(g));
    };
    int figures = 0;
    for (uint8_t s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s]) || p->m_aBoard[s] == BP) continue;
      bool any = false;
      for (int i = 0; i < n && !any; ++i) any = moves[i].from == s && safe(moves[i]);
      figures += any;
    }
    EXPECT_EQ(CountBlackFiguresWithSafeMove(p), std::min(figures, 2)) << fen;
    for (uint8_t t = 0; t < 64; ++t) {
      bool onto = false;
      for (int i = 0; i < n && !onto; ++i) onto = moves[i].to == t && !moves[i].IsPass() && saves(moves[i]);
      EXPECT_EQ(HasBlackSavingMoveOntoSquare(p, FileOf(t), RankOf(t)), onto) << fen << " square " << int(t);
    }
    for (uint8_t s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s])) continue;
      bool saving = false;
      for (int i = 0; i < n && !saving; ++i) {
        if (moves[i].from != s) continue;
        TChessboard* g = CopyToChildSlot(p);
        const uint8_t made = MakeBlackMove(g, moves[i], 0);
        saving = made == BlackMoveNoMate || (made == BlackMoveMade && !oracle::WhiteMates(g, 1));
      }
      EXPECT_EQ(HasBlackFigureSavingMove(p, s), saving) << fen << " square " << int(s);
    }
  }
  EXPECT_GT(singles, 4);
}

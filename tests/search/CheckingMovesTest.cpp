// The geometric checking-move generators against generate-and-filter on random positions:
// the legal part of each list equals the legal moves that give check.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "board/CheckingMoves.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/moves/BlackCheckingMoves.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"

namespace {

std::set<std::string> Texts(const TMove* moves, int n) {
  std::set<std::string> out;
  for (int i = 0; i < n; ++i) out.insert(MoveToCoordinates(moves[i]));
  return out;
}

// The legal moves of the side to move that leave the other king in check.
std::set<std::string> LegalChecks(TChessboard* p) {
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  const bool white = p->WhiteToMove();
  TMove checks[LegalMoveCapacity];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const TChessboard* child = MakeChildByGenerators(p, moves[i]);
    if ((white ? child->m_nBlackCheck : child->m_nWhiteCheck) != NoSquare) checks[k++] = moves[i];
  }
  return Texts(checks, k);
}

// Checks every generator on p: the full lists, and the figure lists as a union.
void ExpectGeneratorsAgree(TChessboard* p, const std::string& where) {
  const std::set<std::string> expected = LegalChecks(p);
  TMove list[MaxMoves];
  if (p->WhiteToMove()) {
    uint8_t n = GenerateWhiteCheckingMoves(p, list);
    n = FilterLegalWhiteMoves(p, list, n);
    EXPECT_EQ(Texts(list, n), expected) << where;
    std::set<std::string> figures;
    for (uint8_t s = 0; s < 64; ++s) {
      uint8_t k = GenerateWhiteFigureCheckingMoves(p, s, list);
      if (!IsWhitePiece(p->m_aBoard[s])) EXPECT_EQ(k, 0) << where;
      k = FilterLegalWhiteMoves(p, list, k);
      for (const std::string& m : Texts(list, k)) figures.insert(m);
    }
    EXPECT_EQ(figures, expected) << where << " by figure";
  } else {
    uint8_t n = GenerateBlackCheckingMoves(p, list);
    n = FilterLegalBlackMoves(p, list, n);
    EXPECT_EQ(Texts(list, n), expected) << where;
    if (p->m_nBlackCheck != NoSquare) return;
    std::set<std::string> figures;
    for (uint8_t s = 0; s < 64; ++s) {
      uint8_t k = GenerateBlackFigureCheckingMoves(p, s, list);
      if (!IsBlackPiece(p->m_aBoard[s])) EXPECT_EQ(k, 0) << where;
      k = FilterLegalBlackMoves(p, list, k);
      for (const std::string& m : Texts(list, k)) figures.insert(m);
    }
    EXPECT_EQ(figures, expected) << where << " by figure";
  }
}

}  // namespace

// 10,000 random positions, both sides to move, each also after one random legal move (so that
// en-passant captures and positions in check occur).
TEST(CheckingMoves, EqualLegalChecksOnRandomPositions) {
  std::mt19937 rng(1807);
  int checks = 0;
  for (int i = 0; i < 10000 && !HasFailure(); ++i) {
    TChessboard b = testboards::RandomBoard(rng);
    const bool white = i % 2 == 0;
    // The side not to move must not be in check.
    if (testboards::OracleAttackedBy(b.m_aBoard, white ? b.BlackKingSquare() : b.WhiteKingSquare(), white)) continue;
    const std::string fen = GetFen(&b, true) + (white ? " w - -" : " b - -");
    auto root = perftboards::MakeRoot(fen, 3);
    TChessboard* p = &root->board;
    ExpectGeneratorsAgree(p, fen);
    checks += !LegalChecks(p).empty();
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    if (n == 0) continue;
    TChessboard* child = MakeChildByGenerators(p, moves[rng() % n]);
    ExpectGeneratorsAgree(child, fen + " after " + MoveToCoordinates(child->m_LastMove));
  }
  EXPECT_GT(checks, 1000);
}

// Positions with en passant, castling and promotions that random boards seldom give.
TEST(CheckingMoves, SpecialMoves) {
  struct Case {
    const char* fen;
    const char* line;     // a move played first, or null
    const char* present;  // a checking move the position has, or null
  };
  const Case cases[] = {
      {"4k2r/8/8/8/8/8/8/5K2 b k -", nullptr, "e8g8"},        // kingside castling checks on the f-file
      {"r3k3/8/8/8/8/8/8/3K4 b q -", nullptr, "e8c8"},        // queenside castling
      {"K3k2r/8/8/8/8/8/8/8 b k -", nullptr, "e8g8"},         // castling along the white king's rank
      {"8/8/8/8/1p6/8/P7/K1k4r w - -", "a2a4", nullptr},       // en passant without a check
      {"8/8/8/8/K2p3r/8/2P5/7k w - -", "c2c4", "d4c3"},       // en passant opening the rank
      {"8/8/8/8/8/8/1p1p4/1K4k1 b - -", nullptr, "d2d1q"},     // promotions with check
      {"8/1P2P3/8/8/8/8/8/1k2K3 w - -", nullptr, "b7b8q"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", nullptr, "a1a8"},
  };
  for (const Case& c : cases) {
    auto root = perftboards::MakeRoot(c.fen, 3);
    TChessboard* p = &root->board;
    if (c.line) p = MakeChildByGenerators(p, perftboards::Coord(c.line));
    ExpectGeneratorsAgree(p, c.fen);
    if (c.present) EXPECT_EQ(LegalChecks(p).count(c.present), 1u) << c.fen;
  }
}

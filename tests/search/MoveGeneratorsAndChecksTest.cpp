#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/MoveGen.h"
#include "search/predicates/BlackMovesOffWhiteKingLine.h"
#include "search/predicates/BlackPieceMoveTests.h"
#include "search/predicates/CheckingPromotions.h"
#include "search/predicates/WhiteAnswersInCheck.h"
#include "search/predicates/WhiteMoveCheckTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;

std::string MoveTexts(const TMove* moves, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += SquareName(moves[i].from) + SquareName(moves[i].to);
    if (moves[i].Promotion()) s += std::to_string(moves[i].Promotion());
  }
  return s;
}

TEST(OffLineGeneratorTest, Rows) {
  struct TRow {
    const char* fen;
    const char* line;
    const char* piece;
    bool king;
    const char* expected;
  };
  const TRow rows[] = {
      // The pawn on the white king's file: captures only.
      {"4k3/8/8/4r3/8/4p3/3B1B2/4K3 b", "", "e3", false, "e3d2 e3f2"},
      // On its rank: everything leaves the rank.
      {"4k3/8/8/8/r2pK3/2N5/8/8 b", "", "d4", false, "d4d3 d4c3"},
      // On a diagonal: the push, and the capture off the diagonals through the king.
      {"4k3/8/7b/8/5p2/4N1N1/3K4/8 b", "", "f4", false, "f4f3 f4g3"},
      // The king on the white king's file steps off it and off its rank.
      {"4k3/8/8/8/8/8/8/4KR2 b", "", "e8", true, "e8d7 e8f7 e8d8 e8f8"},
      // Castling towards a white king on the eighth rank (the king's other steps stay on it).
      {"K3k2r/8/8/8/8/8/8/8 b k", "", "e8", true, "e8e7 e8d7 e8f7 e8g8"},
      {"K1N1k2r/8/8/8/8/8/8/8 b k", "", "e8", true, "e8e7 e8d7 e8f7"},
  };
  for (const TRow& row : rows) {
    auto pos = postable::PositionOf(row.fen, row.line);
    TMove out[12];
    const uint8_t square = static_cast<uint8_t>(Sq(row.piece));
    const uint8_t n = postable::Unchanged(pos.position, "off-line generator", [&] {
      return row.king ? GenerateBlackKingMovesOffWhiteKingLine(pos.position, FileOf(square), RankOf(square), out)
                      : GenerateBlackPawnMovesOffWhiteKingLine(pos.position, FileOf(square), RankOf(square), out);
    });
    EXPECT_EQ(MoveTexts(out, n), row.expected) << row.fen;
  }
}

// Every legal white move of random positions: it checks exactly when the direct test or the
// promotion-or-discovery test says so; the pretest agrees with legality where it decides (king
// steps: a square it calls attacked is illegal).
TEST(WhiteMoveCheckTest, AgainstOracle) {
  int checks = 0, moves = 0, illegal = 0;
  postable::ForEachPlayoutPosition(19119, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck != NoSquare) return;
    TMove list[LegalMoveCapacity];
    const int n = GeneratePseudoLegalMoves(p, list);
    for (int i = 0; i < n; ++i) {
      const TMove m = list[i];
      const bool legal = postable::OracleLegal(p, m);
      const int8_t pre = PretestWhiteMoveLegality(p, m);
      const bool kingStep = p->m_aBoard[m.from] == WK && std::abs(FileOf(m.to) - FileOf(m.from)) < 2;
      if (kingStep) {
        if (pre == 0) EXPECT_FALSE(legal);
      } else if (pre >= 0) {
        EXPECT_EQ(pre == 1, legal) << int(m.from) << "-" << int(m.to);
      }
      illegal += !legal;
      if (!legal) continue;
      const bool expected = postable::OracleGivesCheck(p, m);
      const bool got = postable::Unchanged(p, "check tests", [&] {
        return DoesWhiteMoveGiveDirectCheck(p, m) || DoesWhiteMoveCheckByPromotionOrDiscovery(p, m);
      });
      EXPECT_EQ(got, expected) << int(m.from) << "-" << int(m.to) << " flags " << int(m.flags);
      checks += expected;
      ++moves;
    }
  });
  EXPECT_GT(moves, 5000);
  EXPECT_GT(checks, 50);
  EXPECT_GT(illegal, 50);
}

TEST(WhiteMoveCheckTest, Rows) {
  const std::vector<postable::TCase> direct = {
      {"7k/1P6/8/8/8/8/8/K7 w", "", {}, 1, "b7b8q"},     // along the eighth rank
      {"8/1P6/8/8/8/8/8/1k5K w", "", {}, 1, "b7b8q"},    // down the file, b7 itself lifted
      {"8/1P6/8/8/8/8/1N6/1k5K w", "", {}, 0, "b7b8q"},  // the file is blocked
      {"8/8/3k4/8/3P4/8/8/K7 w", "", {}, 0, "d4d5"},     // a push in front of the king
      {"8/8/3k4/2p5/1P6/8/8/K7 w", "", {}, 1, "b4c5"},   // a capture below it on a side file
      {"5k2/8/8/8/8/8/8/4K2R w K", "", {}, 1, "e1g1"},  // the castled rook on f1 checks up the file
  };
  postable::RunTable("DoesWhiteMoveGiveDirectCheck", direct, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(DoesWhiteMoveGiveDirectCheck(p, c.Move()));
  });
  const std::vector<postable::TCase> pretest = {
      {"4k3/4r3/8/8/8/8/4N3/4K3 w", "", {}, 0, "e2c3"},  // the knight shields the king
      {"4k3/4r3/8/8/8/8/4R3/4K3 w", "", {}, 1, "e2e5"},  // the rook stays on the pin line
      {"8/8/8/8/8/3k4/8/4K3 w", "", {}, 0, "e1e2"},      // next to the black king
      {"8/8/8/8/8/3k4/8/4K2R w K", "", {}, -1, "e1g1"},  // castling: undecided
  };
  postable::RunTable("PretestWhiteMoveLegality", pretest, [](TChessboard* p, const postable::TCase& c) {
    return static_cast<int>(PretestWhiteMoveLegality(p, c.Move()));
  });
}

// A black bishop or queen can step along a diagonal exactly when it has a legal diagonal move
// (Black to move, not in check).
TEST(BlackPieceMoveTest, BishopStepsAgainstLegalMoves) {
  int pieces = 0, stuck = 0;
  postable::ForEachPlayoutPosition(19118, 2000, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->m_nBlackCheck != NoSquare) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s = 0; s < 64; ++s) {
      if (p->m_aBoard[s] != BB && p->m_aBoard[s] != BQ) continue;
      bool expected = false;
      for (const TMove& m : legal)
        expected = expected || (m.from == s && std::abs(FileOf(m.to) - FileOf(s)) == std::abs(RankOf(m.to) - RankOf(s)));
      EXPECT_EQ(CanBlackBishopMove(p, FileOf(s), RankOf(s)), expected) << "piece on " << s;
      ++pieces;
      stuck += !expected;
    }
  });
  EXPECT_GT(pieces, 200);
  EXPECT_GT(stuck, 0);
}

TEST(BlackPieceMoveTest, SafeGuardingMoves) {
  struct TRow {
    const char* fen;
    const char* target;
    const char* exclude;
    const char* expected;  // sorted
  };
  const TRow rows[] = {
      {"7k/8/8/8/r7/2N5/8/7K b", "e5", "h1", "a4a5"},           // the knight takes on e4
      {"7k/7b/8/8/r7/5K2/8/8 b", "e5", "h1", "a4e4 a4a5"},      // the king cannot take on e4
      {"7k/8/8/8/r7/5K2/8/8 b", "e5", "h1", "a4a5"},            // ... unless it is unguarded
      {"7k/8/8/8/r7/5K2/8/8 b", "e5", "a4", ""},                // the rook left out
      {"7k/8/8/r7/8/5K2/8/8 b", "e5", "h1", ""},                // already guarding: nothing
  };
  for (const TRow& row : rows) {
    auto pos = postable::PositionOf(row.fen, nullptr);
    TMove out[MaxMoves];
    const uint8_t n = postable::Unchanged(pos.position, "ListSafeBlackMovesGuardingSquare", [&] {
      return ListSafeBlackMovesGuardingSquare(pos.position, FileOf(Sq(row.target)), RankOf(Sq(row.target)), out,
                                              static_cast<uint8_t>(Sq(row.exclude)));
    });
    std::sort(out, out + n, [](const TMove& a, const TMove& b) { return a.from != b.from ? a.from < b.from : a.to < b.to; });
    EXPECT_EQ(MoveTexts(out, n), row.expected) << row.fen;
  }
}

TEST(WhiteAnswersInCheckTest, Rows) {
  // The rook takes the checking knight and then sees d6 along the file; the knight b4 would not.
  auto pos = postable::PositionOf("3R4/7k/8/8/1N3n2/8/8/4K3 b", "f4d3");
  TMove out[MaxMoves];
  const uint8_t n = postable::Unchanged(pos.position, "CollectWhiteAnswersInCheck", [&] {
    return CollectWhiteAnswersInCheck(pos.position, 3, 2, 3, 5, out);
  });
  EXPECT_EQ(MoveTexts(out, n), "d8d3");
  // Random positions with White in check: the answers are moves of white men onto other squares;
  // in double check only king moves.
  int checks = 0;
  postable::ForEachPlayoutPosition(19124, 3000, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck == NoSquare) return;
    ++checks;
    const int bk = p->BlackKingSquare();
    const uint8_t count = postable::Unchanged(p, "CollectWhiteAnswersInCheck", [&] {
      return CollectWhiteAnswersInCheck(p, FileOf(p->m_nWhiteCheck & 63), RankOf(p->m_nWhiteCheck & 63), FileOf(bk), RankOf(bk), out);
    });
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(IsWhitePiece(p->m_aBoard[out[i].from]));
      EXPECT_FALSE(IsWhitePiece(p->m_aBoard[out[i].to]));
      if (p->m_nWhiteCheck == 64) EXPECT_EQ(p->m_aBoard[out[i].from], WK);
    }
  });
  EXPECT_GT(checks, 20);
}

TEST(SafeCheckingPromotionTest, Rows) {
  const std::vector<postable::TCase> rows = {
      {"8/R1P4k/3n4/8/8/8/8/K7 w", "", {Sq("c7"), Sq("c8")}, 1},  // discovered by the rook: the knight may take
      {"8/R1P4k/8/8/8/8/8/K7 w", "", {Sq("c7"), Sq("c8")}, 1},
      {"7k/2P5/3n4/8/8/8/8/K7 w", "", {Sq("c7"), Sq("c8")}, 0},   // the new queen checks but is taken
      {"7k/2P5/8/8/8/8/8/K7 w", "", {Sq("c7"), Sq("c8")}, 1},
      {"6nk/5P2/8/8/8/8/8/K7 w", "", {Sq("f7"), Sq("g8")}, 0},    // next to the king, unguarded
      {"6nk/4NP2/8/8/8/8/8/K7 w", "", {Sq("f7"), Sq("g8")}, 1},   // guarded by the knight
      {"2k5/2P5/8/8/8/8/8/K7 w", "", {Sq("c7"), Sq("c8")}, 0},    // (c8 occupied: no check along the rank)
  };
  for (const bool outOfCheck : {false, true})
    postable::RunTable("IsSafeCheckingPromotion", rows, [outOfCheck](TChessboard* p, const postable::TCase& c) {
      const int f = c.Arg(0), t = c.Arg(1);
      return static_cast<int>(outOfCheck ? IsSafeCheckingPromotionOutOfCheck(p, FileOf(f), RankOf(f), FileOf(t), RankOf(t))
                                         : IsSafeCheckingPromotion(p, FileOf(f), RankOf(f), FileOf(t), RankOf(t)));
    });
  // White in check from g1: the promotion does not answer it; the out-of-check form does not ask.
  auto check = postable::PositionOf("7k/2P5/8/8/8/8/8/K5r1 w", nullptr);
  EXPECT_FALSE(IsSafeCheckingPromotion(check.position, 2, 6, 2, 7));
  EXPECT_TRUE(IsSafeCheckingPromotionOutOfCheck(check.position, 2, 6, 2, 7));
}

}  // namespace

// Pawn-race move counts and race measures: table rows through the shared harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "board/BoardTables.h"
#include "search/predicates/PawnRaceCount.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(PawnRaceCount, MovesToPromote) {
  const std::vector<TCase> rows = {
      // The double step: 5, not 6.
      {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", "", {}, 5},
      // A safe capture onto a free file: 3 although the own file is blocked.
      {"4k3/8/np6/P7/8/8/8/4K3 w - - 0 1", "", {}, 3},
      // A black pawn straight ahead, none beside it: two more.
      {"4k3/8/8/p7/8/8/P7/4K3 w - - 0 1", "", {}, 7},
      // On the 7th rank pinned along a diagonal: 2 with White to move; unpinned 1.
      {"K7/1P6/8/3b4/8/8/8/4k3 w - - 0 1", "", {}, 2},
      {"K7/1P6/8/8/8/8/8/4k3 w - - 0 1", "", {}, 1},
      // The push uncovers the rook's check: the knight's guard of d6 is not counted.
      {"4n3/8/8/R2P3k/8/8/8/4K3 w - - 0 1", "", {}, 3},
      {"4n3/8/8/3P3k/8/8/8/4K3 w - - 0 1", "", {}, 4},
      // The best of two pawns; no pawn at all.
      {"4k3/8/8/p7/8/8/P6P/4K3 w - - 0 1", "", {}, 5},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, NoWhitePawnRace},
  };
  postable::RunTable("MinWhitePawnMovesToPromote", rows,
                     [](TChessboard* p, const TCase&) { return int(MinWhitePawnMovesToPromote(p)); });
}

TEST(PawnRaceCount, RaceValueAndEdgeDistance) {
  const std::vector<TCase> race = {
      {"8/8/8/4k3/8/3P4/8/4K3 w - - 0 1", "", {}, 0},
      {"7k/8/8/8/8/3P4/8/4K3 w - - 0 1", "", {}, 5},
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {}, 3},
      {"3k4/8/8/8/8/3P4/8/4K3 w - - 0 1", "", {}, 3},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 255},
  };
  postable::RunTable("GetWhitePawnRaceValue", race, [](TChessboard* p, const TCase&) { return int(GetWhitePawnRaceValue(p)); });
  const std::vector<TCase> edge = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d4")}, 3},
      {"4k3/8/8/8/8/8/7P/4K3 w - - 0 1", "", {Sq("d4")}, 3},
      {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "", {Sq("d4")}, 0},
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("d4")}, 1},
      {"4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", "", {Sq("b7")}, 1},
  };
  postable::RunTable("MinDistanceToEdgeOrWhitePawn", edge, [](TChessboard* p, const TCase& c) {
    return int(MinDistanceToEdgeOrWhitePawn(p, uint8_t(c.Arg(0))));
  });
}

TEST(PawnRaceCount, SoleBlackCapturer) {
  const std::vector<TCase> rows = {
      {"4k3/8/8/8/r7/8/8/r3K3 w - - 0 1", "", {Sq("a2"), NoSquare}, NoSquare},
      {"4k3/8/8/8/r7/8/8/4K3 w - - 0 1", "", {Sq("a2"), NoSquare}, Sq("a4")},
      {"8/8/8/8/8/8/1k6/4K3 w - - 0 1", "", {Sq("a2"), NoSquare}, Sq("b2")},
      // With the a1 rook lifted the a4 rook is alone; with the king lifted nobody is left.
      {"4k3/8/8/8/r7/8/8/r3K3 w - - 0 1", "", {Sq("a2"), Sq("a1")}, Sq("a4")},
      {"8/8/8/8/8/8/1k6/4K3 w - - 0 1", "", {Sq("a2"), Sq("b2")}, NoSquare},
      {"8/8/8/8/8/8/1k6/4K3 w - - 0 1", "", {Sq("a2"), Sq("h8")}, Sq("b2")},
  };
  postable::RunTable("FindSoleBlackCapturer", rows, [](TChessboard* p, const TCase& c) {
    const uint8_t t = uint8_t(c.Arg(0)), lifted = uint8_t(c.Arg(1));
    return int(lifted == NoSquare ? FindSoleBlackCapturer(p, FileOf(t), RankOf(t))
                                  : FindSoleBlackCapturerWithout(p, FileOf(t), RankOf(t), lifted));
  });
}

// Kings and one white pawn on random squares: with no man ahead of the pawn and the black king
// more than one step from every square ahead, the count is the pawn's plain distance (the double
// step counted); otherwise it is never below it.
TEST(PawnRaceCount, LonePawnAgainstTheKing) {
  std::mt19937 rng(1432);
  int plain = 0, guarded = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const int pawn = std::uniform_int_distribution<int>(8, 55)(rng);
    const int wk = std::uniform_int_distribution<int>(0, 63)(rng), bk = std::uniform_int_distribution<int>(0, 63)(rng);
    if (wk == pawn || bk == pawn || KingDistance(wk, bk) < 2) continue;
    if (bk == pawn + 7 || bk == pawn + 9) continue;  // no check by the pawn with White to move
    char board[64];
    std::fill(board, board + 64, '.');
    board[pawn] = 'P';
    board[wk] = 'K';
    board[bk] = 'k';
    std::string fen;
    for (int r = 7; r >= 0; --r) {
      int empty = 0;
      for (int f = 0; f < 8; ++f) {
        const char c = board[SquareOf(f, r)];
        if (c == '.') { ++empty; continue; }
        if (empty) fen += char('0' + empty);
        empty = 0;
        fen += c;
      }
      if (empty) fen += char('0' + empty);
      if (r) fen += '/';
    }
    fen += " w - - 0 1";
    auto root = perftboards::MakeRoot(fen, 41);
    const int z = RankOf(pawn), b = z == 1 ? 5 : 7 - z;
    bool clear = true;
    for (int r = z + 1; r <= 7; ++r) {
      const int s = SquareOf(FileOf(pawn), r);
      if (s == wk || s == bk || KingDistance(s, bk) <= 1) clear = false;
    }
    const int got = MinWhitePawnMovesToPromote(&root->board);
    if (clear) {
      EXPECT_EQ(got, b) << fen;
      ++plain;
    } else {
      EXPECT_GE(got, b) << fen;
      EXPECT_LE(got, b + 6) << fen;
      ++guarded;
    }
  }
  EXPECT_GT(plain, 100);
  EXPECT_GT(guarded, 50);
}

}  // namespace

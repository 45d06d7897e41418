// Black's legal moves by piece, the single-legal-move test, white captures next to the black
// king and the mate in two onto one square: table rows through the shared harness and
// generate-and-filter and mate oracles on playout positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "board/BoardTables.h"
#include "search/predicates/ShortMoveListProbes.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

using TMoveKey = std::tuple<int, int, int>;

std::multiset<TMoveKey> Keys(const TMove* list, int n) {
  std::multiset<TMoveKey> keys;
  for (int i = 0; i < n; ++i) keys.insert({list[i].from, list[i].to, list[i].Promotion()});
  return keys;
}

std::multiset<TMoveKey> Keys(const std::vector<TMove>& list) { return Keys(list.data(), int(list.size())); }

TEST(ShortMoveListProbes, LegalBlackMovesAgainstOracle) {
  int compared = 0;
  postable::ForEachPlayoutPosition(1061, 1200, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    TMove list[MaxMoves + 1];
    const int n = postable::Unchanged(p, "GenerateLegalBlackMovesByPiece", [&] { return int(GenerateLegalBlackMovesByPiece(p, list)); });
    const std::vector<TMove> oracle = postable::OracleLegalMoves(p);
    ASSERT_EQ(Keys(list, n), Keys(oracle));
    if (p->m_nBlackCheck == NoSquare) {
      const bool single = postable::Unchanged(p, "HasSingleLegalBlackMove", [&] { return HasSingleLegalBlackMove(p); });
      EXPECT_EQ(single, oracle.size() == 1);
    }
    ++compared;
  });
  EXPECT_GT(compared, 400);
}

TEST(ShortMoveListProbes, PassAndSingleMoveRows) {
  const std::vector<TCase> rows = {
      // One-colour play adds the pass; not in check.
      {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", "", {1}, 6},
      {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", "", {0}, 5},
      // In check: the evasions only, never the pass.
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h8", {1}, 3},
  };
  postable::RunTable("GenerateLegalBlackMovesByPiece", rows, [](TChessboard* p, const TCase& c) {
    const uint8_t mode = p->m_nOneColourPlay;
    p->m_nOneColourPlay = static_cast<uint8_t>((mode & ~3) | c.Arg(0));
    TMove list[MaxMoves + 1];
    const int n = GenerateLegalBlackMovesByPiece(p, list);
    const bool pass = std::any_of(list, list + n, [](const TMove& m) { return m.IsPass(); });
    p->m_nOneColourPlay = mode;
    return c.Arg(0) && !pass && p->m_nBlackCheck == NoSquare ? -1 : n;
  });
  const std::vector<TCase> single = {
      // A stalemated king, and a king with one free step.
      {"k7/8/1Q6/8/8/8/8/4K3 b - - 0 1", "", {}, 0},
      {"k7/8/8/8/8/8/8/1R2K3 b - - 0 1", "", {}, 1},
      // A pinned pawn adds no move to the king's one step.
      {"k7/1p6/BB6/8/8/8/6Q1/4K3 b - - 0 1", "", {}, 1},
  };
  postable::RunTable("HasSingleLegalBlackMove", single, [](TChessboard* p, const TCase&) { return int(HasSingleLegalBlackMove(p)); });
}

TEST(ShortMoveListProbes, WhiteCapturesNextToBlackKing) {
  const std::vector<TCase> rows = {
      // The rook takes on d8 (next to the king), the knight on f7; the pawn on a6 is too far.
      {"3rk3/5p2/p7/6N1/8/8/8/3RK3 w - - 0 1", "", {}, 2},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
  };
  postable::RunTable("ListWhiteCapturesNextToBlackKing", rows, [](TChessboard* p, const TCase&) {
    TMove list[MaxMoves];
    return int(ListWhiteCapturesNextToBlackKing(p, list));
  });
  // Against the pseudo-legal white moves whose victim stands next to the black king.
  postable::ForEachPlayoutPosition(1062, 600, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_nWhiteCheck != NoSquare) return;
    const uint8_t king = p->BlackKingSquare();
    TMove list[MaxMoves];
    const int n = postable::Unchanged(p, "ListWhiteCapturesNextToBlackKing", [&] { return int(ListWhiteCapturesNextToBlackKing(p, list)); });
    TMove all[LegalMoveCapacity];
    const int m = GeneratePseudoLegalMoves(p, all);
    std::vector<TMove> expected;
    for (int i = 0; i < m; ++i) {
      uint8_t victim = all[i].to;
      if (KindOf(p->m_aBoard[all[i].from]) == KindPawn && FileOf(all[i].from) != FileOf(all[i].to) && p->m_aBoard[victim] == Empty)
        victim = static_cast<uint8_t>(victim - 8);
      if (IsBlackPiece(p->m_aBoard[victim]) && KingDistance(victim, king) == 1) expected.push_back(all[i]);
    }
    ASSERT_EQ(Keys(list, n), Keys(expected));
  });
}

TEST(ShortMoveListProbes, MateInTwoByMoveOnto) {
  const std::vector<TCase> rows = {
      // Ra8 mates at once, Ra7 after Kg8 Ra8; the king's step to f6 lets Black out by Kh7.
      {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", "", {Sq("a8")}, 1},
      {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", "", {Sq("a7")}, 1},
      {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", "", {Sq("f6")}, 0},
      // A stalemating move onto the square is rejected.
      {"7k/8/7K/8/8/8/8/5Q2 w - - 0 1", "", {Sq("f7")}, 0},
  };
  postable::RunTable("HasMateInTwoByMoveOnto", rows, [](TChessboard* p, const TCase& c) {
    return int(HasMateInTwoByMoveOnto(p, uint8_t(c.Arg(0))));
  });
  // Against the plain mate oracle over the legal white moves onto the square.
  int mates = 0, visited = 0;
  postable::ForEachPlayoutPosition(1063, 160, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->m_shPliesLeft < 5) return;
    ++visited;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (uint8_t s = 0; s < 64; ++s) {
      if (IsWhitePiece(p->m_aBoard[s])) continue;
      bool expected = false;
      for (const TMove& m : legal) {
        uint8_t victim = m.to;
        if (KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty)
          victim = static_cast<uint8_t>(m.to - 8);
        if (m.to != s && victim != s) continue;
        if (oracle::BlackIsMated(MakeChildByGenerators(p, m), 2)) expected = true;
      }
      const bool got = postable::Unchanged(p, "HasMateInTwoByMoveOnto", [&] { return HasMateInTwoByMoveOnto(p, s); });
      ASSERT_EQ(got, expected) << "square " << int(s);
      mates += got;
    }
  });
  EXPECT_GT(visited, 20);
}

}  // namespace

// The black-reply sorter's small tests: table rows of the edge cases, the attacker list against
// a raw-board attack and pin oracle, and the queen's safe check against generate-and-filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "board/AttackerLists.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "search/predicates/BlackReplySorterQueries.h"
#include "search/sorters/SorterPositionTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(BlackReplySorterQueries, MoveFromSquareAndValue) {
  TMoveWithValue pair;
  MakeMoveScorePair(&pair, TMove{255, 255, 255, 255}, 0);
  uint8_t buffer[2] = {1, 1};
  EXPECT_EQ(GetMoveFromSquareAndValue(buffer, pair), buffer);
  EXPECT_EQ(buffer[0], 255);
  EXPECT_EQ(buffer[1], 0);
  MakeMoveScorePair(&pair, MakeMove(Sq("e2"), Sq("e4")), 7);
  GetMoveFromSquareAndValue(buffer, pair);
  EXPECT_EQ(buffer[0], Sq("e2"));
  EXPECT_EQ(buffer[1], 7);
}

// A list of up to three entries as one number: 1000 per place, entries plus one, in list order.
int Encode(const uint8_t* list, int n) {
  int code = 0;
  for (int i = 0; i < n; ++i) code = code * 1000 + list[i] + 1;
  return code;
}

TEST(BlackReplySorterQueries, AttackerRows) {
  postable::RunTable(
      "ListBlackPieceAttackers",
      {// A rook with the queen behind it: the rook only.
       {"q3k3/8/8/8/r7/8/8/4K3 w - - 0 1", "", {F("a1"), R("a1")}, Sq("a4") + 1},
       // A bishop pinned on the e-file attacks diagonally: listed with +64; unpinned without.
       {"4k3/8/8/8/4b3/8/8/4K2R w - - 0 1", "", {F("d3"), R("d3")}, Sq("e4") + 1},
       {"4k3/8/8/8/4b3/8/8/4R1K1 w - - 0 1", "", {F("d3"), R("d3")}, Sq("e4") + 64 + 1},
       // Pawns left then right, then the line movers; the king is never listed.
       {"4k3/8/8/8/2p1p3/3K4/8/3r4 w - - 0 1", "", {F("d3"), R("d3")},
        (Sq("c4") + 1) * 1000000 + (Sq("e4") + 1) * 1000 + Sq("d1") + 1},
       // The knight before the diagonal mover.
       {"4k3/8/8/8/1n6/3K4/8/5b2 w - - 0 1", "", {F("d3"), R("d3")}, (Sq("b4") + 1) * 1000 + Sq("f1") + 1},
       {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {F("d7"), R("d7")}, 0}},
      [](TChessboard* p, const TCase& c) {
        uint8_t list[16];
        const int n = ListBlackPieceAttackers(p, c.Arg(0), c.Arg(1), list);
        return Encode(list, n);
      });
}

// Every black man but the king that attacks the square as the first man on its ray is listed
// once, and flagged exactly when stepping there would expose its king (Black not in check).
TEST(BlackReplySorterQueries, AttackersMatchRawOracle) {
  int flagged = 0, listed = 0;
  postable::ForEachPlayoutPosition(151, 3000, [&](TChessboard* p) {
    const int bk = testboards::KingSquareOf(p->m_aBoard, false);
    const bool inCheck = bk >= 0 && testboards::OracleAttackedBy(p->m_aBoard, bk, true);
    for (int t = 0; t < 64; ++t) {
      uint8_t list[16];
      const int n = ListBlackPieceAttackers(p, FileOf(t), RankOf(t), list);
      std::set<int> got;
      for (int i = 0; i < n; ++i) {
        const int s = list[i] & 63;
        EXPECT_TRUE(got.insert(s).second);
        if (!inCheck) {
          const bool frozen = (list[i] & 64) != 0;
          EXPECT_EQ(frozen, testboards::OraclePinnedFor(p->m_aBoard, s, t)) << "square " << t << " man " << s;
          flagged += frozen;
        }
      }
      std::set<int> want;
      for (int s = 0; s < 64; ++s) {
        const PieceCode c = p->m_aBoard[s];
        if (IsBlackPiece(c) && c != BK && testboards::OracleAttacks(p->m_aBoard, s, t)) want.insert(s);
      }
      EXPECT_EQ(got, want) << "square " << t;
      listed += n;
    }
  });
  EXPECT_GT(listed, 1000);
  EXPECT_GT(flagged, 0);
}

TEST(BlackReplySorterQueries, LiftedSquareAttackers) {
  // With the rook on a4 lifted the queen behind it is the first attacker of a1.
  auto pos = postable::PositionOf("q3k3/8/8/8/r7/8/8/4K3 w - - 0 1", "");
  uint8_t list[AttackerListCapacity];
  const uint8_t n = postable::Unchanged(pos.position, "ListBlackPieceAttackersWithSquareLifted", [&] {
    return ListBlackPieceAttackersWithSquareLifted(pos.position, 0, 0, list, Sq("a4"));
  });
  ASSERT_EQ(n, 1);
  EXPECT_EQ(list[0] & AttackerSquareMask, Sq("a8"));
}

TEST(BlackReplySorterQueries, QueenSafeCheckRows) {
  postable::RunTable("CanBlackQueenGiveSafeCheck",
                     {{"4k3/8/8/8/8/8/2q5/K7 b - - 0 1", "", {Sq("c2")}, 1},  // c1: out of the king's reach
                      // A check by taking an unprotected white man counts.
                      {"4k3/8/8/4q3/8/8/8/4N2K b - - 0 1", "", {Sq("e5")}, 1},
                      // Pinned on a diagonal: the only check on the pin line (c6) is taken by the pinner.
                      {"4k3/3q4/8/8/B7/8/8/7K b - - 0 1", "", {Sq("d7")}, 0},
                      // Pinned on the file: taking the pinner checks along the first rank.
                      {"4k3/4q3/8/8/8/8/8/K3R3 b - - 0 1", "", {Sq("e7")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(CanBlackQueenGiveSafeCheck(p, uint8_t(c.Arg(0)))); });
}

// Black to move and not in check: some legal queen move from the square checks the white king
// directly, and White has no legal capture on its destination.
TEST(BlackReplySorterQueries, QueenSafeCheckMatchesGenerateAndFilter) {
  int yes = 0, tried = 0;
  postable::ForEachPlayoutPosition(152, 6000, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->m_nBlackCheck != NoSquare) return;
    for (int q = 0; q < 64; ++q) {
      if (p->m_aBoard[q] != BQ) continue;
      bool want = false;
      for (const TMove& m : postable::OracleLegalMoves(p)) {
        if (m.from != q || want) continue;
        PieceCode after[64];
        postable::ApplyToRawBoard(p, m, after);
        const int wk = testboards::KingSquareOf(after, true);
        if (wk < 0 || !testboards::OracleAttacks(after, m.to, wk)) continue;
        TChessboard* child = MakeChildByGenerators(p, m);
        bool taken = false;
        for (const TMove& r : postable::OracleLegalMoves(child)) taken = taken || r.to == m.to;
        want = !taken;
      }
      EXPECT_EQ(CanBlackQueenGiveSafeCheck(p, uint8_t(q)), want) << "queen " << q;
      yes += want;
      ++tried;
    }
  });
  EXPECT_GT(tried, 200);
  EXPECT_GT(yes, 5);
}

TEST(BlackReplySorterQueries, WhiteQueenSafeMoveRows) {
  postable::RunTable("HasWhiteQueenSafeMove",
                     {// The only move takes the black queen: it counts, defended or not.
                      {"7k/8/8/8/8/7K/PP1n4/Qq6 w - - 0 1", "", {Sq("a1")}, 1},
                      // The only move takes a rook the knight defends; undefended it is safe.
                      {"7k/8/8/8/8/7K/PP1n4/Qr6 w - - 0 1", "", {Sq("a1")}, 0},
                      {"7k/8/8/8/8/7K/PP6/Qr6 w - - 0 1", "", {Sq("a1")}, 1},
                      // Boxed in by own men: no move at all.
                      {"7k/8/8/8/8/PP6/QP6/KB6 w - - 0 1", "", {Sq("a2")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasWhiteQueenSafeMove(p, uint8_t(c.Arg(0)))); });
}

TEST(BlackReplySorterQueries, EffectiveBlackFigureMaterial) {
  postable::RunTable("GetEffectiveBlackFigureMaterial",
                     {{"4k3/pppp4/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
                      {"r3k3/pppp4/8/8/8/8/8/4K3 w - - 0 1", "", {}, 5},
                      // A bishop pinned on the file toward its king is not free.
                      {"4k3/4b3/8/8/8/8/8/4K2R w - - 0 1", "", {}, 3},
                      {"4k3/4b3/8/8/8/8/8/4R1K1 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(GetEffectiveBlackFigureMaterial(p)); });
}

TEST(BlackReplySorterQueries, WhiteFigureNearBlackKingRows) {
  postable::RunTable("IsWhiteFigureNearBlackKing",
                     {// A rook three files away on the king's rank, a man on the next square: 0.
                      {"8/8/8/3k1pR1/8/8/8/K7 w - - 0 1", "", {F("g5"), R("g5")}, 0},
                      // Two files away a man between does not matter.
                      {"8/8/8/3kpR2/8/8/8/K7 w - - 0 1", "", {F("f5"), R("f5")}, 1},
                      {"8/8/8/3k4/8/8/8/K4R2 b - - 0 1", "", {F("f1"), R("f1")}, 0},
                      {"8/8/8/3k4/8/8/8/K3R3 w - - 0 1", "", {F("e1"), R("e1")}, 1},
                      // Knights: (3, 2) yes, (3, 3) no.
                      {"8/8/8/3k4/8/6N1/8/K7 w - - 0 1", "", {F("g3"), R("g3")}, 1},
                      {"8/8/8/3k4/8/8/6N1/K7 w - - 0 1", "", {F("g2"), R("g2")}, 0},
                      // A bishop reaching a square next to the king along a free diagonal.
                      {"8/8/8/3k4/8/8/8/K6B b - - 0 1", "", {F("h1"), R("h1")}, 1},
                      {"8/8/8/3k4/8/5p2/8/K6B w - - 0 1", "", {F("h1"), R("h1")}, 0},
                      // A queen failing the line step goes on to the diagonal step.
                      {"8/8/8/3k4/8/8/8/K6Q b - - 0 1", "", {F("h1"), R("h1")}, 1},
                      {"8/8/8/3k4/8/8/8/K6R w - - 0 1", "", {F("h1"), R("h1")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(IsWhiteFigureNearBlackKing(p, c.Arg(0), c.Arg(1))); });
}

TEST(BlackReplySorterQueries, OpenKingLineAndPromotionRows) {
  postable::RunTable("IsSquareOnOpenKingLine",
                     {{"k7/8/8/8/8/8/8/R3K3 b - - 0 1", "", {Sq("a4")}, 1},
                      {"k7/8/8/8/8/8/8/R3K3 b - - 0 1", "", {Sq("b4")}, 0},
                      {"k7/8/8/8/7b/8/8/4K3 w - - 0 1", "", {Sq("f2")}, 1},
                      {"k7/8/8/8/7r/8/8/4K3 w - - 0 1", "", {Sq("f2")}, 0}},  // a rook behind a diagonal
                     [](TChessboard* p, const TCase& c) { return int(IsSquareOnOpenKingLine(p, uint8_t(c.Arg(0)))); });
  // The queen's move onto b7 (covered by the pawn) mates: no black reply refutes it.
  postable::RunTable("HasWhiteMoveOntoSquareWinningPromotion",
                     {{"k7/8/P1K5/8/8/8/8/1Q6 w - - 0 1", "", {Sq("b7")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(HasWhiteMoveOntoSquareWinningPromotion(p, uint8_t(c.Arg(0)))); });
}

}  // namespace

namespace {

// Class 1 or 2 exactly when White has a legal capture of the pawn by a man that is not pinned
// (a pinned man taking along its pin line is not looked for); every black pawn is listed once,
// also after a second run with the same sets.
TEST(BlackReplySorterQueries, PawnClassesEqualLegalCaptures) {
  int takeable = 0, safe = 0, pawns = 0;
  postable::ForEachPlayoutPosition(155, 3000, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    const int wk = p->WhiteKingSquare();
    TSquareSet selected{}, noted{};
    uint8_t classes[TSquareSet::Capacity];
    std::memset(classes, 0xEE, sizeof classes);
    postable::Unchanged(p, "ClassifyBlackPawnsForCapture", [&] {
      ClassifyBlackPawnsForCapture(p, &selected, classes, &noted);
      return 0;
    });
    int count = 0;
    for (int s = 0; s < 64; ++s) {
      if (p->m_aBoard[s] != BP) continue;
      ++count;
      ++pawns;
      int index = -1;
      for (int i = 0; i < selected.m_nCount; ++i)
        if (selected.m_aSquares[i] == s) index = i;
      ASSERT_GE(index, 0);
      bool free = false;
      for (const TMove& m : legal) {
        if (m.to != s && !(KindOf(p->m_aBoard[m.from]) == KindPawn && m.to == s + 8 && p->m_aBoard[m.to] == Empty &&
                           FileOf(m.from) != FileOf(m.to)))
          continue;
        if (m.from == wk) { free = true; continue; }
        // Not pinned: lifting the man leaves the white king unattacked (or it was attacked anyway).
        PieceCode raw[64];
        std::memcpy(raw, p->m_aBoard, 64);
        const bool before = testboards::OracleAttackedBy(raw, wk, false);
        raw[m.from] = Empty;
        if (before || !testboards::OracleAttackedBy(raw, wk, false)) free = true;
      }
      EXPECT_EQ(classes[index] > 0, free) << "pawn " << s;
      EXPECT_LE(classes[index], 2);
      takeable += classes[index] > 0;
      safe += classes[index] == 2;
    }
    EXPECT_EQ(selected.m_nCount, count);
    EXPECT_EQ(noted.m_nCount, 0);
    ClassifyBlackPawnsForCapture(p, &selected, classes, &noted);
    EXPECT_EQ(selected.m_nCount, count);
  });
  EXPECT_GT(pawns, 1000);
  EXPECT_GT(takeable, 50);
  EXPECT_GT(safe, 10);
}

TEST(BlackReplySorterQueries, PawnClassRows) {
  postable::RunTable("ClassifyBlackPawnsForCapture",
                     {// Only en passant takes the pawn that just made its double step.
                      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {}, 1},
                      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "", {}, 0},
                      // In check from the rook, the pawn is taken by the king only.
                      {"4k3/8/8/8/8/8/3p4/r3K3 w - - 0 1", "", {}, 1},
                      // The knight's capture does not answer the check; the king may not take a defended pawn.
                      {"7k/4r3/8/8/8/2N5/4p3/r3K3 w - - 0 1", "", {}, 0},
                      {"r6k/4r3/8/8/8/2N5/4p3/4K3 w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) {
                       TSquareSet selected{}, noted{};
                       uint8_t classes[TSquareSet::Capacity] = {};
                       ClassifyBlackPawnsForCapture(p, &selected, classes, &noted);
                       return selected.m_nCount == 1 && classes[0] > 0 ? 1 : 0;
                     });
}

}  // namespace

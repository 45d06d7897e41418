// Pawn structure and blocked-piece tests: table rows of their edge cases and playout
// cross-checks of the defence and capture tests against the plain rules.
#include <gtest/gtest.h>

#include "board/SquareSets.h"
#include "search/PositionTests.h"
#include "search/predicates/BlockedWhitePieces.h"
#include "search/predicates/PawnStructure.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int F(const char* s) { return FileOf(Sq(s)); }
int R(const char* s) { return RankOf(Sq(s)); }

TEST(PawnStructure, EdgeRows) {
  postable::RunTable("AreWhiteFiguresBlockedByDefendedPawns",
                     {// King and pawns, no queen: only the king, below a pawn defended by a knight.
                      {"k7/8/2n5/4p3/4K3/8/P7/8 w - - 0 1", "", {}, 1},
                      // The pawn defended only by the king does not count.
                      {"8/8/3k4/4p3/4K3/8/P7/8 w - - 0 1", "", {}, 0},
                      // A white man on the seventh rank: false at once.
                      {"k7/4N3/2n5/4p3/4K3/8/8/8 w - - 0 1", "", {}, 0},
                      // A knight below a pawn defended by a pawn that a bishop defends.
                      {"k7/8/5b2/3p4/4p3/4N3/8/4K3 w - - 0 1", "", {}, 0},
                      {"k7/2b5/3p4/4p3/4N3/4K3/8/8 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(AreWhiteFiguresBlockedByDefendedPawns(p)); });
  postable::RunTable("IsBlackKingHeldByPawnPairOn6th",
                     {{"4k3/8/3P1P2/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
                      {"4k3/8/3P1P2/8/8/8/8/3NK3 w - - 0 1", "", {}, 0},
                      {"4k2r/8/3P1P2/8/8/8/8/4K3 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(IsBlackKingHeldByPawnPairOn6th(p)); });
  postable::RunTable("HasWhitePawnInBox",
                     {{"4k3/8/8/8/8/2P5/8/4K3 w - - 0 1", "", {2, 2, 4, 4}, 1},   // one pawn on the corner
                      {"4k3/8/8/8/8/1P6/8/4K3 w - - 0 1", "", {2, 2, 4, 4}, 0},
                      {"4k3/8/8/4P3/8/8/P7/4K3 w - - 0 1", "", {2, 2, 4, 4}, 1},
                      {"4k3/8/8/5P2/8/8/P7/4K3 w - - 0 1", "", {2, 2, 4, 4}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasWhitePawnInBox(p, c.Arg(0), c.Arg(1), c.Arg(2), c.Arg(3))); });
  postable::RunTable("HasBlackPawnInBox",
                     {{"4k3/2p5/8/8/8/8/8/4K3 w - - 0 1", "", {1, 3, 3}, 1}, {"4k3/8/8/8/2p5/8/8/4K3 w - - 0 1", "", {1, 4, 3}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasBlackPawnInBox(p->m_aBoard, c.Arg(0), c.Arg(1), c.Arg(2))); });
  postable::RunTable("HasLoneWhitePawnBelow",
                     {{"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", "", {F("d5"), R("d5")}, 1},
                      {"4k3/8/8/2p5/3P4/8/8/4K3 w - - 0 1", "", {F("d5"), R("d5")}, 0},
                      {"4k3/8/8/8/3PN3/8/8/4K3 w - - 0 1", "", {F("d5"), R("d5")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasLoneWhitePawnBelow(p->m_aBoard, c.Arg(0), c.Arg(1))); });
  postable::RunTable("FindWhitePawnGuardingSquare",
                     {{"4k3/8/8/8/8/2P1P3/8/4K3 w - - 0 1", "", {F("d4"), R("d4"), 0}, Sq("c3")},
                      {"4k3/8/8/8/8/2P1P3/8/4K3 w - - 0 1", "", {F("d4"), R("d4"), 1}, Sq("e3")},
                      {"4k3/8/8/8/8/2P1P3/8/4K3 w - - 0 1", "", {F("d4"), R("d4"), 2}, 255}},
                     [](TChessboard* p, const TCase& c) {
                       TSquareSet set{};
                       if (c.Arg(2) >= 1) AddSquareToSet(&set, Sq("c3"));
                       if (c.Arg(2) >= 2) AddSquareToSet(&set, Sq("e3"));
                       return int(FindWhitePawnGuardingSquare(p, c.Arg(0), c.Arg(1), &set));
                     });
  postable::RunTable("CanWhitePawnCaptureOn",
                     {{"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {Sq("d5")}, 1},
                      // The capturer pinned off the capture line by a rook on its file.
                      {"4r1k1/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {Sq("d5")}, 0},
                      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 1},
                      // In check from elsewhere.
                      {"4k3/8/8/3n4/4P3/8/8/r3K3 w - - 0 1", "", {Sq("d5")}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(CanWhitePawnCaptureOn(p, c.Arg(0))); });
  postable::RunTable("CanBlackWinSquareFromPawnOrBishop",
                     {{"4k3/8/4p3/8/8/8/8/4K3 w - - 0 1", "", {F("d5"), R("d5")}, 1},
                      {"4k3/8/4p3/8/2P5/8/8/4K3 w - - 0 1", "", {F("d5"), R("d5")}, 0},
                      {"4k3/8/4p3/8/8/8/5N2/4K3 w - - 0 1", "", {F("d4"), R("d4")}, 0},
                      {"4k3/8/8/8/8/2b5/8/4K3 w - - 0 1", "", {F("d4"), R("d4")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(CanBlackWinSquareFromPawnOrBishop(p, c.Arg(0), c.Arg(1))); });
}

TEST(BlockedWhitePieces, EdgeRows) {
  postable::RunTable("IsWhitePieceBlockedByOwnPieces",
                     {{"4k3/8/8/8/8/8/P7/RK6 w - - 0 1", "", {Sq("a1")}, 0},
                      {"8/8/8/8/8/P1P5/kB6/2B1K3 w - - 0 1", "", {Sq("b2")}, 1},
                      {"7k/8/8/8/8/P1P5/1B6/2B1K3 w - - 0 1", "", {Sq("b2")}, 0},
                      {"4k3/8/8/8/8/8/P7/RK6 w - - 0 1", "", {Sq("a2")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(IsWhitePieceBlockedByOwnPieces(p, c.Arg(0))); });
  postable::RunTable("IsWhitePieceBlockedByOwnUnits", {{"4k3/8/8/8/8/8/P7/RK6 w - - 0 1", "", {Sq("a1")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(IsWhitePieceBlockedByOwnUnits(p, c.Arg(0))); });
  postable::RunTable("IsSquareDefendedByBlackFigure",
                     {{"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", "", {F("d4"), R("d4")}, 0},
                      {"4k3/8/3n4/4p3/8/8/8/4K3 w - - 0 1", "", {F("d4"), R("d4")}, 0},
                      {"4k3/8/1n6/3p4/4p3/8/8/4K3 w - - 0 1", "", {F("d3"), R("d3")}, 1},
                      // A pawn pinned on the e-file does not cover d4; one pinned on the diagonal through d4 does.
                      {"4k3/8/6n1/4p3/8/8/8/4RK2 w - - 0 1", "", {F("d4"), R("d4")}, 0},
                      {"4k3/8/6n1/4p3/8/8/8/5K2 w - - 0 1", "", {F("d4"), R("d4")}, 1},
                      {"7k/8/6n1/4p3/8/2B5/8/5K2 w - - 0 1", "", {F("d4"), R("d4")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(IsSquareDefendedByBlackFigure(p, c.Arg(0), c.Arg(1))); });
  postable::RunTable("HasKnightJumpSafeFromBlackPawns",
                     {{"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "", {0, 0}, 1},
                      {"4k3/8/8/8/p1p5/8/2P5/N3K3 w - - 0 1", "", {0, 0}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(HasKnightJumpSafeFromBlackPawns(p, c.Arg(0), c.Arg(1))); });
}

// Defence by the plain rules: a black man other than the king attacks the square and may take
// there without exposing its king; a pawn needs its own square defended so.
bool OracleDefended(const TChessboard* p, int s) {
  for (int a = 0; a < 64; ++a) {
    const PieceCode c = p->m_aBoard[a];
    if (!IsBlackPiece(c) || KindOf(c) == KindKing || !testboards::OracleAttacks(p->m_aBoard, a, s)) continue;
    if (testboards::OraclePinnedFor(p->m_aBoard, a, s)) continue;
    if (KindOf(c) != KindPawn || OracleDefended(p, a)) return true;
  }
  return false;
}

TEST(BlockedWhitePieces, DefenceAndFreeKnightsEqualThePlainRulesOnPlayouts) {
  int compared = 0;
  postable::ForEachPlayoutPosition(9011, 3000, [&](TChessboard* p) {
    for (int s = 0; s < 64; ++s) {
      if (KindOf(p->m_aBoard[s]) == KindKing) continue;
      ASSERT_EQ(IsSquareDefendedByBlackFigure(p, FileOf(s), RankOf(s)), OracleDefended(p, s)) << GetFen(p, true) << " " << s;
      bool knight = false;
      for (int a = 0; a < 64; ++a)
        if (p->m_aBoard[a] == WN && testboards::OracleAttacks(p->m_aBoard, a, s) && !testboards::OraclePinnedFor(p->m_aBoard, a, s))
          knight = true;
      ASSERT_EQ(IsSquareAttackedByFreeWhiteKnight(p, FileOf(s), RankOf(s)), knight) << GetFen(p, true) << " " << s;
      ++compared;
    }
  });
  EXPECT_GT(compared, 150000);
}

}  // namespace

// White mobility lists, the smallest black mobility after a white move, and the tolerant safe
// move of a black man with the tests it rests on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/AttackerLists.h"
#include "board/Perft.h"
#include "search/predicates/BlackKingSquareTests.h"
#include "tests/search/MateOracle.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/BlackFigureFreedom.h"
#include "search/predicates/BlackTrialCounts.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/ForcingProbes.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteMobilityLists.h"
#include "search/solvers/EscapeTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

std::vector<int> ListOf(const uint8_t* list) { return std::vector<int>(list, list + list[64]); }

TEST(WhiteMobilityLists, MenRows) {
  // A push under a black pawn that another black pawn defends, with nothing to take from the
  // new square, is no move; with a black man to take from there the push counts.
  postable::RunTable("ListMobileWhiteMen",
                     {{"7k/3p4/4p3/8/4P3/8/8/K7 w - - 0 1", "", {}, 1},
                      {"7k/3p4/4pn2/8/4P3/8/8/K7 w - - 0 1", "", {}, 2},
                      // Undefended and not attacked by White: still dropped.
                      {"7k/8/4p3/8/4P3/8/8/K7 w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) {
                       uint8_t list[65] = {};
                       const int n = ListMobileWhiteMen(p, 0, list);
                       EXPECT_EQ(list[64], n);
                       return n;
                     });
}

TEST(WhiteMobilityLists, CheckerCreditAfterPassOutOfCheck) {
  auto pos = postable::PositionOf("k7/8/8/8/8/8/8/R3K3 b - - 0 1", "");
  TChessboard* child = PassOnChildCopyInCheck(pos.position);
  ASSERT_NE(child, nullptr);
  uint8_t list[65] = {};
  EXPECT_EQ(ListMobileWhiteMen(child, 0, list), 2);
  EXPECT_EQ(ListOf(list), (std::vector<int>{Sq("a1"), Sq("e1")}));
  // Black to move in check: no pass, nothing listed.
  EXPECT_EQ(ListMobileWhiteMen(pos.position, 0, nullptr), 0);
}

TEST(WhiteMobilityLists, PiecesInCheckTakeTheKingsOldSquare) {
  // The king's only legal move is a2; after it the rook and the king are mobile, the king
  // listed on a1.
  auto pos = postable::PositionOf("7k/8/8/8/2R5/3n4/8/K6r w - - 0 1", "");
  uint8_t list[65] = {};
  const int n = postable::Unchanged(pos.position, "ListMobileWhitePieces", [&] {
    return int(ListMobileWhitePieces(pos.position, 0, list));
  });
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ListOf(list), (std::vector<int>{Sq("c4"), Sq("a1")}));
  // Pawns are never looked at.
  auto pawns = postable::PositionOf("7k/8/8/8/8/P7/8/K7 w - - 0 1", "");
  EXPECT_EQ(ListMobileWhitePieces(pawns.position, 0, nullptr), 1);
  EXPECT_EQ(ListMobileWhiteMen(pawns.position, 0, nullptr), 2);
}

// Every listed man has a legal move (or is the credited checker); the piece list is the men
// list's non-pawns whenever no guard or pawn rule applies and White is not in check.
TEST(WhiteMobilityLists, ListedMenHaveLegalMovesOnPlayouts) {
  int listed = 0;
  postable::ForEachPlayoutPosition(158, 600, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    uint8_t men[65] = {}, pieces[65] = {};
    const int n = postable::Unchanged(p, "ListMobileWhiteMen", [&] { return int(ListMobileWhiteMen(p, 0, men)); });
    EXPECT_EQ(men[64], n);
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int s : ListOf(men)) {
      EXPECT_TRUE(IsWhitePiece(p->m_aBoard[s]));
      EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const TMove& m) { return m.from == s; })) << s;
    }
    if (p->m_nWhiteCheck == NoSquare) {
      ListMobileWhitePieces(p, 0, pieces);
      std::vector<int> nonPawns;
      for (int s : ListOf(men))
        if (p->m_aBoard[s] != WP) nonPawns.push_back(s);
      EXPECT_EQ(ListOf(pieces), nonPawns);
    }
    listed += n;
  });
  EXPECT_GT(listed, 500);
}

TEST(WhiteMobilityLists, MinBlackMobilityRows) {
  postable::RunTable("GetMinBlackMobilityAfterWhiteMove",
                     {// Bare kings: the black king always keeps a move; the count starts at 0 + 1.
                      {"k7/8/8/8/8/8/8/K7 w - - 0 1", "", {}, 1}},
                     [](TChessboard* p, const TCase&) { return int(GetMinBlackMobilityAfterWhiteMove(p)); });
}

// The smallest tolerant count over White's legal moves that give no check and leave Black a
// legal move, a black position with no tolerant safe man counting 0; the figure count plus one
// when no move qualifies.
TEST(WhiteMobilityLists, MinBlackMobilityEqualsBruteMinimum) {
  int positions = 0;
  postable::ForEachPlayoutPosition(159, 400, [&](TChessboard* p) {
    if (!p->WhiteToMove()) return;
    const uint8_t* c = p->m_aCounts;
    int expected = c[CntBlackKnights] + c[CntBlackBishops] + c[CntBlackRooks] + c[CntBlackQueens] + 1;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      if (postable::OracleGivesCheck(p, m)) continue;
      TChessboard* child = MakeChildByGenerators(p, m);
      if (postable::OracleLegalMoves(child).empty()) continue;
      expected = std::min<int>(expected, CountBlackMenWithTolerantSafeMove(child));
    }
    EXPECT_EQ(postable::Unchanged(p, "GetMinBlackMobilityAfterWhiteMove", [&] { return int(GetMinBlackMobilityAfterWhiteMove(p)); }),
              expected)
        << GetFen(p, true);
    ++positions;
  });
  EXPECT_GT(positions, 150);
}

// The tolerant test accepts every move the strict one accepts, and the tolerant count is at
// least the strict list's.
TEST(WhiteMobilityLists, TolerantSafeMoveContainsStrictOnPlayouts) {
  int extra = 0, men = 0;
  postable::ForEachPlayoutPosition(160, 500, [&](TChessboard* p) {
    if (p->WhiteToMove()) return;
    for (uint8_t s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s])) continue;
      const bool strict = HasBlackManSafeMove(p, s, true);
      const bool tolerant = postable::Unchanged(p, "HasBlackManSafeMoveTolerant", [&] { return HasBlackManSafeMoveTolerant(p, s, true); });
      if (strict) EXPECT_TRUE(tolerant) << GetFen(p, true) << " square " << int(s);
      extra += tolerant && !strict;
      ++men;
    }
    TSquareSet set{};
    EXPECT_GE(CountBlackMenWithTolerantSafeMove(p), ListBlackMenWithSafeMove(p, &set));
  });
  EXPECT_GT(men, 1000);
}

TEST(WhiteMobilityLists, EscapeAndLossRows) {
  // The black king's only moves walk into mate in one / one of them avoids it.
  postable::RunTable("HasBlackKingMoveAvoidingMateInOne",
                     {{"k7/8/1K6/8/8/8/8/7R b - - 0 1", "", {Sq("a8")}, 0},
                      {"k7/8/2K5/8/8/8/8/7R b - - 0 1", "", {Sq("a8")}, 1}},
                     [](TChessboard* p, const TCase& c) { return int(HasBlackKingMoveAvoidingMateInOne(p, uint8_t(c.Arg(0)))); });
  // The rook moved next to the black king is lost; defended by the king it is not.
  postable::RunTable("LossOfMovedWhiteMan",
                     {{"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", "b1b7", {1}, KindRook},
                      {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", "b1b7", {1}, 0},
                      {"k7/8/8/8/8/8/8/1R2K3 w - - 0 1", "b1b6", {1}, 0}},
                     [](TChessboard* p, const TCase& c) { return int(LossOfMovedWhiteMan(p, uint8_t(c.Arg(0)))); });
  // With the king far away every white move leaves the black king a flight out of mate; with
  // the king on b6 the rook can box him in for good.
  postable::RunTable("DoesEveryWhiteMoveFreeKingOrLoseMan",
                     {{"k7/8/8/8/8/8/8/K6R w - - 0 1", "", {}, 1},
                      {"k7/8/1K6/8/8/8/8/7R w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(DoesEveryWhiteMoveFreeKingOrLoseMan(p)); });
}

}  // namespace

namespace {

using postable::TCase;
using testboards::Sq;

TEST(BlackLinePieceTests, CheapestListedFigureRows) {
  auto pos = postable::PositionOf("4k3/8/8/8/8/8/2N5/K2R4 w - - 0 1", "");
  const TChessboard* p = pos.position;
  const uint8_t xrays[2] = {uint8_t(Sq("c2") | AttackerXRay), uint8_t(Sq("d1") | AttackerXRay)};
  EXPECT_EQ(FindCheapestListedFigure(p, 2, xrays, -1), NoSquare);
  const uint8_t pinned[2] = {uint8_t(Sq("c2") | AttackerPinned), Sq("d1")};
  EXPECT_EQ(FindCheapestListedFigure(p, 2, pinned, -1), Sq("d1"));
  EXPECT_EQ(FindCheapestListedFigure(p, 0, pinned, -1), NoSquare);
  // A pinned bishop on its pin line may still take there.
  auto bishop = postable::PositionOf("4k3/8/8/8/q7/8/2B5/3K3R w - - 0 1", "");
  const uint8_t list[2] = {Sq("h1"), uint8_t(Sq("c2") | AttackerPinned)};
  EXPECT_EQ(FindCheapestListedFigure(bishop.position, 2, list, Sq("b3")), Sq("c2"));
  EXPECT_EQ(FindCheapestListedFigure(bishop.position, 2, list, Sq("d3")), Sq("h1"));
}

// Black to move, not in check: the shift of a black slider along a legal move lets White mate
// within 3 plies exactly when the plain oracle finds a mate in two after that move.
TEST(BlackLinePieceTests, ShiftMateEqualsOracle) {
  int tried = 0, mates = 0;
  postable::ForEachPlayoutPosition(226, 300, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->m_nBlackCheck != NoSquare) return;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const PieceCode c = p->m_aBoard[m.from];
      if (!IsBlackDiagonalMover(c) && !IsBlackLineMover(c)) continue;
      if (tried % 3) {
        ++tried;
        continue;
      }
      const bool want = oracle::WhiteMates(MakeChildByGenerators(p, m), 3);
      const bool got = postable::Unchanged(p, "WouldWhiteMateAfterBlackShift", [&] {
        return WouldWhiteMateAfterBlackShift(p, FileOf(m.from), RankOf(m.from), FileOf(m.to), RankOf(m.to));
      });
      EXPECT_EQ(got, want) << GetFen(p, true) << " " << int(m.from) << "-" << int(m.to);
      mates += want;
      ++tried;
    }
  });
  EXPECT_GT(tried, 100);
  EXPECT_GT(mates, 0);
}

TEST(BlackLinePieceTests, LinePieceMoveRows) {
  // The answer plus 10 per noted capturer.
  postable::RunTable("IsBlackLinePieceMoveSafe",
                     {// A white pawn takes on X: false, the pawn noted.
                      {"k7/8/8/8/8/7r/1P6/K7 b - - 0 1", "", {Sq("c3"), Sq("h3")}, 10},
                      // Only the white king covers X: no white piece, and no quick mate follows.
                      {"k7/8/8/8/8/8/7r/4K3 b - - 0 1", "", {Sq("f2"), Sq("h2")}, 1},
                      // A knight takes on X, defended only by the rook itself: false, nothing noted.
                      {"k7/8/8/8/8/3N4/7r/4K3 b - - 0 1", "", {Sq("f2"), Sq("h2")}, 0},
                      // X off the rook's lines with no black defender: the knight is noted.
                      {"k7/8/8/8/8/3N4/7r/4K3 b - - 0 1", "", {Sq("f4"), Sq("h2")}, 10},
                      // A second black defender: safe unless White mates quickly.
                      {"k7/8/8/8/8/K2N2b1/7r/8 b - - 0 1", "", {Sq("f2"), Sq("h2")}, 1}},
                     [](TChessboard* p, const TCase& c) {
                       uint8_t single = 7;
                       TSquareSet set{};
                       return int(IsBlackLinePieceMoveSafe(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), FileOf(c.Arg(1)),
                                                           RankOf(c.Arg(1)), &single, &set)) +
                              10 * set.m_nCount;
                     });
  // The escape ends at once on a white rook on the line.
  auto pos = postable::PositionOf("k7/8/8/8/8/K7/8/R6r b - - 0 1", "");
  uint8_t single = 7;
  TSquareSet set{};
  set.m_aSquares[0] = Sq("e4");
  set.m_nCount = 1;
  EXPECT_TRUE(FindBlackLinePieceEscape(pos.position, FileOf(Sq("h1")), RankOf(Sq("h1")), FileOf(Sq("h1")), RankOf(Sq("h1")),
                                       &single, &set));
  EXPECT_EQ(set.m_nCount, 1);
}

}  // namespace

// Flights and safe moves after trial moves, against the raw board over random playouts.
#include <gtest/gtest.h>

#include <set>

#include "board/BoardTables.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/KingFlights.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

int RawFlights(const PieceCode* board) {
  const int k = testboards::KingSquareOf(board, false);
  if (k < 0) return 0;
  PieceCode lifted[64];
  std::memcpy(lifted, board, 64);
  lifted[k] = Empty;
  int n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(board[SquareOf(f, r)])) continue;
      n += !testboards::OracleAttackedBy(lifted, SquareOf(f, r), true);
    }
  return n;
}

TEST(KingFlights, FlightsAndSafeMovesAgreeWithRawBoardOnRandomPlayouts) {
  int safeSeen = 0, unsafeSeen = 0;
  postable::ForEachPlayoutPosition(31337, 6000, [&](TChessboard* p) {
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    TSquareSet zone;
    ClearSquareSet(&zone);
    const int bk = p->BlackKingSquare();
    for (int s = 0; s < 64; ++s)
      if (KingDistance(s, bk) == 1) AddSquareToSet(&zone, static_cast<uint8_t>(s));
    for (const TMove& m : legal) {
      PieceCode after[64];
      postable::ApplyToRawBoard(p, m, after);
      ASSERT_EQ(postable::Unchanged(p, "CountBlackKingFlightsAfterMove", [&] { return CountBlackKingFlightsAfterMove(p, m); }),
                RawFlights(after))
          << MoveToCoordinates(m);
      bool all = true;
      for (int i = 0; i < zone.m_nCount; ++i) all = all && testboards::OracleAttackedBy(after, zone.m_aSquares[i], true);
      ASSERT_EQ(postable::Unchanged(p, "AreSquaresAttackedByWhiteAfterMove", [&] { return AreSquaresAttackedByWhiteAfterMove(p, &zone, m); }), all);
    }
    if (!p->WhiteToMove()) return;
    // A safe move: no legal black reply takes the moved man.
    TMove safe[256];
    const int n = postable::Unchanged(p, "ListSafeWhiteMoves", [&] { return sorting::ListSafeWhiteMoves(p, safe); });
    std::set<int> listed;
    for (int i = 0; i < n; ++i) listed.insert(safe[i].from * 64 + safe[i].to + 4096 * safe[i].Promotion());
    for (const TMove& m : legal) {
      TChessboard* child = CopyToChildSlot(p);
      TMove copy = m;
      if (!MakeWhiteMove(child, &copy)) continue;
      bool taken = false;
      for (const TMove& r : postable::OracleLegalMoves(child)) {
        const bool ep = child->m_aBoard[r.from] == BP && FileOf(r.from) != FileOf(r.to) && child->m_aBoard[r.to] == Empty;
        taken = taken || r.to == m.to || (ep && r.to == m.to - 8);
      }
      const int key = m.from * 64 + m.to + 4096 * m.Promotion();
      ASSERT_EQ(listed.count(key) == 1, !taken) << MoveToCoordinates(m);
      (taken ? unsafeSeen : safeSeen)++;
    }
  });
  EXPECT_GT(safeSeen, 1000);
  EXPECT_GT(unsafeSeen, 1000);
}

TEST(KingFlights, FlightNextToSquareTable) {
  postable::RunTable("HasBlackKingFlightNextToSquare", {
      {"8/8/8/8/8/3k4/8/R3K3 w - -", "", {Sq("d1")}, 1},          // c2, d2 and e2 lie next to d1
      {"8/8/8/8/8/3k4/8/R3K3 w - -", "", {Sq("d5")}, 1},          // c4, d4, e4
      {"8/8/8/8/R7/3k4/8/4K3 w - -", "", {Sq("d5")}, 0},          // the rook covers the 4th rank
      {"8/8/8/8/8/3k4/8/R3K3 w - -", "", {Sq("d3")}, 1},          // a itself is not counted; its neighbours are
  }, [](TChessboard* p, const TCase& c) { return int(HasBlackKingFlightNextToSquare(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("HasBlackKingFlightNextToSquareAfterMove", {
      {"8/8/8/8/8/3k4/8/R3K3 w - -", "", {Sq("d5")}, 0, "a1a4"},
  }, [](TChessboard* p, const TCase& c) { return int(HasBlackKingFlightNextToSquareAfterMove(p, static_cast<uint8_t>(c.Arg(0)), c.Move())); });
}

TEST(KingFlights, PromotionAndTargetTables) {
  postable::RunTable("MinBlackKingFlightsAfterPromotion", {
      {"7k/8/8/8/8/8/8/K7 w - -", "", {}, 3},                      // no pawn on the 7th: the present count
      {"7k/1P6/8/8/8/8/8/K7 w - -", "", {}, 2},                     // b8=Q covers g8
      {"k7/P7/8/8/8/8/8/R3K3 w - -", "", {}, 1},                     // blocked pawn: the present count (b7)
  }, [](TChessboard* p, const TCase&) { return int(MinBlackKingFlightsAfterPromotion(p)); });
  postable::RunTable("MinBlackKingFlightsAfterMoves", {
      {"7k/8/8/8/8/8/8/K7 w - -", "", {Sq("e5")}, 8},             // nothing reaches e5
      {"7k/8/8/8/8/8/8/K5R1 w - -", "", {Sq("g7")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(MinBlackKingFlightsAfterMoves(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("ListSafeWhiteMoves en passant", {
      // The double step next to a black pawn that may take en passant is left out ...
      {"4k3/8/8/8/3p4/8/4P3/7K w - -", "", {Sq("e4")}, 0},
      // ... and kept when that capture would expose the black king.
      {"8/8/8/8/k2p3R/8/4P3/7K w - -", "", {Sq("e4")}, 1},
  }, [](TChessboard* p, const TCase& c) {
    TMove out[256];
    const int n = sorting::ListSafeWhiteMoves(p, out);
    for (int i = 0; i < n; ++i)
      if (out[i].to == c.Arg(0) && out[i].from == c.Arg(0) - 16) return 1;
    return 0;
  });
}

}  // namespace

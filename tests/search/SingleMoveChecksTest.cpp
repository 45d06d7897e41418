// Checks and uncovered lines of single moves: against the raw board over random playouts, and
// the edge cases by tables.
#include <gtest/gtest.h>

#include "search/predicates/SingleMoveChecks.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

TEST(SingleMoveChecks, MoveChecksAgreeWithRawBoardOnRandomPlayouts) {
  int black = 0, castling = 0, enPassant = 0;
  postable::ForEachPlayoutPosition(2718, 10000, [&](TChessboard* p) {
    const bool white = p->WhiteToMove();
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const bool check = postable::OracleGivesCheck(p, m);
      const PieceCode c = p->m_aBoard[m.from];
      if (!white) {
        ASSERT_EQ(postable::Unchanged(p, "DoesBlackMoveCheckWhiteKing", [&] { return DoesBlackMoveCheckWhiteKing(p, m); }), check)
            << MoveToCoordinates(m);
        ++black;
        continue;
      }
      if (KindOf(c) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        ASSERT_EQ(DoesCastlingCheckBlackKing(p, m), check) << MoveToCoordinates(m);
        ++castling;
      }
      if (KindOf(c) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty) {
        ASSERT_EQ(postable::Unchanged(p, "DoesEnPassantCheckBlackKing", [&] { return DoesEnPassantCheckBlackKing(p, m); }), check)
            << MoveToCoordinates(m);
        ++enPassant;
      }
      // The plain relocation exposes the white king exactly when the raw board says so.
      if (KindOf(c) != KindKing && !(KindOf(c) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty)) {
        PieceCode after[64];
        std::memcpy(after, p->m_aBoard, 64);
        after[m.to] = c;
        after[m.from] = Empty;
        const int k = p->WhiteKingSquare();
        const bool exposed = testboards::OracleAttackedBy(after, k, false);
        ASSERT_EQ(postable::Unchanged(p, "WouldMoveExposeWhiteKing", [&] { return WouldMoveExposeWhiteKing(p, m.from, m.to); }), exposed);
      }
    }
  });
  EXPECT_GT(black, 100000);
  EXPECT_GT(castling, 20);
  EXPECT_GT(enPassant, 3);
}

TEST(SingleMoveChecks, EdgeCaseTables) {
  postable::RunTable("DoesEnPassantCheckBlackKing", {
      {"8/3p4/8/k3P2R/8/8/8/4K3 b - -", "d7d5", {}, 1, "e5d6"},   // the only blockers leave the 5th rank
      {"8/3p4/8/k1N1P2R/8/8/8/4K3 b - -", "d7d5", {}, 0, "e5d6"},
      {"8/3p4/4k3/4P3/8/8/8/4K3 b - -", "d7d5", {}, 0, "e5d6"},
      {"8/3p4/8/4P3/2k5/8/8/4K3 b - -", "d7d5", {}, 0, "e5d6"},
      {"8/3p1k2/8/4P3/8/8/8/4K3 b - -", "d7d5", {}, 0, "e5d6"},
      {"8/2kp4/8/4P3/8/8/8/4K3 b - -", "d7d5", {}, 1, "e5d6"},   // the pawn itself checks
  }, [](TChessboard* p, const TCase& c) { return int(DoesEnPassantCheckBlackKing(p, c.Move())); });
  postable::RunTable("DoesCastlingCheckBlackKing", {
      {"8/8/5k2/8/8/8/8/4K2R w K -", "", {}, 1, "e1g1"},
      {"8/8/5k2/5p2/8/8/8/4K2R w K -", "", {}, 0, "e1g1"},
      {"8/8/8/8/8/8/8/k3K2R w K -", "", {}, 1, "e1g1"},          // along the 1st rank past e1
      {"8/8/8/8/8/8/8/kN2K2R w K -", "", {}, 0, "e1g1"},
      {"8/8/8/8/8/8/8/R3K2k w Q -", "", {}, 1, "e1c1"},
  }, [](TChessboard* p, const TCase& c) { return int(DoesCastlingCheckBlackKing(p, c.Move())); });
  postable::RunTable("DoesBlackMoveCheckWhiteKing", {
      {"4k2r/8/8/8/8/8/8/5K2 b k -", "", {}, 1, "e8g8"},
      {"4k2r/8/8/8/8/5P2/8/5K2 b k -", "", {}, 0, "e8g8"},
      {"r3k3/8/8/8/8/8/8/3K4 b q -", "", {}, 1, "e8c8"},
      {"4k3/8/8/8/8/8/3p4/5K2 b - -", "", {}, 1, "d2d1"},         // the new queen on the 1st rank
      {"4k3/8/8/8/8/8/3p4/5K2 b - -", "", {}, 0, "d2d1n"},
  }, [](TChessboard* p, const TCase& c) { return int(DoesBlackMoveCheckWhiteKing(p, c.Move())); });
  postable::RunTable("ListWhiteKingMovesOpeningLine", {
      // Rook h1 behind the king on g1 on the line toward a1: the steps along the rank are skipped.
      {"4k3/8/8/8/8/8/8/r5KR w - -", "", {Sq("a1")}, 3},
      {"4k3/8/8/8/8/8/8/r5K1 w - -", "", {Sq("a1")}, 0},
      {"4k3/8/8/8/8/8/8/r1n3KR w - -", "", {Sq("a1")}, 0},         // the line is not clear
  }, [](TChessboard* p, const TCase& c) {
    TMove out[8];
    return int(ListWhiteKingMovesOpeningLine(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)), out));
  });
  postable::RunTable("HasClearLinesToSquareAndOwnKing", {
      {"4k3/8/8/8/8/8/4B3/4K3 w - -", "", {Sq("e2"), Sq("h5")}, 1},   // the king on the file, the target on a diagonal
      {"4k3/8/8/8/8/8/4B3/3K4 w - -", "", {Sq("e2"), Sq("h5")}, 1},
      {"4k3/8/8/8/8/8/4B3/2K5 w - -", "", {Sq("e2"), Sq("h5")}, 0},
      {"4k3/8/8/7p/6P1/8/4B3/4K3 w - -", "", {Sq("e2"), Sq("h5")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(HasClearLinesToSquareAndOwnKing(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1)))); });
  postable::RunTable("DoesMoveUncoverBlackSliderOn", {
      {"4k3/8/8/8/4r3/8/4n3/4K3 w - -", "", {Sq("e1")}, 1, "e2c3"},
      {"4k3/8/8/8/4r3/8/4p3/3K4 w - -", "", {Sq("e1")}, 0, "e2e1"},   // along the line
      {"4k3/8/8/8/4q3/8/4q3/3K4 w - -", "", {Sq("e1")}, 0, "e2d2"},   // a queen
      {"4k3/8/8/8/4r3/8/4b3/3K4 w - -", "", {Sq("e1")}, 1, "e2d3"},
      {"4k3/8/8/8/4b3/8/4b3/3K4 w - -", "", {Sq("e1")}, 0, "e2d3"},
  }, [](TChessboard* p, const TCase& c) { return int(DoesMoveUncoverBlackSliderOn(p, c.Move(), static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("CanWhiteWinBlackInterposition", {
      {"4k3/3n4/8/8/8/8/8/K3R3 b - -", "d7e5", {}, 1},
      {"4k3/3n2b1/8/8/8/8/K7/4R3 b - -", "d7e5", {}, 0},          // a black bishop defends e5
      {"4k3/3n4/8/8/8/8/8/K3R3 b - -", "e8f8", {}, 0},            // the king moved
      {"4k3/8/3N4/8/8/8/8/K7 b - -", "e8f8", {}, 0},              // a knight check has no interposition
  }, [](TChessboard* p, const TCase&) { return int(CanWhiteWinBlackInterposition(p)); });
  postable::RunTable("DoesWhiteMovePinBlackFigure", {
      {"4k3/8/4n3/8/8/8/8/R6K w - -", "", {Sq("e6"), Sq("c5")}, 1, "a1e1"},
      {"4k3/8/4n3/8/8/8/8/R6K w - -", "", {Sq("e6"), Sq("e7")}, 0, "a1e1"},   // t on the pin line
      {"4k3/8/4n3/8/8/8/8/R6K w - -", "", {Sq("e6"), Sq("c5")}, 0, "a1a6"},
      {"4k3/8/4r3/8/8/8/8/3RK3 w - -", "", {Sq("e6"), Sq("e5")}, 0, "d1d2"},
  }, [](TChessboard* p, const TCase& c) {
    return int(DoesWhiteMovePinBlackFigure(p, c.Move(), static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1))));
  });
  postable::RunTable("WouldBlackMoveAttackSquare", {
      {"4k3/8/8/8/8/8/8/q3K3 w - -", "", {Sq("h8")}, 0, "a1a5"},      // a5 and h8 share no line
      {"4k3/8/8/8/8/8/8/q3K3 w - -", "", {Sq("d8")}, 1, "a1a5"},      // a5-d8 diagonal, b6 and c7 empty
      {"4k3/8/8/8/8/2P5/8/q3K3 w - -", "", {Sq("e5")}, 0, "a1b2"},    // c3 blocks the queen
      {"4k3/8/8/8/8/8/8/r1n1K3 w - -", "", {Sq("e1")}, 1, "c1d3"},    // the knight uncovers the rook
      {"4k3/8/8/8/8/8/8/q1n1K3 w - -", "", {Sq("e1")}, 1, "c1d3"},
      {"4k3/8/8/8/8/2p5/8/4K3 w - -", "", {Sq("d1")}, 1, "c3c2"},      // a pawn attacks diagonally downward
      {"4k3/8/8/8/8/8/8/r3K3 w - -", "", {Sq("c1")}, 0, "a1c1"},      // onto q itself
  }, [](TChessboard* p, const TCase& c) { return int(WouldBlackMoveAttackSquare(p, static_cast<uint8_t>(c.Arg(0)), c.Move())); });
}

}  // namespace

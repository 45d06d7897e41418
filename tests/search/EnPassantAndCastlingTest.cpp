// Castling rights and en passant along the line of play, by tables and against the legal moves
// of random playouts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

// A plain position has no legal castling and no legal en-passant capture; one with a legal
// en-passant capture and no castling right is never plain.
TEST(EnPassantAndCastling, PlainPositionsHaveNoCastlingOrEnPassantMoves) {
  int plain = 0, enPassant = 0;
  postable::ForEachPlayoutPosition(515, 10000, [&](TChessboard* p) {
    bool special = false, ep = false;
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      const PieceCode c = p->m_aBoard[m.from];
      if (KindOf(c) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) == 2) special = true;
      if (KindOf(c) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty) special = ep = true;
    }
    const bool answer = postable::Unchanged(p, "HasNoCastlingOrEnPassant", [&] { return HasNoCastlingOrEnPassant(p); });
    if (special) ASSERT_FALSE(answer);
    const bool rights = HasCastlingRight(p, true, true) || HasCastlingRight(p, true, false) || HasCastlingRight(p, false, true) ||
                        HasCastlingRight(p, false, false);
    if (!rights) ASSERT_EQ(answer, !ep);
    plain += answer;
    enPassant += ep;
  });
  EXPECT_GT(plain, 1000);
  EXPECT_GT(enPassant, 5);
}

TEST(EnPassantAndCastling, PlainPositionTable) {
  postable::RunTable("HasNoCastlingOrEnPassant", {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "", {}, 0},
      {"4k3/8/8/8/8/8/8/R3K2R w - -", "", {}, 1},                       // the problem's moved list
      // The h1 rook went away and came back: the a1 rook alone keeps the right.
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "h1h2 e8d8 h2h1 d8e8", {}, 0},
      {"4k3/8/8/8/8/8/8/R3K2R w K -", "h1h2 e8d8 h2h1 d8e8", {}, 1},
      {"4k3/8/8/8/8/8/8/4K2R w - -", "", {}, 1},
      {"4k3/8/8/8/8/8/8/4K1R1 w - -", "g1h1 e8d8", {}, 1},               // a rook not at home at the root
      {"r3k3/8/8/8/8/8/8/4K3 w q -", "", {}, 0},
      // En passant that the side to move can legally make.
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - -", "d7d5", {}, 0},
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - -", "d7d6 e1d1 d6d5", {}, 1},
      // Only an illegal capture: plain.
      {"4k3/3p4/8/K3P2r/8/8/8/8 b - -", "d7d5", {}, 1},
      // In check from another man: plain without trying the capture.
      {"4b2k/3p4/8/4P3/K7/8/8/8 b - -", "d7d5", {}, 1},
      // At the root, the FEN's en-passant square counts.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "", {}, 0},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - -", "", {}, 1},
  }, [](TChessboard* p, const TCase&) { return int(HasNoCastlingOrEnPassant(p)); });
}

TEST(EnPassantAndCastling, DiscoveryTables) {
  postable::RunTable("DoesEnPassantDiscoverCheck", {
      // White king on the 4th rank, both pawns between it and a black rook.
      {"4k3/8/8/8/1K3p1r/8/4P3/8 w - -", "e2e4", {Sq("f4")}, 1},
      {"4k3/8/8/8/1KN2p1r/8/4P3/8 w - -", "e2e4", {Sq("f4")}, 0},
      // A bishop behind the captured pawn on a diagonal to the king.
      {"4k3/8/8/8/5p2/8/4P1b1/1K6 w - -", "e2e4", {Sq("f4")}, 0},
      {"4k3/8/6b1/8/5p2/8/4P3/1K6 w - -", "e2e4", {Sq("f4")}, 1},
      {"4k3/8/8/8/3p4/8/4P3/7K w - -", "e2e4", {Sq("d4")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(DoesEnPassantDiscoverCheck(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
  postable::RunTable("DoesWhiteEnPassantDiscoverCheck", {
      {"8/3p4/8/1k2P2R/8/8/8/4K3 b - -", "d7d5", {Sq("e5")}, 1},
      {"8/3p4/8/1kn1P2R/8/8/8/4K3 b - -", "d7d5", {Sq("e5")}, 0},
      {"7k/3p4/8/4P3/8/8/1B6/4K3 b - -", "d7d5", {Sq("e5")}, 1},       // through the capturing pawn's square
      {"8/3p4/8/4P3/8/1B6/8/k3K3 b - -", "d7d5", {Sq("e5")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(DoesWhiteEnPassantDiscoverCheck(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
}

TEST(EnPassantAndCastling, CapturersAndAncestorTables) {
  postable::RunTable("ListEnPassantCapturers", {
      {"4k3/8/8/8/1p6/8/P7/4K3 w - -", "", {}, 1, "a2a4"},
      {"4k3/8/8/8/p1p5/8/1P6/4K3 w - -", "", {}, 2, "b2b4"},
      // The double step uncovers a check: nothing listed.
      {"8/8/8/8/p1p5/8/kP2Q3/4K3 w - -", "", {}, 0, "b2b4"},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {}, 0, "e2e4"},
  }, [](TChessboard* p, const TCase& c) {
    uint8_t out[2] = {255, 255};
    return int(ListEnPassantCapturers(p, c.Move(), out));
  });
  postable::RunTable("FindSquareOfAncestorPiece", {
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "a1a4 e8d8 a4h4 d8e8", {Sq("a1"), 0}, Sq("h4")},
      {"4k3/8/8/8/8/8/8/R3K3 w - -", "a1a4 e8d8 a4h4 d8e8", {Sq("e1"), 0}, Sq("e1")},
      {"3rk3/8/8/8/8/8/8/R3K3 w - -", "a1a4 e8e7 a4d4 d8d4", {Sq("a1"), 0}, 255},   // taken on d4
      {"3rk3/8/8/8/8/8/8/R3K3 w - -", "a1a4 e8e7 a4d4 d8d4", {Sq("d4"), 3}, 255},
      {"3rk3/8/8/8/8/8/8/R3K3 w - -", "a1a4 e8e7 a4d4 d8d4", {Sq("a4"), 3}, 255},
      {"3rk3/8/8/8/8/8/8/R3K3 w - -", "a1a4 e8e7 a4d4 d8d4", {Sq("d8"), 0}, Sq("d4")},
  }, [](TChessboard* p, const TCase& c) {
    // Arg 1 counts plies up from this position; 0 means the top of the line.
    const TChessboard* a = p;
    for (int i = 0; i < c.Arg(1) && a->m_pParent; ++i) a = a->m_pParent;
    const uint16_t plies = c.Arg(1) ? a->m_shPliesLeft : 0xFFFF;
    return int(FindSquareOfAncestorPiece(p, static_cast<uint8_t>(c.Arg(0)), plies));
  });
}

}  // namespace

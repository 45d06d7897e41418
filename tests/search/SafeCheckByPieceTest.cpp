// The first safe check of one piece: table rows through the shared harness, and soundness (and,
// for queens and knights, completeness) against a generate-and-filter oracle on seeded playouts.
#include <gtest/gtest.h>

#include "search/predicates/SafeCheckByPiece.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

int Encode(const TMove& m) { return m.from | (m.to << 8) | ((m.flags & PromotionMask) << 16); }
int Enc(const char* from, const char* to, int promotion = 0) { return Sq(from) | (Sq(to) << 8) | (promotion << 16); }

// After the legal move, no legal reply of the opponent lands on its destination.
bool OracleSafe(TChessboard* p, const TMove& m) {
  TChessboard* child = MakeChildByGenerators(p, m);
  for (const TMove& r : postable::OracleLegalMoves(child))
    if (r.to == m.to) return false;
  return true;
}

TEST(SafeCheckByPiece, Rows) {
  const std::vector<TCase> rows = {
      // Empty square and a king away from home: the empty answer.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", {Sq("d4")}, 0},
      {"4k3/8/8/8/8/8/4K3/8 w - - 0 1", "", {Sq("e2")}, 0},
      // Castling short checks along the f-file.
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "", {Sq("e1")}, Enc("e1", "g1")},
      // Not after the rook has moved in the line, not in check, not across an attacked square.
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "h1h2 f8e8 h2h1 e8f8", {Sq("e1")}, 0},
      {"5k2/8/8/8/8/8/8/r3K2R w K - 0 1", "", {Sq("e1")}, 0},
      {"5k2/8/8/8/8/8/6r1/4K2R w K - 0 1", "", {Sq("e1")}, 0},
      {"5k2/8/8/1b6/8/8/8/4K2R w K - 0 1", "", {Sq("e1")}, 0},
      // Castling long for Black, the white king on the d-file.
      {"r3k3/8/8/8/8/8/8/3K4 b q - 0 1", "", {Sq("e8")}, Enc("e8", "c8")},
      // Promotion checks along the 8th rank; next to the king the queen and bishop are taken.
      {"4k3/P7/8/8/8/8/8/K7 w - - 0 1", "", {Sq("a7")}, Enc("a7", "a8", KindQueen)},
      {"8/1Pk5/8/8/8/8/8/K7 w - - 0 1", "", {Sq("b7")}, 0},
      {"k7/4P3/8/8/8/8/8/K7 w - - 0 1", "", {Sq("e7")}, Enc("e7", "e8", KindQueen)},
      // Knight promotion with no line check.
      {"8/4P3/3k4/8/8/8/8/K7 w - - 0 1", "", {Sq("e7")}, Enc("e7", "e8", KindKnight)},
      // A pawn two ranks below the king on the next file checks by its push, safe only when guarded.
      {"8/8/8/3k4/8/4P3/8/K7 w - - 0 1", "", {Sq("e3")}, 0},
      {"8/8/8/3k4/8/4PP2/8/K7 w - - 0 1", "", {Sq("e3")}, Enc("e3", "e4")},
      // Double step to check three ranks ahead.
      {"8/8/8/3k4/8/5P2/4P3/K7 w - - 0 1", "", {Sq("e2")}, Enc("e2", "e4")},
      // Queen: d4 (rook-guarded), g7 and g8 (next to the king) come before the safe h1.
      {"7k/8/8/8/8/8/8/K5Q1 w - - 0 1", "", {Sq("g1")}, Enc("g1", "d4")},
      {"3r3k/8/8/8/8/8/8/K5Q1 w - - 0 1", "", {Sq("g1")}, Enc("g1", "h1")},
      // Rook: along its file to the king's rank.
      {"7k/8/8/8/8/8/8/K1R5 w - - 0 1", "", {Sq("c1")}, Enc("c1", "c8")},
      // Rook on the king's file: the capture of the lone man between.
      {"2k5/8/2n5/8/8/8/8/K1R5 w - - 0 1", "", {Sq("c1")}, Enc("c1", "c6")},
      // Bishop off the king's colour: nothing; on it: a crossing square.
      {"6k1/8/8/8/8/8/8/K1B5 w - - 0 1", "", {Sq("c1")}, 0},
      {"7k/8/8/8/8/8/8/K1B5 w - - 0 1", "", {Sq("c1")}, Enc("c1", "b2")},
      // Crossings: by file when the king is farther in ranks (a3 before g5), by rank otherwise
      // (g1, guarded only with the rook, before e5).
      {"8/4k3/8/8/8/8/8/K1B5 w - - 0 1", "", {Sq("c1")}, Enc("c1", "a3")},
      {"K7/8/8/8/3B4/8/7k/R7 w - - 0 1", "", {Sq("d4")}, Enc("d4", "g1")},
      {"K7/8/8/8/3B4/8/7k/8 w - - 0 1", "", {Sq("d4")}, Enc("d4", "e5")},
      // Knight in front of its own rook: the direct check f6 comes before the uncovering moves.
      {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "", {Sq("e4")}, Enc("e4", "f6")},
      {"4k3/8/8/4N3/8/8/8/K3R3 w - - 0 1", "", {Sq("e5")}, Enc("e5", "d3")},
      // Knight direct check: f2 is guarded by the bishop, c3 is free; no common square for (1, 4).
      {"8/8/8/8/4k2b/8/8/K2N4 w - - 0 1", "", {Sq("d1")}, Enc("d1", "c3")},
      {"8/8/8/4k3/8/8/8/K2N4 w - - 0 1", "", {Sq("d1")}, 0},
      // A black knight checks the white king.
      {"k7/8/8/8/3n4/8/8/4K3 b - - 0 1", "", {Sq("d4")}, Enc("d4", "f3")},
  };
  postable::RunTable("FindSafeCheckByPiece", rows, [](TChessboard* p, const TCase& c) {
    return Encode(FindSafeCheckByPiece(p, uint8_t(c.Arg(0))));
  });
}

TEST(SafeCheckByPiece, OracleOnPlayouts) {
  int found = 0;
  postable::ForEachPlayoutPosition(7116, 1500, [&](TChessboard* p) {
    const bool white = p->WhiteToMove();
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (uint8_t s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (c == Empty || IsWhitePiece(c) != white) continue;
      const TMove got = postable::Unchanged(p, "FindSafeCheckByPiece", [&] { return FindSafeCheckByPiece(p, s); });
      if (got.from == 0 && got.to == 0) {
        // Queens and knights list every direct check and every uncovering move.
        if (KindOf(c) != KindQueen && KindOf(c) != KindKnight) continue;
        for (const TMove& m : legal) {
          if (m.from == s && postable::OracleGivesCheck(p, m)) {
            ASSERT_FALSE(OracleSafe(p, m)) << "missed " << int(m.from) << "-" << int(m.to);
          }
        }
        continue;
      }
      ++found;
      ASSERT_EQ(got.from, s);
      bool isLegal = false;
      for (const TMove& m : legal) isLegal |= SameMove(m, got);
      ASSERT_TRUE(isLegal) << int(got.from) << "-" << int(got.to);
      ASSERT_TRUE(postable::OracleGivesCheck(p, got)) << int(got.from) << "-" << int(got.to);
      ASSERT_TRUE(OracleSafe(p, got)) << int(got.from) << "-" << int(got.to);
    }
  });
  EXPECT_GT(found, 50);
}

}  // namespace

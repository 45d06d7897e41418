// Shared tests of the global rules: the legal-capture test against the generators, and rows for
// the safe promotion next to the black king, the queen's supported contact and the king's
// neighbours.
#include <gtest/gtest.h>

#include "board/LineGeometry.h"
#include "problems/Fen.h"
#include "search/moves/PerftMakeMove.h"
#include "search/predicates/GlobalRuleTests.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

TEST(GlobalRuleTests, LegalCaptureAgreesWithTheGenerators) {
  int captures = 0;
  postable::ForEachPlayoutPosition(2110, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove() || p->WhiteKingSquare() >= 64) return;
    TMove moves[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, moves);
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s]) || p->m_aBoard[s] == BK) continue;
      bool oracle = false;
      for (int i = 0; i < n && !oracle; ++i) {
        const TMove& m = moves[i];
        const bool enPassant = p->m_aBoard[m.from] == WP && m.to == s + 8 && p->m_aBoard[m.to] == Empty &&
                               FileOf(m.from) != FileOf(m.to);
        oracle = m.to == s || enPassant;
      }
      const bool got = postable::Unchanged(p, "CanWhiteLegallyCaptureOn",
                                           [&] { return CanWhiteLegallyCaptureOn(p, static_cast<uint8_t>(s)); });
      EXPECT_EQ(got, oracle) << "square " << s;
      captures += got;
    }
  });
  EXPECT_GT(captures, 100);
}

// In check by a distant line piece: some legal move of a unit other than the king lands between.
TEST(GlobalRuleTests, CheckBlockAgreesWithTheGenerators) {
  int checks = 0, blocks = 0;
  postable::ForEachPlayoutPosition(2203, 6000, [&](TChessboard* p) {
    const uint8_t check = p->m_nWhiteCheck, wk = p->WhiteKingSquare();
    if (!p->WhiteToMove() || check == NoSquare || wk >= 64) return;
    bool oracle = false;
    if (check != DoubleCheck && KingDistance(check, wk) > 1) {
      TMove moves[LegalMoveCapacity];
      const int n = GenerateLegalMovesByGenerators(p, moves);
      for (int i = 0; i < n && !oracle; ++i)
        oracle = moves[i].from != wk && IsSquareBetween(moves[i].to, wk, check) && p->m_aBoard[moves[i].to] == Empty;
    }
    ++checks;
    const bool got = postable::Unchanged(p, "CanWhiteBlockCheck", [&] { return CanWhiteBlockCheck(p); });
    EXPECT_EQ(got, oracle) << GetFen(p, false);
    blocks += got;
  });
  EXPECT_GT(checks, 50);
  EXPECT_GT(blocks, 5);
}

TEST(GlobalRuleTests, Rows) {
  postable::RunTable("HasSafePromotionNextToBlackKing",
                     {
                         // The push to f8 beside the king on g7: the king guards f8.
                         {"8/5Pk1/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
                         // ... with the rook behind on the f-file, f8 is safe.
                         {"8/5Pk1/8/8/8/8/8/4KR2 w - - 0 1", "", {}, 1},
                         // A king on rank 6 makes it false whatever the pawns.
                         {"8/5P2/6k1/8/8/8/8/4KR2 w - - 0 1", "", {}, 0},
                         // With the king on rank 8 pushes do not count; capturing a guarded rook does not either.
                         {"7k/5P2/8/8/8/8/8/4KR2 w - - 0 1", "", {}, 0},
                         // Capturing the knight on h8 beside the king, the queen protected by the rook.
                         {"6kn/6P1/8/8/8/8/8/4K2R w - - 0 1", "", {}, 1},
                     },
                     [](TChessboard* p, const TCase&) { return int(HasSafePromotionNextToBlackKing(p)); });
  postable::RunTable("CanWhiteQueenMakeSupportedContact",
                     {
                         {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "", {}, 0},
                         // Qg7 is guarded by the bishop on h6.
                         {"7k/Q7/7B/8/8/8/8/4K3 w - - 0 1", "", {}, 1},
                     },
                     [](TChessboard* p, const TCase&) { return int(CanWhiteQueenMakeSupportedContact(p)); });
  postable::RunTable("CountBlackUnitsNextToBlackKing",
                     {
                         {"6rk/6pp/8/8/8/8/8/4K3 w - - 0 1", "", {}, 3},
                         {"7k/8/8/8/8/8/8/4K3 w - - 0 1", "", {}, 0},
                         {"8/8/2ppp3/2pkp3/2ppp3/8/8/4K3 w - - 0 1", "", {}, 8},
                     },
                     [](TChessboard* p, const TCase&) { return int(CountBlackUnitsNextToBlackKing(p)); });
}

}  // namespace

// Single safe and checking promotions against generate-and-filter on random playouts, and the
// pawn scans built on them.
#include <gtest/gtest.h>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/Pins.h"
#include "search/predicates/CheckingPromotions.h"
#include "search/predicates/PromotionForcing.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

bool IsPromotion(const TChessboard* p, const TMove& m) {
  const PieceCode c = p->m_aBoard[m.from];
  return ((c == WP && RankOf(m.to) == 7) || (c == BP && RankOf(m.to) == 0)) && (m.flags & PromotionMask) == KindQueen;
}

// No legal reply of the other side lands on the new queen's square.
bool QueenStays(TChessboard* p, const TMove& m) {
  TChessboard* child = MakeChildByGenerators(p, m);
  for (const TMove& r : postable::OracleLegalMoves(child))
    if (r.to == m.to) return false;
  return true;
}

TEST(SafePromotions, SinglePromotionsAgreeWithLegalReplies) {
  int white = 0, black = 0, safe = 0, checks = 0;
  postable::ForEachPlayoutPosition(9001, 12000, [&](TChessboard* p) {
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (const TMove& m : legal) {
      if (!IsPromotion(p, m)) continue;
      const int ff = FileOf(m.from), fr = RankOf(m.from), tf = FileOf(m.to), tr = RankOf(m.to);
      const bool stays = QueenStays(p, m), check = postable::OracleGivesCheck(p, m);
      if (p->WhiteToMove()) {
        ++white;
        const bool got = postable::Unchanged(p, "IsWhitePromotionSafe", [&] { return IsWhitePromotionSafe(p, ff, fr, tf, tr); });
        EXPECT_EQ(got, stays) << "white " << int(m.from) << "-" << int(m.to);
        EXPECT_EQ(DoesWhitePromotionGiveSafeCheck(p, ff, fr, tf, tr), stays && check);
        if (p->m_nWhiteCheck == NoSquare)
          EXPECT_EQ(DoesWhitePromotionGiveSafeCheckOutOfCheck(p, ff, fr, tf, tr), stays && check);
        safe += got;
        checks += got && check;
      } else {
        ++black;
        TChessboard* child = MakeChildByGenerators(p, m);
        if (child->m_nWhiteCheck == DoubleCheck) continue;  // only the king may answer there
        const bool got = postable::Unchanged(p, "DoesBlackPromotionGiveSafeCheck",
                                             [&] { return DoesBlackPromotionGiveSafeCheck(p, ff, fr, tf, tr); });
        EXPECT_EQ(got, stays && check) << "black " << int(m.from) << "-" << int(m.to);
      }
    }
  });
  EXPECT_GT(white, 30);
  EXPECT_GT(black, 30);
  EXPECT_GT(safe, 5);
  EXPECT_GT(checks, 0);
}

TEST(SafePromotions, PawnScans) {
  postable::RunTable("FindWhitePawnWithCheckingPromotion", {
      // The push to b8 checks along the rank; c7 comes later in the scan.
      {"4k3/1PP5/8/8/8/8/8/K7 w - - 0 1", "", {}, Sq("b7")},
      // No check from any promotion square.
      {"8/1P6/8/8/8/8/4k3/K7 w - - 0 1", "", {}, 0},
      // The checking queen on d8 is taken by the king (d8 uncovered): no.
      {"8/3P4/4k3/8/8/8/8/K7 w - - 0 1", "", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(FindWhitePawnWithCheckingPromotion(p)); });
  postable::RunTable("nodetests::HasWhitePawnSafePromotion", {
      {"8/1P6/8/8/8/8/4k3/K7 w - - 0 1", "", {}, 1},
      {"1r6/1P6/8/8/8/8/4k3/K7 w - - 0 1", "", {}, 0},
      // Blocked ahead, the rook on a8 defended by the one on b8.
      {"rr6/1P6/8/8/8/8/4k3/K7 w - - 0 1", "", {}, 0},
      // The push is attacked, the capture on a8 stays.
      {"r7/1P6/8/8/8/8/4k3/K7 w - - 0 1", "", {}, 1},
  }, [](TChessboard* p, const TCase&) { return int(nodetests::HasWhitePawnSafePromotion(p)); });
  postable::RunTable("FindCheckingPromotionAfterMove", {
      // After the white king's step the push to b8 checks along the rank.
      {"4k3/1P6/8/8/8/8/8/1K6 w - - 0 1", "", {}, Sq("b7"), "b1a1"},
  }, [](TChessboard* p, const TCase& c) { return int(FindCheckingPromotionAfterMove(p, c.Move())); });
  postable::RunTable("CanSomeBlackPawnPromoteWithCheck", {
      {"k7/8/8/8/8/8/6p1/K7 b - - 0 1", "", {}, 1},
      // The white king takes the new queen.
      {"k7/8/8/8/8/8/Kp6/8 b - - 0 1", "", {}, 0},
      // No black pawns.
      {"k7/8/8/8/8/8/8/K7 b - - 0 1", "", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(CanSomeBlackPawnPromoteWithCheck(p)); });
}

}  // namespace

namespace {

TEST(PromotionForcing, Tables) {
  postable::RunTable("HasWhitePawnCapture", {
      {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", "", {}, 1},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", {}, 0},
      // En passant of the pawn that has just double-stepped beside e5.
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {}, 1},
  }, [](TChessboard* p, const TCase&) { return int(HasWhitePawnCapture(p)); });
  postable::RunTable("HasWhiteMoveForcingPromotion", {
      // Ra1 mates: no legal reply with Black in check.
      {"k7/2K5/8/8/8/8/8/1R6 w - - 0 1", "", {Sq("a1")}, 1},
      {"4k3/8/8/8/8/8/8/K6R w - - 0 1", "", {Sq("h2")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(HasWhiteMoveForcingPromotion(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("CanWhiteBlockBackRankAttacker", {
      // Rc8 blocks the rook's guard of b8.
      {"4r1k1/1P6/8/8/8/8/8/K1R5 w - - 0 1", "", {Sq("b8")}, 1},
      // The lone defender stands next to the promotion square.
      {"r5k1/1P6/8/8/8/8/8/K1R5 w - - 0 1", "", {Sq("b8")}, 0},
      // No white man reaches c8.
      {"4r1k1/1P6/8/8/8/8/8/K2R4 w - - 0 1", "", {Sq("b8")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteBlockBackRankAttacker(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("HasWhiteBreakthroughBesideBlackKing", {
      // The knight leaves the bishop's diagonal to the king.
      {"8/3Pk3/8/2N5/1B6/8/8/K7 w - - 0 1", "", {}, 1},
      // The black king is not on the 7th rank.
      {"5k2/3P4/8/2N5/1B6/8/8/K7 w - - 0 1", "", {}, 0},
      // No white pawn beside the king.
      {"8/4k3/8/2N5/1B6/8/8/K7 w - - 0 1", "", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(HasWhiteBreakthroughBesideBlackKing(p)); });
}

}  // namespace

namespace {

// The capture lists hold legal captures only, and miss only men pinned against their king.
TEST(PromotionForcing, CaptureListsAgainstLegalCaptures) {
  int listed = 0;
  postable::ForEachPlayoutPosition(1234, 3000, [&](TChessboard* p) {
    const bool white = p->WhiteToMove();
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    for (int t = 0; t < 64; ++t) {
      const PieceCode c = p->m_aBoard[t];
      if (c == Empty || IsWhitePiece(c) == white || KindOf(c) == KindKing) continue;
      TMove list[AttackerListCapacity];
      const uint8_t n = white ? ListWhiteCapturesOnSquare(p, static_cast<uint8_t>(t), list)
                              : ListBlackCapturesOnSquare(p, static_cast<uint8_t>(t), list);
      for (uint8_t i = 0; i < n; ++i) {
        bool found = false;
        for (const TMove& m : legal) found = found || (m.from == list[i].from && m.to == list[i].to);
        EXPECT_TRUE(found) << "square " << t << " from " << int(list[i].from);
        ++listed;
      }
      for (const TMove& m : legal) {
        if (m.to != t || KindOf(p->m_aBoard[m.from]) == KindKing) continue;
        bool inList = false;
        for (uint8_t i = 0; i < n; ++i) inList = inList || list[i].from == m.from;
        const bool pinned = white ? IsPinnedAgainstWhiteKing(p, FileOf(m.from), RankOf(m.from))
                                  : IsPinnedAgainstBlackKing(p, FileOf(m.from), RankOf(m.from));
        if (!inList) EXPECT_TRUE(pinned) << "square " << t << " from " << int(m.from);
      }
    }
  });
  EXPECT_GT(listed, 1000);
}

TEST(PromotionForcing, CaptureKeepingSafePromotion) {
  postable::RunTable("CanWhiteCaptureKeepingSafePromotion", {
      // Rxa8 wins the defender of b8; no black recapture.
      {"r5k1/1P6/8/8/8/8/8/R5K1 w - - 0 1", "", {Sq("a8")}, 1},
      // After Nxa8 the knight is covered by the rook on h8 and b8 by the bishop: no safe
      // promotion is left.
      {"r6r/1P6/1n6/4b3/8/8/7k/R3K3 w - - 0 1", "", {Sq("a8")}, 0},
      // No white pawn on the 7th rank.
      {"r5k1/8/8/8/8/8/8/R5K1 w - - 0 1", "", {Sq("a8")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(CanWhiteCaptureKeepingSafePromotion(p, static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace

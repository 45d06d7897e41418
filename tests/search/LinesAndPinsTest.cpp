// Line geometry, the pin test and the legality filter against brute force over random
// playouts; the smaller line and pin tests by tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/LineGeometry.h"
#include "search/PositionProbes.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"
#include "search/predicates/LinesAndPins.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::Sq;
using postable::TCase;

constexpr int PlayoutPositions = 10000;

bool BruteBetween(int s, int a, int b) {
  if (a == b) return false;
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return false;
  const int n = std::max(std::abs(df), std::abs(dr));
  for (int i = 1; i < n; ++i)
    if (SquareOf(FileOf(a) + df / n * i, RankOf(a) + dr / n * i) == s) return true;
  return false;
}

TEST(LinesAndPins, SquareBetweenMatchesWalkOnEveryTriple) {
  for (int s = 0; s < 64; ++s)
    for (int a = 0; a < 64; ++a)
      for (int b = 0; b < 64; ++b)
        ASSERT_EQ(IsSquareBetween(static_cast<uint8_t>(s), static_cast<uint8_t>(a), static_cast<uint8_t>(b)), BruteBetween(s, a, b))
            << s << " " << a << " " << b;
}

std::set<std::pair<int, int>> Keys(const TMove* list, int n) {
  std::set<std::pair<int, int>> out;
  for (int i = 0; i < n; ++i) out.insert({list[i].from * 64 + list[i].to, list[i].Promotion()});
  return out;
}

// The legality filters, the pin test and the pawn-attacker tests against the raw-board oracle.
TEST(LinesAndPins, FiltersAndPinTestAgreeWithBruteForceOnRandomPlayouts) {
  int checked = 0, inCheck = 0, pinnedSeen = 0;
  postable::ForEachPlayoutPosition(1301, PlayoutPositions, [&](TChessboard* p) {
    const bool white = p->WhiteToMove();
    TMove list[LegalMoveCapacity];
    const int n = GeneratePseudoLegalMoves(p, list);
    TMove filtered[LegalMoveCapacity];
    std::copy(list, list + n, filtered);
    const int k = postable::Unchanged(p, "FilterLegal", [&] {
      return white ? FilterLegalWhiteMoves(p, filtered, static_cast<uint8_t>(n)) : FilterLegalBlackMoves(p, filtered, static_cast<uint8_t>(n));
    });
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    ASSERT_EQ(Keys(filtered, k), Keys(legal.data(), static_cast<int>(legal.size()))) << "position " << checked;
    // Kept moves stay in list order.
    for (int i = 1; i < k; ++i) {
      const auto at = [&](const TMove& m) {
        return std::find_if(list, list + n, [&](const TMove& x) { return x.from == m.from && x.to == m.to && x.flags == m.flags; }) - list;
      };
      ASSERT_LT(at(filtered[i - 1]), at(filtered[i]));
    }
    const bool checked_ = (white ? p->m_nWhiteCheck : p->m_nBlackCheck) != NoSquare;
    inCheck += checked_;
    if (!checked_) {
      for (int i = 0; i < n; ++i) {
        const TMove& m = list[i];
        const PieceCode c = p->m_aBoard[m.from];
        const bool enPassant = KindOf(c) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
        if (KindOf(c) == KindKing || enPassant) continue;
        const bool free = IsMoveFreeOfPin(p, white, m.from, m.to);
        pinnedSeen += !free;
        ASSERT_EQ(free, postable::OracleLegal(p, m)) << MoveToCoordinates(m) << " position " << checked;
      }
      // FilterPinnedWhitePieceMoves keeps exactly the legal non-king moves and every king move.
      if (white) {
        TMove pinFiltered[LegalMoveCapacity];
        std::copy(list, list + n, pinFiltered);
        const int kept = FilterPinnedWhitePieceMoves(p, pinFiltered, static_cast<uint8_t>(n));
        for (int i = 0; i < kept; ++i) {
          const TMove& m = pinFiltered[i];
          if (KindOf(p->m_aBoard[m.from]) == KindKing) continue;
          const bool enPassant = KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
          if (!enPassant) ASSERT_TRUE(postable::OracleLegal(p, m)) << MoveToCoordinates(m);
        }
      }
      // Free white pawn attackers of every square of the 3rd to 8th rank.
      for (int t = 16; t < 64; ++t) {
        int free = 0;
        uint8_t last = NoSquare;
        for (int side = -1; side <= 1; side += 2) {
          const int f = FileOf(t) + side;
          if (f < 0 || f > 7 || p->At(f, RankOf(t) - 1) != WP) continue;
          const int from = SquareOf(f, RankOf(t) - 1);
          if (!testboards::OraclePinnedFor(p->m_aBoard, from, t)) ++free, last = static_cast<uint8_t>(from);
        }
        const uint8_t expected = free == 0 ? NoSquare : free == 1 ? last : DoubleCheck;
        ASSERT_EQ(FindFreeWhitePawnAttacker(p, FileOf(t), RankOf(t)), expected) << t;
        ASSERT_EQ(IsSquareAttackedByWhitePawn(p, FileOf(t), RankOf(t)), free > 0) << t;
      }
    }
    // A white figure of each kind on each empty square checks the black king as the raw board says.
    const int bk = p->BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
      if (p->m_aBoard[s] != Empty || bk == NoSquare) continue;
      for (const PieceCode code : {WN, WB, WR, WQ, WP}) {
        PieceCode raw[64];
        std::memcpy(raw, p->m_aBoard, 64);
        raw[s] = code;
        ASSERT_EQ(WouldFigureCheckBlackKing(p, static_cast<uint8_t>(s), code, NoSquare), testboards::OracleAttacks(raw, s, bk))
            << int(code) << " on " << s;
      }
    }
    ++checked;
  });
  EXPECT_EQ(checked, PlayoutPositions);
  EXPECT_GT(inCheck, 100);
  EXPECT_GT(pinnedSeen, 100);
}

// Mobile black pawns (a push or a plain capture) against the legal moves, Black not in check.
TEST(LinesAndPins, MobileBlackPawnsAgreeWithLegalMovesOnRandomPlayouts) {
  int counted = 0;
  postable::ForEachPlayoutPosition(9090, PlayoutPositions, [&](TChessboard* p) {
    if (p->WhiteToMove() || p->m_nBlackCheck != NoSquare) return;
    bool mobile[64] = {};
    for (const TMove& m : postable::OracleLegalMoves(p)) {
      if (p->m_aBoard[m.from] != BP) continue;
      const bool push = m.to == m.from - 8;
      const bool capture = FileOf(m.to) != FileOf(m.from) && IsWhitePiece(p->m_aBoard[m.to]);
      if (push || capture) mobile[m.from] = true;
    }
    int expected = 0;
    for (int s = 0; s < 64; ++s) expected += mobile[s];
    ASSERT_EQ(CountMobileBlackPawnsExcept(p, NoSquare), expected);
    counted += expected;
  });
  EXPECT_GT(counted, 10000);
}

TEST(LinesAndPins, DiagonalOfMoveIsPlainArithmetic) {
  EXPECT_TRUE(IsOnDiagonalOfMove(Sq("a4"), MakeMove(Sq("h2"), Sq("g1"))));  // 9 and 18 apart, wrapping
  EXPECT_TRUE(IsOnDiagonalOfMove(Sq("d4"), MakeMove(Sq("d4"), Sq("d4"))));
  EXPECT_TRUE(IsOnDiagonalOfMove(Sq("e5"), MakeMove(Sq("c3"), Sq("g7"))));
  EXPECT_TRUE(IsOnDiagonalOfMove(Sq("d5"), MakeMove(Sq("b7"), Sq("f3"))));
  EXPECT_FALSE(IsOnDiagonalOfMove(Sq("e4"), MakeMove(Sq("c3"), Sq("g7"))));
  EXPECT_FALSE(IsOnDiagonalOfMove(Sq("e1"), MakeMove(Sq("e2"), Sq("e4"))));
}

TEST(LinesAndPins, PawnAttackerTables) {
  auto free = [](TChessboard* p, const TCase& c) { return int(FindFreeWhitePawnAttacker(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); };
  postable::RunTable("FindFreeWhitePawnAttacker", {
      {"4k3/8/8/8/8/2P1P3/8/4K3 w - -", "", {Sq("d4")}, 64},
      {"4k3/8/8/8/8/2P5/8/4K3 w - -", "", {Sq("d4")}, Sq("c3")},
      {"4k3/8/8/8/8/8/P7/4K3 w - -", "", {Sq("b3")}, Sq("a2")},
      {"4k3/8/8/8/8/8/PP6/4K3 w - -", "", {Sq("a2")}, 255},      // 2nd rank: never
      {"4k3/8/8/8/8/8/8/4K3 w - -", "", {Sq("d4")}, 255},        // no white pawns
      {"4k3/8/8/8/b7/8/2P5/3K4 w - -", "", {Sq("b3")}, Sq("c2")},  // pinned, capture along the pin line
      {"4k3/8/8/8/b7/8/2P5/3K4 w - -", "", {Sq("d3")}, 255},       // pinned off the line
      {"4k3/8/8/8/8/r1P1K3/8/8 w - -", "", {Sq("d4")}, 255},       // pinned along the rank
  }, free);
  postable::RunTable("IsSquareAttackedByWhitePawn", {
      {"4k3/8/8/8/8/1P6/8/4K3 w - -", "", {Sq("a4")}, 1},
      {"4k3/8/8/8/8/8/P7/4K3 w - -", "", {Sq("b2")}, 0},
      {"4k3/8/8/8/8/r1P1K3/8/8 w - -", "", {Sq("d4")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(IsSquareAttackedByWhitePawn(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
}

TEST(LinesAndPins, FigureCheckTable) {
  postable::RunTable("WouldFigureCheckBlackKing", {
      {"8/8/8/8/4k3/8/4P3/K7 w - -", "", {Sq("e2"), KindRook, Sq("e3")}, 1},   // the man on s is not examined
      {"8/8/8/8/4k3/4P3/8/K7 w - -", "", {Sq("e2"), KindRook, Sq("e3")}, 1},   // the only man between lifted
      {"8/8/8/8/4k3/4P3/8/K7 w - -", "", {Sq("e2"), KindRook, NoSquare}, 0},
      {"8/8/8/8/4k3/8/8/K7 w - -", "", {Sq("d4"), KindPawn, NoSquare}, 0},     // same rank
      {"8/8/8/8/4k3/8/8/K7 w - -", "", {Sq("d3"), KindPawn, NoSquare}, 1},
      {"8/8/8/8/4k3/8/8/K7 w - -", "", {Sq("e3"), KindPawn, NoSquare}, 0},     // same file
      {"8/8/8/8/4k3/8/8/K7 w - -", "", {Sq("e1"), KindBishop, NoSquare}, 0},
      {"8/8/8/8/4k3/8/8/K7 w - -", "", {Sq("b1"), KindBishop, NoSquare}, 1},
      {"8/8/8/8/4k3/8/8/K7 w - -", "", {Sq("f2"), KindKnight, NoSquare}, 1},
      {"8/8/8/8/4k3/8/8/K7 w - -", "", {Sq("e3"), KindKing, NoSquare}, 0},
      {"8/8/8/8/4k3/8/8/K7 w - -", "", {Sq("a8"), KindQueen, NoSquare}, 1},
  }, [](TChessboard* p, const TCase& c) {
    return int(WouldFigureCheckBlackKing(p, static_cast<uint8_t>(c.Arg(0)), static_cast<PieceCode>(c.Arg(1)), static_cast<uint8_t>(c.Arg(2))));
  });
}

// Whether the legality filter keeps the row's move (given alone, as a pseudo-legal move).
int KeptOf(TChessboard* p, const TCase& c) {
  TMove list[1] = {c.Move()};
  return p->WhiteToMove() ? FilterLegalWhiteMoves(p, list, 1) : FilterLegalBlackMoves(p, list, 1);
}

TEST(LinesAndPins, LegalityFilterTable) {
  postable::RunTable("FilterLegalWhiteMoves", {
      {"4k3/8/8/8/8/8/8/4K2R w K -", "", {}, 1, "e1g1"},
      {"4kr2/8/8/8/8/8/8/4K2R w K -", "", {}, 0, "e1g1"},          // f1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q -", "", {}, 1, "e1c1"},          // only b1 attacked
      {"3rk3/8/8/8/8/8/8/R3K3 w Q -", "", {}, 0, "e1c1"},           // d1 attacked
      // The rook went away and came back: no castling although both stand at home.
      {"4k3/8/8/8/8/8/8/4K2R w K -", "h1h2 e8d8 h2h1 d8e8", {}, 0, "e1g1"},
      {"4k3/8/8/8/8/8/8/4K2R w K -", "e1f1 e8d8 f1e1 d8e8", {}, 0, "e1g1"},
      // At double check only king moves survive.
      {"4k3/8/8/8/1b6/8/4r3/R3K3 w - -", "", {}, 0, "a1a5"},
      {"4k3/8/8/8/1b6/8/3Nr3/4K2R w - -", "", {}, 0, "d2b3"},
      {"4k3/8/8/8/8/8/4q3/R3K3 w - -", "", {}, 1, "e1e2"},
      // A pinned piece cannot take the checker.
      {"4k3/8/8/b7/8/5n2/3N4/4K3 w - -", "", {}, 0, "d2f3"},
  }, KeptOf);
  postable::RunTable("FilterLegalWhiteMoves en passant", {
      // The checking pawn that just double-stepped is taken en passant, off the check line.
      {"8/3p4/8/4P3/4K3/8/8/7k b - -", "d7d5", {}, 1, "e5d6"},
      {"8/3p4/8/4P3/4K3/8/8/7k b - -", "d7d5", {}, 1, "e4d5"},
      {"8/3p4/8/K3P2r/8/8/8/7k b - -", "d7d5", {}, 0, "e5d6"},     // would expose the king on the rank
      {"8/3p4/8/K3P2r/8/8/8/7k b - -", "d7d5", {}, 1, "e5e6"},
  }, KeptOf);
}

TEST(LinesAndPins, KeyFigurePinTable) {
  auto pin = [](TChessboard* p, const TCase& c) {
    p->m_pWorkArea->m_nKeyFigureSquare = static_cast<uint8_t>(c.Arg(0));
    p->m_pWorkArea->m_bKeyFigureLineMode = static_cast<uint8_t>(c.Arg(1));
    uint8_t out[2] = {0, 9};
    const bool found = FindKeyFigurePin(p, out);
    EXPECT_EQ(found, out[0] != NoSquare);
    p->m_pWorkArea->m_nKeyFigureSquare = NoSquare;
    p->m_pWorkArea->m_bKeyFigureLineMode = 0;
    return out[0] * 2 + out[1];
  };
  postable::RunTable("FindKeyFigurePin", {
      {"4k3/8/4n3/8/8/8/4R3/K7 w - -", "", {Sq("e2"), 1}, Sq("e2") * 2},
      {"4k3/8/4n3/8/4P3/8/4R3/K7 w - -", "", {Sq("e2"), 1}, Sq("e2") * 2},    // white men stepped over
      {"4k3/8/4q3/8/8/8/4R3/K7 w - -", "", {Sq("e2"), 1}, 255 * 2},          // a queen is no blocker
      {"4k3/8/4n3/8/8/8/4R3/K7 w - -", "", {Sq("e2"), 0}, 255 * 2},          // not a rook figure
      {"4k3/3r4/8/8/8/8/8/KB6 w - -", "", {Sq("b5"), 0}, 255 * 2},           // b5 empty, no bishop behind on the line
      {"4k3/3r4/8/1B6/8/8/8/K7 w - -", "", {Sq("b5"), 0}, Sq("b5") * 2},
      {"4k3/3r4/8/1B6/8/8/8/K7 w - -", "", {Sq("b5"), 1}, 255 * 2},
      {"4k3/8/8/8/8/8/8/K5R1 w - -", "", {Sq("g1"), 1}, 255 * 2},            // no common line, no parent
  }, pin);
}

TEST(LinesAndPins, SmallPositionTables) {
  postable::RunTable("SquareBetweenOpposedKings", {
      {"8/8/8/8/8/4k3/8/4K3 w - -", "", {}, Sq("e2")},
      {"8/8/8/8/2K1k3/8/8/8 w - -", "", {}, Sq("d4")},
      {"8/8/8/8/8/5k2/8/4K3 w - -", "", {}, 0},
  }, [](TChessboard* p, const TCase&) { return int(SquareBetweenOpposedKings(p)); });
  postable::RunTable("IsBlackPieceEnclosed", {
      {"4k3/p7/pP6/8/8/8/8/4K3 w - -", "", {Sq("a7")}, 0},    // a white man on b6
      {"4k3/p7/p7/8/8/8/8/4K3 w - -", "", {Sq("a7")}, 1},
      {"4k3/p7/pp6/8/8/8/8/4K3 w - -", "", {Sq("a7")}, 1},
      {"rn2k3/p7/8/8/8/8/8/4K3 w - -", "", {Sq("a8")}, 1},
      {"rN2k3/p7/8/8/8/8/8/4K3 w - -", "", {Sq("a8")}, 0},
      {"4k3/8/8/8/8/1p6/2p5/n3K3 w - -", "", {Sq("a1")}, 1},
      {"4k3/8/8/8/8/1p6/8/n3K3 w - -", "", {Sq("a1")}, 0},
  }, [](TChessboard* p, const TCase& c) { return int(IsBlackPieceEnclosed(p, FileOf(c.Arg(0)), RankOf(c.Arg(0)))); });
  postable::RunTable("CountMobileBlackPawnsExcept", {
      {"4k3/4p3/8/8/8/8/8/4R1K1 w - -", "", {NoSquare}, 1},    // pinned along its file, still pushes
      {"4k3/3p4/8/1B6/8/8/8/6K1 w - -", "", {NoSquare}, 0},    // pinned on the diagonal
      {"4k3/3p4/2P5/1B6/8/8/8/6K1 w - -", "", {NoSquare}, 1},  // its capture stays on the pin line
      {"4k3/3p4/4P3/1B6/8/8/8/6K1 w - -", "", {NoSquare}, 0},  // this one leaves it
      {"4k3/pp6/8/8/8/8/8/6K1 w - -", "", {Sq("a7")}, 1},
  }, [](TChessboard* p, const TCase& c) { return int(CountMobileBlackPawnsExcept(p, static_cast<uint8_t>(c.Arg(0)))); });
  postable::RunTable("ListWhiteDiagonalMoversSeeingSquare", {
      {"B3k3/8/8/8/8/8/Q7/4K2B w - -", "", {Sq("d5")}, 3},
      {"B3k3/8/2p5/8/8/8/Q7/4K2B w - -", "", {Sq("d5")}, 2},
      {"4k3/8/8/8/8/8/1B6/Q3K3 w - -", "", {Sq("d4")}, 1},    // the queen stands behind the bishop
  }, [](TChessboard* p, const TCase& c) {
    uint8_t out[10];
    return int(ListWhiteDiagonalMoversSeeingSquare(p, static_cast<uint8_t>(c.Arg(0)), out));
  });
  postable::RunTable("DoesMovedBlackPawnThreatenWhiteFigure", {
      {"4k3/8/4p3/8/8/8/8/4K3 b - -", "e6e5", {}, 0},
      {"4k3/4p3/8/3N4/8/8/8/4K3 b - -", "e7e6", {}, 1},       // a knight two ranks down, one file left
      {"4k3/4p3/8/3N4/8/8/8/4K3 b - -", "e7e5", {}, 0},
      {"4k3/4p3/8/5B2/8/8/8/4K3 b - -", "e7e6", {}, 1},
      {"4k3/4p3/5B2/8/8/8/8/4K3 b - -", "e7e6", {}, 0},
      {"4k3/4p3/8/8/5N2/8/8/4K3 b - -", "e7e6", {}, 1},       // two ranks down, one file right
  }, [](TChessboard* p, const TCase&) { return int(DoesMovedBlackPawnThreatenWhiteFigure(p)); });
}

TEST(LinesAndPins, WouldBePinnedLiftsAndRestores) {
  postable::RunTable("WouldBePinnedAgainstBlackKing", {
      {"4k3/4n3/8/4P3/4R3/8/8/4K3 w - -", "", {Sq("e5"), Sq("e7"), Sq("c6")}, 1},
      {"4k3/4n3/8/4P3/4R3/8/8/4K3 w - -", "", {NoSquare, Sq("e7"), Sq("c6")}, 0},
      {"4k3/4r3/8/4P3/4R3/8/8/4K3 w - -", "", {Sq("e5"), Sq("e7"), Sq("e6")}, 0},
  }, [](TChessboard* p, const TCase& c) {
    return int(WouldBePinnedAgainstBlackKing(p, static_cast<uint8_t>(c.Arg(0)), static_cast<uint8_t>(c.Arg(1)), static_cast<uint8_t>(c.Arg(2))));
  });
}

}  // namespace

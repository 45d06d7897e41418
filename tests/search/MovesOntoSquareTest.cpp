// The moves-onto-a-square lists against generate-and-filter with the raw oracle, and their
// listing order on table rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "board/LineGeometry.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "search/predicates/MovesOntoSquare.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;
using Key = std::tuple<int, int, int>;

Key KeyOf(const TMove& m) { return {m.from, m.to, m.flags & PromotionMask}; }

std::set<Key> Keys(const TMove* moves, int n) {
  std::set<Key> out;
  for (int i = 0; i < n; ++i) out.insert(KeyOf(moves[i]));
  return out;
}

std::string Joined(const TMove* moves, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + MoveToCoordinates(moves[i]);
  return s;
}

bool IsCastling(const TChessboard* p, const TMove& m) {
  return KindOf(p->m_aBoard[m.from]) == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) == 2;
}

// Only the king may reach t: double check, or a check t neither captures nor blocks.
bool KingOnly(uint8_t checker, uint8_t king, uint8_t t) {
  if (checker == NoSquare) return false;
  return checker == DoubleCheck || (t != checker && !IsSquareBetween(t, king, checker));
}

// Every pseudo-legal move of one side onto t by the plain rules (castling left out): steps and
// jumps onto t, pawn pushes and double steps onto an empty t, pawn captures of a man of the
// other side on t, en passant onto t; promotions in all four kinds.
std::set<Key> OraclePseudoOnto(const TChessboard* p, bool white, int t) {
  std::set<Key> out;
  const PieceCode* b = p->m_aBoard;
  if ((white && IsWhitePiece(b[t])) || (!white && IsBlackPiece(b[t]))) return out;
  const int fwd = white ? 8 : -8;
  const auto addPawn = [&](int from) {
    if (RankOf(t) == 7 || RankOf(t) == 0) {
      for (int k : {KindQueen, KindRook, KindBishop, KindKnight}) out.insert({from, t, k});
    } else {
      out.insert({from, t, 0});
    }
  };
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = b[s];
    if (c == Empty || IsWhitePiece(c) != white) continue;
    if (KindOf(c) != KindPawn) {
      if (s != t && testboards::OracleAttacks(b, s, t)) out.insert({s, t, 0});
      continue;
    }
    const bool marked = c == BlackPawnMarked;
    if (b[t] == Empty) {
      if (!marked && s + fwd == t) addPawn(s);
      if (!marked && s + 2 * fwd == t && RankOf(s) == (white ? 1 : 6) && b[s + fwd] == Empty) out.insert({s, t, 0});
      const int taken = t - fwd;
      if (testboards::OracleAttacks(b, s, t) && taken >= 0 && taken < 64 && b[taken] == (white ? BP : WP) &&
          IsPawnJustDoubleStepped(p, static_cast<uint8_t>(taken)))
        out.insert({s, t, 0});
    } else if (testboards::OracleAttacks(b, s, t)) {
      addPawn(s);
    }
  }
  return out;
}

// The legal moves of the side to move onto t with the king-only rule in check.
std::set<Key> OracleLegalOnto(TChessboard* p, const std::vector<TMove>& legal, uint8_t t) {
  const bool white = p->WhiteToMove();
  const uint8_t king = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  const bool kingOnly = KingOnly(white ? p->m_nWhiteCheck : p->m_nBlackCheck, king, t);
  std::set<Key> out;
  for (const TMove& m : legal) {
    if (m.to != t || IsCastling(p, m)) continue;
    if (kingOnly && m.from != king) continue;
    out.insert(KeyOf(m));
  }
  return out;
}

TEST(MovesOntoSquare, LegalListsEqualTheFilteredLegalMovesOnPlayouts) {
  int positions = 0, white = 0, black = 0;
  postable::ForEachPlayoutPosition(1187, 12000, [&](TChessboard* p) {
    ++positions;
    const std::vector<TMove> legal = postable::OracleLegalMoves(p);
    const bool whiteToMove = p->WhiteToMove();
    for (uint8_t t = 0; t < 64; ++t) {
      if (whiteToMove ? IsWhitePiece(p->m_aBoard[t]) : IsBlackPiece(p->m_aBoard[t])) continue;
      TMove out[MaxMoves];
      const uint8_t n = whiteToMove ? ListLegalWhiteMovesToSquare(p, t, out) : ListLegalBlackMovesOntoSquare(p, t, out);
      ASSERT_EQ(Keys(out, n), OracleLegalOnto(p, legal, t)) << GetFen(p, true) << " square " << int(t);
      ++(whiteToMove ? white : black);
    }
  });
  EXPECT_GE(positions, 10000);
  EXPECT_GT(white, 100000);
  EXPECT_GT(black, 100000);
}

TEST(MovesOntoSquare, PseudoLegalListsEqualThePlainRulesOnPlayouts) {
  int compared = 0, captures = 0;
  postable::ForEachPlayoutPosition(2213, 10000, [&](TChessboard* p) {
    for (uint8_t t = 0; t < 64; ++t) {
      TMove out[MaxMoves];
      // Both sides' lists when that side is not in check (the check short cut aside).
      if (p->m_nWhiteCheck == NoSquare && !IsWhitePiece(p->m_aBoard[t])) {
        const uint8_t n = ListWhiteMovesOntoSquare(p, t, out);
        ASSERT_EQ(Keys(out, n), OraclePseudoOnto(p, true, t)) << GetFen(p, true) << " white onto " << int(t);
        ++compared;
      }
      if (p->m_nBlackCheck == NoSquare && !IsBlackPiece(p->m_aBoard[t])) {
        const uint8_t n = ListBlackMovesOntoSquare(p, t, out);
        ASSERT_EQ(Keys(out, n), OraclePseudoOnto(p, false, t)) << GetFen(p, true) << " black onto " << int(t);
        ++compared;
      }
      // The capture generators on squares holding a black figure: captures onto t, en
      // passant behind a just double-stepped pawn on t, the king's step.
      if (IsBlackPiece(p->m_aBoard[t]) && p->m_aBoard[t] != BK) {
        std::set<Key> expected = OraclePseudoOnto(p, true, t);
        if (RankOf(t) == 4 && p->m_aBoard[t] == BP && p->m_aBoard[t + 8] == Empty) {
          const std::set<Key> behind = OraclePseudoOnto(p, true, t + 8);
          for (const Key& k : behind)
            if ((std::get<0>(k) == t - 1 || std::get<0>(k) == t + 1) && p->m_aBoard[std::get<0>(k)] == WP) expected.insert(k);
        }
        const uint8_t n = GenerateWhiteMovesOntoSquare(p, out, t);
        ASSERT_EQ(Keys(out, n), expected) << GetFen(p, true) << " captures of " << int(t);
        if (p->m_aTracked[TrkValid] == 1) {
          const uint8_t k = GenerateWhiteMovesOntoSquareTracked(p, out, t);
          ASSERT_EQ(Keys(out, k), expected) << GetFen(p, true) << " tracked captures of " << int(t);
        }
        ++captures;
      }
    }
  });
  EXPECT_GT(compared, 300000);
  EXPECT_GT(captures, 20000);
}

// Each row: the joined listing must equal the text; the answer is the count.
struct TOrderRow {
  TCase row;
  const char* listing;
};

void RunOrderTable(const char* name, const std::vector<TOrderRow>& rows,
                   uint8_t (*list)(TChessboard*, const TCase&, TMove*)) {
  std::vector<TCase> cases;
  for (const TOrderRow& r : rows) cases.push_back(r.row);
  size_t i = 0;
  postable::RunTable(name, cases, [&](TChessboard* p, const TCase& c) {
    TMove out[MaxMoves];
    const uint8_t n = list(p, c, out);
    EXPECT_EQ(Joined(out, n), rows[i++].listing) << name << ": " << postable::Describe(c);
    return static_cast<int>(n);
  });
}

TEST(MovesOntoSquare, LegalWhiteListingOrderAndCheckRules) {
  const std::vector<TOrderRow> rows = {
      // Knights in jump order, queen, bishops, rooks (tracked order), pawn, king last.
      {{"4k3/8/8/8/2N1N3/3P1R2/1B1QK3/8 w - - 0 1", "", {Sq("d4")}, 2}, "b2d4 d3d4"},
      {{"4k3/8/8/8/8/1N3N2/3PK3/8 w - - 0 1", "", {Sq("d4")}, 3}, "b3d4 f3d4 d2d4"},
      {{"4k3/8/8/2N5/8/1B3Q2/3PK3/R7 w - - 0 1", "", {Sq("d3")}, 4}, "c5d3 f3d3 d2d3 e2d3"},
      // Promotions queen, rook, bishop, knight.
      {{"8/3P4/8/8/8/8/k7/4K3 w - - 0 1", "", {Sq("d8")}, 4}, "d7d8q d7d8r d7d8b d7d8n"},
      // Double check: only the king, and only onto a free neighbour.
      {{"4k3/8/8/8/8/5n2/3N4/r3K3 w - - 0 1", "", {Sq("e2")}, 1}, "e1e2"},
      {{"4k3/8/8/8/8/5n2/3N4/r3K3 w - - 0 1", "", {Sq("f3")}, 0}, ""},
      // Check by a knight: its capture, no interposition square.
      {{"4k3/8/8/8/8/3n4/1N6/4K2R w - - 0 1", "", {Sq("d3")}, 1}, "b2d3"},
      {{"4k3/8/8/8/8/3n4/1N6/4K2R w - - 0 1", "", {Sq("d2")}, 1}, "e1d2"},
      // Check by a rook: an interposition by the knight and the rook.
      {{"4r2k/8/8/8/8/2N5/6R1/4K3 w - - 0 1", "", {Sq("e2")}, 2}, "c3e2 g2e2"},
      // A pinned bishop moves along its pin diagonal, not off it; a pinned knight never.
      {{"7k/8/8/8/b7/8/2B5/3K4 w - - 0 1", "", {Sq("b3")}, 1}, "c2b3"},
      {{"7k/8/8/8/b7/8/2B5/3K4 w - - 0 1", "", {Sq("d3")}, 0}, ""},
      {{"7k/8/8/8/b7/8/2N5/3K4 w - - 0 1", "", {Sq("e3")}, 0}, ""},
      // En passant: listed; not when the two pawns are all that stand between king and rook.
      {{"4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", "d7d5", {Sq("d6")}, 1}, "e5d6"},
      {{"4k3/3p4/8/K3P2r/8/8/8/8 b - - 0 1", "d7d5", {Sq("d6")}, 0}, ""},
      // In check by the pawn that has just double-stepped: no en passant onto the square behind.
      {{"8/3p4/8/4P3/4K3/8/8/7k b - - 0 1", "d7d5", {Sq("d6")}, 0}, ""},
      {{"8/3p4/8/4P3/4K3/8/8/7k b - - 0 1", "d7d5", {Sq("d5")}, 1}, "e4d5"},
  };
  RunOrderTable("ListLegalWhiteMovesToSquare", rows,
                [](TChessboard* p, const TCase& c, TMove* out) { return ListLegalWhiteMovesToSquare(p, c.Arg(0), out); });
}

TEST(MovesOntoSquare, PseudoLegalAndCaptureListingOrder) {
  using Fn = uint8_t (*)(TChessboard*, const TCase&, TMove*);
  // Pawn captures (queen, knight, rook, bishop) before the knights and sliders, king last.
  RunOrderTable("GenerateWhiteMovesOntoSquare",
                {{{"2r1k3/1P6/8/8/8/8/8/2R1K3 w - - 0 1", "", {Sq("c8")}, 5}, "b7c8q b7c8n b7c8r b7c8b c1c8"},
                 {{"4k3/8/8/8/8/4r3/3KN3/8 w - - 0 1", "", {Sq("e3")}, 1}, "d2e3"},
                 {{"4k3/8/8/3pp3/4P3/8/8/4K3 w - - 0 1", "", {Sq("d5")}, 1}, "e4d5"}},
                Fn([](TChessboard* p, const TCase& c, TMove* out) { return GenerateWhiteMovesOntoSquare(p, out, c.Arg(0)); }));
  // En passant of both neighbours behind the pawn on the square.
  RunOrderTable("GenerateWhiteMovesOntoSquare en passant",
                {{{"4k3/3p4/8/2P1P3/8/8/8/4K3 w - - 0 1", "d7d5", {Sq("d5")}, 2}, "c5d6 e5d6"}},
                Fn([](TChessboard* p, const TCase& c, TMove* out) { return GenerateWhiteMovesOntoSquare(p, out, c.Arg(0)); }));
  RunOrderTable("ListBlackMovesOntoSquare",
                {{{"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("d6")}, 1}, "d7d6"},
                 {{"4k3/3p4/8/8/8/8/8/4K3 b - - 0 1", "", {Sq("d5")}, 1}, "d7d5"},
                 {{"8/8/8/8/8/8/3p4/k5K1 b - - 0 1", "", {Sq("d1")}, 4}, "d2d1q d2d1r d2d1b d2d1n"},
                 // Double check on the black king: the king's step only, attacked or not.
                 {{"4k3/8/5N2/8/8/8/8/4R1K1 b - - 0 1", "", {Sq("e7")}, 1}, "e8e7"}},
                Fn([](TChessboard* p, const TCase& c, TMove* out) { return ListBlackMovesOntoSquare(p, c.Arg(0), out); }));
  RunOrderTable("ListLegalBlackMovesOntoSquare",
                {{{"4k3/8/5N2/8/8/8/8/4R1K1 b - - 0 1", "", {Sq("e7")}, 0}, ""},
                 {{"4k3/8/5N2/8/8/8/8/4R1K1 b - - 0 1", "", {Sq("f7")}, 1}, "e8f7"},
                 // A black rook pinned on the e-file steps along it, not off it.
                 {{"4k3/4r3/8/8/8/8/8/4RK2 b - - 0 1", "", {Sq("e4")}, 1}, "e7e4"},
                 {{"4k3/4r3/8/8/8/8/8/4RK2 b - - 0 1", "", {Sq("a7")}, 0}, ""}},
                Fn([](TChessboard* p, const TCase& c, TMove* out) { return ListLegalBlackMovesOntoSquare(p, c.Arg(0), out); }));
  RunOrderTable("ListWhiteCapturesOfSquareWithKnightPromotion",
                {{{"2r1k3/1P6/8/8/8/8/8/2R1K3 w - - 0 1", "", {Sq("c8")}, 2}, "b7c8n c1c8"},
                 // A pinned rook may not take off its pin line.
                 {{"4k3/5n2/8/8/3b4/8/5R2/6K1 w - - 0 1", "", {Sq("f7")}, 0}, ""}},
                Fn([](TChessboard* p, const TCase& c, TMove* out) {
                  return ListWhiteCapturesOfSquareWithKnightPromotion(p, c.Arg(0), out);
                }));
  RunOrderTable("ListKnightChecksOnWhiteKing",
                {{{"8/8/8/8/8/8/8/k3K3 w - - 0 1", "", {4, 3}, 0}, ""},   // e4: distance 3, odd
                 {{"8/8/8/8/8/8/8/k3K3 w - - 0 1", "", {4, 4}, 2}, "e5d3 e5f3"},
                 {{"8/8/8/8/8/8/8/k3K3 w - - 0 1", "", {3, 3}, 2}, "d4c2 d4f3"},
                 {{"8/8/8/8/8/8/2r5/k3K3 w - - 0 1", "", {3, 3}, 1}, "d4f3"}},
                Fn([](TChessboard* p, const TCase& c, TMove* out) {
                  return ListKnightChecksOnWhiteKing(p, c.Arg(0), c.Arg(1), out);
                }));
}

}  // namespace

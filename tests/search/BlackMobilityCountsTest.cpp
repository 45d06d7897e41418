// Black mobility and move-trial counts against brute counts over the legal moves, and the
// edge rows of the pass, the checker credit and the half credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "board/SquareSets.h"
#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/predicates/FixedBlackMen.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/BlackTrialCounts.h"
#include "search/predicates/TrialMoves.h"
#include "tests/search/MateOracle.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;
using testboards::Sq;

enum Men { All, NonKing, NonPawn, Figures };

bool InMen(PieceCode c, Men men) {
  const int k = KindOf(c);
  return men == All || (men == NonKing && k != KindKing) || (men == NonPawn && k != KindPawn) ||
         (men == Figures && k != KindKing && k != KindPawn);
}

// The position Black moves in (after White's pass when White is to move) and the square of
// the man that could take the white king after that pass (255 none).
struct TBlackSide {
  TChessboard* position;
  int credit;
};

TBlackSide BlackSideOf(TChessboard* p) {
  if (!p->WhiteToMove()) return {p, 255};
  TChessboard* child = PassOnChildCopyInCheck(p);
  return {child, p->m_nWhiteCheck < 64 ? p->m_nWhiteCheck : 255};
}

// The mobile men of the set in square order, by the oracle's legal moves.
std::vector<int> BruteMobile(TChessboard* p, Men men, bool capturesOnly) {
  const TBlackSide side = BlackSideOf(p);
  const std::vector<TMove> legal = postable::OracleLegalMoves(side.position);
  std::vector<int> out;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = side.position->m_aBoard[s];
    if (!IsBlackPiece(c) || !InMen(c, men)) continue;
    bool mobile = s == side.credit;
    for (const TMove& m : legal) {
      if (m.from != s) continue;
      const bool capture = side.position->m_aBoard[m.to] != Empty || FileOf(m.to) != FileOf(m.from);
      if (!capturesOnly || KindOf(c) != KindPawn || capture) mobile = true;
    }
    if (mobile) out.push_back(s);
  }
  return out;
}

int Capped(const std::vector<int>& v, int limit) { return limit ? std::min<int>(static_cast<int>(v.size()), limit) : static_cast<int>(v.size()); }

TEST(BlackMobilityCounts, EqualBruteCountsOnPlayouts) {
  int positions = 0, credited = 0;
  postable::ForEachPlayoutPosition(5309, 6000, [&](TChessboard* p) {
    ++positions;
    if (p->WhiteToMove() && p->m_nWhiteCheck < 64) ++credited;
    const std::vector<int> all = BruteMobile(p, All, false), nonKing = BruteMobile(p, NonKing, false);
    const std::vector<int> nonPawn = BruteMobile(p, NonPawn, false), figures = BruteMobile(p, Figures, false);
    const std::vector<int> captures = BruteMobile(p, All, true);
    const std::string fen = GetFen(p, true);
    const auto same = [&](const char* name, auto op, int expected) {
      EXPECT_EQ(postable::Unchanged(p, name, op), expected) << name << ": " << fen;
    };
    same("HasBlackAnyLegalMove", [&] { return int(HasBlackAnyLegalMove(p)); }, Capped(all, 1));
    same("BlackHasNonKingMove", [&] { return int(BlackHasNonKingMove(p)); }, Capped(nonKing, 1));
    same("HasMobileBlackFigure", [&] { return int(HasMobileBlackFigure(p)); }, Capped(figures, 1));
    same("CountMobileBlackFigures", [&] { return int(CountMobileBlackFigures(p)); }, Capped(nonKing, 0));
    same("CountMobileBlackMen", [&] { return int(CountMobileBlackMen(p, true)); }, Capped(all, 0));
    same("CountMobileBlackMen captures", [&] { return int(CountMobileBlackMen(p, false)); }, Capped(captures, 0));
    same("CountMobileBlackMenPawnCapturesOnly", [&] { return int(CountMobileBlackMenPawnCapturesOnly(p)); }, Capped(captures, 0));
    same("CountMobileBlackNonPawnMen", [&] { return int(CountMobileBlackNonPawnMen(p)); }, Capped(nonPawn, 2));
    same("CountMobileBlackPiecesUpToTwo", [&] { return int(CountMobileBlackPiecesUpToTwo(p)); }, Capped(figures, 2));
    TSquareSet set{};
    same("ListMobileBlackFigures", [&] { return int(ListMobileBlackFigures(p, &set)); }, Capped(nonKing, 2));
    EXPECT_EQ(std::vector<int>(set.m_aSquares, set.m_aSquares + set.m_nCount),
              std::vector<int>(nonKing.begin(), nonKing.begin() + Capped(nonKing, 2)))
        << fen;
    TSquareSet listed{};
    same("ListMobileBlackMenPawnCapturesOnly", [&] { return int(ListMobileBlackMenPawnCapturesOnly(p, &listed)); }, Capped(captures, 0));
    EXPECT_EQ(listed.m_nCount, std::min<int>(static_cast<int>(captures.size()), TSquareSet::Capacity));
  });
  EXPECT_GE(positions, 6000);
  EXPECT_GT(credited, 100);
}

TEST(BlackMobilityCounts, PassCreditAndPawnRows) {
  using Op = uint8_t (*)(TChessboard*);
  struct TRow {
    const char* name;
    Op op;
    std::vector<TCase> rows;
  };
  const std::vector<TRow> tables = {
      // White in check by a knight: it counts, also when pinned against its king.
      {"CountMobileBlackFigures", CountMobileBlackFigures,
       {{"4r2k/8/8/8/4n3/8/3K4/4R3 w - - 0 1", "", {}, 2},
        {"4k3/8/8/8/8/4n3/8/4RK2 w - - 0 1", "", {}, 1},
        // Double check: no credit; the pinned knight has no move, the rook has.
        {"4r3/8/8/5k2/8/3n4/2B5/4K3 w - - 0 1", "", {}, 1}}},
      // A bare black king: no figures; the king itself counts for the men.
      {"HasMobileBlackFigure", HasMobileBlackFigure, {{"7k/8/8/8/8/8/8/K7 b - - 0 1", "", {}, 0}}},
      {"CountMobileBlackPiecesUpToTwo", CountMobileBlackPiecesUpToTwo,
       {{"7k/8/8/8/8/8/8/K7 b - - 0 1", "", {}, 0}, {"n2bk2r/8/8/8/8/8/8/K7 b - - 0 1", "", {}, 2}}},
      {"HasBlackAnyLegalMove", HasBlackAnyLegalMove,
       {{"7k/8/8/8/8/8/8/K7 b - - 0 1", "", {}, 1},
        // Stalemate.
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", {}, 0}}},
      // A pawn that can only push counts with pushes, not with captures only; en passant does.
      {"BlackHasNonKingMove", BlackHasNonKingMove, {{"k7/8/8/8/8/3p4/8/K7 b - - 0 1", "", {}, 1}}},
      {"CountMobileBlackMenPawnCapturesOnly", CountMobileBlackMenPawnCapturesOnly,
       {{"k7/P7/1K6/8/8/3p4/8/8 b - - 0 1", "", {}, 0},
        {"k7/P7/1K6/8/4p3/8/3P4/8 w - - 0 1", "d2d4", {}, 1}}},
  };
  for (const TRow& t : tables)
    postable::RunTable(t.name, t.rows, [&](TChessboard* p, const TCase&) { return int(t.op(p)); });
}

// The man has a legal move after which White has no mate in one (checked by the plain oracle);
// after White's pass out of check every man but the checker needs only a legal move.
std::vector<int> BruteDefenders(TChessboard* p, Men men) {
  const TBlackSide side = BlackSideOf(p);
  TChessboard* b = side.position;
  const std::vector<TMove> legal = postable::OracleLegalMoves(b);
  std::vector<int> out;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = b->m_aBoard[s];
    if (!IsBlackPiece(c) || !InMen(c, men)) continue;
    bool counts = s == side.credit;
    for (const TMove& m : legal) {
      if (counts) break;
      if (m.from != s) continue;
      counts = side.credit != 255 || !oracle::WhiteMates(MakeChildByGenerators(b, m), 1);
    }
    if (counts) out.push_back(s);
  }
  return out;
}

TEST(BlackTrialCounts, DefenderCountsEqualBruteCountsOnPlayouts) {
  int positions = 0, some = 0;
  postable::ForEachPlayoutPosition(6131, 1500, [&](TChessboard* p) {
    ++positions;
    const std::vector<int> figures = BruteDefenders(p, Figures), nonPawn = BruteDefenders(p, NonPawn);
    const std::vector<int> all = BruteDefenders(p, All);
    if (!all.empty()) ++some;
    const std::string fen = GetFen(p, true);
    const auto same = [&](const char* name, auto op, int expected) {
      EXPECT_EQ(postable::Unchanged(p, name, op), expected) << name << ": " << fen;
    };
    same("CountBlackDefendingPieces", [&] { return int(CountBlackDefendingPieces(p)); }, Capped(figures, 127));
    same("HasBlackDefendingPiece", [&] { return int(HasBlackDefendingPiece(p)); }, Capped(figures, 1));
    same("CountBlackDefendingNonPawns", [&] { return int(CountBlackDefendingNonPawns(p)); }, Capped(nonPawn, 2));
    TSquareSet set{};
    same("ListBlackDefendingMen", [&] { return int(ListBlackDefendingMen(p, &set)); }, Capped(all, 0));
    const int listed = std::min<int>(static_cast<int>(all.size()), TSquareSet::Capacity);
    EXPECT_EQ(std::vector<int>(set.m_aSquares, set.m_aSquares + set.m_nCount), std::vector<int>(all.begin(), all.begin() + listed));
    TSolverWorkArea* wa = p->m_pWorkArea;
    wa->m_nLastDefendingBlackSquare = 200;
    const int recorded = CountAndRecordBlackDefendingNonPawns(p);
    EXPECT_EQ(recorded, Capped(nonPawn, 2));
    EXPECT_EQ(wa->m_nLastDefendingBlackSquare, recorded ? nonPawn[recorded - 1] : 200) << fen;
  });
  EXPECT_GE(positions, 1500);
  EXPECT_GT(some, 1000);
}

TEST(BlackTrialCounts, HalfCreditRows) {
  // Knights that can only step into a rook's capture: one gives no credit, two count as one.
  postable::RunTable("HasBlackPieceMovingWithoutLoss",
                     {{"n6k/8/8/8/8/8/8/1RR1K3 b - - 0 1", "", {}, 0},
                      {"n6k/8/8/8/8/8/8/nRR2K2 b - - 0 1", "", {}, 1},
                      {"n6k/8/8/8/8/8/8/1RR1K3 w - - 0 1", "", {}, 0}},
                     [](TChessboard* p, const TCase&) { return int(HasBlackPieceMovingWithoutLoss(p)); });
  // One free rook and two knights that can only give themselves up: 2.
  postable::RunTable("CountBlackNonPawnsMovingWithoutLoss",
                     {{"n6k/8/8/8/8/8/6r1/nRR2K2 b - - 0 1", "", {}, 3},
                      {"n6k/8/8/8/8/8/8/nRR2K2 b - - 0 1", "", {}, 2}},
                     [](TChessboard* p, const TCase&) { return int(CountBlackNonPawnsMovingWithoutLoss(p)); });
}

TEST(BlackTrialCounts, SingleManSafeMoveRows) {
  // The pawn's push is safe but no capture: only the list with pushes counts it. White to move
  // in check by the queen: the queen counts at once, the others need a legal move (pawns a
  // capture in the first list).
  const std::vector<TCase> rows = {{"7k/8/8/8/4p3/8/8/KR6 b - - 0 1", "", {}, 1},
                                   {"7k/8/8/8/4p3/8/q7/K1R5 w - - 0 1", "", {}, 2}};
  postable::RunTable("ListBlackMenWithSafeMove", rows, [](TChessboard* p, const TCase&) {
    TSquareSet set{};
    const int n = ListBlackMenWithSafeMove(p, &set);
    EXPECT_EQ(set.m_nCount, n);
    EXPECT_FALSE(IsSquareInSet(&set, Sq("e4")));
    return n;
  });
  std::vector<TCase> pushes = rows;
  for (TCase& row : pushes) ++row.expected;
  postable::RunTable("ListBlackMenWithSafeMoveOrPush", pushes, [](TChessboard* p, const TCase&) {
    TSquareSet set{};
    const int n = ListBlackMenWithSafeMoveOrPush(p, &set);
    EXPECT_TRUE(IsSquareInSet(&set, Sq("e4")));
    return n;
  });
}

// The fixed-man rule written out: recorded figures and the king; a pawn with nothing white on
// its capture squares whose square in front holds a fixed black man.
bool BruteFixed(const TChessboard* p, int s, const std::vector<int>& recorded) {
  const PieceCode c = p->m_aBoard[s];
  if (!IsBlackPiece(c)) return false;
  if (c == BK || std::find(recorded.begin(), recorded.end(), s) != recorded.end()) return true;
  if (c != BP || RankOf(s) == 0) return false;
  for (int side : {-1, 1}) {
    const int f = FileOf(s) + side;
    if (f >= 0 && f < 8 && IsWhitePiece(p->At(f, RankOf(s) - 1))) return false;
  }
  return BruteFixed(p, s - 8, recorded);
}

// Random recorded figures: the unfixed count equals the brute non-pawn defenders less the fixed
// men (the checker keeps its credit), and the fixed test equals the rule written out.
TEST(BlackTrialCounts, UnfixedDefendersEqualBruteCountsOnPlayouts) {
  std::mt19937 rng(6132);
  int positions = 0, fixedSeen = 0;
  postable::ForEachPlayoutPosition(6133, 1200, [&](TChessboard* p) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    std::vector<int> recorded;
    for (int s = 0; s < 64 && recorded.size() < 16; ++s)
      if (IsBlackPiece(p->m_aBoard[s]) && KindOf(p->m_aBoard[s]) >= KindBishop && rng() % 2) recorded.push_back(s);
    wa->m_nRecordedBlackFigureCount = static_cast<uint8_t>(recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i) wa->m_aRecordedBlackFigures[i] = static_cast<uint8_t>(recorded[i]);
    for (int s = 0; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s])) continue;
      const bool fixed = BruteFixed(p, s, recorded);
      EXPECT_EQ(IsBlackManFixed(p, uint8_t(s)), fixed) << GetFen(p, true) << " square " << s;
      fixedSeen += fixed && p->m_aBoard[s] == BP;
    }
    const TBlackSide side = BlackSideOf(p);
    int expected = 0;
    for (int s : BruteDefenders(p, NonPawn))
      if (s == side.credit || !BruteFixed(side.position, s, recorded)) ++expected;
    EXPECT_EQ(postable::Unchanged(p, "CountUnfixedBlackDefenders", [&] { return int(CountUnfixedBlackDefenders(p)); }),
              std::min(expected, 127))
        << GetFen(p, true);
    wa->m_nRecordedBlackFigureCount = 0;
    ++positions;
  });
  EXPECT_GE(positions, 1200);
  EXPECT_GT(fixedSeen, 20);
}

// Guards of SH_DONTLETFIGUREUNBLOCK are left out unless their square is exempt.
TEST(BlackTrialCounts, UnfixedDefenderGuardRows) {
  // Rook and knight both defend; the rook is the guard on a8.
  const char* fen = "r6k/8/8/8/8/8/6n1/1K6 b - - 0 1";
  for (int exempt = 0; exempt <= 1; ++exempt) {
    postable::RunTable("CountUnfixedBlackDefenders",
                       {{fen, "", {}, 1 + exempt}},
                       [&](TChessboard* p, const TCase&) {
                         const uint32_t heur = p->m_nHeur;
                         uint8_t guards[8];
                         std::copy(p->m_aUnblockGuards, p->m_aUnblockGuards + 8, guards);
                         std::fill(p->m_aUnblockGuards, p->m_aUnblockGuards + 8, NoSquare);
                         p->m_aUnblockGuards[3] = Sq("a8");
                         p->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
                         TSquareSet& set = p->m_pWorkArea->m_ExemptGuardSquares;
                         set.m_nCount = 0;
                         if (exempt) set.m_aSquares[set.m_nCount++] = Sq("a8");
                         const int n = CountUnfixedBlackDefenders(p);
                         set.m_nCount = 0;
                         p->m_nHeur = heur;
                         std::copy(guards, guards + 8, p->m_aUnblockGuards);
                         return n;
                       });
  }
}

}  // namespace

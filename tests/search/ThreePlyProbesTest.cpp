// The three-ply probes and the forcing-move probe against brute force, the extended candidate
// list and the line repetition test.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "board/MoveGen.h"
#include "problems/Fen.h"
#include "search/predicates/MateImpossible.h"
#include "search/solvers/SingleReplyProbes.h"
#include "search/solvers/ThreatProbes.h"
#include "search/solvers/ThreePlyProbes.h"
#include "tests/board/CopyMakeBoards.h"
#include "tests/search/PositionTable.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"
#include "tests/search/MemoMateOracle.h"
#include "tests/search/SearchRoots.h"

namespace {

std::vector<std::string> ProbeFens(int count, unsigned seed) {
  std::mt19937 rng(seed);
  static constexpr PieceCode white[] = {WQ, WR, WR, WB, WN, WP, WP};
  static constexpr PieceCode black[] = {BP, BP, BP, BN, BB, BR};
  std::vector<std::string> fens;
  std::uniform_int_distribution<int> square(0, 63);
  while (static_cast<int>(fens.size()) < count) {
    TChessboard b = testboards::RawBoard("8/8/8/8/8/8/8/8");
    const int wk = square(rng);
    int bk;
    do bk = square(rng);
    while (KingDistance(wk, bk) < 2);
    b.m_aBoard[wk] = WK;
    b.m_aBoard[bk] = BK;
    auto place = [&](PieceCode c) {
      const int s = square(rng);
      if (b.m_aBoard[s] != Empty || (KindOf(c) == KindPawn && (RankOf(s) == 0 || RankOf(s) == 7))) return;
      b.m_aBoard[s] = c;
    };
    place(rng() % 2 ? WQ : WR);
    for (int i = std::uniform_int_distribution<int>(0, 3)(rng); i > 0; --i) place(white[rng() % 7]);
    for (int i = std::uniform_int_distribution<int>(0, 4)(rng); i > 0; --i) place(black[rng() % 6]);
    testboards::DeriveFields(&b, true);
    if (testboards::OracleAttackedBy(b.m_aBoard, b.BlackKingSquare(), true)) continue;
    if (!testboards::IsReachableMaterial(b)) continue;
    fens.push_back(GetFen(&b, true) + " w - -");
  }
  return fens;
}

}  // namespace

// True answers are mates within the reach; IsMateInTwoExtended tries every white move and
// finds every mate in two.
TEST(ThreePlyProbes, AnswersAgreeWithBruteForce) {
  const std::vector<std::string> fens = ProbeFens(400, 138);
  int extended = 0, forced = 0, forcing = 0;
  oracle::TMemoOracle oracle;
  for (const std::string& fen : fens) {
    auto root3 = searchtest::MakeRoot(fen, 2);
    TChessboard* p = &root3->board;
    const bool inTwo = oracle.WhiteMates(p, 3);
    EXPECT_EQ(IsMateInTwoExtended(p), inTwo) << fen;
    extended += inTwo;
    for (bool (*probe)(TChessboard*) : {IsMateInTwoWithForcedReplyExtended, IsMateInTwoWithForcedReply}) {
      const bool found = probe(p);
      if (found) {
        EXPECT_TRUE(inTwo) << fen;
      }
      forced += found;
    }
    auto root5 = searchtest::MakeRoot(fen, 3);
    if (IsMateInThreeByForcingMoves(&root5->board)) {
      EXPECT_TRUE(oracle.WhiteMates(&root5->board, 5)) << fen;
      ++forcing;
    } else {
      EXPECT_FALSE(inTwo) << fen << " mate in two missed";
    }
  }
  EXPECT_GT(extended, 20);
  EXPECT_GT(forced, 10);
  EXPECT_GT(forcing, extended);
}

TEST(ThreePlyProbes, ExtendedCandidatesHoldEachMoveOnce) {
  // A black rook guarding the king's surroundings, capturable by a white move of the plain list.
  for (const char* fen : {"6k1/5r2/8/8/8/8/5Q2/K7 w - -", "8/8/8/3k4/8/2K5/8/8 w - -", "7k/8/8/8/8/8/8/K7 w - -"}) {
    const TChessboard b = testboards::Board(std::string(fen).substr(0, std::string(fen).find(' ')).c_str(), true);
    TMove list[MaxMoves];
    const int n = BuildExtendedWhiteCandidates(&b, list);
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < n; ++i) EXPECT_TRUE(seen.insert({list[i].from, list[i].to, list[i].Promotion()}).second) << fen;
    TMove plain[MaxMoves];
    EXPECT_GE(n, GenerateWhiteMoves(&b, plain)) << fen;
  }
}

TEST(LineRepetition, FourReversiblePliesBackAndForth) {
  struct TRow {
    std::vector<const char*> line;
    bool repeats;
  };
  const std::vector<TRow> rows = {
      {{"a1b1", "h8g8", "b1a1", "g8h8"}, true},
      {{"a1b1", "h8g8", "b1a1"}, false},
      {{"a1b1", "h8g8", "b1c1", "g8h8"}, false},
      {{"a2a3", "h8g8", "a1b1", "g8h8", "b1a1", "h8g8", "a3a4", "g8h8"}, false},
      {{"a1b1", "h8g8", "b1a1", "g8h8", "a1b1", "h8g8", "b1a1", "g8h8"}, true},
  };
  for (const TRow& row : rows) {
    auto root = searchtest::MakeRoot("7k/8/8/8/8/8/P7/R5K1 w - -", 6);
    TChessboard* p = &root->board;
    for (const char* m : row.line) p = searchtest::PlayLine(p, {m}, false);
    EXPECT_EQ(IsLineRepetition(p), row.repeats) << row.line.size();
  }
  // Above the stipulation a match does not count.
  auto root = searchtest::MakeRoot("7k/8/8/8/8/8/P7/R5K1 w - -", 6);
  root->problem.m_shPlies2 = 5;
  TChessboard* p = searchtest::PlayLine(&root->board, {"a1b1", "h8g8", "b1a1", "g8h8"}, false);
  EXPECT_FALSE(IsLineRepetition(p));
}

TEST(LineRepetition, BlackCastlingRightsFollowTheLine) {
  auto root = copymake::Root("r3k2r/8/8/8/8/8/8/4K2R b kq - 0 1", 10);
  EXPECT_EQ(GetBlackCastlingRights(&root->board), 3);
  TChessboard* p = searchtest::PlayLine(&root->board, {"a8b8", "h1h2", "b8a8"}, false);
  EXPECT_EQ(GetBlackCastlingRights(p), 1);
}

// The single-reply probes prove only mates that exist within their cap.
TEST(SingleReplyProbes, ProofsAreMates) {
  const std::vector<std::string> fens = ProbeFens(300, 146);
  struct TProbe {
    bool (*probe)(TChessboard*);
    int cap;
  };
  const TProbe probes[] = {{HasSafeSingleReplyMate, 7}, {HasSingleReplyMateWithSacrifices, 7}, {HasSingleReplyMate, 5}};
  int proofs = 0;
  oracle::TMemoOracle oracle;
  for (const std::string& fen : fens)
    for (int plies : {3, 5, 7}) {
      auto root = searchtest::MakeRoot(fen, (plies + 1) / 2);
      TChessboard* p = &root->board;
      for (const TProbe& probe : probes) {
        if (!probe.probe(p)) continue;
        ++proofs;
        EXPECT_TRUE(oracle.WhiteMates(p, std::min(plies, probe.cap))) << fen << " plies " << plies;
      }
    }
  EXPECT_GT(proofs, 50);
}

TEST(SingleReplyProbes, SafeMoveFilter) {
  struct TRow {
    const char* board;
    const char* move;
    bool safe;
  };
  const TRow rows[] = {
      // A rook move onto a square a black bishop attacks.
      {"7k/8/8/8/2b5/8/8/R5K1", "a1a3", true},
      {"7k/8/8/8/2b5/8/8/R5K1", "a1f1", false},
      // A knight next to the black king that nothing covers: the king takes it.
      {"7k/8/8/8/8/8/8/N5K1", "a1b3", true},
      {"7k/8/5K2/8/4N3/8/8/8", "e4g5", true},
      {"7k/8/8/8/4N3/8/8/6K1", "e4f6", true},
      {"6k1/8/8/4N3/8/8/8/6K1", "e5f7", false},
      // A rook covering the square only through the king's own square still counts.
      {"R5k1/8/8/4N3/8/8/8/6K1", "e5f7", false},
      {"R5k1/8/6N1/8/8/8/8/6K1", "g6h8", true},
      {"6k1/8/6N1/8/8/8/8/6K1", "g6h8", false},
      // A discovered check by a rook that a black bishop can take is dropped.
      {"4k3/8/8/8/1b6/4N3/8/4R1K1", "e3c4", false},
      {"4k3/8/8/8/8/4N3/8/4R1K1", "e3c4", true},
  };
  for (const TRow& row : rows) {
    TChessboard b = testboards::Board(row.board, true);
    b.m_shPliesLeft = 7;
    EXPECT_EQ(IsSafeWhiteProbeMove(&b, perftboards::Coord(row.move)), row.safe) << row.board << " " << row.move;
  }
}

// Quiet-threat proofs are mates; the take-back finder's move leaves Black nothing but the
// take-back (or a mate in one for the OrMate form).
TEST(ThreatProbes, QuietThreatProofsAreMates) {
  const std::vector<std::string> fens = ProbeFens(300, 148);
  int proofs = 0;
  oracle::TMemoOracle oracle;
  for (const std::string& fen : fens)
    for (int plies : {1, 3, 5, 7}) {
      auto root = searchtest::MakeRoot(fen, (plies + 1) / 2);
      if (!HasMateByQuietThreats(&root->board, 0xFFFF)) continue;
      ++proofs;
      EXPECT_TRUE(oracle.WhiteMates(&root->board, plies)) << fen << " plies " << plies;
    }
  EXPECT_GT(proofs, 20);
}

TEST(ThreatProbes, TakeBackMovesLeaveOnlyTheTakeBack) {
  // On playout positions: after the move found, every legal black reply (by the generators)
  // takes Black's last move back, steps onto the square it left, or (OrMate) allows a mate in one.
  int found = 0;
  oracle::TMemoOracle oracle;
  postable::ForEachPlayoutPosition(147, 1500, [&](TChessboard* p) {
    if (!p->WhiteToMove() || !p->m_pParent || p->m_shPliesLeft < 3) return;
    for (bool orMate : {false, true}) {
      TMove out[250];
      const uint8_t n = orMate ? FindMoveForcingTakeBackOrMate(p, out) : FindMoveForcingTakeBack(p, out);
      if (n == 0) continue;
      ++found;
      const TMove last = p->m_LastMove;
      TChessboard* c = MakeChildByGenerators(p, out[0]);
      TMove replies[LegalMoveCapacity];
      const int k = GenerateLegalMovesByGenerators(c, replies);
      for (int i = 0; i < k; ++i) {
        if (replies[i].to == last.from) continue;
        TChessboard* g = MakeChildByGenerators(c, replies[i]);
        EXPECT_TRUE(orMate && oracle.WhiteMates(g, 1)) << GetFen(p, false) << " " << MoveToCoordinates(out[0]);
      }
    }
  });
  EXPECT_GT(found, 0);
}

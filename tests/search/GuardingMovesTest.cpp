// The guard lists against generate-and-filter: for a target the side does not attack yet, the
// legal moves after which it does are exactly the legal listed moves (moves onto the target,
// which the lists treat by their own rules, and en-passant captures aside).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "board/Attacks.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/moves/GuardingMoves.h"
#include "tests/board/PerftBoards.h"
#include "tests/board/TestBoards.h"

namespace {

bool IsEnPassant(const TChessboard* p, const TMove& m) {
  return KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
}

bool Attacks(const TChessboard* p, bool white, int t) {
  return white ? IsSquareAttackedByWhite(p, FileOf(t), RankOf(t)) : IsSquareAttackedByBlack(p, FileOf(t), RankOf(t));
}

// The figure leaves t's diagonal away from t along that diagonal: the lists keep such steps of
// a king, pawn or knight standing before a slider although the line stays closed.
bool StaysOnDiagonalAwayFromTarget(const TMove& m, int t) {
  const int df = FileOf(m.from) - FileOf(t), dr = RankOf(m.from) - RankOf(t);
  const int tf = FileOf(m.to) - FileOf(t), tr = RankOf(m.to) - RankOf(t);
  return df != 0 && (df == dr || df == -dr) && (tf == tr || tf == -tr) && tf * df > 0 && tr * dr > 0 &&
         std::abs(tf) > std::abs(df);
}

// Compares the listed moves of the side's figures (from in `from`, or all when from is 64).
int ExpectGuardsAgree(TChessboard* p, bool white, const std::string& where) {
  int guards = 0;
  TMove legal[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, legal);
  for (int t = 0; t < 64; ++t) {
    if (Attacks(p, white, t)) continue;
    std::set<std::string> expected;
    for (int i = 0; i < n; ++i) {
      // A figure standing on the target is not asked about it.
      if (legal[i].to == t || legal[i].from == t || IsEnPassant(p, legal[i])) continue;
      if (Attacks(MakeChildByGenerators(p, legal[i]), white, t)) expected.insert(MoveToCoordinates(legal[i]));
    }
    std::set<std::string> listed;
    TMove moves[MaxMoves];
    auto collect = [&](uint8_t k) {
      k = white ? FilterLegalWhiteMoves(p, moves, k) : FilterLegalBlackMoves(p, moves, k);
      for (int i = 0; i < k; ++i) {
        if (moves[i].to == t || IsEnPassant(p, moves[i])) continue;
        const std::string text = MoveToCoordinates(moves[i]);
        if (!expected.count(text)) EXPECT_TRUE(StaysOnDiagonalAwayFromTarget(moves[i], t)) << where << " t=" << t << " " << text;
        listed.insert(text);
      }
    };
    if (white) {
      collect(ListWhiteMovesGuardingSquare(p, FileOf(t), RankOf(t), moves));
    } else {
      for (uint8_t s = 0; s < 64; ++s) {
        if (!IsBlackPiece(p->m_aBoard[s]) || s == t) continue;
        const uint8_t k = ListBlackMovesGuardingSquare(p, s, static_cast<uint8_t>(t), moves);
        TMove buffer[MaxMoves];
        EXPECT_EQ(CanBlackFigureGuardSquare(p, s, static_cast<uint8_t>(t), buffer), k != 0) << where;
        collect(k);
      }
    }
    for (const std::string& m : expected) EXPECT_EQ(listed.count(m), 1u) << where << " t=" << t << " missing " << m;
    guards += static_cast<int>(expected.size());
  }
  return guards;
}

}  // namespace

TEST(GuardingMoves, EqualGenerateAndFilterOnRandomPositions) {
  std::mt19937 rng(1610);
  int guards[2] = {0, 0};
  for (int i = 0; i < 600 && !HasFailure(); ++i) {
    TChessboard b = testboards::RandomBoard(rng);
    const bool white = i % 2 == 0;
    if (testboards::OracleAttackedBy(b.m_aBoard, white ? b.BlackKingSquare() : b.WhiteKingSquare(), white)) continue;
    const std::string fen = GetFen(&b, true) + (white ? " w - -" : " b - -");
    auto root = perftboards::MakeRoot(fen, 3);
    guards[white] += ExpectGuardsAgree(&root->board, white, fen);
  }
  EXPECT_GT(guards[0], 5000);
  EXPECT_GT(guards[1], 5000);
}

TEST(GuardingMoves, CastlingAndKingZone) {
  // Kingside castling guards f8 and h8's file... the rook lands on f8 and looks down the file.
  auto black = perftboards::MakeRoot("4k2r/8/8/8/8/8/8/4K3 b k -", 4);
  TMove moves[MaxMoves];
  const uint8_t n = ListBlackMovesGuardingSquare(&black->board, 60, SquareOf(5, 2), moves);
  bool castles = false;
  for (int i = 0; i < n; ++i) castles |= moves[i].from == 60 && moves[i].to == 62;
  EXPECT_TRUE(castles);
  auto white = perftboards::MakeRoot("4k3/8/8/8/8/8/8/R3K3 w Q -", 3);
  const uint8_t m = ListWhiteMovesGuardingSquare(&white->board, 3, 5, moves);
  castles = false;
  for (int i = 0; i < m; ++i) castles |= moves[i].from == 4 && moves[i].to == 2;
  EXPECT_TRUE(castles);
  // A white pawn on the black king's rank cannot guard its zone; a rook two files away can.
  auto zone = perftboards::MakeRoot("8/8/2Pk4/8/8/8/8/4K2R w - -", 3);
  EXPECT_FALSE(CanWhiteFigureGuardBlackKingZone(&zone->board, SquareOf(2, 5)));
  EXPECT_TRUE(CanWhiteFigureGuardBlackKingZone(&zone->board, 7));
}

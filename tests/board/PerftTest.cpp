// Move generation against published perft counts, and the answers of the check,
// evasion, checking-move and trial routines on every node of the trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/CheckingMoves.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/Perft.h"
#include "board/TempMove.h"
#include "board/Trials.h"
#include "tests/board/PerftBoards.h"

namespace {

using perftboards::MakeRoot;

const char* const StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const char* const KiwipeteFen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
const char* const EndgameFen = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -";
const char* const PromotionFen = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -";
const char* const MirroredPromotionFen = "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -";
const char* const TalkchessFen = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -";

struct PerftCase {
  const char* fen;
  std::vector<uint64_t> counts;  // depth 1, 2, ...
};

TEST(PerftTest, PublishedCountsAtQuickDepths) {
  const PerftCase cases[] = {
      {StartFen, {20, 400, 8902}},
      {KiwipeteFen, {48, 2039, 97862}},
      {EndgameFen, {14, 191, 2812, 43238}},
      {PromotionFen, {6, 264, 9467}},
      {MirroredPromotionFen, {6, 264, 9467}},
      {TalkchessFen, {44, 1486, 62379}},
  };
  for (const PerftCase& c : cases)
    for (size_t d = 0; d < c.counts.size(); ++d) {
      auto root = MakeRoot(c.fen, static_cast<int>(d + 1));
      EXPECT_EQ(PerftByGenerators(&root->board, static_cast<int>(d + 1)), c.counts[d]) << c.fen << " depth " << d + 1;
    }
}

TEST(PerftTest, DivideSumsToTotalAndUsesCoordinates) {
  auto root = MakeRoot(StartFen, 2);
  const auto parts = PerftDivideByGenerators(&root->board, 2);
  ASSERT_EQ(parts.size(), 20u);
  uint64_t sum = 0;
  for (const auto& [move, count] : parts) {
    EXPECT_EQ(count, 20u) << MoveToCoordinates(move);
    sum += count;
  }
  EXPECT_EQ(sum, 400u);
  // Pawn moves come square by square, the single push before the double step.
  EXPECT_EQ(MoveToCoordinates(parts[0].first), "b1a3");
  const auto e2e3 = std::find_if(parts.begin(), parts.end(), [](const auto& p) { return MoveToCoordinates(p.first) == "e2e3"; });
  ASSERT_NE(e2e3, parts.end());
  EXPECT_EQ(MoveToCoordinates((e2e3 + 1)->first), "e2e4");
}

// An en-passant square at the root: the tree equals the one reached by playing
// the double step below a parent position.
TEST(PerftTest, RootEnPassantMatchesThePlayedDoubleStep) {
  const struct {
    const char* before;
    const char* step;
    const char* after;
  } cases[] = {
      {"8/8/8/8/k4p2/8/4P3/4K2Q w - -", "e2e4", "8/8/8/8/k3Pp2/8/8/4K2Q b - e3"},
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - -", "d7d5", "4k3/8/8/3pP3/8/8/8/4K3 w - d6"},
      {"4k3/8/8/8/1q6/8/2P5/4K3 w - -", "c2c4", "4k3/8/8/8/1qP5/8/8/4K3 b - c3"},
  };
  for (const auto& c : cases) {
    auto parent = MakeRoot(c.before, 4);
    uint64_t viaParent = 0;
    for (const auto& [move, count] : PerftDivideByGenerators(&parent->board, 4))
      if (MoveToCoordinates(move) == c.step) viaParent = count;
    auto root = MakeRoot(c.after, 3);
    EXPECT_EQ(PerftByGenerators(&root->board, 3), viaParent) << c.after;
    EXPECT_GT(viaParent, 0u);
  }
}

bool Contains(const TMove* list, int n, const TMove& m) {
  return std::any_of(list, list + n, [&](const TMove& x) { return SameMove(x, m); });
}

std::vector<std::string> Texts(const TMove* list, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(MoveToCoordinates(list[i]));
  std::sort(out.begin(), out.end());
  return out;
}

// Checks every node of the tree: see the test comment below.
void CheckNode(TChessboard* p) {
  const TChessboard before = *p;
  TMove legal[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, legal);
  ASSERT_EQ(std::memcmp(p, &before, sizeof before), 0);
  const bool white = p->WhiteToMove();
  const bool inCheck = (white ? p->m_nWhiteCheck : p->m_nBlackCheck) != 255;

  if (inCheck) {
    const bool escape = white ? CanWhiteEscapeCheck(p) : CanBlackEscapeCheck(p);
    EXPECT_EQ(escape, n > 0);
    EXPECT_EQ(std::memcmp(p, &before, sizeof before), 0);
    TMove evasions[MaxMoves];
    uint8_t e = white ? GenerateWhiteEvasions(p, evasions) : GenerateBlackEvasions(p, evasions);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(Contains(evasions, e, legal[i])) << MoveToCoordinates(legal[i]);
    e = white ? FilterLegalWhiteMoves(p, evasions, e) : FilterLegalBlackMoves(p, evasions, e);
    EXPECT_EQ(Texts(evasions, e), Texts(legal, n));
  }

  if (white) {
    TMove checks[MaxMoves];
    uint8_t c = GenerateWhiteCheckingMoves(p, checks);
    c = FilterLegalWhiteMoves(p, checks, c);
    std::vector<TMove> givingCheck;
    for (int i = 0; i < n; ++i)
      if (MakeChildByGenerators(p, legal[i])->m_nBlackCheck != 255) givingCheck.push_back(legal[i]);
    EXPECT_EQ(Texts(checks, c), Texts(givingCheck.data(), static_cast<int>(givingCheck.size())));
  }

  for (int i = 0; i < n; ++i) {
    const TMove& m = legal[i];
    TTempMove temp;
    TTempMove::Apply(&temp, p, m.from, m.to, m.Promotion());
    TTempMove::Undo(&temp);
    ASSERT_EQ(std::memcmp(p, &before, sizeof before), 0) << "temporary move " << MoveToCoordinates(m);
    TLiftedPiece lifted;
    LiftPiece(&lifted, p, m.from);
    RestoreLiftedPiece(&lifted);
    ASSERT_EQ(std::memcmp(p, &before, sizeof before), 0) << "lifted piece " << MoveToCoordinates(m);
    uint8_t result = 0;
    CanWhiteCaptureAfterBlackMove(p, m.to, m);
    CanMovedPieceBeCaptured(p, m.to, m);
    CanBlackCaptureAfterWhiteMove(p, m.to, m);
    FindBlackAttackerAfterMove(p, FileOf(m.to), RankOf(m.to), &result, m);
    IsSquareAttackedByBlackPiecesAfterMove(p, FileOf(m.from), RankOf(m.from), m);
    ASSERT_EQ(std::memcmp(p, &before, sizeof before), 0) << "trial " << MoveToCoordinates(m);
    // The trial's check status of the opponent agrees with the child's.
    TChessboard trial = *p;
    PlayTrialMove(&trial, m);
    const TChessboard* child = MakeChildByGenerators(p, m);
    EXPECT_EQ(white ? trial.m_nBlackCheck : trial.m_nWhiteCheck, white ? child->m_nBlackCheck : child->m_nWhiteCheck)
        << MoveToCoordinates(m);
  }
}

// On every node to depth 3: the escape tests agree with "a legal reply
// exists", the evasion lists hold every legal reply to check, the legal part
// of the white checking moves equals the legal moves that give check, and the
// temporary moves, lifted pieces and trials restore the record byte for byte.
TEST(PerftTest, NodeInvariantsOnTheTrees) {
  const char* const fens[] = {StartFen, KiwipeteFen, EndgameFen, PromotionFen, MirroredPromotionFen, TalkchessFen};
  for (const char* fen : fens) {
    auto root = MakeRoot(fen, 4);
    size_t nodes = 0;
    WalkTreeByGenerators(&root->board, 3, [&](TChessboard* p) {
      ++nodes;
      CheckNode(p);
    });
    EXPECT_GT(nodes, 0u) << fen;
    if (HasFailure()) FAIL() << fen;
  }
}

}  // namespace

// Move generation against published perft counts, and the answers of the check,
// evasion, checking-move and trial routines on every node of the trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <cstring>
#include <string>
#include <vector>

#include "problems/WorkArea.h"
#include "board/ChessException.h"
#include "board/CheckingMoves.h"
#include "problems/SetUp.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/Perft.h"
#include "board/TempMove.h"
#include "search/moves/Trials.h"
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
      // The capture e.p. would open the fourth rank to the rook: not counted.
      {"8/8/8/8/k4p1R/8/4P3/4K3 w - -", "e2e4", "8/8/8/8/k3Pp1R/8/8/4K3 b - e3"},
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

// Sorted identities (from, to, promotion) of a move list.
std::vector<uint32_t> Keys(const TMove* list, int n) {
  std::vector<uint32_t> keys;
  for (int i = 0; i < n; ++i) keys.push_back(list[i].from | list[i].to << 8 | list[i].Promotion() << 16);
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::string Describe(const std::vector<uint32_t>& keys) {
  std::string text;
  for (uint32_t k : keys) text += MoveToCoordinates(MakeMove(k & 0xFF, (k >> 8) & 0xFF, (k >> 16) & 0xFF)) + " ";
  return text;
}

// Checks one node of the tree; see the test below.
void CheckNode(TChessboard* p) {
  const TChessboard before = *p;
  TMove legal[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, legal);
  ASSERT_EQ(std::memcmp(p, &before, sizeof before), 0);
  const bool white = p->WhiteToMove();
  const bool inCheck = (white ? p->m_nWhiteCheck : p->m_nBlackCheck) != 255;
  const std::vector<uint32_t> legalKeys = Keys(legal, n);

  if (inCheck) {
    const bool escape = white ? CanWhiteEscapeCheck(p) : CanBlackEscapeCheck(p);
    EXPECT_EQ(escape, n > 0);
    EXPECT_EQ(std::memcmp(p, &before, sizeof before), 0);
    TMove evasions[MaxMoves];
    uint8_t e = white ? GenerateWhiteEvasions(p, evasions) : GenerateBlackEvasions(p, evasions);
    const std::vector<uint32_t> all = Keys(evasions, e);
    EXPECT_TRUE(std::includes(all.begin(), all.end(), legalKeys.begin(), legalKeys.end()))
        << "evasions " << Describe(all) << "legal " << Describe(legalKeys);
    e = white ? FilterLegalWhiteMoves(p, evasions, e) : FilterLegalBlackMoves(p, evasions, e);
    EXPECT_EQ(Keys(evasions, e), legalKeys);
  }

  TMove givingCheck[LegalMoveCapacity];
  int g = 0;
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
    const uint8_t childCheck = white ? child->m_nBlackCheck : child->m_nWhiteCheck;
    EXPECT_EQ(white ? trial.m_nBlackCheck : trial.m_nWhiteCheck, childCheck) << MoveToCoordinates(m);
    if (childCheck != 255) givingCheck[g++] = m;
  }

  if (white) {
    TMove checks[MaxMoves];
    uint8_t c = GenerateWhiteCheckingMoves(p, checks);
    c = FilterLegalWhiteMoves(p, checks, c);
    const std::vector<uint32_t> got = Keys(checks, c), expected = Keys(givingCheck, g);
    EXPECT_EQ(got, expected) << "checking moves " << Describe(got) << "expected " << Describe(expected);
  }
}

// On every node to depth 3: the escape tests agree with "a legal reply
// exists", the evasion lists hold every legal reply to check, the legal part
// of the white checking moves equals the legal moves that give check, and the
// temporary moves, lifted pieces and trials restore the record byte for byte.
// Large trees are split by first move into parts that run as separate tests.
struct TreePart {
  const char* name;
  const char* fen;
  int part;
  int parts;
};

class NodeInvariantTest : public testing::TestWithParam<TreePart> {};

TEST_P(NodeInvariantTest, EveryNodeToDepthThree) {
  const TreePart tree = GetParam();
  auto root = MakeRoot(tree.fen, 4);
  TChessboard* p = &root->board;
  if (tree.part == 0) CheckNode(p);
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  size_t nodes = 0;
  for (int i = tree.part; i < n; i += tree.parts)
    WalkTreeByGenerators(MakeChildByGenerators(p, moves[i]), 2, [&](TChessboard* node) {
      ++nodes;
      if (!HasFailure()) CheckNode(node);
    });
  EXPECT_GT(nodes, 0u);
}

INSTANTIATE_TEST_SUITE_P(Trees, NodeInvariantTest,
                         testing::Values(TreePart{"Start", StartFen, 0, 1}, TreePart{"Kiwipete1", KiwipeteFen, 0, 4},
                                         TreePart{"Kiwipete2", KiwipeteFen, 1, 4}, TreePart{"Kiwipete3", KiwipeteFen, 2, 4},
                                         TreePart{"Kiwipete4", KiwipeteFen, 3, 4}, TreePart{"Endgame", EndgameFen, 0, 1},
                                         TreePart{"Promotions", PromotionFen, 0, 1},
                                         TreePart{"MirroredPromotions", MirroredPromotionFen, 0, 1},
                                         TreePart{"Talkchess1", TalkchessFen, 0, 2}, TreePart{"Talkchess2", TalkchessFen, 1, 2}),
                         [](const testing::TestParamInfo<TreePart>& info) { return std::string(info.param.name); });

// Random set-up positions (extra queens, untracked pieces, double checks) with
// either side to move: the same node checks, without a tree below.
TEST(PerftTest, NodeInvariantsOnRandomPositions) {
  std::mt19937 rng(20240611);
  int checked = 0, inCheck = 0;
  for (int i = 0; i < 3000 && !HasFailure(); ++i) {
    const TChessboard random = testboards::RandomBoard(rng);
    for (bool white : {true, false}) {
      perftboards::TRoot root;
      TChessboard* b = &root.board;
      std::memset(static_cast<void*>(b), 0, sizeof *b);
      InitChessboard(b, true);
      b->m_pProblem = &root.problem;
      std::memcpy(b->m_aBoard, random.m_aBoard, sizeof b->m_aBoard);
      try {
        SetUpStartPosition(b, white ? 3 : 2, true);
      } catch (const ChessException&) {
        continue;  // the side not to move stands in check
      }
      ++checked;
      if ((white ? b->m_nWhiteCheck : b->m_nBlackCheck) != 255) ++inCheck;
      CheckNode(b);
    }
  }
  EXPECT_GT(checked, 3000);
  EXPECT_GT(inCheck, 300);
}

}  // namespace

// The make-move routines: perft through copy-make, legality, castling rights, material
// verdicts, bookkeeping of the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "board/Perft.h"
#include "search/moves/PerftMakeMove.h"
#include "board/Validation.h"
#include "problems/Heuristics.h"
#include "problems/WorkArea.h"
#include "tests/board/CopyMakeBoards.h"

using copymake::Move;
using copymake::Play;
using copymake::Root;

namespace {

struct PerftCase {
  const char* fen;
  std::vector<uint64_t> counts;  // depth 1, 2, ...
};

// The standard test positions (the third one also in the variant with the black king on g3,
// whose counts were checked with an independent move generator).
const PerftCase kPerftCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", {20, 400, 8902, 197281}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", {48, 2039, 97862}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812, 43238}},
    {"8/2p5/3p4/KP5r/1R3p2/4P1k1/6P1/8 w - -", {12, 266, 3610, 67759}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", {6, 264, 9467}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", {44, 1486, 62379}},
};

TEST(MakeMovePerft, CountsMatchPublishedNumbersAndTheGenerators) {
  for (const PerftCase& c : kPerftCases) {
    for (size_t d = 1; d <= c.counts.size(); ++d) {
      auto root = perftboards::MakeRoot(c.fen, static_cast<int>(d));
      EXPECT_EQ(PerftByMakeMove(&root->board, static_cast<int>(d)), c.counts[d - 1]) << c.fen << " depth " << d;
      EXPECT_EQ(PerftByGenerators(&root->board, static_cast<int>(d)), c.counts[d - 1]) << c.fen << " depth " << d;
    }
  }
}

// With the heuristics off (m_nHeur 0, as validation leaves a root), no one-colour play and
// material on both sides that keeps the bare-king, knights-only and endgame verdicts from
// applying (pawns or figures on both sides at every node of these quick trees), the
// make-move routines make exactly the legal moves.
TEST(MakeMovePerft, NoLegalMoveIsRefusedWithHeuristicsOff) {
  const int depths[] = {3, 2, 3, 3, 2, 2};
  int index = 0;
  for (const PerftCase& c : kPerftCases) {
    const int depth = depths[index++];
    auto root = perftboards::MakeRoot(c.fen, depth + 1);
    ASSERT_EQ(root->board.m_nHeur, 0u);
    ASSERT_EQ(root->board.m_nOneColourPlay & 3, 0);
    uint64_t nodes = 0;
    WalkTreeByMakeMove(&root->board, depth, [&](TChessboard* p) {
      ++nodes;
      TMove legal[LegalMoveCapacity], pseudo[LegalMoveCapacity];
      TChessboard copy = *p;
      const int n = GenerateLegalMovesByGenerators(&copy, legal);
      std::set<std::tuple<int, int, int>> expected, made;
      for (int i = 0; i < n; ++i) expected.insert({legal[i].from, legal[i].to, legal[i].Promotion()});
      const int k = GeneratePseudoLegalMoves(p, pseudo);
      for (int i = 0; i < k; ++i) {
        TChessboard* child = CopyToChildSlot(p);
        TMove m = pseudo[i];
        const bool accepted = p->WhiteToMove() ? MakeWhiteMove(child, &m) : MakeBlackMove(child, &m, 0) != 0;
        if (accepted) made.insert({m.from, m.to, m.Promotion()});
      }
      ASSERT_EQ(made, expected) << c.fen;
    });
    EXPECT_GT(nodes, 1u);
  }
}

// The record after a move agrees with a record derived from its board alone.
TEST(MakeMove, DerivedFieldsAgreeWithValidation) {
  for (const PerftCase& c : kPerftCases) {
    auto root = perftboards::MakeRoot(c.fen, 3);
    WalkTreeByMakeMove(&root->board, 2, [&](TChessboard* p) {
      TChessboard derived = *p;
      ValidatePosition(&derived, false);
      EXPECT_EQ(0, std::memcmp(derived.m_aCounts, p->m_aCounts, sizeof p->m_aCounts)) << c.fen;
      EXPECT_EQ(derived.WhiteKingSquare(), p->WhiteKingSquare());
      EXPECT_EQ(derived.BlackKingSquare(), p->BlackKingSquare());
      if (p->m_pParent) {
        // The side to move's check square is the one the make-move routine computed.
        const uint8_t check = p->WhiteToMove() ? p->m_nWhiteCheck : p->m_nBlackCheck;
        const uint8_t expected = p->WhiteToMove() ? derived.m_nWhiteCheck : derived.m_nBlackCheck;
        EXPECT_EQ(check == NoSquare, expected == NoSquare) << c.fen;
        if (expected != NoSquare && expected != DoubleCheck) {
          EXPECT_EQ(check, expected) << c.fen;
        }
      }
      if (p->m_aTracked[TrkValid]) {
        for (int s = 0; s < 64; ++s) {
          const PieceCode code = p->m_aBoard[s];
          if (code == WR) EXPECT_TRUE(p->m_aTracked[TrkRook1] == s || p->m_aTracked[TrkRook2] == s);
          if (code == WB) EXPECT_TRUE(p->m_aTracked[TrkBishop1] == s || p->m_aTracked[TrkBishop2] == s);
          if (code == WN) EXPECT_TRUE(p->m_aTracked[TrkKnight1] == s || p->m_aTracked[TrkKnight2] == s);
          if (code == WQ) EXPECT_EQ(p->m_aTracked[TrkQueen], s);
        }
      }
    });
  }
}

struct VerdictCase {
  const char* name;
  const char* fen;
  int plies;
  std::vector<const char*> line;  // moves before the tested one (all must be made)
  const char* move;
  int verdict;
};

const VerdictCase kWhiteCases[] = {
    // A king step along the checking rank stays attacked through its own from square.
    {"king retreats along check line", "4k3/8/8/8/8/8/8/r2K4 w - -", 3, {}, "d1e1", 0},
    {"king steps off check line", "4k3/8/8/8/8/8/8/r2K4 w - -", 3, {}, "d1d2", 1},
    // En passant that empties the fifth rank between the king and a rook.
    {"en passant exposing rank", "8/8/8/K2pP2r/8/8/8/4k3 w - d6", 3, {}, "e5d6", 0},
    {"en passant allowed", "8/8/8/K2pP3/8/8/8/4k2r w - d6", 3, {}, "e5d6", 1},
    // Castling and its rights.
    {"short castling", "4k3/8/8/8/8/8/8/4K2R w K -", 3, {}, "e1g1", 1},
    {"castling without right", "4k3/8/8/8/8/8/8/4K2R w - -", 3, {}, "e1g1", 0},
    {"castling through attacked square", "4kr2/8/8/8/8/8/8/4K2R w K -", 3, {}, "e1g1", 0},
    {"castling out of check", "4k3/4r3/8/8/8/8/8/4K2R w K -", 3, {}, "e1g1", 0},
    {"castling into attack", "4k1r1/8/8/8/8/8/8/4K2R w K -", 3, {}, "e1g1", 0},
    {"castling with a blocked path", "4k3/8/8/8/8/8/8/4K1NR w K -", 3, {}, "e1g1", 0},
    {"castling after the rook came back", "4k3/8/8/8/8/8/8/4K2R w K -", 7, {"h1h2", "e8d8", "h2h1", "d8e8"}, "e1g1", 0},
    {"castling after the king came back", "4k3/8/8/8/8/8/8/4K2R w K -", 7, {"e1f1", "e8d8", "f1e1", "d8e8"}, "e1g1", 0},
    {"long castling", "4k3/8/8/8/8/8/8/R3K3 w Q -", 3, {}, "e1c1", 1},
    {"long castling with b1 attacked", "1r2k3/8/8/8/8/8/8/R3K3 w Q -", 3, {}, "e1c1", 1},
    {"long castling with d1 attacked", "3rk3/8/8/8/8/8/8/R3K3 w Q -", 3, {}, "e1c1", 0},
    // Bare black king: White's remaining material must be able to mate.
    {"single bishop takes last unit", "8/8/8/3k4/8/5p2/4B3/K7 w - -", 5, {}, "e2f3", 0},
    {"bishops on both colours", "8/8/8/3k4/8/5p2/4B3/K1B5 w - -", 5, {}, "e2f3", 1},
    {"bishops on one colour", "8/8/8/3k4/8/5p2/4B3/KB6 w - -", 5, {}, "e2f3", 0},
    {"rook takes last unit", "8/8/8/3k4/8/5p2/8/K4R2 w - -", 5, {}, "f1f3", 1},
    // Knights only: only a capture that mates on the edge.
    {"two knights, no mate", "8/8/8/3k4/8/5p2/3N4/KN6 w - -", 5, {}, "d2f3", 0},
    {"two knights mate", "7k/5K2/6n1/4N1N1/8/8/8/8 w - -", 5, {}, "e5g6", 1},
    {"two knights, capture without mate", "7k/5K2/6n1/4N3/8/8/8/6N1 w - -", 5, {}, "e5g6", 0},
    // One-colour play, light squares.
    {"pawn double step", "4k3/8/8/8/8/8/4P3/4K3 w - -", 3, {}, "e2e4", 1},
};

void RunVerdicts(const VerdictCase* cases, size_t count, uint8_t oneColour = 0) {
  for (size_t i = 0; i < count; ++i) {
    const VerdictCase& c = cases[i];
    auto root = Root(c.fen, c.plies);
    root->board.m_nOneColourPlay |= oneColour;
    TChessboard* p = &root->board;
    for (const char* m : c.line) {
      TChessboard* child;
      ASSERT_NE(Play(p, m, &child), 0) << c.name << " " << m;
      p = child;
    }
    TChessboard* child;
    EXPECT_EQ(Play(p, c.move, &child), c.verdict) << c.name;
  }
}

TEST(MakeWhiteMove, VerdictsOfTheRulesAndMaterialTests) { RunVerdicts(kWhiteCases, std::size(kWhiteCases)); }

TEST(MakeWhiteMove, CastlingRefusedForMovedSquaresOfTheProblem) {
  auto root = Root("4k3/8/8/8/8/8/8/4K2R w K -", 3);
  TChessboard* child;
  ASSERT_EQ(Play(&root->board, "e1g1", &child), 1);
  EXPECT_EQ(child->m_aBoard[5], WR);
  EXPECT_EQ(child->m_aBoard[7], Empty);
  EXPECT_EQ(child->m_aTracked[TrkRook1], 5);
  root->problem.m_aMovedSquares[root->problem.m_nMovedSquares++] = 7;
  EXPECT_EQ(Play(&root->board, "e1g1", &child), 0);
}

TEST(MakeWhiteMove, OneColourPlayOnLightSquares) {
  const VerdictCase cases[] = {
      {"double step", "4k3/8/8/8/8/8/4P3/4K3 w - -", 3, {}, "e2e4", 0},
      {"to a dark square", "4k3/8/8/8/8/8/8/4K3 w - -", 3, {}, "e1d2", 0},
      {"to a light square", "4k3/8/8/8/8/8/8/4K3 w - -", 3, {}, "e1f1", 1},
      {"knight to a dark square", "4k3/8/8/8/8/8/8/4KN2 w - -", 3, {}, "f1e3", 0},
  };
  RunVerdicts(cases, std::size(cases), 1);
}

TEST(MakeWhiteMove, BareKingFlagAndEnPassantMark) {
  auto root = Root("8/8/8/3k4/8/5p2/4B3/K1B5 w - -", 5);
  TChessboard* child;
  ASSERT_EQ(Play(&root->board, "e2f3", &child), 1);
  EXPECT_TRUE(child->m_shFlags & PF_BlackBareKing);
  EXPECT_EQ(child->m_nBlackCheck, 21);  // the bishop on f3 checks d5
  auto ep = Root("4k3/8/8/3pP3/8/8/8/4K3 w - d6", 3);
  TChessboard* epChild = CopyToChildSlot(&ep->board);
  TMove m = Move("e5d6");
  ASSERT_TRUE(MakeWhiteMove(epChild, &m));
  EXPECT_EQ(m.score, 1);
  EXPECT_EQ(epChild->m_LastMove.score, 1);
  EXPECT_EQ(epChild->m_aBoard[35], Empty);
  EXPECT_EQ(epChild->m_aCounts[CntBlackPawns], 0);
  EXPECT_EQ(epChild->m_nBlackCheck, NoSquare);
}

TEST(MakeWhiteMove, PromotionToBishopKeepsOrDropsTheTrackedSquares) {
  // The tracked bishop on a light square (h1), promotion on b8 (dark): kept.
  auto other = Root("4k3/1P6/8/8/8/8/8/K6B w - -", 3);
  ASSERT_TRUE(other->board.m_aTracked[TrkValid]);
  TChessboard* child;
  ASSERT_EQ(Play(&other->board, "b7b8b", &child), 1);
  EXPECT_TRUE(child->m_aTracked[TrkValid]);
  EXPECT_EQ(child->m_aTracked[TrkBishop2], 57);
  EXPECT_EQ(child->m_aCounts[CntWhiteBishops], 2);
  EXPECT_EQ(child->m_aCounts[CntWhitePawns], 0);
  // The tracked bishop on a dark square: same colour as b8, the flag goes.
  auto same = Root("4k3/1P6/8/8/8/8/8/K1B5 w - -", 3);
  ASSERT_EQ(Play(&same->board, "b7b8b", &child), 1);
  EXPECT_FALSE(child->m_aTracked[TrkValid]);
}

// The capture log keeps the first three captures of each side, one entry per capture.
TEST(MakeMove, CaptureLogKeepsTheFirstThreeCaptures) {
  auto root = Root("K3k3/8/8/8/1n1b1r1q/8/8/R7 w - -", 15);
  const char* line[] = {"a1a4", "e8d7", "a4b4", "d7e7", "b4d4", "e7e8", "d4f4", "e8d7", "f4h4"};
  TChessboard* p = &root->board;
  for (const char* m : line) {
    TChessboard* child;
    ASSERT_NE(Play(p, m, &child), 0) << m;
    p = child;
  }
  const TSolverWorkArea* wa = root->board.m_pWorkArea;
  EXPECT_EQ((p->m_nOneColourPlay >> 4) & 3, 3);
  EXPECT_EQ(wa->m_aWhiteCaptureCodes[0], BN);
  EXPECT_EQ(wa->m_aWhiteCaptureSquares[0], 25);
  EXPECT_EQ(wa->m_aWhiteCaptureCodes[1], BB);
  EXPECT_EQ(wa->m_aWhiteCaptureSquares[1], 27);
  EXPECT_EQ(wa->m_aWhiteCaptureCodes[2], BR);
  EXPECT_EQ(wa->m_aWhiteCaptureSquares[2], 29);
  EXPECT_NE(wa->m_aWhiteCaptureCodes[3], BQ);
}

const VerdictCase kBlackCases[] = {
    {"king into check", "4k3/8/8/8/8/8/8/3RK3 b - -", 4, {}, "e8d8", 0},
    {"king step", "4k3/8/8/8/8/8/8/3RK3 b - -", 4, {}, "e8f8", 1},
    {"en passant exposing rank", "8/8/8/8/k2pP2R/8/8/4K3 b - e3", 4, {}, "d4e3", 0},
    {"pinned piece leaves pin line", "4k3/4r3/8/8/8/8/8/4RK2 b - -", 4, {}, "e7d7", 0},
    {"pinned piece along pin line", "4k3/4r3/8/8/8/8/P7/4RK2 b - -", 4, {}, "e7e1", 1},
    {"capture of White's last figure", "4k3/4r3/8/8/8/8/8/4RK2 b - -", 4, {}, "e7e1", 255},
    {"black short castling", "4k2r/8/8/8/8/8/8/4K3 b k -", 4, {}, "e8g8", 1},
    {"black castling through attack", "4k2r/8/8/8/8/8/8/4KR2 b k -", 4, {}, "e8g8", 0},
    {"black castling out of check", "4k2r/8/8/8/8/8/8/4R1K1 b k -", 4, {}, "e8g8", 0},
    {"black castling without right", "4k2r/8/8/8/8/8/8/4K3 b - -", 4, {}, "e8g8", 0},
    // Two knights against a bare king.
    {"two knights, king takes in the centre", "8/8/8/3kB3/8/8/8/K1NN4 b - -", 6, {}, "d5e5", 255},
    {"two knights, king takes on the edge", "8/8/8/8/Bk6/8/8/K1NN4 b - -", 6, {}, "b4a4", 1},
    {"two knights, quiet move on the edge", "8/8/8/8/k7/8/8/K1NN4 b - -", 6, {}, "a4a5", 1},
    // Knight against a king and a pawn.
    {"knight against pawn", "8/8/8/3kB3/8/6p1/8/K1N5 b - -", 6, {}, "d5e5", 255},
    {"knight against rook pawn on the king's file", "8/8/8/8/Bk6/p7/8/K1N5 b - -", 6, {}, "b4a4", 1},
    // Reduced material tests need more than two plies after the move.
    {"few plies left", "8/8/8/3kB3/8/8/8/K1NN4 b - -", 2, {}, "d5e5", 1},
};

TEST(MakeBlackMove, VerdictsOfTheRulesAndEndgameTests) { RunVerdicts(kBlackCases, std::size(kBlackCases)); }

TEST(MakeBlackMove, TrustedSkipsTheLegalityTests) {
  auto root = Root("4k3/8/8/8/8/8/8/3RK3 b - -", 4);
  TChessboard* child = CopyToChildSlot(&root->board);
  TMove m = Move("e8d8");
  EXPECT_EQ(MakeBlackMove(child, &m, 1), BlackMoveMade);
  EXPECT_EQ(child->m_nBlackKingFile, 3);
  EXPECT_EQ(child->m_shPliesLeft, 3);
}

TEST(MakeBlackMove, KingCaptureOnTheEdgeFlagsTheReducedEnding) {
  auto root = Root("8/8/8/8/Bk6/8/8/K1NN4 b - -", 6);
  TChessboard* child;
  ASSERT_EQ(Play(&root->board, "b4a4", &child), 1);
  EXPECT_TRUE(child->m_shFlags2 & PF2_ReducedWhiteEnding);
  EXPECT_EQ(child->m_aCounts[CntWhiteBishops], 0);
  // A quiet reply later in that ending, after a quiet white move, is a draw.
  TChessboard* white;
  ASSERT_EQ(Play(child, "a1a2", &white), 1);
  TChessboard* black;
  EXPECT_EQ(Play(white, "a4a5", &black), 255);
}

TEST(MakeBlackMove, PassesAndPromotions) {
  auto root = Root("4k3/8/8/8/8/8/8/3RK3 b - -", 4);
  TChessboard* child = CopyToChildSlot(&root->board);
  EXPECT_EQ(MakeBlackPass(child), BlackMoveMade);
  EXPECT_EQ(child->m_LastMove.from, 60);
  EXPECT_EQ(child->m_LastMove.to, 60);
  EXPECT_EQ(child->m_shPliesLeft, 3);
  auto check = Root("4k3/8/8/8/8/8/8/4RK2 b - -", 4);
  ASSERT_NE(check->board.m_nBlackCheck, NoSquare);
  TChessboard* checked = CopyToChildSlot(&check->board);
  const TChessboard before = *checked;
  EXPECT_EQ(MakeBlackPass(checked), BlackMoveRefused);
  EXPECT_EQ(0, std::memcmp(&before, checked, sizeof before));

  auto promo = Root("4k3/8/8/8/8/8/p7/4K3 b - -", 4);
  TChessboard* promoted;
  ASSERT_EQ(Play(&promo->board, "a2a1q", &promoted), 1);
  EXPECT_EQ(promoted->m_aBoard[0], BQ);
  EXPECT_EQ(promoted->m_aCounts[CntBlackQueens], 1);
  EXPECT_EQ(promoted->m_aCounts[CntBlackPawns], 0);
  EXPECT_EQ(promoted->m_shFlags2 & PF2_BlackPromotionCount, 1);
  EXPECT_EQ(promoted->m_nWhiteCheck, 0);  // the queen on a1 checks e1 along the rank
}

TEST(MakeBlackMove, MarkedPawnMayOnlyCapture) {
  auto root = Root("4k3/8/8/3p4/4P3/8/8/R3K3 b - -", 4);
  root->board.m_aBoard[35] = BlackPawnMarked;
  TChessboard* child;
  EXPECT_EQ(Play(&root->board, "d5d4", &child), 0);
  EXPECT_EQ(Play(&root->board, "d5e4", &child), 1);
}

TEST(MakeMove, ChecksAreComputedForDirectDiscoveredAndDoubleChecks) {
  struct Case {
    const char* fen;
    const char* move;
    int check;
  } cases[] = {
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - -", "e4c3", 4},     // discovered by the rook on e1
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - -", "e4c5", 4},     // still discovered only
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - -", "e4f6", 64},    // knight and rook: double
      {"4k3/8/8/8/4N3/8/8/4R1K1 w - -", "e4d6", 64},
      {"4k3/8/8/8/8/8/8/4K2R w K -", "e1g1", NoSquare},  // the rook on f1 does not check e8
      {"5k2/8/8/8/8/8/8/4K2R w K -", "e1g1", 5},        // the rook on f1 checks f8
      {"8/8/4k3/3pP3/8/8/8/4K3 w - d6", "e5d6", NoSquare},
      {"8/8/8/k2pP2R/8/8/8/4K3 w - d6", "e5d6", 39},   // the rook sees a5 through both pawns
      {"4k3/8/8/8/8/8/3P4/4K3 w - -", "d2d4", NoSquare},
      {"4k3/8/8/3P4/8/8/8/4K3 w - -", "d5d6", NoSquare},
      {"4k3/8/3P4/8/8/8/8/4K3 w - -", "d6d7", 60 - 9},  };
  for (const Case& c : cases) {
    auto root = Root(c.fen, 3);
    TChessboard* child;
    ASSERT_EQ(Play(&root->board, c.move, &child), 1) << c.fen;
    EXPECT_EQ(child->m_nBlackCheck, c.check) << c.fen << " " << c.move;
  }
}

}  // namespace

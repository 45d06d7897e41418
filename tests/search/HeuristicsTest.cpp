#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "board/Chessboard.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "problems/WorkArea.h"
#include "TestSquares.h"

namespace {


// A root position with a work area; released at the end of the scope.
struct TRoot {
  TRoot() {
    InitChessboard(&board, true);
    board.m_shPliesAtRoot = board.m_shPliesLeft = 9;
    std::fill(std::begin(board.m_aCounts), std::end(board.m_aCounts), 0);
  }
  ~TRoot() { ReleaseBoardStack(&board); }
  TSolverWorkArea& wa() { return *board.m_pWorkArea; }
  void Put(const char* square, PieceCode code) {
    board.m_aBoard[Sq(square)] = code;
    switch (code) {
      case BQ: ++board.m_aCounts[CntBlackQueens]; break;
      case BR: ++board.m_aCounts[CntBlackRooks]; break;
      case BB: ++board.m_aCounts[CntBlackBishops]; break;
      case BN: ++board.m_aCounts[CntBlackKnights]; break;
      case BP: ++board.m_aCounts[CntBlackPawns]; break;
      case WQ: ++board.m_aCounts[CntWhiteQueens]; break;
      case WR: ++board.m_aCounts[CntWhiteRooks]; break;
      default: break;
    }
  }
  TChessboard board;
};

TEST(HeuristicsTest, BitTableNames) {
  const struct {
    uint32_t bit;
    const char* name;
  } table[] = {
      {0x1, "SH_AREKINGSNEAR"},
      {0x2, "SH_SWEEPINGWHITEROOK"},
      {0x4, "SH_KEEPKINGONTHEEDGE"},
      {0x8, "SH_ONECOLORPLAYPOSSIBLE"},
      {0x10, "SH_ZUGZWANGTRIANGLES"},
      {0x20, "SH_DONTLEAVEMAINDIAGONAL"},
      {0x40, "SH_KEEPKINGWITHINEXTEDGE"},
      {0x80, "SH_DONTLETFIGUREUNBLOCK"},
      {0x100, "..."},
      {0x200, "SH_FINDFORCEDMATE"},
      {0x400, "SH_DONTRECEDEBLACKKING"},
      {0x800, "SH_DONTLETPROMOTEDQUEENMOVE"},
      {0x1000, "SH_KEYLINE"},
      {0x2000, "SH_KEYDIAGONAL"},
      {0x4000, "SH_SAVEQUEEN/ROOK"},
      {0x8000, "SH_DONTLOSEANYFIGURES"},
      {0x10000, "SH_DONTLETBLACKQUEENCHECKTWICE"},
      {0x20000, "SH_USEBLOCKBLACKPAWNSLEVEL"},
      {0x40000, "SH_KEYSQUARE"},
      {0x80000, "SH_ASSERTBLACKKINGSURROUNDED"},
      {0x100000, "SH_SINGLEQUEENMATE"},
      {0x200000, "SH_3MOVESTOMATE"},
      {0x400000, "SH_KEYWHITEFIGURE"},
      {0x800000, "SH_CAPTUREKNIGHT"},
      {0x1000000, "SH_SKIPWORSTWHITEMOVES"},
      {0x2000000, "SH_DONTLETPROMOTEDFIGUREMOVE"},
      {0x4000000, "SH_KEEPKINGNEARCORNER"},
      {0x8000000, "SH_SEASNAKE"},
      {0x10000000, "..."},
      {0x20000000, "..."},
      {0x40000000, "SH_REDUCTIONTOGLOBREGPOS"},
      {0x80000000, "SH_ZUGZWANG"},
      {0, "..."},
      {0x3, "..."},
  };
  for (const auto& e : table) EXPECT_STREQ(HeuristicName(e.bit), e.name) << std::hex << e.bit;
  EXPECT_EQ(SH_SAVEQUEEN_ROOK, 0x4000u);
  EXPECT_EQ(SH_ZUGZWANG, 0x80000000u);
}

TEST(HeuristicsTest, SquareTextAndBitCollection) {
  EXPECT_EQ(SquareTextOr(Sq("e4"), nullptr), "E4");
  EXPECT_EQ(SquareTextOr(0, "x"), "A1");
  EXPECT_EQ(SquareTextOr(63, nullptr), "H8");
  EXPECT_EQ(SquareTextOr(64, "none"), "none");
  EXPECT_EQ(SquareTextOr(255, nullptr), "");
  std::set<uint32_t> bits = {7};
  CollectHeuristicBits(0x80000201u, bits);
  EXPECT_EQ(bits, (std::set<uint32_t>{0x1, 0x200, 0x80000000u}));
  CollectHeuristicBits(0, bits);
  EXPECT_TRUE(bits.empty());
}

TEST(HeuristicsTest, DescriptionTexts) {
  struct Case {
    const char* what;
    uint32_t heur;
    std::function<void(TRoot&)> setup;
    bool quickMode;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"strict edge", SH_KEEPKINGONTHEEDGE, [](TRoot& r) { r.wa().m_bEdgeStrict = 1; }, false, "SH_DONTLETKINGMOVE"},
      {"almost strict edge", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) { r.wa().m_bEdgeStrict = r.wa().m_bEdgeAlmostStrict = 1; }, false,
       "SH_DONTLETKINGMOVE(excptns)"},
      {"strict edge with corner keeps its name", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) { r.wa().m_bEdgeStrict = r.wa().m_bEdgeInclCorner = 1; }, false,
       "SH_KEEPKINGONTHEEDGE(STRICT,incl.corner)"},
      {"strict edge relaxing after captures", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) {
         r.wa().m_bEdgeStrict = 1;
         r.wa().m_nRelaxOnCaptures = 2;
       },
       false, "SH_KEEPKINGONTHEEDGE(STRICT,,C2f)"},
      {"relaxation of the ext edge only", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) {
         r.wa().m_bEdgeStrict = 1;
         r.wa().m_nRelaxOnCaptures = 2;
         r.wa().m_bRelaxExtEdgeOnly = 1;
       },
       false, "SH_DONTLETKINGMOVE"},
      {"edge with every relaxation word", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) {
         r.wa().m_nRelaxOnCaptures = 1;
         r.wa().m_bRelaxCountPawns = 1;
         r.wa().m_bRelaxOnAdvancedPawn = 1;
         r.wa().m_shEdgeRelaxMoves = 3;
         r.wa().m_shEdgeRelaxPly = 11;
         r.wa().m_bExtEdgeStrict = 1;
       },
       false, "SH_KEEPKINGONTHEEDGE(C1,A,D3,M11,strict)"},
      {"ext edge words", SH_KEEPKINGWITHINEXTEDGE,
       [](TRoot& r) {
         r.wa().m_nRelaxOnCaptures = 3;
         r.wa().m_bEdgeInclCorner = 1;
         r.wa().m_bExtEdgeStrict = 1;
       },
       false, "SH_KEEPKINGWITHINEXTEDGE(C3f,incl.corner,strict)"},
      {"skip passive", SH_SKIPWORSTWHITEMOVES, [](TRoot& r) { r.wa().m_bSkipPassive = 1; }, false,
       "SH_SKIPPASSIVEWHITEMOVES"},
      {"near corner in squares", SH_KEEPKINGNEARCORNER, [](TRoot& r) { r.wa().m_nNearCornerLimit = 3; }, false,
       "SH_KEEPKINGNEARCORNER(3S)"},
      {"near corner in moves", SH_KEEPKINGNEARCORNER, [](TRoot& r) { r.wa().m_nNearCornerLimit = -2; }, false,
       "SH_KEEPKINGNEARCORNER(2M)"},
      {"near corner zero", SH_KEEPKINGNEARCORNER, [](TRoot&) {}, false, "SH_KEEPKINGNEARCORNER(0M)"},
      {"guards", SH_DONTLETFIGUREUNBLOCK,
       [](TRoot& r) {
         r.wa().m_nUnblockGuardCount = 2;
         r.wa().m_aUnblockGuardSquares[0] = Sq("e4");
         r.wa().m_aUnblockGuardSquares[1] = Sq("d5");
       },
       false, "SH_DONTLETFIGUREUNBLOCK(E4,D5)"},
      {"relaxed guards", SH_DONTLETFIGUREUNBLOCK,
       [](TRoot& r) {
         r.wa().m_nUnblockGuardCount = 2;
         r.wa().m_aUnblockGuardSquares[0] = Sq("e4");
         r.wa().m_aUnblockGuardSquares[1] = Sq("d5");
         r.wa().m_bGuardsRelaxed = 1;
       },
       false, "SH_DONTLETFIGUREUNBLOCK(EFF,E4,D5)"},
      {"no guards", SH_DONTLETFIGUREUNBLOCK, [](TRoot&) {}, false, "SH_DONTLETFIGUREUNBLOCK"},
      {"forced mate stage 6", SH_FINDFORCEDMATE,
       [](TRoot& r) {
         r.wa().m_nHeuristicsStage = 6;
         r.wa().m_nVerifyHeuristics = 1;
         r.wa().m_bFfmPreliminary = 1;
       },
       false, "SH_FINDFORCEDMATE(#2+-WithOtherHeuristics-Preliminary)"},
      {"forced mate stage 1", SH_FINDFORCEDMATE, [](TRoot& r) { r.wa().m_nHeuristicsStage = 1; }, false,
       "SH_FINDFORCEDMATE"},
      {"forced mate custom check only", SH_FINDFORCEDMATE, [](TRoot& r) { r.wa().m_bFfmCustom = 1; }, false,
       "SH_FINDFORCEDMATE(CheckOnly-Custom)"},
      {"key diagonal without squares", SH_KEYDIAGONAL, [](TRoot&) {}, false, "SH_KEYDIAGONAL(-)"},
      {"one colour", SH_ONECOLORPLAYPOSSIBLE, [](TRoot& r) { r.board.m_nOneColourPlay = 0x0E; }, false,
       "SH_ONECOLORPLAYPOSSIBLE(BlackSquaresOnly)"},
      {"key squares and pawns", SH_KEYSQUARE | SH_KEYWHITEFIGURE | SH_DONTLOSEANYFIGURES,
       [](TRoot& r) {
         r.wa().m_nKeySquare = Sq("c7");
         r.wa().m_nKeyFigureSquare = Sq("h2");
         r.wa().m_nDontLosePawns = 2;
       },
       false, "SH_DONTLOSEANYFIGURES(incl.pawnsBeforePromo), SH_KEYSQUARE(C7), SH_KEYWHITEFIGURE(H2)"},
      {"sea snake", SH_SEASNAKE,
       [](TRoot& r) {
         r.wa().m_SpecialHeuristicRecord.m_aAfterSquares[0] = Sq("f6");
         r.wa().m_SpecialHeuristicRecord.m_aAfterSquares[1] = Sq("g7");
         r.wa().m_nSeaSnakeMoves = 4;
       },
       false, "SH_SEASNAKE(F6,G7,4)"},
      {"unnamed bit and plain bits", 0x100 | SH_AREKINGSNEAR | SH_DONTLETPROMOTEDQUEENMOVE,
       [](TRoot& r) { r.wa().m_bPromotedStrict = 1; }, false, "SH_AREKINGSNEAR, ..., SH_DONTLETPROMOTEDQUEENMOVE(strict)"},
      {"empty set in quick mode", 0, [](TRoot&) {}, true, " QuickMode"},
      {"quick mode after a name", SH_AREKINGSNEAR, [](TRoot&) {}, true, "SH_AREKINGSNEAR,  QuickMode"},
      {"no quick mode in pass two", 0, [](TRoot& r) { r.board.m_nPass = 2; }, true, ""},
      {"no quick mode with forced mate", SH_FINDFORCEDMATE, [](TRoot& r) { r.wa().m_nHeuristicsStage = 0; }, true,
       "SH_FINDFORCEDMATE"},
      {"no quick mode for a bare almost strict edge", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) {
         r.wa().m_bEdgeStrict = r.wa().m_bEdgeAlmostStrict = 1;
         r.Put("d1", WQ);
       },
       true, "SH_DONTLETKINGMOVE(excptns)"},
      {"quick mode with two white figures", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) {
         r.wa().m_bEdgeStrict = r.wa().m_bEdgeAlmostStrict = 1;
         r.Put("d1", WQ);
         r.Put("a1", WR);
       },
       true, "SH_DONTLETKINGMOVE(excptns),  QuickMode"},
  };
  for (const Case& c : cases) {
    TRoot root;
    root.board.m_nHeur = c.heur;
    root.wa().m_bApplyGuardsDynamically = 1;
    c.setup(root);
    EXPECT_EQ(DescribeHeuristics(&root.board, c.quickMode), c.expected) << c.what;
  }
  TRoot root;
  EXPECT_EQ(DescribeHeuristics(&root.board, true), " QuickMode (CannotApplyDLFUDynamically)");
  EXPECT_EQ(HeuristicOptionWords(SH_KEEPKINGONTHEEDGE, nullptr), "");
}

TEST(HeuristicsTest, DisplayNames) {
  const struct {
    const char* in;
    const char* out;
  } table[] = {
      {"SH_KEEPKINGONTHEEDGE(strict)", "SH_DONTLETKINGMOVE"},
      {"SH_KEEPKINGONTHEEDGE(STRICT)", "SH_DONTLETKINGMOVE"},
      {"SH_KEEPKINGONTHEEDGE(ALMOST_STRICT)", "SH_DONTLETKINGMOVE(excptns)"},
      {"SH_SKIPWORSTWHITEMOVES(SkipPassive)", "SH_SKIPPASSIVEWHITEMOVES"},
      {"SH_KEEPKINGONTHEEDGE(STRICT,incl.corner)", "SH_KEEPKINGONTHEEDGE(STRICT,incl.corner)"},
      {"SH_KEEPKINGONTHEEDGE", "SH_KEEPKINGONTHEEDGE"},
  };
  for (const auto& e : table) {
    std::string text = e.in;
    NormaliseHeuristicName(text);
    EXPECT_EQ(text, e.out);
  }
}

TEST(HeurParamsTest, WordsOfHeuristicSets) {
  struct Case {
    const char* what;
    uint32_t heur;
    std::function<void(TRoot&)> setup;
    uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"no heuristics", 0, [](TRoot& r) { r.wa().m_bApplyGuardsDynamically = 1; }, 0},
      {"kings near only", SH_AREKINGSNEAR, [](TRoot&) {}, 0},
      {"kings near, dynamic guards", SH_AREKINGSNEAR, [](TRoot& r) { r.wa().m_bApplyGuardsDynamically = 1; }, 1},
      {"strict edge with exceptions and corner", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) { r.wa().m_bEdgeStrict = r.wa().m_bEdgeAlmostStrict = r.wa().m_bEdgeInclCorner = 1; }, 13},
      {"strict edge suspended", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) {
         r.wa().m_bEdgeStrict = r.wa().m_bEdgeAlmostStrict = r.wa().m_bEdgeInclCorner = 1;
         r.board.m_shFlags2 |= PF2_EdgeStrictSuspended;
       },
       1},
      {"strict edge, deferred check", SH_KEEPKINGONTHEEDGE,
       [](TRoot& r) {
         r.wa().m_bEdgeStrict = 1;
         r.board.m_shFlags2 |= PF2_EdgeCheckDeferred;
       },
       0b1010},
      {"forced mate #2", SH_FINDFORCEDMATE, [](TRoot& r) { r.wa().m_nHeuristicsStage = 5; }, 24},
      {"forced mate #2 verified", SH_FINDFORCEDMATE,
       [](TRoot& r) {
         r.wa().m_nHeuristicsStage = 5;
         r.wa().m_nVerifyHeuristics = 1;
       },
       28},
      {"forced mate #2 custom", SH_FINDFORCEDMATE,
       [](TRoot& r) {
         r.wa().m_nHeuristicsStage = 5;
         r.wa().m_bFfmCustom = 1;
       },
       30},
      {"forced mate #2 preliminary", SH_FINDFORCEDMATE,
       [](TRoot& r) {
         r.wa().m_nHeuristicsStage = 5;
         r.wa().m_bFfmPreliminary = 1;
       },
       25},
      {"forced mate stage 0 borrows", SH_FINDFORCEDMATE | SH_AREKINGSNEAR,
       [](TRoot& r) {
         r.wa().m_bApplyGuardsDynamically = 1;
         r.wa().m_nHeuristicsStage = 0;
         r.wa().m_nVerifyHeuristics = 0;
       },
       ((1u * 8 - 2) * 4 + 1) * 2},
      {"near corner 3 squares", SH_KEEPKINGNEARCORNER, [](TRoot& r) { r.wa().m_nNearCornerLimit = 3; }, 4},
      {"near corner 2 moves", SH_KEEPKINGNEARCORNER, [](TRoot& r) { r.wa().m_nNearCornerLimit = -2; }, 0},
      {"near corner 1 move", SH_KEEPKINGNEARCORNER, [](TRoot& r) { r.wa().m_nNearCornerLimit = -1; }, 1},
      {"key white figure unset", SH_KEYWHITEFIGURE, [](TRoot&) {}, 0xFFFFFFFFu},
      {"key white figure on e4", SH_KEYWHITEFIGURE, [](TRoot& r) { r.wa().m_nKeyFigureSquare = Sq("e4"); }, 28},
      {"one colour and triangles", SH_ONECOLORPLAYPOSSIBLE | SH_ZUGZWANGTRIANGLES,
       [](TRoot& r) {
         r.board.m_nOneColourPlay = 0x3D;  // mode 1 with capture counters
         r.wa().m_aZugzwangTriangle.m_aZugzwangTriangleTargets[0] = 10;
         r.wa().m_aZugzwangTriangle.m_aZugzwangTriangleTargets[1] = 20;
       },
       (1u * 64 + 10) * 64 + 20},
      {"ext edge flags", SH_KEEPKINGWITHINEXTEDGE,
       [](TRoot& r) {
         r.wa().m_nRelaxOnCaptures = 2;
         r.wa().m_bExtEdgeStrict = 1;
         r.board.m_shFlags2 |= PF2_EdgeCheckDeferred;
       },
       11},
      {"ascending order of the small rows",
       SH_SAVEQUEEN_ROOK | SH_DONTLOSEANYFIGURES | SH_ASSERTBLACKKINGSURROUNDED | SH_CAPTUREKNIGHT |
           SH_SKIPWORSTWHITEMOVES | SH_SINGLEQUEENMATE,
       [](TRoot& r) {
         r.wa().m_bSaveQueenRookOption = 1;
         r.board.m_shFlags2 |= PF2_SaveQueenRookKept;
         r.wa().m_nDontLosePawns = 2;
         r.wa().m_bAssertSurroundedStrict = 1;
         r.wa().m_bSkipPassive = 1;
         r.wa().m_nSingleQueenMateTarget = 3;
       },
       ((((((3u * 4 + 2) * 2 + 1) * 2 + 0) * 2 + 1) * 4) + 3)},
      {"parameterless bits add nothing",
       SH_SWEEPINGWHITEROOK | SH_DONTLEAVEMAINDIAGONAL | SH_KEYLINE | SH_KEYDIAGONAL | SH_KEYSQUARE | SH_SEASNAKE |
           SH_ZUGZWANG | SH_REDUCTIONTOGLOBREGPOS | 0x100,
       [](TRoot& r) {
         r.wa().m_nMainDiagonalBlackPiece = 7;
         r.wa().m_nKeySquare = 9;
         r.wa().m_bPromotedStrict = 1;
       },
       0},
  };
  for (const Case& c : cases) {
    TRoot root;
    c.setup(root);
    root.board.m_nHeur = c.heur;
    EXPECT_EQ(ComputeHeurParams(&root.board), c.expected) << c.what;
  }
}

TEST(HeurParamsTest, GuardBlock) {
  // Black king on e8 and a rook on h8: the rook is the second counted unit.
  struct Case {
    const char* what;
    bool fromRoot;
    uint8_t current;
    uint8_t root;
    bool relaxed;
    uint32_t expected;
  };
  const uint8_t rook = Sq("h8");
  const Case cases[] = {
      {"set at the root", true, rook, rook, false, 12},
      {"set at the root, relaxed", true, rook, rook, true, 14},
      {"added in the search, unmoved", false, rook, rook, false, 10},
      {"added in the search, moved to e3", false, 20, rook, false, 552},
      {"removed entry: the bit of the unit count", false, 255, 255, false, 18},
      {"removed entry at the root: that bit is the flag's", true, 255, rook, false, 8},
  };
  for (const Case& c : cases) {
    TRoot root;
    root.Put("e8", BK);
    root.Put("h8", BR);
    root.Put("a7", BP);  // pawns do not count
    TSolverWorkArea& wa = root.wa();
    wa.m_bGuardsFromRoot = c.fromRoot;
    wa.m_nUnblockGuardCount = 1;
    wa.m_aUnblockGuardSquares[0] = c.current;
    wa.m_aUnblockGuardRootSquares[0] = c.root;
    wa.m_bGuardsRelaxed = c.relaxed;
    // Searched below the root: the reference board is the work area's root.
    TChessboard& child = wa.m_pBoardStack[9];
    child = root.board;
    child.m_pParent = &root.board;
    child.m_shPliesLeft = 8;
    child.m_aBoard[rook] = Empty;
    child.m_nHeur = SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(ComputeHeurParams(&child), c.expected) << c.what;
  }
}

TEST(HeurParamsTest, ManyMovedGuardsWrapTheShift) {
  TRoot root;
  const char* rooks[] = {"a8", "b8", "c8", "d8", "f8", "g8"};
  root.Put("e8", BK);
  TSolverWorkArea& wa = root.wa();
  wa.m_nUnblockGuardCount = 6;
  for (int i = 0; i < 6; ++i) {
    root.Put(rooks[i], BR);
    wa.m_aUnblockGuardRootSquares[i] = Sq(rooks[i]);
    wa.m_aUnblockGuardSquares[i] = static_cast<uint8_t>(i + 1);
  }
  root.board.m_nHeur = SH_DONTLETFIGUREUNBLOCK;
  // Guards on units 0,1,2,3,5,6 (the king is unit 4); shift (6*6+1) mod 32 = 5.
  uint32_t digits = 0;
  for (int i = 0; i < 6; ++i) digits = digits * 64 + static_cast<uint32_t>(i + 1);
  const uint32_t block = (0x6Fu << 5) + digits;
  EXPECT_EQ(ComputeHeurParams(&root.board), block * 2);
}

}  // namespace

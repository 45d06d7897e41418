// The board view without a window: geometry, set-up clicks, user moves with move
// back and redo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/BoardView.h"
#include "board/ChessException.h"
#include "board/Move.h"
#include "problems/BoardViewMoves.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"
#include "problems/Variant.h"
#include "search/boardview/BoardViewMoves.h"
#include "tests/app/ProblemFromFen.h"

using namespace tavrel::app;

using apptest::ProblemFromFen;

namespace {

// Client point at the centre of a square (unrotated unless said).
std::pair<int, int> Centre(const char* square, bool rotated = false) {
  int left, top;
  SquareOrigin(SquareOf(square[0] - 'a', square[1] - '1'), rotated, &left, &top);
  return {left + 25, top + 25};
}

TEST(BoardViewGeometry, PointsToSquares) {
  struct Case {
    int x, y;
    bool rotated;
    uint8_t square;
  };
  const Case cases[] = {
      {0, 430, false, 0},       {400, 430, false, 7},    {400, 31, false, 63},   {0, 31, false, 56},
      {49, 381, false, 0},      {50, 380, false, 9},     {0, 430, true, 63},     {400, 31, true, 0},
      {401, 200, false, 255},   {10, 30, false, 255},    {10, 431, false, 255},  {-1, 100, false, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(SquareAtPoint(c.x, c.y, c.rotated), c.square) << c.x << "," << c.y;
  for (uint8_t s = 0; s < 64; ++s)
    for (bool rotated : {false, true}) {
      int left, top;
      SquareOrigin(s, rotated, &left, &top);
      EXPECT_EQ(SquareAtPoint(left + 10, top + 10, rotated), s);
    }
}

TEST(BoardViewGeometry, Buttons) {
  EXPECT_EQ(BoardButtonAt(430, 95), TBoardButton::Back);
  EXPECT_EQ(BoardButtonAt(458, 123), TBoardButton::Back);
  EXPECT_EQ(BoardButtonAt(459, 110), TBoardButton::None);
  EXPECT_EQ(BoardButtonAt(463, 124), TBoardButton::Redo);
  EXPECT_EQ(BoardButtonAt(400, 469), TBoardButton::HandTool);
  EXPECT_EQ(BoardButtonAt(399, 440), TBoardButton::None);
}

TEST(BoardViewGeometry, PaletteAndPromotionQuarters) {
  EXPECT_EQ(PalettePieceAtPoint(431, 40), WK);
  EXPECT_EQ(PalettePieceAtPoint(431 + 32, 57), WQ);
  EXPECT_EQ(PalettePieceAtPoint(431 + 64, 58), BR);
  EXPECT_EQ(PalettePieceAtPoint(431 + 96, 90), BB);
  EXPECT_EQ(PalettePieceAtPoint(431 + 128, 40), WN);
  EXPECT_EQ(PalettePieceAtPoint(431 + 160, 95), BP);
  EXPECT_EQ(PalettePieceAtPoint(623, 40), WP);  // column 6
  EXPECT_EQ(PalettePieceAtPoint(429, 40), 0);
  EXPECT_EQ(PalettePieceAtPoint(500, 96), 0);
  EXPECT_THROW(ColumnToPiece(7), std::string);
  EXPECT_EQ(PieceToColumn(0), 255);
  EXPECT_EQ(PieceToColumn(BN), 4);
  EXPECT_THROW(PieceToColumn(0x43), std::string);
  // The square a8 (x 0..50, y 30..80): upper left queen, upper right rook, lower left bishop, lower right knight.
  EXPECT_EQ(PromotionAtPoint(10, 40), KindQueen);
  EXPECT_EQ(PromotionAtPoint(40, 40), KindRook);
  EXPECT_EQ(PromotionAtPoint(10, 70), KindBishop);
  EXPECT_EQ(PromotionAtPoint(40, 70), KindKnight);
}

// Scripted clicks of the position setting mode: each step a button down and up at a
// point, and the board and palette piece expected afterwards.
TEST(BoardViewSetup, ClickTable) {
  auto problem = ProblemFromFen("4k3/8/8/8/8/8/8/4K3 w - -", 2);
  TBoardView view;
  int undo = 0;
  view.pushUndo = [&](TChessboard*) { ++undo; };
  view.SetProblem(problem.get());
  std::string error;
  EXPECT_FALSE(view.TogglePositionSettingMode(&error));  // enter
  ASSERT_TRUE(view.PositionSettingMode());
  struct Step {
    int downX, downY, upX, upY;
    const char* fenBoard;  // board part expected
    PieceCode palette;
    int undos;
  };
  const auto [d4x, d4y] = Centre("d4");
  const auto [e1x, e1y] = Centre("e1");
  const auto [e2x, e2y] = Centre("e2");
  const auto [h8x, h8y] = Centre("h8");
  const Step steps[] = {
      // Palette: white queen; a click on an empty square places it.
      {431 + 32, 40, 431 + 32, 40, "4k3/8/8/8/8/8/8/4K3", WQ, 0},
      {d4x, d4y, d4x, d4y, "4k3/8/8/8/3Q4/8/8/4K3", WQ, 1},
      // A click on an occupied square with a palette piece chosen changes nothing.
      {e1x, e1y, e1x, e1y, "4k3/8/8/8/3Q4/8/8/4K3", WQ, 1},
      // Dragging the queen from d4 to h8.
      {d4x, d4y, h8x, h8y, "4k2Q/8/8/8/8/8/8/4K3", WQ, 2},
      // Black pawn from the palette on e2.
      {431 + 160, 80, 431 + 160, 80, "4k2Q/8/8/8/8/8/8/4K3", BP, 2},
      {e2x, e2y, e2x, e2y, "4k2Q/8/8/8/8/8/4p3/4K3", BP, 3},
      // The queen dragged off the board is removed.
      {h8x, h8y, 500, 300, "4k3/8/8/8/8/8/4p3/4K3", BP, 4},
  };
  for (const Step& s : steps) {
    view.ButtonDown(s.downX, s.downY);
    view.MouseMove(s.upX, s.upY);
    view.ButtonUp(s.upX, s.upY);
    EXPECT_EQ(GetFen(view.Start(), true), s.fenBoard);
    EXPECT_EQ(view.palettePiece, s.palette);
    EXPECT_EQ(undo, s.undos);
    EXPECT_EQ(view.dragFrom, NoSquare);
  }
  // Without a palette piece a click on an occupied square picks its code.
  view.palettePiece = 0;
  view.ButtonDown(e2x, e2y);
  view.ButtonUp(e2x, e2y);
  EXPECT_EQ(view.palettePiece, BP);
  // Leaving the mode checks the position: a black pawn on e2 is fine, the mode goes off.
  EXPECT_TRUE(view.TogglePositionSettingMode(&error)) << error;
  EXPECT_FALSE(view.PositionSettingMode());
}

TEST(BoardViewSetup, LeavingWithAnIllegalPositionKeepsTheMode) {
  auto problem = ProblemFromFen("4k3/8/8/8/8/8/8/4K3 w - -", 2);
  TBoardView view;
  view.SetProblem(problem.get());
  std::string error;
  view.TogglePositionSettingMode(&error);
  view.palettePiece = WP;
  const auto [x, y] = Centre("a8");
  view.ButtonDown(x, y);
  view.ButtonUp(x, y);
  EXPECT_FALSE(view.TogglePositionSettingMode(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(view.PositionSettingMode());
}

TEST(BoardViewMoves, DragMoveBackAndRedo) {
  g_nLanguageId = 1;
  auto problem = ProblemFromFen("4k3/8/8/8/8/8/4P3/4K2R w K -", 2);
  TBoardView view;
  view.SetProblem(problem.get());
  ASSERT_FALSE(view.PositionSettingMode());
  auto drag = [&](const char* from, const char* to) {
    const auto [fx, fy] = Centre(from, view.rotated);
    const auto [tx, ty] = Centre(to, view.rotated);
    view.ButtonDown(fx, fy);
    view.MouseMove(tx, ty);
    view.ButtonUp(tx, ty);
  };
  // A black piece cannot be picked up with White to move.
  view.ButtonDown(Centre("e8").first, Centre("e8").second);
  EXPECT_EQ(view.dragFrom, NoSquare);
  drag("e2", "e5");  // illegal: nothing happens
  EXPECT_FALSE(view.HasMovesMade());
  drag("e2", "e4");
  drag("e8", "d7");
  drag("e1", "g1");
  ASSERT_EQ(view.MovesMadeTexts(), (std::vector<std::string>{"e4", "Kd7", "0-0"}));
  EXPECT_TRUE(view.MoveBack(true));
  EXPECT_TRUE(view.MoveBack(true));
  EXPECT_EQ(view.NextMoves().size(), 2u);
  // Playing the next move of the redo list keeps the rest of it.
  drag("e8", "d7");
  EXPECT_EQ(view.NextMoves().size(), 1u);
  EXPECT_TRUE(view.RedoMove(false));
  EXPECT_EQ(view.MovesMadeTexts().back(), "0-0");
  // Another move empties it.
  view.MoveBack(true);
  drag("h1", "h2");
  EXPECT_TRUE(view.NextMoves().empty());
  // No plies left after the stipulation's last move: redo says so in English.
  view.NextMoves().push_back(MakeMove(SquareOf(3, 6), SquareOf(3, 5)));
  EXPECT_FALSE(view.RedoMove(false));
  EXPECT_EQ(view.message, "No more moves can be made within the current stipulation.");
  // The moves list: the moves made in full notation, then the redo list greyed; a click
  // on a cell steps to that move.
  view.NextMoves().clear();
  view.MoveBack(true);
  view.MoveBack(true);
  TMoveListLayout list = view.MoveList(false);
  ASSERT_EQ(list.cells.size(), 3u);
  EXPECT_EQ(list.cells[0].number, "1.");
  EXPECT_EQ(list.cells[0].text, "e2-e4");
  EXPECT_FALSE(list.cells[0].next);
  EXPECT_EQ(list.cells[1].text, "Ke8-d7");
  EXPECT_TRUE(list.cells[1].next);
  EXPECT_EQ(list.cells[2].text, "Rh1-h2");
  EXPECT_EQ(list.cells[2].number, "2.");
  EXPECT_EQ(list.lastRow, 1);
  EXPECT_EQ(list.nextShown, 2);
  EXPECT_TRUE(view.ClickMoveList(MoveListLeft + 40, MoveListTop + list.rowHeight + 5, false));  // cell 2: two moves on
  EXPECT_EQ(view.MovesMadeTexts(), (std::vector<std::string>{"e4", "Kd7", "Rh2"}));
  list = view.MoveList(false);
  EXPECT_EQ(list.cells[2].text, "Rh1-h2");
  EXPECT_FALSE(list.cells[2].next);
  EXPECT_TRUE(view.ClickMoveList(MoveListLeft + 40, MoveListTop + 5, false));  // back to the first move
  EXPECT_EQ(view.MovesMadeTexts(), (std::vector<std::string>{"e4"}));
  EXPECT_FALSE(view.ClickMoveList(MoveListLeft + 40, MoveListTop + 5 * list.rowHeight, false));  // below the list
  view.RedoMove(true);
  view.RedoMove(true);
  EXPECT_EQ(view.ResetToStartingPosition(true, true), 3);
  EXPECT_TRUE(view.NextMoves().empty());
  EXPECT_FALSE(view.PositionSettingMode());
}

TEST(BoardViewMoves, PromotionByQuarterAlsoRotated) {
  for (bool rotated : {false, true}) {
    auto problem = ProblemFromFen("k7/4P3/8/8/8/8/8/4K3 w - -", 2);
    TBoardView view;
    view.SetProblem(problem.get());
    view.rotated = rotated;
    const auto [fx, fy] = Centre("e7", rotated);
    int left, top;
    SquareOrigin(SquareOf(4, 7), rotated, &left, &top);
    view.ButtonDown(fx, fy);
    // Lower right quarter of e8 on the screen.
    const int x = left + 40, y = top + 40;
    view.MouseMove(x, y);
    EXPECT_TRUE(view.dragPromotes);
    view.ButtonUp(x, y);
    EXPECT_EQ(view.Shown()->m_aBoard[SquareOf(4, 7)], WN) << rotated;
  }
}

TEST(BoardViewMoves, StatusTexts) {
  g_nLanguageId = 1;
  auto checked = ProblemFromFen("4k3/8/8/8/8/8/8/R3K2R w - -", 2);
  checked->GetStartPosition()->m_aBoard[SquareOf(4, 1)] = WQ;  // e2: the black king is attacked
  TBoardView view;
  view.SetProblem(checked.get());
  view.positionConfirmed = true;
  view.dragFrom = SquareOf(0, 0);
  const auto [x, y] = Centre("a7");
  EXPECT_TRUE(view.OnUserMove(x, y));
  EXPECT_EQ(view.status, "Invalid position: Black king cannot be checked in starting position.");
  EXPECT_FALSE(view.HasMovesMade());

  auto mate = ProblemFromFen("7k/8/5K2/8/8/8/8/6Q1 w - -", 1);
  view.SetProblem(mate.get());
  EXPECT_TRUE(view.PlayUserMove(MakeMove(SquareOf(6, 0), SquareOf(6, 6))));
  EXPECT_EQ(view.status, MateKindText(3));
  EXPECT_EQ(view.MoveList(false).cells[0].text, "Qg1-g7x");
  EXPECT_EQ(view.MoveList(true).cells[0].text, "Qg1-g7+");
  view.MoveBack(true);
  EXPECT_TRUE(view.PlayUserMove(MakeMove(SquareOf(6, 0), SquareOf(5, 1))));
  EXPECT_EQ(view.status.rfind("Last move, no mate. ", 0), 0u);
  view.MoveBack(true);
  EXPECT_TRUE(view.PlayUserMove(MakeMove(SquareOf(6, 0), SquareOf(6, 5))));
  EXPECT_EQ(view.status, "Stalemate");

  // A quiet white move: the threats after a black pass, shortest first, with their lengths.
  auto quiet = ProblemFromFen("k7/8/1K6/8/8/8/8/7R w - -", 3);
  view.SetProblem(quiet.get());
  EXPECT_TRUE(view.PlayUserMove(MakeMove(SquareOf(7, 0), SquareOf(7, 1))));
  EXPECT_EQ(view.status, "threat: Rh2-h8 (#1)");
  // Black's answer: White mates in one now.
  EXPECT_TRUE(view.PlayUserMove(MakeMove(SquareOf(0, 7), SquareOf(1, 7))));
  EXPECT_EQ(view.status, "#1 in current position");
}

// After a black move the status line tells what the registers know of the position: a
// mate the quick tests find after some white move, a filed mate as its length in moves, a
// filed "no mate" within the plies left.
TEST(BoardViewMoves, StatusFromTheTemporaryRegister) {
  g_nLanguageId = 1;
  const TMove white = MakeMove(SquareOf(1, 5), SquareOf(2, 5)), black = MakeMove(SquareOf(0, 7), SquareOf(1, 7));
  const struct {
    const char* fen;
    bool mate;
    const char *before, *after;
  } cases[] = {
      // Kc6 Kb8: no mate in one; Rh7 is known to mate in 3 more moves at most, 5 plies are filed.
      {"k7/8/1K6/8/8/8/8/7R w - -", true, "Temp.reg.: #4 (or less) in the current position",
       "Temp.reg.: #3 (or less) in the current position"},
      {"k7/8/1K6/8/8/8/8/7N w - -", false, "",
       "Temp.reg.: no mate in the current position with the given stipulaton (#n)"},
  };
  for (const auto& c : cases) {
    auto problem = ProblemFromFen(c.fen, 6);
    problem->m_TempRegister.ResizeBuckets(16384, false);
    TBoardView view;
    view.SetProblem(problem.get());
    ASSERT_TRUE(view.PlayUserMove(white));
    ASSERT_TRUE(view.PlayUserMove(black));
    EXPECT_EQ(view.status, c.before) << c.fen;
    uint8_t board[64];
    std::copy(std::begin(view.Shown()->m_aBoard), std::end(view.Shown()->m_aBoard), board);
    problem->m_TempRegister.Insert(board, c.mate ? 5 : view.Shown()->m_shPliesLeft, c.mate);
    ASSERT_TRUE(view.MoveBack(true));
    ASSERT_TRUE(view.PlayUserMove(black));
    EXPECT_EQ(view.status, c.after) << c.fen;
  }
}

// Moves agreeing with the main variant or with the variant that follows them longest,
// their comments, and the marker where variants leave the line.
TEST(BoardViewMoves, MoveListFollowsTheStoredVariants) {
  g_nLanguageId = 1;
  auto problem = ProblemFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 3);
  TVariant main;
  main.m_wsName = "Main variant";
  main.m_Moves.emplace_back(MakeMove(SquareOf(4, 1), SquareOf(4, 3)), "e2-e4");
  main.m_Moves.emplace_back(MakeMove(SquareOf(4, 6), SquareOf(4, 4)), "e7-e5");
  main.m_Moves[1].m_wsComment = "the usual reply";
  TVariant other;
  other.m_wsName = "Other";
  other.m_Moves.emplace_back(MakeMove(SquareOf(4, 1), SquareOf(4, 3)), "e2-e4");
  other.m_Moves.emplace_back(MakeMove(SquareOf(3, 6), SquareOf(3, 4)), "d7-d5");
  problem->m_Variants.emplace(main.m_wsName, main);
  problem->m_Variants.emplace(other.m_wsName, other);
  TBoardView view;
  view.SetProblem(problem.get());
  ASSERT_TRUE(view.PlayUserMove(MakeMove(SquareOf(4, 1), SquareOf(4, 3))));
  ASSERT_TRUE(view.PlayUserMove(MakeMove(SquareOf(4, 6), SquareOf(4, 4))));
  ASSERT_TRUE(view.MoveBack(true));
  TMoveListLayout list = view.MoveList(false);
  ASSERT_EQ(list.cells.size(), 2u);
  EXPECT_EQ(list.cells[0].tone, TMoveTone::MainVariant);
  EXPECT_FALSE(list.cells[0].variantMarker);  // no variant has left the moves made
  EXPECT_TRUE(list.cells[1].next);
  EXPECT_EQ(list.cells[1].tone, TMoveTone::MainVariant);
  EXPECT_EQ(list.cells[1].comment, "the usual reply");
  uint8_t rgb[3];
  MoveCellColour(list.cells[1], rgb);
  EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>({166, 240, 166}));
  MoveCellColour(list.cells[0], rgb);
  EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>({0, 64, 0}));
  // Tooltips: the comment over its cell, the hint over a cell without one.
  EXPECT_EQ(MoveListTooltipAt(list, 475 + 80 + 5, MoveListTop + 5), "the usual reply");
  EXPECT_EQ(MoveListTooltipAt(list, 480, MoveListTop + 5), MoveCommentHintText());
  EXPECT_EQ(MoveListTooltipAt(list, 475 + 70, MoveListTop + 5), "");  // the right edge is pulled in
  EXPECT_EQ(MoveListTooltipAt(list, 480, MoveListTop + 60), "");
  // Another reply: the other variant follows it.
  ASSERT_TRUE(view.PlayUserMove(MakeMove(SquareOf(3, 6), SquareOf(3, 4))));
  list = view.MoveList(false);
  ASSERT_EQ(list.cells.size(), 2u);
  EXPECT_EQ(list.cells[0].tone, TMoveTone::MainVariant);
  EXPECT_EQ(list.cells[1].tone, TMoveTone::BestVariant);
  EXPECT_TRUE(list.cells[1].comment.empty());
  EXPECT_TRUE(list.cells[0].variantMarker);  // the main variant left the line after 1. e4
  EXPECT_FALSE(list.cells[1].variantMarker);
  EXPECT_EQ(MoveListTooltipAt(list, 475 - 8, MoveListTop + 8), VariantSwitchHintText());
  // A move of no variant.
  ASSERT_TRUE(view.MoveBack(true));
  ASSERT_TRUE(view.PlayUserMove(MakeMove(SquareOf(2, 6), SquareOf(2, 4))));
  list = view.MoveList(false);
  EXPECT_EQ(list.cells[1].tone, TMoveTone::Other);
  MoveCellColour(list.cells[1], rgb);
  EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>({0, 0, 0}));
}

}  // namespace

// The board view without a window: the board's geometry (squares, palette,
// promotion quarters), the view state of a drag, user moves with move back and
// redo over the chain of shown boards, and the position setting mode. The
// window passes client points in and paints from the state.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TChessProblem;

namespace tavrel::app {

// ---- Geometry (client pixels) ----
inline constexpr int SquarePixels = 50;
inline constexpr int BoardTopPixel = 30;
// Square under a point of the board (0 <= x <= 400, 31 <= y <= 430); 255 off the board.
uint8_t SquareAtPoint(int x, int y, bool rotated);
// Left and top of a square's rectangle.
void SquareOrigin(uint8_t square, bool rotated, int* left, int* top);
// 7 - index when rotated.
inline int ViewCoordinate(int index, bool rotated) { return rotated ? 7 - index : index; }
// Palette column to piece kind: 0 king, 1 queen, 2 rook, 3 bishop, 4 knight, 5 and 6 pawn;
// throws std::string "Cannot convert column to piece." for other columns.
PieceCode ColumnToPiece(int column);
// Column of a palette piece (255 for none); throws std::string
// "Unknown figure code passed to PieceToColumn." for other codes.
uint8_t PieceToColumn(PieceCode piece);
// The palette piece under a point (x 430..623, y 30..95; white when y <= 57), 0 none.
PieceCode PalettePieceAtPoint(int x, int y);
// Promotion kind chosen by the quarter of the square under the point: upper left queen,
// upper right rook, lower left bishop, lower right knight (screen terms, any rotation).
uint8_t PromotionAtPoint(int x, int y);

// Buttons beside the board (edges inclusive): back (430, 95)-(458, 123), redo
// (463, 95)-(493, 124), the hand tool of the position setting mode (400, 430)-(433, 469).
enum class TBoardButton { None, Back, Redo, HandTool };
TBoardButton BoardButtonAt(int x, int y);

// ---- The moves list of the right panel ----
// Which stored variant a cell's move agrees with (counted from the root): the main
// variant, else the variant that follows the moves longest, else none.
enum class TMoveTone { Other, MainVariant, BestVariant };
struct TMoveCell {
  int row = 0, column = 0;
  std::string number;  // "12." in column 0, else empty
  std::string text;
  bool next = false;  // a move of the redo list (greyed)
  TMoveTone tone = TMoveTone::Other;
  std::string comment;  // the agreeing variant's comment of this move
  bool variantMarker = false;  // variants leave the line at this move's board
};
// Text colour of a cell (red, green, blue).
void MoveCellColour(const TMoveCell& cell, uint8_t rgb[3]);
struct TMoveListLayout {
  int rowHeight = 25;
  int lastRow = -1, lastColumn = -1;  // the last drawn cell
  int nextShown = 0;
  std::vector<TMoveCell> cells;
};
// The tooltip at a point of the moves list: over a variant marker the hint to switch
// variants; over a cell's text its comment, or the hint how to comment or play it. Empty
// elsewhere.
std::string MoveListTooltipAt(const TMoveListLayout& layout, int x, int y);
std::string VariantSwitchHintText();
std::string MoveCommentHintText();
// Cells of the list: number at x 440, text at x 475 + 80 * column, y 130 + row * rowHeight.
inline constexpr int MoveListLeft = 440, MoveListTop = 130;

// ---- The view ----
class TBoardView {
 public:
  // Services of the window and the problem collection; empty ones do nothing.
  std::function<void(TChessboard* start)> pushUndo;
  std::function<void()> popUndo;  // drops the snapshot of a failed paste
  std::function<bool()> isRunning;
  std::function<void()> repaint;

  // Shows a problem anew: its current board, no drag, position setting mode off
  // when the problem's position is valid.
  void SetProblem(TChessProblem* problem);
  TChessProblem* Problem() const { return m_pProblem; }
  TChessboard* Shown() const;
  TChessboard* Start() const;
  bool PositionSettingMode() const;

  // Mouse on the board and the palette (client points).
  void ButtonDown(int x, int y);
  void MouseMove(int x, int y);
  // The release's board part: a drop in play, a placement or removal in the setting
  // mode, a palette click. True when the point was served.
  bool ButtonUp(int x, int y);

  // User moves.
  bool OnUserMove(int x, int y);
  // Plays move on the shown board as the user would (status text, redo list).
  bool PlayUserMove(const TMove& move);
  bool MoveBack(bool clearStatus);
  bool RedoMove(bool quiet);
  int MoveBackSeveral();
  int RedoSeveral();
  int ResetToStartingPosition(bool clearNextMoves, bool clearStatus);
  bool HasMovesMade() const;
  // The redo stack of the current problem (last entry = the next move).
  std::vector<TMove>& NextMoves();
  // Short notation of the moves made from the start board, in order.
  std::vector<std::string> MovesMadeTexts() const;

  // The moves made (full notation, check and mate marks) and then the redo list.
  TMoveListLayout MoveList(bool running) const;
  // A click in the list steps back or forward to the clicked move; true when it was on a cell.
  bool ClickMoveList(int x, int y, bool running);

  // Position setting.
  // Leaves (true, error empty on success; false with the error when the position is
  // refused) or enters (false) the position setting mode.
  bool TogglePositionSettingMode(std::string* error);
  void PlaceOrDropPiece(int file, int rank);

  // View state.
  uint8_t dragFrom = NoSquare;
  uint8_t marked = NoSquare;
  uint8_t dragOver = NoSquare;
  bool dragTargetIllegal = false;
  bool dragPromotes = false;
  bool rotated = false;
  PieceCode palettePiece = 0;
  bool positionConfirmed = true;
  int panelMode = 0;
  std::string status;
  // The status text of the start position after an edit (set by the window), else none.
  std::function<std::string(TChessboard*)> positionInfo;
  // Information box texts the window shows (redo failures); cleared by the window.
  std::string message;

 private:
  bool Running() const { return isRunning && isRunning(); }
  void Repaint() {
    if (repaint) repaint();
  }
  void Show(TChessboard* board);
  std::string WhiteMoveText(TChessboard* child, bool withMateStep);
  void EndDrag();

  TChessProblem* m_pProblem = nullptr;
  std::map<const TChessProblem*, std::vector<TMove>> m_mapNextMoves;
  bool m_bUndoPushedThisClick = false;
};

}  // namespace tavrel::app

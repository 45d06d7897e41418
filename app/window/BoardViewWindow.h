// The board view in the window: the painter of the board, the palette marks and
// the right panel's move list, the mouse hand-over and the board commands.
#pragma once
#include "app/shell/BoardView.h"

class wxDC;
class wxWindow;

namespace tavrel::app {

class TMainFrame;

// The window's one board view (GUI thread).
TBoardView& WindowBoardView();

// Colours of the board squares (the screenshot tests read them back).
struct TRgb {
  unsigned char r, g, b;
};
inline constexpr TRgb LightSquareColour{240, 228, 200};
inline constexpr TRgb DarkSquareColour{120, 160, 190};
inline constexpr TRgb MarkedSquareColour{246, 222, 90};
inline constexpr TRgb TargetSquareColour{150, 206, 140};
inline constexpr TRgb IllegalSquareColour{226, 122, 116};

// Draws a piece centred in the square of the given size at (x, y).
void DrawBoardPiece(wxDC& dc, PieceCode code, int x, int y, int size);
// Board squares with the shown board's pieces and the drag marks.
// shownSquares: a position to show instead of the view's (an analysed move under the cursor).
void PaintBoardSquares(wxDC& dc, bool rotated, const PieceCode* shownSquares = nullptr);
// The palette's mark of the chosen piece (position setting mode only).
void PaintPaletteMark(wxDC& dc);
// The back, redo and hand-tool buttons and, in the position setting mode, the panel's help.
void PaintBoardButtons(wxDC& dc);
// The two tabs of the right panel in place of the palette, when the shown board in
// play has a cached tablebase answer; false (and the moves panel chosen) otherwise.
bool PaintPanelTabs(wxDC& dc);
// The right panel below its heading: the moves made so far, or the position details.
void PaintMovesPanel(wxDC& dc);

// Mouse events of the drawing area (client points); true when the board view served them.
bool BoardMouseDown(wxWindow* panel, int x, int y, bool rotated);
bool BoardMouseMove(wxWindow* panel, int x, int y, bool rotated);
bool BoardMouseUp(wxWindow* panel, int x, int y, bool rotated);

// Board commands: 137 position setting mode, 150 move back, 151 redo move.
// False for any other id.
bool RunBoardViewCommand(TMainFrame* frame, int id);

}  // namespace tavrel::app

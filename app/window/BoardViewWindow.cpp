#include "app/window/BoardViewWindow.h"

#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/arrstr.h>
#include <wx/window.h>

#include <optional>
#include <vector>

#include "app/shell/PositionDetails.h"
#include "search/services/GlobalRegisterPositionInfo.h"
#include "app/window/ClipboardWindow.h"
#include "app/window/CollectionWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/dialogs/HeuristicsDialog.h"
#include "app/window/dialogs/OptionsDialog.h"
#include "app/window/dialogs/SmallDialogs.h"
#include "app/window/MainFrame.h"
#include "app/window/Program.h"
#include "app/window/TmpRegCommands.h"
#include "board/ChessException.h"
#include "online/Tablebase.h"
#include "problems/Problem.h"
#include "search/boardview/BoardViewMoves.h"

namespace tavrel::app {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }
wxColour C(TRgb c) { return wxColour(c.r, c.g, c.b); }

const char* FilledGlyph(PieceCode code) {
  switch (KindOf(code)) {
    case KindKing: return "\u265A";
    case KindQueen: return "\u265B";
    case KindRook: return "\u265C";
    case KindBishop: return "\u265D";
    case KindKnight: return "\u265E";
    case KindPawn: return "\u265F";
    default: return "";
  }
}

const char* OutlinedGlyph(PieceCode code) {
  switch (KindOf(code)) {
    case KindKing: return "\u2654";
    case KindQueen: return "\u2655";
    case KindRook: return "\u2656";
    case KindBishop: return "\u2657";
    case KindKnight: return "\u2658";
    case KindPawn: return "\u2659";
    default: return "";
  }
}

bool Running() {
  TMainFrame* frame = Program().Frame();
  return frame && Program().running.Contains(frame->CurrentProblemNumber());
}

// Binds the view to the frame's current problem when it shows another one.
TBoardView& BoundView() {
  TBoardView& view = WindowBoardView();
  TMainFrame* frame = Program().Frame();
  TChessProblem* problem = frame ? frame->CurrentProblem() : nullptr;
  if (view.Problem() != problem) view.SetProblem(problem);
  return view;
}

}  // namespace

TBoardView& WindowBoardView() {
  static TBoardView view;
  static bool wired = false;
  if (!wired) {
    wired = true;
    InstallHeuristicsPrompt();
    InstallBoardViewMoveServices();
    view.isRunning = [] { return Running(); };
    view.repaint = [] {
      if (TMainFrame* frame = Program().Frame()) frame->InvalidateBoard();
    };
    // Edits of the start position go into the collection's undo history.
    view.pushUndo = [](TChessboard*) {
      TMainFrame* frame = Program().Frame();
      if (TChessProblem* problem = frame ? frame->CurrentProblem() : nullptr) frame->Collection().undo.Push(*problem, true);
    };
    view.positionInfo = [](TChessboard* board) {
      TChessboard copy = *board;  // the edited position keeps its fields as the editor left them
      return PositionInfoFromGlobalRegister(&copy);
    };
    view.popUndo = [] {
      if (TMainFrame* frame = Program().Frame()) frame->Collection().undo.Pop();
    };
  }
  return view;
}

void DrawBoardPiece(wxDC& dc, PieceCode code, int x, int y, int size) {
  if (code == Empty) return;
  wxFont font(wxFontInfo(wxSize(0, size * 3 / 4)).FaceName("DejaVu Sans"));
  dc.SetFont(font);
  const wxString filled = W(FilledGlyph(code));
  const wxSize extent = dc.GetTextExtent(filled);
  const int tx = x + (size - extent.x) / 2, ty = y + (size - extent.y) / 2;
  if (IsWhitePiece(code)) {
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(filled, tx, ty);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(W(OutlinedGlyph(code)), tx, ty);
  } else {
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(filled, tx, ty);
  }
}

void PaintBoardSquares(wxDC& dc, bool rotated, const PieceCode* shownSquares) {
  TBoardView& view = BoundView();
  view.rotated = rotated;
  const TChessboard* board = view.Shown();
  const PieceCode* squares = shownSquares ? shownSquares : board ? board->m_aBoard : nullptr;
  for (uint8_t s = 0; s < 64; ++s) {
    int x, y;
    SquareOrigin(s, rotated, &x, &y);
    const bool light = (FileOf(s) + RankOf(s)) % 2 == 1;
    TRgb colour = light ? LightSquareColour : DarkSquareColour;
    if (s == view.marked) colour = MarkedSquareColour;
    if (s == view.dragOver && s != view.marked)
      colour = view.dragTargetIllegal ? IllegalSquareColour : TargetSquareColour;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(C(colour)));
    dc.DrawRectangle(x, y, SquarePixels, SquarePixels);
    if (squares) DrawBoardPiece(dc, squares[s], x, y, SquarePixels);
  }
  if (view.PositionSettingMode()) {
    // A frame around the board tells the position setting mode.
    dc.SetPen(wxPen(wxColour(200, 40, 40), 3));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 31, 399, 399);
  }
}

void PaintPaletteMark(wxDC& dc) {
  TBoardView& view = BoundView();
  if (!view.PositionSettingMode() || !view.palettePiece) return;
  uint8_t column = 255;
  try {
    column = PieceToColumn(view.palettePiece);
  } catch (const std::string&) {
    return;
  }
  const int row = IsWhitePiece(view.palettePiece) ? 0 : 1;
  dc.SetPen(wxPen(wxColour(200, 40, 40), 2));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(432 + 32 * column, 31 + 32 * row, 32, 32);
}

void PaintBoardButtons(wxDC& dc) {
  TBoardView& view = BoundView();
  TMainFrame* frame = Program().Frame();
  const bool running = frame && Program().running.Contains(frame->CurrentProblemNumber());
  dc.SetPen(*wxWHITE_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(427, 92, 67, 37);
  auto arrow = [&](int left, int top, bool forward) {
    dc.SetPen(wxPen(wxColour(0, 128, 0)));
    dc.SetBrush(wxBrush(wxColour(120, 200, 120)));
    dc.DrawRoundedRectangle(left, top, 29, 29, 5);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    const int cx = left + 14, cy = top + 14;
    const wxPoint points[3] = {wxPoint(cx + (forward ? 7 : -7), cy), wxPoint(cx + (forward ? -5 : 5), cy - 8),
                               wxPoint(cx + (forward ? -5 : 5), cy + 8)};
    dc.DrawPolygon(3, points);
  };
  if (!running) {
    if (view.Shown() && view.Shown() != view.Start()) arrow(430, 95, false);
    if (view.Problem() && !view.NextMoves().empty()) arrow(464, 95, true);
  }
  // The hand tool: a white pawn on a blue tile in the setting mode, grey in play.
  const bool setting = view.PositionSettingMode();
  dc.SetPen(wxPen(setting ? wxColour(0, 0, 242) : wxColour(160, 160, 160)));
  dc.SetBrush(wxBrush(setting ? wxColour(195, 227, 235) : wxColour(240, 240, 240)));
  dc.DrawRoundedRectangle(401, 432, 32, 36, 4);
  DrawBoardPiece(dc, WP, 401, 434, 32);
  if (setting && !running) {
    dc.SetPen(wxPen(wxColour(0, 0, 242)));
    dc.SetBrush(wxBrush(wxColour(195, 227, 235)));
    dc.DrawRectangle(435, 130, 176, 318);
    dc.SetFont(wxFontInfo(10).Bold().FaceName("DejaVu Sans"));
    dc.SetTextForeground(wxColour(50, 117, 255));
    dc.DrawText(W(SelectLanguageText("Tryb ustawiania pozycji", "Position setting mode", "Режим налаштування позиції")), 442, 140);
    dc.SetFont(wxFontInfo(7).FaceName("DejaVu Sans"));
    dc.SetTextForeground(wxColour(50, 117, 168));
    const char* help = SelectLanguageText(
        "Wybierz bierkę z palety i klikaj\npola, aby ją postawić. Przeciągaj\nbierki po szachownicy; bierka\nprzeciągnięta poza szachownicę\nznika. Kliknij rączkę, aby\nzakończyć.",
        "Choose a piece in the palette and\nclick squares to place it. Drag\npieces on the board; a piece\ndragged off the board is removed.\nClick the hand to leave the mode.",
        "Виберіть фігуру на палітрі й\nклацайте поля, щоб поставити її.\nПеретягуйте фігури; фігура,\nвинесена за дошку, зникає.\nКлацніть руку, щоб вийти.");
    int y = 170;
    for (const wxString& line : wxSplit(W(help), '\n')) {
      dc.DrawText(line, 440, y);
      y += 14;
    }
  }
}

namespace {

// The details of the shown board: its cached tablebase answer, in play and while
// nothing is solved.
std::optional<TPositionDetails> ShownBoardDetails(TBoardView& view, bool running) {
  if (running || !view.Shown() || view.PositionSettingMode()) return std::nullopt;
  const std::optional<TablebaseAnswer> entry = FindTablebaseCacheEntry(view.Shown());
  TTablebaseMoveMap map;
  if (!entry || !BuildTablebaseMoveMap(*entry, map, view.Shown())) return std::nullopt;
  return LayOutPositionDetails(map, true, false, view.Shown());
}

}  // namespace

bool PaintPanelTabs(wxDC& dc) {
  TBoardView& view = BoundView();
  if (!ShownBoardDetails(view, Running())) {
    view.panelMode = 0;
    return false;
  }
  dc.SetPen(*wxWHITE_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(429, 30, 195, 56);
  dc.SetFont(wxFontInfo(8).FaceName("DejaVu Sans"));
  for (int tab = 0; tab < 2; ++tab) {
    const int left = tab == 0 ? 430 : 527, right = tab == 0 ? 526 : 622;
    const bool active = view.panelMode == tab;
    dc.SetPen(wxPen(active ? wxColour(62, 176, 247) : wxColour(160, 174, 184)));
    if (active) {
      dc.DrawLine(left, 77, left, 37);
      dc.DrawLine(left, 37, right, 37);
      dc.DrawLine(right, 37, right, 78);
    } else {
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(left, 37, right - left + 1, 41);
    }
    dc.SetTextForeground(active ? wxColour(247, 176, 62) : wxColour(184, 174, 160));
    // Word-wrapped and centred, 2 pixels below the tab's top.
    std::vector<wxString> lines;
    for (const wxString& word : wxSplit(W(PanelTabText(tab)), ' ')) {
      if (!lines.empty() && dc.GetTextExtent(lines.back() + " " + word).x <= right - left - 6)
        lines.back() += " " + word;
      else
        lines.push_back(word);
    }
    int y = 39;
    for (const wxString& line : lines) {
      const wxSize extent = dc.GetTextExtent(line);
      dc.DrawText(line, left + (right - left - extent.x) / 2, y);
      y += extent.y;
    }
  }
  return true;
}

void PaintMovesPanel(wxDC& dc) {
  TBoardView& view = BoundView();
  const bool running = Running();
  if (running) return;
  if (view.panelMode == 1) {
    if (const std::optional<TPositionDetails> details = ShownBoardDetails(view, running)) {
      dc.SetFont(wxFontInfo(8).FaceName("DejaVu Sans"));
      for (const TDetailsCell& cell : details->cells) {
        dc.SetTextForeground(wxColour(cell.red, cell.green, cell.blue));
        const int dy = (cell.bottom - cell.top + 1 - dc.GetTextExtent("I").y) / 2;
        dc.DrawText(W(cell.text), cell.left, cell.top + dy);
      }
      if (!details->emptyText.empty()) {
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(W(details->emptyText), 440, 130);
      }
      return;
    }
  }
  const TMoveListLayout layout = view.MoveList(running);
  dc.SetFont(wxFontInfo(layout.rowHeight > 16 ? 10 : 8).FaceName("DejaVu Sans"));
  for (const TMoveCell& cell : layout.cells) {
    const int y = MoveListTop + cell.row * layout.rowHeight;
    if (y + layout.rowHeight > 462) break;
    const int dy = (layout.rowHeight - dc.GetTextExtent("I").y) / 2;
    dc.SetTextForeground(*wxBLACK);
    if (!cell.number.empty()) dc.DrawText(W(cell.number), MoveListLeft, y + dy);
    uint8_t rgb[3];
    MoveCellColour(cell, rgb);
    dc.SetTextForeground(wxColour(rgb[0], rgb[1], rgb[2]));
    const int left = 475 + 80 * cell.column;
    dc.DrawText(W(cell.text), left, y + dy);
    if (!cell.comment.empty()) {
      // The comment mark: a small note left of the move.
      dc.SetPen(wxPen(wxColour(120, 120, 60)));
      dc.SetBrush(wxBrush(wxColour(255, 240, 150)));
      dc.DrawRectangle(left - 18, y + (layout.rowHeight - 15) / 2, 15, 12);
    }
    if (cell.variantMarker) {
      // The variant marker: a small blue diamond.
      dc.SetPen(wxPen(wxColour(0, 0, 160)));
      dc.SetBrush(wxBrush(wxColour(90, 120, 230)));
      const int cx = left - 8, cy = y + 2 + 6;
      const wxPoint diamond[4] = {wxPoint(cx, cy - 6), wxPoint(cx + 6, cy), wxPoint(cx, cy + 6), wxPoint(cx - 6, cy)};
      dc.DrawPolygon(4, diamond);
    }
  }
}

bool BoardMouseDown(wxWindow* panel, int x, int y, bool rotated) {
  TMainFrame* frame = Program().Frame();
  if (!frame || !frame->InitComplete()) return false;
  TBoardView& view = BoundView();
  view.rotated = rotated;
  view.ButtonDown(x, y);
  if (view.dragFrom != NoSquare) {
    panel->SetCursor(wxCursor(wxCURSOR_SIZING));
    if (!panel->HasCapture()) panel->CaptureMouse();
    return true;
  }
  return false;
}

bool BoardMouseMove(wxWindow*, int x, int y, bool rotated) {
  TBoardView& view = BoundView();
  if (view.dragFrom == NoSquare) return false;
  view.rotated = rotated;
  view.MouseMove(x, y);
  return true;
}

bool BoardMouseUp(wxWindow* panel, int x, int y, bool rotated) {
  TMainFrame* frame = Program().Frame();
  if (!frame || !frame->InitComplete()) return false;
  if (panel->HasCapture()) panel->ReleaseMouse();
  TBoardView& view = BoundView();
  view.rotated = rotated;
  const bool wasDragging = view.dragFrom != NoSquare;
  const TChessboard* before = view.Shown();
  bool served = view.ButtonUp(x, y);
  // In a game position the engine answers the user's move a moment later.
  if (wasDragging && view.Shown() != before && view.Shown() && view.Shown()->m_pParent == before)
    frame->AnswerUserMoveInGame();
  const bool running = Program().running.Contains(frame->CurrentProblemNumber());
  if (!served && !wasDragging) {
    switch (BoardButtonAt(x, y)) {
      case TBoardButton::Back:
        served = !running && view.MoveBack(true);
        break;
      case TBoardButton::Redo:
        served = !running && !view.NextMoves().empty() && view.RedoMove(false);
        break;
      case TBoardButton::HandTool:
        return RunBoardViewCommand(frame, 137);
      case TBoardButton::None:
        if (const int tab = PanelTabAt(x, y); tab >= 0 && ShownBoardDetails(view, running)) {
          view.panelMode = tab;
          served = true;
        } else if (view.panelMode == 1) {
          const std::optional<TPositionDetails> details = ShownBoardDetails(view, running);
          TMove move{};
          served = details && DetailsMoveAt(*details, x, y, &move) && view.PlayUserMove(move);
        } else {
          served = view.ClickMoveList(x, y, running);
        }
        break;
    }
  }
  if (view.dragFrom == NoSquare) panel->SetCursor(wxNullCursor);
  if (served) {
    frame->SetStatusText(view.status);
    frame->UpdateMenusAndTooltips();
    frame->InvalidateBoard();
  }
  return served || wasDragging;
}

bool RunBoardViewCommand(TMainFrame* frame, int id) {
  TBoardView& view = BoundView();
  if (RunClipboardCommand(frame, id)) return true;
  if (RunTmpRegCommand(frame, id)) return true;
  switch (id) {
    case 165:
      Dialogs().Box(
          frame,
          SelectLanguageText(
              "Kliknij przycisk z ikoną wątku w jego dolnej części, aby zmniejszyć liczbę wątków silnika, lub w górnej "
              "części, aby ją zwiększyć.\n\nOkno Opcji pozwala zmienić także liczbę poziomów wielowątkowości (domyślnie "
              "równolegle analizowane są tylko różne możliwości pierwszego ruchu, chyba że procesor ma co najmniej 6 "
              "rdzeni - wtedy domyślnie wybierane są dwa poziomy wielowątkowości). Kolor liczby wątków: zielony - "
              "liczba wybrana automatycznie, czerwony - liczba zmieniona przez użytkownika.",
              "Click the button with the thread icon at its bottom to decrease number of engine threads or at its top in "
              "order to increase number of engine threads.\n\nOpen Options dialog box to be able to change also number "
              "of levels of multithreading (by default only various possibilities of the first move are analyzed in "
              "parallel, unless your processor has at least 6 cores - in such case two levels of multithreading are "
              "selected by default)",
              "Клацніть кнопку зі значком потоку в її нижній частині, щоб зменшити кількість потоків рушія, або у "
              "верхній частині, щоб її збільшити.\n\nУ вікні параметрів можна змінити також кількість рівнів "
              "багатопотоковості (типово паралельно аналізуються лише різні можливості першого ходу, якщо процесор не "
              "має щонайменше 6 ядер - тоді типово вибираються два рівні багатопотоковості)"),
          CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
      return true;
    case 137: {
      std::string error;
      view.TogglePositionSettingMode(&error);
      if (!error.empty())
        Dialogs().Box(frame, error, Running() ? CaptionInformation(g_nLanguageId) : "Error",
                      Running() ? TBoxKind::Information : TBoxKind::Warning, TBoxButtons::Ok);
      break;
    }
    case 170:
      ShowOptionsDialog(frame);
      return true;
    case 171:
      ShowSortIndicationsDialog(frame, frame->CurrentProblem());
      return true;

    case 150:
      view.MoveBack(true);
      break;
    case 151:
      view.RedoMove(false);
      if (!view.message.empty()) {
        Dialogs().Box(frame, view.message, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
        view.message.clear();
      }
      break;
    default:
      return false;
  }
  frame->SetStatusText(view.status);
  frame->UpdateMenusAndTooltips();
  frame->InvalidateBoard();
  return true;
}

}  // namespace tavrel::app

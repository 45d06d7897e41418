#include "app/window/MainFrame.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <sstream>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/iconbndl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/taskbar.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "app/shell/CrashHandler.h"
#include "app/shell/FileUtils.h"
#include "app/shell/LayoutHelpers.h"
#include "app/shell/Links.h"
#include "app/shell/Processes.h"
#include "app/shell/Tooltips.h"
#include "app/shell/Menus.h"
#include "app/shell/Paste.h"
#include "app/window/ClipboardWindow.h"
#include "app/shell/HeuristicsPrompt.h"
#include "app/shell/Options.h"
#include "app/window/BoardViewWindow.h"
#include "app/window/CollectionWindow.h"
#include "app/window/Dialogs.h"
#include "app/window/GenerationWindow.h"
#include "app/window/dialogs/AboutWindow.h"
#include "app/window/dialogs/SmallDialogs.h"
#include "app/window/Icons.h"
#include "app/window/Program.h"
#include "problems/ProblemText.h"
#include "registers/GlobalRegisterViews.h"
#include "registers/PositionType.h"
#include "search/generation/RegisterGeneration.h"
#include "board/ChessException.h"
#include "board/Chessboard.h"
#include "board/Move.h"
#include "problems/SetUp.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"
#include "registers/RegisterSettings.h"
#include "search/SolvingPasses.h"
#include "solving/EngineThreads.h"
#include "solving/AnalysisRequests.h"
#include "solving/Progress.h"
#include "solving/ResultTexts.h"
#include "solving/RunningProblems.h"
#include "search/control/RootDriver.h"
#include "search/control/RootRecords.h"
#include "platform/Platform.h"

namespace tavrel::app {

namespace {

constexpr int RefreshTimerId = 10;
constexpr int FileWatchTimerId = 11;

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

std::string LabelFor(const TLabel& label, int language) { return label.For(language); }

}  // namespace


int EnlargedProgressExtra(int pliesAtRoot) {
  const int height = pliesAtRoot > 128 ? 959 : pliesAtRoot > 60 ? 709 : 639;
  return height - 557;
}

namespace {

// The solving control's registry changed (any thread): the window follows on its own thread.
void OnRunningProblemsChanged() {
  if (!wxTheApp) return;
  wxTheApp->CallAfter([] {
    if (TMainFrame* frame = Program().Frame()) frame->SyncRunningProblems();
  });
}

// While a stop waits for an engine thread: the engine's posted calls run, user input waits.
void PumpEngineWaitEvents() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
  if (wxTheApp) wxTheApp->ProcessPendingEvents();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

class TMainFrame::TElapsedTimer : public wxTimer {
 public:
  TElapsedTimer(TMainFrame* frame, int problem) : m_pFrame(frame), m_nProblem(problem) {}
  void Notify() override {
    Program().elapsed.Tick(m_nProblem);
    if (m_nProblem == m_pFrame->CurrentProblemNumber()) m_pFrame->InvalidateBoard();
  }

 private:
  TMainFrame* m_pFrame;
  int m_nProblem;
};

// ---------------------------------------------------------------------------
// The drawing area: board, palette, move list, description, solve button and
// the progress area with the status text.

class TBoardPanel : public wxPanel {
 public:
  explicit TBoardPanel(TMainFrame* frame)
      : wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(ClientWidth, ClientHeight)), m_pFrame(frame) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TBoardPanel::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &TBoardPanel::OnLeftUp, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      BoardMouseDown(this, e.GetX(), e.GetY(), m_pFrame->m_bBoardRotated);
    });
    Bind(wxEVT_RIGHT_DOWN, &TBoardPanel::OnRightDown, this);
    Bind(wxEVT_MOTION, &TBoardPanel::OnMotion, this);
  }

  void Paint(wxDC& dc) {
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int language = g_nLanguageId;
    TChessProblem* problem = m_pFrame->CurrentProblem();
    wxFont small(wxFontInfo(10).FaceName("DejaVu Sans"));
    wxFont normal(wxFontInfo(11).FaceName("DejaVu Sans"));
    wxFont bold(wxFontInfo(12).Bold().FaceName("DejaVu Sans"));

    // Status strip: problem number, stipulation, elapsed time.
    dc.SetFont(bold);
    dc.SetTextForeground(wxColour(0, 0, 160));
    if (problem) {
      const std::string head = "#" + std::to_string(m_pFrame->CurrentProblemNumber()) + "   " +
                               (language == 0 ? "Mat w " : language == 2 ? "Мат у " : "Mate in ") +
                               std::to_string((problem->m_shPlies + 1) / 2);
      dc.DrawText(W(head), 8, 7);
      const int seconds = Program().elapsed.Seconds(m_pFrame->CurrentProblemNumber());
      if (seconds > 0 || Program().running.Contains(m_pFrame->CurrentProblemNumber())) {
        dc.SetFont(normal);
        dc.DrawText(W(ElapsedText(seconds)), 330, 8);
      }
    }

    // Board: 50-pixel squares at x 0..400, y 30..430.
    const bool hovering = m_nHoverCell >= 0 && m_nHoverCell < static_cast<int>(m_Cells.size());
    PaintBoardSquares(dc, m_pFrame->m_bBoardRotated, hovering ? m_Cells[m_nHoverCell].m_aBoard : nullptr);
    dc.SetPen(wxPen(wxColour(0, 0, 0)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 30, 401, 401);

    // Piece palette at x 430..623, y 30..95.
    const PieceCode palette[2][6] = {{WK, WQ, WR, WB, WN, WP}, {BK, BQ, BR, BB, BN, BP}};
    if (!PaintPanelTabs(dc)) {
      dc.SetPen(wxPen(wxColour(195, 227, 235)));
      dc.SetBrush(wxBrush(wxColour(245, 250, 252)));
      dc.DrawRectangle(430, 30, 193, 65);
      for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i) DrawBoardPiece(dc, palette[row][i], 432 + 32 * i, 31 + 32 * row, 32);
      PaintPaletteMark(dc);
    }

    // Right panel heading.
    dc.SetFont(normal);
    dc.SetTextForeground(*wxBLACK);
    PaintBoardButtons(dc);
    PaintMovesPanel(dc);

    // Description below the board, its links underlined; their rectangles are kept for the clicks.
    m_Links.clear();
    if (problem && !problem->m_wsDescription.empty()) {
      dc.SetFont(small);
      std::vector<TTextSegment> segments;
      if (!ParseDescriptionLinks(problem->m_wsDescription, Program().Options().Hosts, segments) &&
          !SplitUrlFromText(problem->m_wsDescription, segments))
        segments.push_back({problem->m_wsDescription, "", ""});
      std::string whole;
      for (const auto& seg : segments) whole += seg.display;
      FitTextToWidth(whole, [&](const std::string& t) { return dc.GetTextExtent(W(t)).x; }, 630, &segments);
      int x = 5;
      for (const auto& seg : segments) {
        const wxString text = W(seg.display);
        const wxSize extent = dc.GetTextExtent(text);
        const bool link = !seg.link.empty();
        wxFont font = small;
        if (link) font.SetUnderlined(true);
        dc.SetFont(font);
        dc.SetTextForeground(link ? wxColour(0, 0, 242) : wxColour(60, 60, 60));
        dc.DrawText(text, x, 438);
        if (link && m_Links.size() < 5) m_Links.push_back({wxRect(x, 438, extent.x, extent.y), seg.link});
        x += extent.x;
      }
      dc.SetFont(small);
    }

    // Solve button at x 0..51, y 462..501.
    const bool running = problem && Program().running.Contains(m_pFrame->CurrentProblemNumber());
    dc.SetPen(wxPen(wxColour(0, 128, 0)));
    dc.SetBrush(wxBrush(running ? wxColour(255, 0, 0) : wxColour(34, 204, 34)));
    dc.DrawRoundedRectangle(0, 462, 51, 38, 6);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    if (running) {
      dc.DrawRectangle(17, 473, 17, 17);
    } else {
      const wxPoint triangle[3] = {wxPoint(18, 471), wxPoint(18, 491), wxPoint(36, 481)};
      dc.DrawPolygon(3, triangle);
    }

    // Progress area: the search's progress while the shown problem is solved, else the status text.
    const int top = 462, left = 60;
    dc.SetPen(wxPen(wxColour(195, 227, 235)));
    dc.SetBrush(wxBrush(wxColour(250, 252, 255)));
    dc.DrawRectangle(left, top, size.x - left - 2, size.y - top - 2);
    dc.SetFont(small);
    dc.SetTextForeground(*wxBLACK);
    const TShownProgress shown = ShownProgress();
    const bool progress = problem && Program().running.Contains(m_pFrame->CurrentProblemNumber()) &&
                          shown.m_nProblem == problem->m_nId && ProgressMessage().empty();
    if (progress) {
      PaintProgress(dc, shown, wxRect(left + 4, top + 3, size.x - left - 12, size.y - top - 8));
      return;
    }
    m_Cells.clear();
    m_CellRects.clear();
    m_nHoverCell = -1;
    std::istringstream lines(m_pFrame->StatusText());
    std::string line;
    int y = top + 3;
    while (std::getline(lines, line) && y < size.y - 14) {
      wxString rest = W(line);
      do {
        size_t fit = rest.length();
        while (fit > 1 && dc.GetTextExtent(rest.Left(fit)).x > size.x - left - 10) --fit;
        dc.DrawText(rest.Left(fit), left + 4, y);
        rest = rest.Mid(fit);
        y += 15;
      } while (!rest.empty() && y < size.y - 14);
    }
  }

  // The analysed move under the cursor: its index in the painted line, -1 none.
  int HoveredCell() const { return m_nHoverCell; }
  const std::vector<TProgressLineCell>& PaintedCells() const { return m_Cells; }

 private:
  // Header, pass and register texts, the line under analysis as cells (the hovered one on
  // yellow), the percentage and the node count; items wrap to the next row.
  void PaintProgress(wxDC& dc, const TShownProgress& shown, const wxRect& area) {
    const int lineHeight = dc.GetTextExtent("|ILE|").y + 1;
    int x = 0, y = 0;
    bool full = false;
    auto place = [&](const wxString& text, const wxColour& colour, bool highlight, int gap) -> wxRect {
      const wxSize extent = dc.GetTextExtent(text);
      if (x > 0 && x + gap + extent.x > area.width) {
        y += lineHeight + 1;
        x = 0;
      }
      if (y + lineHeight > area.height) {
        full = true;
        return wxRect();
      }
      if (x == 0) gap = 0;
      const wxRect r(area.x + x + gap, area.y + y, extent.x, extent.y);
      if (highlight) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 255, 0)));
        dc.DrawRectangle(r);
      }
      dc.SetTextForeground(colour);
      dc.DrawText(text, r.x, r.y);
      x += gap + extent.x;
      return r;
    };
    // The header wraps by words.
    if (!shown.m_strHeader.empty()) {
      std::istringstream words(shown.m_strHeader + "...");
      std::string word;
      while (!full && words >> word) place(W(word), *wxBLACK, false, 4);
    }
    std::string pass = "Pass " + std::to_string(shown.m_nPass);
    if (shown.m_nPass < 2 && shown.m_nRelaxStep != 0) pass += static_cast<char>('a' + shown.m_nRelaxStep);
    if (shown.m_nHeur != 0) {
      char hex[24];
      std::snprintf(hex, sizeof hex, " SH(%xh)", shown.m_nHeur);
      pass += hex;
    }
    if (!full) place(W(pass), *wxBLACK, false, 6);
    const uint64_t registerBytes = static_cast<uint64_t>(shown.m_nTempRegEntries * 68.0 * 1.36986301369863);
    if (!full) place(W("TR=" + FormatMemorySize(registerBytes)), wxColour(128, 128, 128), false, 6);
    m_Cells = shown.m_Cells;
    m_CellRects.assign(m_Cells.size(), wxRect());
    if (m_nHoverCell >= static_cast<int>(m_Cells.size())) m_nHoverCell = -1;
    for (size_t j = 0; j < m_Cells.size() && !full; ++j) {
      const TProgressLineCell& cell = m_Cells[j];
      wxRect number;
      if (cell.m_shDepth % 2 == 1) number = place(W(std::to_string((cell.m_shDepth + 1) / 2) + "."), *wxBLACK, false, 6);
      if (full) break;
      const bool hovered = static_cast<int>(j) == m_nHoverCell;
      wxRect move = place(W(cell.m_strText), *wxBLACK, hovered, number.IsEmpty() ? 6 : 2);
      if (!number.IsEmpty() && number.y == move.y) move = move.Union(number);
      m_CellRects[j] = move;
    }
    if (!full) place(wxString::Format("%0.1f%%", shown.m_fPercent), wxColour(0, 128, 0), false, 8);
    if (!full) place(W(std::to_string(shown.m_nNodes)), *wxBLACK, false, 6);
  }

 public:
  // The menu of an analysed move: its position copied as a problem text or a FEN board or
  // opened in a new instance, the line copied, and the analysis at that ply skipped, swapped
  // or shifted (the last two with manual engine control only).
  void ShowAnalysisMenu(int cell) {
    if (cell < 0 || cell >= static_cast<int>(m_Cells.size())) return;
    wxMenu menu;
    const bool manual = Program().Options().EnableManualEngineControl != 0;
    for (const TMenuEntry& e : AnalysisMenu().entries) {
      if (e.kind == TMenuEntry::Separator) {
        menu.AppendSeparator();
        continue;
      }
      menu.Append(e.id, W(e.label.For(g_nLanguageId)));
      if (e.id == 256 || e.id == 257) menu.Enable(e.id, manual);
    }
    const TProgressLineCell chosen = m_Cells[cell];
    menu.Bind(wxEVT_MENU, [this, cell, chosen](wxCommandEvent& ev) { RunAnalysisCommand(ev.GetId(), chosen, cell); });
    PopupMenu(&menu);
  }

  void RunAnalysisCommand(int id, const TProgressLineCell& chosen, int cell) {
    TChessProblem* problem = m_pFrame->CurrentProblem();
    if (!problem) return;
    auto inform = [this](const std::string& text) {
      Dialogs().Box(m_pFrame, text, CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
    };
    const int16_t plies = chosen.m_shPliesLeft, worker = chosen.m_shWorker;
    switch (id) {
      case 250:
      case 251: {
        const std::string text = AnalysedPositionText(*problem, chosen, cell, id == 251);
        if (text.empty() || !WriteClipboardText(text))
          inform(SelectLanguageText("Operacja nie powiodła się", "Operation failed", "Не вдалося виконати операцію з буфером обміну"));
        return;
      }
      case 252: {
        const std::string text = "1 " + AnalysedPositionText(*problem, chosen, cell, false);
        const std::string prefix = std::to_string(m_pFrame->CurrentProblemNumber()) + "_";
        const std::filesystem::path file =
            WriteTempProblemFile(StartDirectory(), prefix, &text, Program().Options().CommentCompatibilityMode != 0);
        if (!file.empty()) StartNewInstance(GetProcessImagePath(::getpid()), file.string(), StartDirectory());
        return;
      }
      case 260:
        if (!RequestCopyMovesMade(plies, worker)) inform("Cannot perform operation (engine busy?)");
        return;
      case 255:
      case 256:
      case 257:
      case 258:
      case 259: {
        const uint8_t operation = id == 256 ? 1 : id == 257 ? 2 : 0;
        const int8_t count = id == 258 ? 5 : id == 259 ? -1 : 1;
        if (!SkipAnalysedMoves(plies, worker, operation, count)) ShowSkipFailedMessage();
        return;
      }
      default:
        return;
    }
  }

  // Follows the mouse over the painted line; true when the hovered cell changed.
  bool TrackProgressHover(const wxPoint& p) {
    int cell = -1;
    for (size_t j = 0; j < m_CellRects.size(); ++j)
      if (!m_CellRects[j].IsEmpty() && m_CellRects[j].Contains(p)) cell = static_cast<int>(j);
    if (cell == m_nHoverCell) return false;
    m_nHoverCell = cell;
    return true;
  }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Paint(dc);
  }
  struct TLinkArea {
    wxRect rect;
    std::string target;
  };

  // The tool under a point of the client area.
  static int ToolAt(const wxPoint& p, int height) {
    if (p.x <= 51 && p.y >= 462 && p.y <= 501) return static_cast<int>(TTool::SolveButton);
    if (p.y >= 5 && p.y < 30 && p.x < 60) return static_cast<int>(TTool::ProblemNumber);
    if (p.y >= 5 && p.y < 30 && p.x < 200) return static_cast<int>(TTool::Stipulation);
    if (p.x >= 430 && p.x <= 623 && p.y >= 30 && p.y <= 95) return static_cast<int>(TTool::Palette);
    if (p.y >= 433 && p.y < 458) return static_cast<int>(TTool::Description);
    if (p.x > 60 && p.y >= 462 && p.y < height) return static_cast<int>(TTool::ProgressSize);
    return -1;
  }

  void OnMotion(wxMouseEvent& event) {
    const wxPoint p = event.GetPosition();
    // An analysed move under the cursor shows its position on the board.
    if (TrackProgressHover(p)) Refresh(false);
    if (m_nHoverCell >= 0) return;
    if (BoardMouseMove(this, p.x, p.y, m_pFrame->m_bBoardRotated)) return;
    // The moves list's cells and markers have tooltips of their own.
    const bool running = Program().running.Contains(m_pFrame->CurrentProblemNumber());
    const std::string cellTip =
        running || WindowBoardView().panelMode != 0 ? std::string()
                                                    : MoveListTooltipAt(WindowBoardView().MoveList(false), p.x, p.y);
    if (!cellTip.empty()) {
      if (cellTip != m_strCellTip) {
        m_strCellTip = cellTip;
        m_nTool = -2;
        SetToolTip(W(cellTip));
      }
      return;
    }
    m_strCellTip.clear();
    const int tool = ToolAt(p, GetClientSize().y);
    bool overLink = false;
    for (const TLinkArea& link : m_Links) overLink |= link.rect.Contains(p);
    SetCursor(overLink ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    if (tool == m_nTool) return;
    m_nTool = tool;
    const bool busy = Program().running.Contains(m_pFrame->CurrentProblemNumber());
    const std::string text = tool < 0 ? std::string() : TooltipText(static_cast<TTool>(tool), g_nLanguageId, busy);
    if (text.empty())
      UnsetToolTip();
    else
      SetToolTip(W(text));
  }

  void OnLeftUp(wxMouseEvent& event) {
    if (!m_pFrame->InitComplete()) return;
    const wxPoint p = event.GetPosition();
    if (BoardMouseUp(this, p.x, p.y, m_pFrame->m_bBoardRotated)) return;
    for (const TLinkArea& link : m_Links) {
      if (!link.rect.Contains(p)) continue;
      if (link.target.size() > 1 && link.target[0] == 'N') {
        m_pFrame->NavigateToProblem(std::atoi(link.target.c_str() + 1), true, true);  // asks to save first
      } else if (IsSafeWebLink(link.target)) {  // a link from a file: http or https, no control characters
        OpenWithDesktop(link.target);
      }
      return;
    }
    if (p.x <= 51 && p.y >= 462 && p.y <= 501)
      m_pFrame->DispatchCommand(Program().running.Contains(m_pFrame->CurrentProblemNumber()) ? 142 : 140);
  }
  void OnRightDown(wxMouseEvent& event) {
    if (!m_pFrame->InitComplete()) return;
    const wxPoint p = event.GetPosition();
    if (TrackProgressHover(p)) Refresh(false);
    if (m_nHoverCell >= 0) {
      ShowAnalysisMenu(m_nHoverCell);
      return;
    }
    if (p.x <= 51 && p.y >= 462 && p.y <= 501 && !Program().running.Contains(m_pFrame->CurrentProblemNumber()))
      m_pFrame->DispatchCommand(141);
  }

  TMainFrame* m_pFrame;
  std::vector<TLinkArea> m_Links;
  std::vector<TProgressLineCell> m_Cells;  // the line painted last in the progress area
  std::vector<wxRect> m_CellRects;         // their rectangles (empty: not drawn)
  int m_nHoverCell = -1;                   // the analysed move under the cursor
  int m_nTool = -1;
  std::string m_strCellTip;  // the tooltip of the moves list shown now
};

// ---------------------------------------------------------------------------

TMainFrame::TMainFrame()
    : wxFrame(nullptr, wxID_ANY, W(MainWindowTitle()), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      m_RefreshTimer(this, RefreshTimerId),
      m_FileWatchTimer(this, FileWatchTimerId),
      m_pCollectionUi(std::make_unique<TCollectionUi>()) {
  wxIconBundle icons;
  icons.AddIcon(ToIcon(DrawProgramIcon(TIcon::Normal, 16)));
  icons.AddIcon(ToIcon(DrawProgramIcon(TIcon::Normal, 32)));
  SetIcons(icons);
  m_pPanel = new TBoardPanel(this);
  SetClientSize(ClientWidth, ClientHeight);
  m_pPanel->SetSize(GetClientSize());
  Bind(wxEVT_MENU, &TMainFrame::OnMenu, this);
  Bind(wxEVT_CLOSE_WINDOW, &TMainFrame::OnClose, this);
  Bind(wxEVT_ICONIZE, &TMainFrame::OnIconize, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    if (m_pPanel) m_pPanel->SetSize(GetClientSize());
    e.Skip();
  });
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { m_pPanel->Refresh(false, nullptr); }, RefreshTimerId);
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { CheckProblemFileChanged(); }, FileWatchTimerId);
  m_FileWatchTimer.Start(1000);
  BuildMenus();
  SetRunningProblemsListener(&OnRunningProblemsChanged);
  SetMessagePump(&PumpEngineWaitEvents);
  SetEngineWindow(this);  // the engine threads report to the window, not to the console
  m_EngineAnswerTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { DispatchCommand(140); });
  SetMoveChooser([] {
    TMove move = MakeMove(0, 0);
    if (wxThread::IsMain()) ShowEnterMoveDialog(Program().Frame(), &move);
    return move;
  });
}

TMainFrame::~TMainFrame() {
  m_bDestroying = true;
  SetRunningProblemsListener(nullptr);
  SetMessagePump(nullptr);
  SetMoveChooser(nullptr);
  StopAllProblems();
  SetEngineWindow(nullptr);
  StopGenerationAndWait();
  if (m_StartupThread.joinable()) m_StartupThread.join();
  m_BusyTimer.Stop();
  m_EngineAnswerTimer.Stop();
  m_RefreshTimer.Stop();
  m_FileWatchTimer.Stop();
  for (auto& [n, t] : m_mapElapsedTimers) t->Stop();
  if (m_pTrayIcon) {
    m_pTrayIcon->RemoveIcon();
    delete m_pTrayIcon;
  }
}

// ---- menus ----------------------------------------------------------------

void TMainFrame::BuildMenus() {
  // Accelerator texts such as "Click arrow up" are shown, not parsed: keep the toolkit quiet about them.
  wxLogNull quiet;
  m_pMenuBar = new wxMenuBar;
  std::function<void(wxMenu*, const std::vector<TMenuEntry>&)> fill = [&](wxMenu* menu,
                                                                          const std::vector<TMenuEntry>& entries) {
    for (const TMenuEntry& e : entries) {
      if (e.kind == TMenuEntry::Separator) {
        menu->AppendSeparator();
      } else if (e.kind == TMenuEntry::Submenu) {
        wxMenu* sub = new wxMenu;
        fill(sub, e.children);
        wxMenuItem* item = menu->AppendSubMenu(sub, W(e.label.polish));
        if (e.children.size() == 1 && e.children[0].id == 2000) {
          m_pAffinityItem = item;
          m_pAffinityMenu = sub;
        } else {
          m_pProblemTypeItem = item;
        }
      } else {
        wxMenuItem* item = menu->Append(e.id, W(e.label.polish), wxEmptyString, e.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
        m_mapItems[e.id] = item;
      }
    }
  };
  for (const TMenu& m : MainMenuBar()) {
    wxMenu* menu = new wxMenu;
    fill(menu, m.entries);
    m_pMenuBar->Append(menu, W(m.title.polish));
    if (m.entries.size() > 1 && m.entries[0].id == 198) m_pHelpMenu = menu;
  }
  // Processor affinity: one item per processor the process may use.
  cpu_set_t mask;
  CPU_ZERO(&mask);
  const bool haveMask = sched_getaffinity(0, sizeof mask, &mask) == 0;
  const long processors = sysconf(_SC_NPROCESSORS_CONF);
  if (haveMask && processors > 1 && m_pAffinityMenu) {
    for (int n = 1; n < 64 && n < processors; ++n)
      m_mapItems[2000 + n] = m_pAffinityMenu->AppendCheckItem(2000 + n, wxString::Format("Procesor %d", n));
    for (int n = 0; n < 64 && n < processors; ++n) m_mapItems[2000 + n]->Check(CPU_ISSET(n, &mask));
  } else if (m_mapItems.count(2000)) {
    m_mapItems[2000]->Check(true);
    m_mapItems[2000]->Enable(false);
  }
  SetMenuBar(m_pMenuBar);

  std::vector<wxAcceleratorEntry> entries;
  for (const TAccelerator& a : AcceleratorTable()) {
    int flags = (a.ctrl ? wxACCEL_CTRL : 0) | (a.shift ? wxACCEL_SHIFT : 0) | (a.alt ? wxACCEL_ALT : 0);
    int key = a.key == KeyF3      ? WXK_F3
              : a.key == KeyF5    ? WXK_F5
              : a.key == KeyHome  ? WXK_HOME
              : a.key == KeyEnd   ? WXK_END
              : a.key == KeyLeft  ? WXK_LEFT
              : a.key == KeyRight ? WXK_RIGHT
                                  : a.key;
    entries.emplace_back(flags, key, a.id);
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void TMainFrame::ApplyMenuLanguage() {
  const int language = g_nLanguageId;
  for (int id : {285, 286, 287})
    if (m_mapItems.count(id)) m_mapItems[id]->Check(language == id - 285);
  if (language == m_nMenuLanguage && !m_bReapplyMenuTexts) return;
  m_bReapplyMenuTexts = false;
  wxLogNull quiet;
  if (language != m_nMenuLanguage) {
    m_nMenuLanguage = language;
    WriteIniValue(StartDirOptionsIniPath(), OptionsSection, "LanguageId", std::to_string(language));
  }
  const auto& bar = MainMenuBar();
  for (size_t pos = 0; pos + 1 < bar.size(); ++pos) m_pMenuBar->SetMenuLabel(pos, W(LabelFor(bar[pos].title, language)));
  for (auto& [id, item] : m_mapItems) {
    if (id > 2000) continue;
    if (const TLabel* label = FindMenuLabel(id)) item->SetItemLabel(W(LabelFor(*label, language)));
  }
  if (m_pProblemTypeItem) m_pProblemTypeItem->SetItemLabel(W(LabelFor({"Typ problemu", "Problem type", "Тип проблеми"}, language)));
  if (m_pAffinityItem)
    m_pAffinityItem->SetItemLabel(
        W(LabelFor({"&Koligacja procesorów", "Processor &affinity", "Спорідненість процесора"}, language)));
  if (Program().Options().AddTestCrashHandlerMenuItem && m_pHelpMenu && !m_mapItems.count(CmdTestCrashHandler))
    m_mapItems[CmdTestCrashHandler] = m_pHelpMenu->Append(CmdTestCrashHandler, W(TestCrashHandlerLabel.english));
  m_pMenuBar->Refresh();
}

void TMainFrame::UpdateMenusAndTooltips() {
  if (!wxThread::IsMain()) {
    CallAfter([this] { UpdateMenusAndTooltips(); });
    return;
  }
  if (!m_bInitComplete) return;
  ApplyMenuLanguage();
  for (auto& [id, item] : m_mapItems)
    if (id >= 200 && id <= 204) item->Check(id == PriorityCommandOfNice(ProcessNice()));
  TChessProblem* problem = CurrentProblem();
  RefreshAffinityChecks();
  if (!problem) return;
  if (m_mapItems.count(195)) m_mapItems[195]->Check(problem->m_nKind == 1);
  if (m_mapItems.count(196)) m_mapItems[196]->Check(problem->m_nKind == 2);
  for (const auto& [id, enabled] : ComputeMenuStates(MenuStateInput()))
    if (m_mapItems.count(id)) m_mapItems[id]->Enable(enabled);
}

TMenuStateInput TMainFrame::MenuStateInput() const {
  TMenuStateInput in;
  TChessProblem* problem = CurrentProblem();
  in.hasCurrentProblem = problem != nullptr;
  in.currentProblemRunning = Program().running.Contains(m_nCurrentProblem);
  if (problem) {
    in.remainingPlies = problem->m_shPlies;
    in.pliesAtRoot = problem->m_shPlies;
    in.hasVariants = !problem->m_Variants.empty();
    in.pinnedRegister = !problem->m_wsPinnedRegisterPath.empty();
  }
  in.modified = IsCurrentProblemModified();
  const auto& problems = g_ProblemCollection.m_mapProblems;
  in.isFirstProblem = problems.empty() || problems.begin()->first == m_nCurrentProblem;
  FillCollectionMenuState(in);
  return in;
}

std::string TMainFrame::MenuLabel(int id) const {
  auto it = m_mapItems.find(id);
  return it == m_mapItems.end() ? std::string() : it->second->GetItemLabel().utf8_string();
}

std::string TMainFrame::MenuTitle(size_t position) const {
  return m_pMenuBar->GetMenuLabel(position).utf8_string();
}

bool TMainFrame::MenuEnabled(int id) const {
  auto it = m_mapItems.find(id);
  return it != m_mapItems.end() && it->second->IsEnabled();
}

bool TMainFrame::MenuChecked(int id) const {
  auto it = m_mapItems.find(id);
  return it != m_mapItems.end() && it->second->IsCheckable() && it->second->IsChecked();
}

// ---- status, icons and timers -----------------------------------------------

void TMainFrame::SetStatusText(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(m_StatusMutex);
    m_strStatus = text;
  }
  InvalidateBoard();
}

std::string TMainFrame::StatusText() const {
  std::lock_guard<std::mutex> lock(m_StatusMutex);
  return m_strStatus;
}

void TMainFrame::InvalidateBoard() {
  if (!wxThread::IsMain()) {
    CallAfter([this] { InvalidateBoard(); });
    return;
  }
  if (m_pPanel) m_pPanel->Refresh(false);
}

void TMainFrame::SetBusyIcon(int state) {
  const TBusyChange change = Program().busy.Apply(state);
  if (!change.startAnimation && !change.stopAnimation && !change.iconChanged) return;
  if (wxThread::IsMain())
    ApplyBusyChange(change);
  else
    CallAfter([this, change] { ApplyBusyChange(change); });
}

void TMainFrame::ApplyBusyChange(const TBusyChange& change) {
  if (change.startAnimation) m_BusyTimer.Start(100);
  if (change.stopAnimation) m_BusyTimer.Stop();
  if (!change.iconChanged) return;
  // The counters may have moved on since: show what they say now.
  const int busy = Program().busy.Busy();
  const TIcon big = busy > 0 ? TIcon::Busy : Program().busy.Paused() != 0 ? TIcon::Paused : TIcon::Normal;
  if (busy > 0 && !m_BusyTimer.IsRunning()) m_BusyTimer.Start(100);
  if (busy == 0 && m_BusyTimer.IsRunning()) m_BusyTimer.Stop();
  m_ShownIcon = big;
  wxIconBundle icons;
  icons.AddIcon(ToIcon(big == TIcon::Paused ? DrawBusyFrame(1, 16) : DrawProgramIcon(big == TIcon::Busy ? TIcon::Normal : big, 16)));
  icons.AddIcon(ToIcon(DrawProgramIcon(big, 32)));
  SetIcons(icons);
  if (m_pTrayIcon && m_pTrayIcon->IsIconInstalled()) m_pTrayIcon->SetIcon(ToIcon(DrawProgramIcon(big, 16)));
}

void TMainFrame::AnimateBusyIcon() {
  const wxBitmap frame = DrawBusyFrame(Program().busy.NextFrame(), 16);
  wxIconBundle icons;
  icons.AddIcon(ToIcon(frame));
  icons.AddIcon(ToIcon(DrawProgramIcon(TIcon::Busy, 32)));
  SetIcons(icons);
  if (m_pTrayIcon && m_pTrayIcon->IsIconInstalled()) m_pTrayIcon->SetIcon(ToIcon(frame));
}

void TMainFrame::SetElapsedTimeTimer(int problem, bool on) {
  if (!wxThread::IsMain()) {
    CallAfter([this, problem, on] { SetElapsedTimeTimer(problem, on); });
    return;
  }
  if (on) {
    auto& timer = m_mapElapsedTimers[problem];
    if (!timer) timer = std::make_unique<TElapsedTimer>(this, problem);
    timer->Start(1000);
  } else {
    auto it = m_mapElapsedTimers.find(problem);
    if (it != m_mapElapsedTimers.end()) it->second->Stop();
  }
}

bool TMainFrame::ElapsedTimerRunning(int problem) const {
  auto it = m_mapElapsedTimers.find(problem);
  return it != m_mapElapsedTimers.end() && it->second->IsRunning();
}

int TMainFrame::ToggleProgressArea(bool toggle) {
  bool wasEnlarged;
  if (toggle) {
    wasEnlarged = m_bProgressAreaEnlarged;
    m_bProgressAreaEnlarged = !m_bProgressAreaEnlarged;
  } else {
    if (!m_bProgressAreaEnlarged) return 0;
    wasEnlarged = false;
  }
  TChessProblem* problem = CurrentProblem();
  const int extra = wasEnlarged ? 0 : EnlargedProgressExtra(problem ? problem->m_shPlies : 3);
  SetClientSize(ClientWidth, ClientHeight + extra);
  m_pPanel->SetSize(ClientWidth, ClientHeight + extra);
  m_pPanel->Refresh(false);
  return 1;
}

bool TMainFrame::SaveScreenshot(const std::string& path) {
  // The client area drawn into a bitmap by the panel's own painter, with the menu bar's titles above.
  const wxSize size = m_pPanel->GetClientSize();
  const int barHeight = 24;
  wxBitmap bitmap(size.x, size.y + barHeight, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(236, 236, 236)));
    dc.Clear();
    dc.SetFont(wxFontInfo(9).FaceName("DejaVu Sans"));
    dc.SetTextForeground(*wxBLACK);
    int x = 6;
    for (size_t i = 0; i < m_pMenuBar->GetMenuCount(); ++i) {
      const wxString title = wxStripMenuCodes(m_pMenuBar->GetMenuLabel(i));
      dc.DrawText(title, x, 4);
      x += dc.GetTextExtent(title).x + 11;
    }
    dc.SetDeviceOrigin(0, barHeight);
    static_cast<TBoardPanel*>(m_pPanel)->Paint(dc);
  }
  return bitmap.SaveFile(W(path), wxBITMAP_TYPE_PNG);
}

// ---- problems -------------------------------------------------------------------

TChessProblem* TMainFrame::CurrentProblem() const {
  auto it = g_ProblemCollection.m_mapProblems.find(m_nCurrentProblem);
  return it == g_ProblemCollection.m_mapProblems.end() ? nullptr : it->second;
}

void TMainFrame::SnapshotSavedProblem() {
  m_pCollectionUi->snapshot.Take(CurrentProblem());
}

bool TMainFrame::IsCurrentProblemModified() const {
  return m_pCollectionUi->snapshot.IsModified(CurrentProblem());
}

void TMainFrame::ShowProblem(int number) {
  auto& problems = g_ProblemCollection.m_mapProblems;
  auto it = problems.find(number);
  if (it == problems.end()) return;
  m_nCurrentProblem = number;
  try {
    it->second->MaterialisePosition();
    TChessboard* start = it->second->GetStartPosition();
    start->m_pParent = nullptr;
  } catch (const ChessException&) {
  }
  SnapshotSavedProblem();
  try {
    TChessboard* start = it->second->GetStartPosition();
    const std::string fen = GetFen(start, true);
    SetCrashProblemInfo(fen, start->m_shPliesLeft, fen, start->m_shPliesLeft);
  } catch (const ChessException&) {
  }
  SyncEngineCurrentProblem();
  ToggleProgressArea(false);
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

void TMainFrame::OnProblemsLoaded(bool) {
  auto& problems = g_ProblemCollection.m_mapProblems;
  CollectAllTags(g_ProblemCollection, g_setAllTags);
  if (problems.empty()) {
    // Nothing loaded: one problem with the two kings, without a file.
    auto* problem = new TChessProblem();
    problem->m_nId = 1;
    problem->MaterialisePosition();
    TChessboard* board = problem->GetStartPosition();
    std::fill(std::begin(board->m_aBoard), std::end(board->m_aBoard), Empty);
    board->m_aBoard[SquareOf(4, 0)] = WK;
    board->m_aBoard[SquareOf(4, 7)] = BK;
    problems[1] = problem;
    g_ProblemCollection.m_strPath.clear();
  }
  ShowProblem(problems.begin()->first);
}

bool TMainFrame::SaveProblemFile() { return SaveCollectionFile(); }

bool TMainFrame::SaveProblemFileAs() { return SaveCollectionFileAs(); }

void TMainFrame::ChangeStipulation(int delta) {
  TChessProblem* problem = CurrentProblem();
  if (!problem || Program().running.Contains(m_nCurrentProblem)) return;
  int moves = (problem->m_shPlies + 1) / 2 + delta;
  if (moves < 1) moves = 1;
  if (moves > 255) moves = 255;
  problem->SetStipulationMoves(moves);
  ToggleProgressArea(false);
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

// ---- solving --------------------------------------------------------------------

void TMainFrame::SyncEngineCurrentProblem() {
  ::SetCurrentProblem(CurrentProblem());
  if (TChessProblem* problem = CurrentProblem()) {
    TBoardView& view = WindowBoardView();
    if (view.Problem() != problem) view.SetProblem(problem);
    TChessboard* shown = view.Shown();
    g_pDisplayedBoard = shown ? shown : problem->GetStartPosition();
  } else {
    g_pDisplayedBoard = nullptr;
  }
}

// The solving control's engine threads solve the shown problem from the shown position:
// a white-to-move start position by the main search, a later position with White to move
// by the aux-mate thread, Black to move by the black-defence thread. Several problems may
// be solved at once; each marks itself running and not running in the shared registry.
void TMainFrame::StartSolving(bool allSolutions) {
  TChessProblem* current = CurrentProblem();
  if (!current) return;
  try {
    current->MaterialisePosition();
  } catch (const ChessException& e) {
    Dialogs().Box(this, e.m_strMessage, CaptionError(g_nLanguageId), TBoxKind::Warning, TBoxButtons::Ok);
    return;
  }
  if (Program().Options().PromptHeuristics) {
    HeuristicsPrompt().StartRun();
    current->m_pfnPromptHeuristics = &PromptHeuristicsFromEngine;
  } else {
    current->m_pfnPromptHeuristics = nullptr;
  }
  g_nSolvingThreadCount.store(std::min(64u, std::max(1u, Program().ThreadCount())));
  SyncEngineCurrentProblem();
  ::StartSolving(allSolutions, 0);
  SyncRunningProblems();
}

void TMainFrame::StopSolving() {
  SyncEngineCurrentProblem();
  ::StopSolving(60000);
  SyncRunningProblems();
}

void TMainFrame::SyncRunningProblems() {
  if (m_bDestroying) return;
  if (!wxThread::IsMain()) {
    CallAfter([this] { SyncRunningProblems(); });
    return;
  }
  const std::vector<int> running = Program().running.Numbers();
  SetCrashRunningCounts(running.size(), StoppingProblemCount());
  const std::set<int> now(running.begin(), running.end());
  for (int n : now)
    if (!m_setTimedProblems.count(n)) {
      Program().elapsed.Reset(n);
      SetElapsedTimeTimer(n, true);
      SetBusyIcon(1);
    }
  for (int n : m_setTimedProblems)
    if (!now.count(n)) {
      SetElapsedTimeTimer(n, false);
      SetBusyIcon(0);
    }
  // A short engine move may have started and ended before this ran.
  if (!now.count(m_nCurrentProblem)) PlayEngineMove();
  m_setTimedProblems = now;
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

// In a game position the engine's answer waits in the problem's played-move list: it is
// played on the board when it fits the shown position.
void TMainFrame::PlayEngineMove() {
  TChessProblem* problem = CurrentProblem();
  if (!problem || problem->m_nKind != ProblemGamePosition) return;
  const std::vector<TPlayedMoveRecord> played = PlayedMoves(m_nCurrentProblem);
  if (played.empty()) return;
  const TMove move = played.back().m_Move;
  RemoveLastPlayedMove(move, m_nCurrentProblem);
  TBoardView& view = WindowBoardView();
  if (view.Problem() == problem) view.PlayUserMove(move);
}

void TMainFrame::AnswerUserMoveInGame() {
  TChessProblem* problem = CurrentProblem();
  if (!problem || problem->m_nKind != ProblemGamePosition) return;
  m_EngineAnswerTimer.StartOnce(200);
}

void TMainFrame::StopAllProblems() {
  // Questions the engine threads ask are answered while they wind down.
  RequestStopOfEngineThreadProblems();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (LiveEngineThreadCount() != 0 && std::chrono::steady_clock::now() < end) {
    JoinFinishedEngineThreads();
    if (LiveEngineThreadCount() == 0) break;
    if (m_bDestroying) {
      if (wxTheApp) wxTheApp->ProcessPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
      PumpEngineWaitEvents();
    }
  }
  ::StopAllProblems(60000);
  SyncRunningProblems();
}

// ---- commands ---------------------------------------------------------------------

void TMainFrame::OnMenu(wxCommandEvent& event) { DispatchCommand(event.GetId()); }

bool TMainFrame::DispatchCommand(int id) {
  auto pass = m_Gate.TryEnter();
  if (!pass) return false;  // another command is running (a dialog's nested loop)
  m_nLastCommand = id;
  RunCommand(id);
  return true;
}

void TMainFrame::NotAvailable(int id) {
  const TLabel* label = FindMenuLabel(id);
  std::string name = label ? wxStripMenuCodes(W(label->For(g_nLanguageId)).BeforeFirst('\t')).utf8_string() : std::to_string(id);
  SetStatusText(name + (g_nLanguageId == 0   ? ": jeszcze niedostępne."
                        : g_nLanguageId == 2 ? ": ще недоступно."
                                             : ": not available yet."));
}

void TMainFrame::RunCommand(int id) {
  if (id >= 2000 && id <= 2063) return ToggleAffinity(id - 2000);
  if (RunBoardViewCommand(this, id)) return;
  if (RunGenerationCommand(this, id)) return;
  if (RunCollectionCommand(id)) return;
  switch (id) {
    case 123:
    case 148:
    case 638:
      SaveProblemFile();
      return;
    case 124:
      SaveProblemFileAs();
      return;
    case 129:
      CallAfter([this] { Close(); });  // after this command has ended its turn
      return;
    case 131:
      return CopyFen(false);
    case 612:
      return CopyFen(true);
    case 140:
    case 152:
    case 655:
      return StartSolving(false);
    case 141:
    case 153:
    case 675:
      return StartSolving(true);
    case 142:
      return StopSolving();
    case 190:
      m_bBoardRotated = !m_bBoardRotated;
      return InvalidateBoard();
    case 192:
    case 639:
      ToggleProgressArea(true);
      return;
    case 210:
      return ChangeStipulation(+1);
    case 211:
      return ChangeStipulation(-1);
    case 212:
      return ChangeStipulation(+10);
    case 213:
      return ChangeStipulation(-10);
    case 132:
    case 298:
    case 299:
      return CopyProblemText(id == 132, id != 299);
    case 133:
      return PasteProblemText();
    case 138:
    case 139:
    case 295:
    case 296:
    case 297:
    case 305:
      return TransformStartPosition(id);
    case 173:
    case 174:
    case 175:
    case 180:
    case 181:
    case 182:
    case 205:
      return GlobalRegisterView(id);
    case 232:
      return FindInDatabase('P');
    case 233:
      return FindInDatabase('Y');
    case 414:
      return FindInDatabase('M');
    case 415:
      return FindInDatabase('A');
    case 200:
    case 201:
    case 202:
    case 203:
    case 204:
      return SetPriority(id);
    case 187:
      return OpenHelpDocument("readme.txt");
    case 198:
      return OpenHelpDocument("help.png");
    case 237:
    case 246:
    case 243: {
      // Pages of the program's site; its host is a setting (HostSite), none by default.
      const std::string host = Program().Options().Hosts.site;
      if (host.empty()) return NotAvailable(id);
      const std::string url =
          "https://" + host + (id == 237 ? "/faq.html" : id == 246 ? "/hints.html" : "/solution_modes.html");
      if (!OpenWithDesktop(url)) SetStatusText("Cannot open " + url);
      return;
    }
    case 185:
      ShowAboutWindow(this);
      return;
    case 285:
    case 286:
    case 287:
      return SetLanguage(id - 285);
    case CmdTestCrashHandler:
      if (Program().Options().AddTestCrashHandlerMenuItem) {
        volatile int* null = nullptr;
        *null = 1;
      }
      return;
    case 300:
      return RestoreFromTray();
    case 310:
      if (CanCloseMainWindow()) {
        m_bClosingAccepted = true;
        Close(true);
      }
      return;
    case 635:
    case 197:
      return;
    default:
      if ((id >= 120 && id <= 695) || FindMenuLabel(id)) NotAvailable(id);
      return;
  }
}

void TMainFrame::SetLanguage(int language) {
  g_nLanguageId = language;
  Program().Options().LanguageId = language;
  if (!m_strLoadStatus.empty() && StatusText() == m_strLoadStatus) {
    m_strLoadStatus = ProblemCountStatus(
        language, m_nLoadedCount, Program().SecondInstance() && Program().Options().WarnAboutSecondInstanceOfProgram == 1);
    SetStatusText(m_strLoadStatus);
  }
  UpdateMenusAndTooltips();
  InvalidateBoard();
}

void TMainFrame::SetPriority(int command) {
  SetProcessNice(NiceOfPriorityCommand(command));  // raising it may be refused; the menu shows what is
  UpdateMenusAndTooltips();
}

void TMainFrame::ToggleAffinity(int cpu) {
  cpu_set_t current;
  CPU_ZERO(&current);
  if (sched_getaffinity(0, sizeof current, &current) != 0) return;
  // The menu's checks must still show the process's processors; else another
  // program changed them and nothing is changed here.
  cpu_set_t shown, wanted;
  CPU_ZERO(&shown);
  CPU_ZERO(&wanted);
  for (int i = 0; i < 64; ++i) {
    auto it = m_mapItems.find(2000 + i);
    if (it == m_mapItems.end()) {
      if (CPU_ISSET(i, &current)) CPU_SET(i, &shown);  // no item: counts as it is
      if (CPU_ISSET(i, &current)) CPU_SET(i, &wanted);
      continue;
    }
    const bool checked = it->second->IsChecked();
    if (checked) CPU_SET(i, &shown);
    if (checked != (i == cpu)) CPU_SET(i, &wanted);
  }
  if (CPU_EQUAL(&shown, &current)) {
    if (CPU_COUNT(&wanted) > 0) sched_setaffinity(0, sizeof wanted, &wanted);
  } else {
    const int language = g_nLanguageId;
    Dialogs().Box(this,
                  language == 0   ? "Bieżące ustawienia zostały zmienione poza programem.\nPonów próbę zmiany ustawień."
                  : language == 2 ? "Поточні налаштування були змінені поза програмою.\nСпробуйте змінити налаштування."
                                  : "Settings were changed outside the program.\nRetry the attempt to change settings.",
                  CaptionInformation(language), TBoxKind::Information, TBoxButtons::Ok);
  }
  RefreshAffinityChecks();
}

void TMainFrame::RefreshAffinityChecks() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return;
  for (auto& [id, item] : m_mapItems)
    if (id >= 2000 && id < 2064 && item->IsCheckable() && item->IsEnabled()) item->Check(CPU_ISSET(id - 2000, &mask));
}

void TMainFrame::CopyFen(bool boardOnly) {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  const std::string fen = GetFen(problem->GetStartPosition(), boardOnly);
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(W(fen)));
    wxTheClipboard->Close();
  }
  SetStatusText(fen);
}


// The global register's views of the displayed position.
void TMainFrame::GlobalRegisterView(int id) {
  auto box = [this](const std::string& text) {
    if (!text.empty()) Dialogs().Box(this, text, "Information", TBoxKind::Information, TBoxButtons::Ok);
  };
  if (id == 180) return box(GlobalRegisterStatusText());
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  TChessboard* board = problem->GetCurrentPosition();
  if (id == 173 || id == 174) {
    if (board->m_shPliesLeft != board->m_shPliesAtRoot)
      return box("This functionality is available only at the starting position of a problem.");
    bool message = false;
    const std::string text = ShowNextMaxMatePosition(board, id == 174, &message);
    InvalidateBoard();
    if (message) return box(text);
    if (!text.empty()) SetStatusText(text);
    return;
  }
  if (id == 181 || id == 182) box(ShowNeighbourIndexPosition(board, id == 181 ? +1 : -1));
  if (id == 205) {
    std::string text;
    if (wxTheClipboard->Open()) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = data.GetText().utf8_string();
      wxTheClipboard->Close();
    }
    box(ShowPositionByIndex(board, text));
  }
  InvalidateBoard();
  bool message = false;
  const std::string info = PositionIndexAndValueText(board, &message);
  if (message) box(info);
  else SetStatusText(info);
}

// The board view's transforms of the current problem's start position.
void TMainFrame::TransformStartPosition(int id) {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  if (Program().running.Contains(m_nCurrentProblem) ||
      m_pCollectionUi->animation.State() != TVariantAnimation::TState::Idle) {
    Dialogs().Box(this,
                  SelectLanguageText("Analiza problemu w toku - modyfikacja pozycji nie jest możliwa.",
                    "Analysis pending - position modification is not possible", "Аналіз очікується - зміна позиції неможлива"),
                  CaptionInformation(g_nLanguageId), TBoxKind::Information, TBoxButtons::Ok);
    return;
  }
  TBoardView& view = WindowBoardView();
  if (view.Shown() != view.Start() &&
      Dialogs().Box(this,
                    SelectLanguageText("Operacja będzie wykonana na pozycji startowej problemu. Czy chcesz kontynuować?",
                      "Operation will be performed on a starting position of the problem. Do you want to continue?",
                      "Операція буде виконана на початковій позиції проблеми. Ви хочете продовжити?"),
                    CaptionQuestion(g_nLanguageId), TBoxKind::Question, TBoxButtons::YesNo) != TBoxAnswer::Yes)
    return;
  view.ResetToStartingPosition(true, true);
  m_pCollectionUi->undo.Push(*problem, true);
  switch (id) {
    case 138: problem->SwapColours(); break;
    case 139: problem->RotatePosition90(); break;
    case 295: problem->ShiftPosition(-1); break;
    case 296: problem->ShiftPosition(+1); break;
    case 297: problem->ShiftPosition(+8); break;
    case 305: problem->ShiftPosition(-8); break;
    default: return;
  }
  ShowProblem(m_nCurrentProblem);
}

// The problem as clipboard text, its number in front.
void TMainFrame::CopyProblemText(bool variants, bool tags) {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  const std::string text =
      std::to_string(m_nCurrentProblem) + " " + ProblemToText(problem->GetStartPosition(), variants, true, tags);
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject(W(text)));
    wxTheClipboard->Close();
  }
}

// A copied problem text read into the current problem; a leading number before " #" is dropped.
void TMainFrame::PasteProblemText() {
  TChessProblem* problem = CurrentProblem();
  if (!problem || !wxTheClipboard->Open()) return;
  wxTextDataObject data;
  const bool got = wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  if (!got) return;
  std::string text = data.GetText().utf8_string();
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits && text.compare(digits, 2, " #") == 0) text.erase(0, digits + 1);
  try {
    problem->m_wsDescription = ParseProblemText(problem->GetStartPosition(), text);
  } catch (const std::exception& ex) {
    Dialogs().Box(this, ex.what(), CaptionError(g_nLanguageId), TBoxKind::Error, TBoxButtons::Ok);
    return;
  }
  ShowProblem(m_nCurrentProblem);
}

void TMainFrame::FindInDatabase(char database) {
  TChessProblem* problem = CurrentProblem();
  if (!problem) return;
  TChessboard* board = problem->GetStartPosition();
  std::array<uint8_t, 64> squares{};
  for (int sq = 0; sq < 64; ++sq) squares[sq] = board->m_aBoard[sq];
  const std::string url = DatabaseSearchUrl(squares, GetFen(board, true), database, Program().Options().Hosts);
  // The hosts of the outside databases are settings; none is set by default.
  if (url.empty()) return NotAvailable(database == 'P' ? 232 : database == 'Y' ? 233 : database == 'M' ? 414 : 415);
  if (!IsSafeWebLink(url) || !OpenWithDesktop(url))
    Dialogs().Box(this, "An error occurred.", CaptionError(g_nLanguageId), TBoxKind::Error, TBoxButtons::Ok);
}

void TMainFrame::OpenHelpDocument(const std::string& name) {
  const std::filesystem::path doc = StartDirectory() / name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(doc, ec)) {
    SetStatusText((g_nLanguageId == 0 ? "Brak pliku " : g_nLanguageId == 2 ? "Немає файлу " : "File not found: ") +
                  doc.string());
    return;
  }
  if (!OpenWithDesktop(doc.string())) SetStatusText("Cannot open " + doc.string());
}

// ---- tray -----------------------------------------------------------------------

void TMainFrame::OnIconize(wxIconizeEvent& event) {
  const uint8_t mode = Program().Options().MinimizeToTray;
  if (event.IsIconized() && (mode == 1 || (mode == 2 && wxGetKeyState(WXK_CONTROL)))) {
    CallAfter([this] { HideToTray(); });
    return;
  }
  event.Skip();
}

void TMainFrame::HideToTray() {
  if (!m_pTrayIcon) {
    m_pTrayIcon = new wxTaskBarIcon();
    m_pTrayIcon->Bind(wxEVT_TASKBAR_LEFT_DOWN, [this](wxTaskBarIconEvent&) { ShowTrayMenu(); });
    m_pTrayIcon->Bind(wxEVT_TASKBAR_RIGHT_DOWN, [this](wxTaskBarIconEvent&) { ShowTrayMenu(); });
  }
  if (!m_pTrayIcon->IsIconInstalled() && !m_pTrayIcon->SetIcon(ToIcon(DrawProgramIcon(m_ShownIcon, 16)), W(MainWindowTitle()))) {
    Dialogs().Box(this, "Unable to Set Tray Icon", "", TBoxKind::Warning, TBoxButtons::Ok);
    return;
  }
  Hide();
}

void TMainFrame::RestoreFromTray() {
  if (m_pTrayIcon) m_pTrayIcon->RemoveIcon();
  Iconize(false);
  Show();
  Raise();
}

void TMainFrame::ShowTrayMenu() {
  if (!m_pTrayIcon) return;
  wxMenu menu;
  for (const TMenuEntry& e : TrayMenu().entries) {
    if (e.kind == TMenuEntry::Separator)
      menu.AppendSeparator();
    else
      menu.Append(e.id, W(e.label.For(g_nLanguageId)));
  }
  menu.Bind(wxEVT_MENU, [this](wxCommandEvent& ev) {
    const int id = ev.GetId();
    CallAfter([this, id] { DispatchCommand(id); });
  });
  m_pTrayIcon->PopupMenu(&menu);
}

// ---- display scaling --------------------------------------------------------------

void TMainFrame::CheckScalingWarning(double scale) {
  if (scale == 1.0 || m_bScalingWarningShown || Program().Options().ScalingWarningDismissed) return;
  m_bScalingWarningShown = true;
  const int language = g_nLanguageId;
  const char* text =
      language == 0
          ? "Wygląda na to, że włączone jest niestandardowe skalowanie ekranu (niestandardowe powiększenie "
            "wyświetlanych elementów na stosunkowo małych monitorach o wysokiej rozdzielczości, aby były lepiej "
            "widoczne).\n\nNiestandardowe skalowanie może czasem powodować problemy z wyświetlaniem w tym programie. "
            "Jeśli wystąpią takie problemy, zaleca się przełączenie na skalowanie standardowe lub wyłączenie skalowania "
            "(zmniejszenie do 100%) w ustawieniach ekranu.\n\nWybierz 'Nie', aby więcej nie wyświetlać tego komunikatu."
      : language == 2
          ? "Схоже, увімкнено нестандартне масштабування екрана (нестандартне збільшення елементів на відносно малих "
            "моніторах з високою роздільною здатністю, щоб зробити їх помітнішими).\n\nНестандартне масштабування "
            "іноді може спричиняти проблеми з відображенням у цій програмі. Якщо вони виникнуть, рекомендується "
            "перейти на стандартне масштабування або вимкнути його (зменшити до 100%) у налаштуваннях екрана.\n\n"
            "Виберіть 'Ні', щоб більше не показувати це повідомлення."
          : "It looks like non-standard display scaling is on (it is a non-standard enlargement of displayed elements "
            "on relatively small monitors with high resolution to make them more visible).\n\nNon-standard scaling can "
            "occasionally cause display problems in this program. If you experience such problems, it is recommended "
            "to switch to standard scaling or set scaling off (reduce to 100%) in display settings.\n\nSelect 'No' to "
            "prevent displaying this message again.";
  if (Dialogs().Box(this, text, CaptionInformation(language), TBoxKind::Information, TBoxButtons::YesNo) ==
      TBoxAnswer::No) {
    Program().Options().ScalingWarningDismissed = 1;
    WriteIniValue(StartDirOptionsIniPath(), OptionsSection, "ScalingWarningDismissed", "1");
  }
}

// ---- the open file changed by another program --------------------------------------

void TMainFrame::CheckProblemFileChanged() {
  // Not while a problem is solved, nor in the middle of another command or question.
  if (!m_bInitComplete || Program().running.Count() != 0 || m_Gate.Running() || m_bClosingAccepted) return;
  const std::string path = g_ProblemCollection.m_strPath;
  if (path.empty() || g_ProblemCollection.m_ftLastWrite == 0 || g_ProblemCollection.m_bLoading) return;
  // The folder's watch tells when anything there changed; our own saves renew the
  // remembered write time, so they are not taken for outside changes.
  const bool freshWatch = WatchOpenFile();
  if (!freshWatch && m_pCollectionUi->watch.IsOpen() && !m_pCollectionUi->watch.Poll()) return;
  const uint64_t written = GetFileLastWriteTime(path);
  if (written == 0 || written == g_ProblemCollection.m_ftLastWrite) return;
  g_ProblemCollection.m_ftLastWrite = written;
  auto pass = m_Gate.TryEnter();
  const int language = g_nLanguageId;
  if (IsCurrentProblemModified()) {
    Dialogs().Box(this,
                  language == 0 ? "Otwarty plik został zmieniony przez inną aplikację.\n\nZaleca się ponowne jego "
                                  "otwarcie (zamknij i otwórz go ponownie)\n\nNiezapisane zmiany zostaną utracone.\n"
                                  "Jeśli chcesz je zachować, zapisz je do innego pliku (Plik... Zapisz jako)."
                  : language == 2 ? "Відкритий файл було змінено іншою програмою.\n\nНаполегливо рекомендується "
                                    "відкрити його знову (закрити й відкрити)\n\nНезбережені зміни буде втрачено.\n"
                                    "Якщо ви хочете їх зберегти, збережіть їх в інший файл (Файл... Зберегти як)."
                                  : "The opened file has been changed by an external application.\n\nIt is strongly "
                                    "recommended to reopen it (close and open it again)\n\nAny unsaved changes will be "
                                    "lost.\nIf you want to save them, it is recommended to save to another file (File... "
                                    "Save As).",
                  CaptionInformation(language), TBoxKind::Warning, TBoxButtons::Ok);
    return;
  }
  const TBoxAnswer a = Dialogs().Box(
      this,
      language == 0   ? "Otwarty plik został zmieniony przez inną aplikację.\n\nZaleca się ponowne jego otwarcie "
                        "(zamknij i otwórz go ponownie)\n\nCzy chcesz ponownie wczytać plik?"
      : language == 2 ? "Відкритий файл було змінено іншою програмою.\n\nНаполегливо рекомендується відкрити його "
                        "знову (закрити й відкрити)\n\nБажаєте перезавантажити файл?"
                      : "The opened file has been changed by an external application.\n\nIt is strongly recommended "
                        "to reopen it (close and open it again)\n\nDo you want to reload the file?",
      CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNo);
  if (a == TBoxAnswer::Yes) ReloadProblemFile();
}

// ---- closing --------------------------------------------------------------------

bool TMainFrame::CanCloseMainWindow() {
  const int language = g_nLanguageId;
  if (IsCurrentProblemModified()) {
    const TBoxAnswer a = Dialogs().Box(this,
                                       language == 0   ? "Zapisać zmiany w pliku z problemami?"
                                       : language == 2 ? "Зберегти зміни у файлі задач?"
                                                       : "Save the changes to the problem file?",
                                       CaptionQuestion(language), TBoxKind::Question, TBoxButtons::YesNoCancel);
    if (a == TBoxAnswer::Cancel) return false;
    if (a == TBoxAnswer::Yes && !SaveProblemFile()) return false;
  }
  const int running = Program().running.Count();
  if (running == 0) return true;
  return Dialogs().Box(this, QuitWhileSolvingText(language, running), CaptionQuestion(language), TBoxKind::Question,
                       TBoxButtons::YesNo) == TBoxAnswer::Yes;
}

void TMainFrame::OnClose(wxCloseEvent& event) {
  if (!m_bClosingAccepted && event.CanVeto()) {
    auto pass = m_Gate.TryEnter();  // no command runs inside the questions, and none is interrupted
    if (!pass || !CanCloseMainWindow()) {
      event.Veto();
      return;
    }
  }
  m_bClosingAccepted = true;
  m_pCollectionUi->animation.Stop();
  Program().closing = true;
  g_bClosing = true;
  StopAllProblems();
  StopGenerationAndWait();
  for (int number : Program().running.Numbers()) {
    Program().running.Remove(number);
    SetElapsedTimeTimer(number, false);
  }
  if (m_StartupThread.joinable()) m_StartupThread.join();
  ::SetCurrentProblem(nullptr);
  g_pDisplayedBoard = nullptr;
  g_ProblemCollection.Clear();
  m_nCurrentProblem = 0;
  Destroy();
}

// ---- start-up thread --------------------------------------------------------------

void TMainFrame::StartStartupThread(const std::string& commandLine, unsigned minimumStartMs) {
  SetStatusText(InitializationText(g_nLanguageId));
  m_RefreshTimer.Start(250);
  m_StartupThread = std::thread([this, commandLine, minimumStartMs] { StartupThreadBody(commandLine, minimumStartMs); });
}

void TMainFrame::StartupThreadBody(std::string commandLine, unsigned minimumStartMs) {
  const auto begin = std::chrono::steady_clock::now();
  std::string path = commandLine;
  if (path.empty())
    path = Program().ResumeAutoSave() ? AutoSaveCpPath(StartDirectory()).string()
                                      : (StartDirectory() / "myChessProblems.cp").string();
  auto loaded = std::make_shared<TProblemCollection>();
  std::string error;
  try {
    // A missing default file is created with the default content; a named one must exist.
    LoadProblemFile(path, *loaded, commandLine.empty(), false);
  } catch (const ChessException& e) {
    error = e.m_strMessage;
    loaded->Clear();
  } catch (const std::exception& e) {
    error = e.what();
    loaded->Clear();
  }
  if (commandLine.empty())
    while (std::chrono::steady_clock::now() - begin < std::chrono::milliseconds(minimumStartMs) && !Program().closing)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  CallAfter([this, loaded, path, error, fromCommandLine = !commandLine.empty()] {
    m_RefreshTimer.Stop();
    g_ProblemCollection.Clear();
    g_ProblemCollection.m_mapProblems.swap(loaded->m_mapProblems);
    if (error.empty()) {
      g_ProblemCollection.SetFileName(path);
    } else {
      g_ProblemCollection.m_strPath.clear();
      Dialogs().Box(this, error, "An error occurred", TBoxKind::Warning, TBoxButtons::Ok);
    }
    const size_t count = g_ProblemCollection.m_mapProblems.size();
    m_bInitComplete = true;
    const bool resume = error.empty() && !fromCommandLine && Program().ResumeAutoSave() && count > 0;
    if (resume) ApplyResumedAutoSave();
    OnProblemsLoaded(fromCommandLine);
    if (error.empty()) {
      m_nLoadedCount = count;
      m_strLoadStatus = ProblemCountStatus(
          g_nLanguageId, count, Program().SecondInstance() && Program().Options().WarnAboutSecondInstanceOfProgram == 1);
      SetStatusText(m_strLoadStatus);
    }
    UpdateMenusAndTooltips();
    if (!m_bProgressAreaEnlarged) ToggleProgressArea(true);
    m_pPanel->Refresh(true);
    CallAfter([this] { CheckScalingWarning(GetDPIScaleFactor()); });
    // A resumed analysis starts solving once the window has shown its first state.
    if (resume) CallAfter([this] { DispatchCommand(140); });
  });
}

void TMainFrame::ApplyResumedAutoSave() {
  std::filesystem::path iniPath = AutoSaveTmpRegPath(StartDirectory());
  iniPath += ".ini";
  const TIniDocument ini = LoadIniFile(iniPath);
  TChessProblem* first = g_ProblemCollection.m_mapProblems.begin()->second;
  g_bClearRegisterOnStartSolving = 0;  // for this run only
  std::string description = ini.GetString("AutoSave", "Description", first->m_wsDescription);
  if (description.size() > 2047) description.resize(2047);
  first->m_wsDescription = description;
  const int64_t onStart = ini.GetInt("AutoSave", "HeuristicsOnStart", 0);
  const int64_t byUser = ini.GetInt("AutoSave", "HeuristicsOnStartSelectedByUser", onStart);
  if (byUser != onStart) {
    first->m_nHeuristicsSelectedByUser = static_cast<uint32_t>(byUser);
    first->m_sHeuristicsOnStart = ini.GetString("AutoSave", "HeuristicsOnStartString", "");
  }
  // This process owns the autosave from now on.
  UpdateIniFile(iniPath, [](TIniDocument& doc) {
    doc.Set("AutoSave", "ProcessId", std::to_string(::getpid()));
    doc.Set("AutoSave", "ProcessFileName", Program().ExecutablePath());
  });
  const int64_t precalcRatio = ini.GetInt("AutoSave", "MaxMemRatioForPrecalculatedData", -1);
  const int64_t problemRatio = ini.GetInt("AutoSave", "MaxMemRatioPerProblem", -1);
  if (precalcRatio != -1) Program().Options().MaxMemRatioForPrecalculatedData = static_cast<uint8_t>(precalcRatio);
  if (problemRatio != -1) {
    Program().Options().MaxMemRatioForTempReg = static_cast<uint8_t>(problemRatio);
    const uint32_t limit = static_cast<uint32_t>(platform::PhysicalMemoryBytes() / 1048576 * uint8_t(problemRatio) / 100);
    if (limit != g_nTempRegMemoryLimitMB) {
      g_nTempRegMemoryLimitMB = limit;
      for (auto& [number, problem] : g_ProblemCollection.m_mapProblems)
        if (problem) problem->m_TempRegister.ComputeMemoryLimits();
    }
  }
}

}  // namespace tavrel::app

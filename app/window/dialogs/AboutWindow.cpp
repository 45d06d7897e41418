#include "app/window/dialogs/AboutWindow.h"

#include <vector>

#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "app/shell/AboutText.h"
#include "app/shell/Links.h"
#include "app/shell/Processes.h"
#include "app/window/Program.h"
#include "board/ChessException.h"

namespace tavrel::app {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

class TAboutPanel : public wxPanel {
 public:
  explicit TAboutPanel(wxWindow* parent) : wxPanel(parent) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      Paint(dc);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
      bool over = false;
      for (const auto& link : m_Links) over |= link.first.Contains(e.GetPosition());
      SetCursor(over ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      for (const auto& [rect, target] : m_Links)
        if (rect.Contains(e.GetPosition()) && IsSafeWebLink(target)) OpenWithDesktop(target);
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_ESCAPE)
        GetParent()->Close();
      else
        e.Skip();
    });
  }

 private:
  void Paint(wxDC& dc) {
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxColour(173, 216, 230)));
    dc.Clear();
    dc.SetFont(wxFontInfo(11).FaceName("DejaVu Sans"));
    m_Links.clear();
    int x = 20, y = 20;
    const int lineHeight = dc.GetTextExtent("I").y + 2;
    for (const std::string& piece : SplitTextAtLinks(BuildAboutText(Program().Options().Hosts.site))) {
      const bool link = IsLinkPiece(piece);
      dc.SetTextForeground(link ? wxColour(0, 0, 255) : wxColour(96, 96, 255));
      size_t start = 0;
      while (start <= piece.size()) {
        const size_t end = piece.find('\n', start);
        const std::string line = piece.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const wxSize extent = dc.GetTextExtent(W(line));
        dc.DrawText(W(line), x, y);
        if (link) {
          dc.SetPen(wxPen(wxColour(0, 0, 255)));
          dc.DrawLine(x, y + extent.y, x + extent.x, y + extent.y);
          m_Links.push_back({wxRect(x, y, extent.x, extent.y), piece});
        }
        if (end == std::string::npos) {
          x += extent.x;
          break;
        }
        x = 20;
        y += lineHeight;
        start = end + 1;
      }
    }
    (void)size;
  }
  std::vector<std::pair<wxRect, std::string>> m_Links;
};

}  // namespace

wxFrame* ShowAboutWindow(wxWindow* owner) {
  auto* frame = new wxFrame(owner, wxID_ANY, W(SelectLanguageText("O programie", "About", "Про програму")), wxDefaultPosition,
                            wxSize(660, 320), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_FLOAT_ON_PARENT);
  new TAboutPanel(frame);
  frame->Show();
  return frame;
}

}  // namespace tavrel::app

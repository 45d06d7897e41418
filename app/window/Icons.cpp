#include "app/window/Icons.h"

#include <cmath>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

namespace tavrel::app {
namespace {

// A transparent bitmap with a graphics context over it.
struct TCanvas {
  explicit TCanvas(int size) : image(size, size) {
    image.InitAlpha();
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) image.SetAlpha(x, y, 0);
    gc = wxGraphicsContext::Create(image);
  }
  wxBitmap Finish() {
    delete gc;
    gc = nullptr;
    return wxBitmap(image);
  }
  wxImage image;
  wxGraphicsContext* gc;
};

// A 2 x 2 board with a mating dot: the program's mark.
void DrawMark(wxGraphicsContext* gc, int size, const wxColour& dark, const wxColour& dot) {
  const double h = size / 2.0;
  gc->SetPen(*wxTRANSPARENT_PEN);
  gc->SetBrush(wxBrush(wxColour(240, 228, 200)));
  gc->DrawRectangle(0, 0, size, size);
  gc->SetBrush(wxBrush(dark));
  gc->DrawRectangle(h, 0, h, h);
  gc->DrawRectangle(0, h, h, h);
  gc->SetBrush(wxBrush(dot));
  gc->DrawEllipse(size * 0.3, size * 0.3, size * 0.4, size * 0.4);
}

}  // namespace

wxBitmap DrawProgramIcon(TIcon kind, int size) {
  TCanvas c(size);
  if (!c.gc) return wxBitmap(size, size);
  const wxColour dark = kind == TIcon::Paused ? wxColour(120, 120, 120) : wxColour(60, 110, 160);
  const wxColour dot = kind == TIcon::Busy ? wxColour(230, 60, 40) : wxColour(34, 170, 34);
  DrawMark(c.gc, size, dark, dot);
  if (kind == TIcon::Paused) {
    c.gc->SetBrush(wxBrush(*wxWHITE));
    c.gc->DrawRectangle(size * 0.38, size * 0.36, size * 0.08, size * 0.28);
    c.gc->DrawRectangle(size * 0.54, size * 0.36, size * 0.08, size * 0.28);
  }
  return c.Finish();
}

wxBitmap DrawBusyFrame(int frame, int size) {
  TCanvas c(size);
  if (!c.gc) return wxBitmap(size, size);
  DrawMark(c.gc, size, wxColour(60, 110, 160), wxColour(240, 228, 200));
  const double angle = frame * M_PI / 4;
  const double r = size * 0.3;
  const double cx = size / 2.0 + r * std::cos(angle), cy = size / 2.0 + r * std::sin(angle);
  c.gc->SetBrush(wxBrush(wxColour(230, 60, 40)));
  c.gc->DrawEllipse(cx - size * 0.14, cy - size * 0.14, size * 0.28, size * 0.28);
  return c.Finish();
}

wxIcon ToIcon(const wxBitmap& bitmap) {
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

}  // namespace tavrel::app

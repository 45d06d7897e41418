// The program's own icons and piece pictures, drawn in code.
#pragma once
#include <wx/bitmap.h>
#include <wx/icon.h>

#include "app/shell/ShellServices.h"

namespace tavrel::app {

// The window icon: normal, busy or paused, at size pixels.
wxBitmap DrawProgramIcon(TIcon kind, int size);
// Frame 0..7 of the small busy animation.
wxBitmap DrawBusyFrame(int frame, int size);
wxIcon ToIcon(const wxBitmap& bitmap);

}  // namespace tavrel::app

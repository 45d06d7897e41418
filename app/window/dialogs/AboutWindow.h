// The about window: the about text with its addresses as links, opened by a click.
#pragma once

class wxWindow;
class wxFrame;

namespace tavrel::app {

// Shows the about window (modeless, owned by owner) and returns it.
wxFrame* ShowAboutWindow(wxWindow* owner);

}  // namespace tavrel::app

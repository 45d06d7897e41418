// The system clipboard of the window program: texts and pictures, written and read on
// the GUI thread (writers on other threads hand their text over to it), and the copy
// and paste commands of the board.
#pragma once
#include <string>

namespace tavrel::app {

class TMainFrame;

// Puts text on the clipboard; from another thread the GUI thread does it later.
// False when the clipboard could not be opened (GUI thread only).
bool WriteClipboardText(const std::string& text);
// The clipboard's text (UTF-8), empty when it holds none.
std::string ReadClipboardText();

// Copy (132, 610, 298, 299), copy moves (135, 136), paste (133, 620) and paste as
// mirror (134). False for any other id.
bool RunClipboardCommand(TMainFrame* frame, int id);

}  // namespace tavrel::app

// The window's commands on the current problem's temporary register: 191 status, 178/193/238
// save (default file, chosen file, chosen file pinned), 179/194 load, 177 empty, 242 unpin,
// 183 the position id (also copied to the clipboard).
#pragma once

namespace tavrel::app {

class TMainFrame;

// False for any other id.
bool RunTmpRegCommand(TMainFrame* frame, int id);

}  // namespace tavrel::app

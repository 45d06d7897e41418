// The commands on the temporary register of the current problem: save (to the default
// file, to a chosen file, saved and pinned), load (default or chosen file), empty it and
// unpin a pinned file.
#pragma once

namespace tavrel::app {

class TMainFrame;

// 178, 193, 238 save; 179, 194 load; 177 empty; 242 unpin. False for any other id.
bool RunTmpRegCommand(TMainFrame* frame, int id);

}  // namespace tavrel::app

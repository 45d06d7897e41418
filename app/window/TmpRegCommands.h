// The commands on the temporary register of the current problem: save (to the default
// file, to a chosen file, saved and pinned), load (default or chosen file), empty it and
// unpin a pinned file; its status and the id of the shown position.
#pragma once

namespace tavrel::app {

class TMainFrame;

// 178, 193, 238 save; 179, 194 load; 177 empty; 242 unpin; 191 status; 183 the shown position's
// id (also copied to the clipboard). False for any other id.
bool RunTmpRegCommand(TMainFrame* frame, int id);

}  // namespace tavrel::app

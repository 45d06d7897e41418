// Generation and verification of the global register's data from the window: the work runs
// on a thread of its own, its progress reaches the status line through the UI hook, and the
// stop (142) and pause (143) commands reach it while it runs.
#pragma once

namespace tavrel::app {

class TMainFrame;

// Commands 172 (generate the current start position's type) and 188 (verify it); 142 and 143
// while a run is going (142 is then also left to the other stop commands). False for any
// other id, and for 142 and 143 without a run.
bool RunGenerationCommand(TMainFrame* frame, int id);

bool IsGenerationRunning();

// Asks a running generation to stop and waits for its thread (window closing). The files on
// disk then hold the last finished level, ready to resume.
void StopGenerationAndWait();

}  // namespace tavrel::app

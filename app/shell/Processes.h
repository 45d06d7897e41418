// Starting other programs: always an argument vector, never a shell, so no
// text from a file or a setting can turn into a command.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace tavrel::app {

// Starts argv[0] (looked up in PATH when it has no '/') with the arguments in
// folder cwd (the current one when empty), without waiting for it; the child
// is reaped in the background. False when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {});

// Opens a web address or a document with the desktop's opener (xdg-open).
bool OpenWithDesktop(const std::string& target);

// A second copy of the program (executable exe) on a problem file, started in startDirectory.
bool StartNewInstance(const std::string& exe, const std::string& problemFile, const std::filesystem::path& startDirectory);

// Priority of the whole process (every thread, and threads started later inherit
// it) as a nice value; false when the main thread's could not be set.
bool SetProcessNice(int nice);
int ProcessNice();
// The Priority menu item (200 high ... 204 low) that stands for a nice value, and back.
int PriorityCommandOfNice(int nice);
int NiceOfPriorityCommand(int command);

}  // namespace tavrel::app

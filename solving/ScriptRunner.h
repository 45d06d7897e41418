// Scripts (.zsc): small text files of commands that open problem files, run regression tests
// on them and look for problems with a mate shorter than stated. Lines are
// "COMMAND (arguments) > output"; commands are case-insensitive and a line that does not
// begin with a letter is a comment. File names in a script are relative paths without "..".
#pragma once
#include <atomic>
#include <cstddef>
#include <string>

extern std::atomic<bool> g_bScriptRunning;
extern std::atomic<bool> g_bStopScript;

// Splits a line; true when a command word was found.
bool ParseScriptLine(const std::string& line, std::string& command, std::string& arguments, std::string& output);
// A file name taken from a script: not empty, relative, no "..".
bool IsSafeScriptPath(const std::string& path);
// Runs a script on the calling thread (the script thread's body).
void RunScript(const std::string& path);
// Starts a script on a thread of its own; false (with a message) while one runs.
bool StartScriptThread(const std::string& path);
// Stop: no further line is read, the regression test and the solving end.
void StopScript();
void JoinScriptThread();
// Problems of the open file that have a mate one move shorter than stated: their numbers are
// listed in listName ("ShortMate.log" when null); with remove they leave the file, which is
// then saved. Returns the number removed.
std::size_t VerifyShortMates(bool remove, const char* listName);

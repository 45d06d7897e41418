// The files that let an interrupted analysis resume: a private-profile file
// with the section [AutoSave] and a one-problem problem file.
#pragma once
#include <cstdint>
#include <string>

struct TChessProblem;

// Settings of options.ini that the section records (owned by the settings reader).
extern uint8_t g_nMaxMemRatioForPrecalculatedData;  // default 20 (defined with the precalculated-data settings)
extern int g_nMaxMemRatioPerProblem;            // default -1

// Writes the section AutoSave of the problem's current position and run into
// settingsPath and, when problemPath is not empty, the problem file. Failures
// are silent: the caller goes on with its clean-up.
void WriteAutoSave(TChessProblem& problem, const std::string& settingsPath, const std::string& problemPath);

// Full path of the executable of a process; empty when it cannot be read.
std::string GetProcessImagePath(int processId);
// "SavedTmpRegisterData/AutoSavePending.tmp" and ".../AutoSave.cp" under the start directory.
std::string GetAutoSavePendingPath();
std::string GetAutoSaveCpPath();
// Moves the auto-saved register file aside as its ".BAK"; with onlyOwn only when
// the [AutoSave] section names this process.
void MoveAutoSaveToBackup(bool onlyOwn);

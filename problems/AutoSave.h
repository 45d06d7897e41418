// Files of the auto-save of a running analysis.
#pragma once
#include <string>

struct TChessProblem;

// "SavedTmpRegisterData/AutoSavePending.tmp" and ".../AutoSave.cp" under the start directory.
std::string GetAutoSavePendingPath();
std::string GetAutoSaveCpPath();
// Moves the auto-saved register file aside as its ".BAK"; with onlyOwn only when
// the [AutoSave] section names this process.
void MoveAutoSaveToBackup(bool onlyOwn);
// Writes the [AutoSave] section into the settings file and, when the problem-file
// path is not empty, the one-problem file.
void WriteAutoSave(TChessProblem* problem, const std::string& settingsPath, const std::string& problemPath);

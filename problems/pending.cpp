// Temporary bodies of problem-file services whose own implementation is still to come.
#include "problems/AutoSave.h"

std::string GetAutoSavePendingPath() { return "SavedTmpRegisterData/AutoSavePending.tmp"; }
std::string GetAutoSaveCpPath() { return "SavedTmpRegisterData/AutoSave.cp"; }
void MoveAutoSaveToBackup(bool) {}
void WriteAutoSave(TChessProblem*, const std::string&, const std::string&) {}

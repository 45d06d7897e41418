// Temporary-register files (.tmpReg).
#pragma once
#include <cstdint>
#include <string>

struct TChessProblem;

// Writes the problem's temporary register to path: 0 failure, 1 written, 255
// written uncompressed although compression was asked. With autoSave no message
// is shown and the size limit is the setting AutoSaveMB.
uint8_t SaveTemporaryRegister(void* ownerWindow, TChessProblem* problem, const std::string& path, bool compress,
                              bool autoSave);

// "SavedTmpRegisterData/AutoSave.tmpReg" under the start directory.
std::string GetAutoSaveTmpRegPath();

// Saving and loading a problem's temporary register as a .tmpReg file, with the
// messages of the save and load commands (SaveTemporaryRegister is declared with the
// register files in registers/TmpRegFile.h).
#pragma once
#include <string>

struct TChessProblem;

// "SavedTmpRegisterData/<ToAlphanum6 of the start position's id>.<LetterCaseBits of it>.tmpReg".
std::string GetDefaultTmpRegFileName(TChessProblem* problem);

// Reads a .tmpReg file into the problem's temporary register and reports it (unless
// quiet; a load that met invalid positions is reported anyway). A bad file is refused
// with "Error reading file " and the reason, and the register stays as it was. True
// when the file was read.
bool LoadTmpRegFile(TChessProblem* problem, const std::string& path, bool quiet);

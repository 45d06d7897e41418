// Temporary bodies of register services whose own implementation is still to come.
// They never claim that precalculated data is available.
#include "registers/GlobalRegister.h"

// No data can be loaded yet.
uint64_t TGlobalRegister::GetMemoryUsage() const { return 0; }

// No register is found or ready: precalculated data is never claimed.
TGlobalRegisterManager* GlobalRegisterManager() { return nullptr; }
TGlobalRegister* FindGlobalRegisterForPosition(TGlobalRegisterManager*, const TChessboard*) { return nullptr; }
TGlobalRegister* FindGlobalRegisterForPosition2(TGlobalRegisterManager*, const TChessboard*) { return nullptr; }
void ReleaseRegisterUse(TGlobalRegisterManager*, TGlobalRegister*, bool) {}
bool IsGlobalRegisterReadingFromDisk(const TGlobalRegister*) { return true; }
bool IsPositionTypeKeyReady(TGlobalRegisterManager*, uint64_t) { return false; }

// No precalculated data can be read yet: no value, plain storage.
int16_t TGlobalRegister::IsMateByIndex(const TChessboard*) { return -1; }
bool TGlobalRegister::IsPacked() const { return false; }

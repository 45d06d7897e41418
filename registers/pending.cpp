// Temporary bodies of global-register services whose real implementation is still to
// come. They never claim that precalculated data is available.
#include "registers/GlobalRegister.h"

TGlobalRegisterManager* GlobalRegisterManager() { return nullptr; }
TGlobalRegister* FindGlobalRegisterForPosition(TGlobalRegisterManager*, const TChessboard*) { return nullptr; }
TGlobalRegister* FindGlobalRegisterForPosition2(TGlobalRegisterManager*, const TChessboard*) { return nullptr; }
void ReleaseRegisterUse(TGlobalRegisterManager*, TGlobalRegister*, bool) {}
bool IsGlobalRegisterReadingFromDisk(const TGlobalRegister*) { return true; }
uint64_t GetPositionTypeKey(const TChessboard*) { return 0; }
bool IsPositionTypeKeyReady(TGlobalRegisterManager*, uint64_t) { return false; }

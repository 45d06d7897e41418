// Services of the global register (precalculated mates of positions with few units) that
// the make-move routines use to keep a position's probe flag up to date.
#pragma once
#include <cstdint>

struct TChessboard;
struct TGlobalRegister;
class TGlobalRegisterManager;

// Share of physical memory (percent) for precalculated data; 0 disables it.
extern uint8_t g_nMaxMemRatioForPrecalculatedData;

// The process-wide manager; null while no register exists.
TGlobalRegisterManager* GlobalRegisterManager();

// The register that serves the position, with a use counted on it; null when none.
TGlobalRegister* FindGlobalRegisterForPosition(TGlobalRegisterManager* manager, const TChessboard* position);
// The same, as used inside short searches.
TGlobalRegister* FindGlobalRegisterForPosition2(TGlobalRegisterManager* manager, const TChessboard* position);
// Gives back a use counted by the finders.
void ReleaseRegisterUse(TGlobalRegisterManager* manager, TGlobalRegister* reg, bool force);
// The register reads its data from its open file.
bool IsGlobalRegisterReadingFromDisk(const TGlobalRegister* reg);

// Key of the position's material; 0 with more than five non-king units.
uint64_t GetPositionTypeKey(const TChessboard* position);
// Under the manager's critical section: a register for the key is loaded, has no open
// file and is not being generated.
bool IsPositionTypeKeyReady(TGlobalRegisterManager* manager, uint64_t key);

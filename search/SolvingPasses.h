// The single-threaded solving passes: the whole mate search of one problem position on the
// calling thread, and the small services of its root and of its drivers.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

struct TChessProblem;

// Results of RunSolvingPasses. A proposal of k threads (2 <= k <= 127) is returned as -k.
constexpr int32_t PassesNoKey = 0;
constexpr int32_t PassesKeyFound = 1;
constexpr int32_t PassesMissingHeuristics = 127;
constexpr int32_t PassesQuickRefusal = 252;
constexpr int32_t PassesPrepared = 255;

// Solves the position (White to move, normally the problem's start position) in nPlies
// plies (2n - 1 for mate in n): root preparation, the register pass 0, the heuristics pass 1
// (again after each relaxation) and pass 2 without heuristics. Key moves go to pSolutions
// (may be null: then only the result tells). nFirstPass is the first pass when this call
// cleared the register (1 heuristics, 2 no heuristics); otherwise pass 0 comes first.
// Throws ChessException for a position without work area or problem, or plies out of range.
int32_t RunSolvingPasses(TChessboard* pPosition, int32_t nPlies, TMoveVector* pSolutions,
                         uint8_t bEndAfterHeuristicPass, uint8_t bMayProposeThreads, uint8_t bClearRegister,
                         uint8_t bPrepareOnly, uint8_t bReportFirstMove, uint8_t nFirstPass);

// Whether the vector holds a move with these squares and the same low five flag bits.
bool ContainsMove(const TMoveVector* vector, uint8_t from, uint8_t to, uint8_t promotion);

// Root moves whose flag byte has its top bit set and whose score byte is not zero.
uint8_t CountFlaggedScoredMoves(const TChessboard* position, uint8_t count, const TMove* moves);

// One more root move done: the progress percentage of the problem (not in a black-defence
// search nor an auxiliary search).
void AdvanceRootProgress(TChessProblem* problem);

// The separated-black-bishop lift: in the one-colour play of SH_ONECOLORPLAYPOSSIBLE a black
// bishop that can never meet White's bishop is taken off the board. True when it lifted it.
bool LiftSeparatedBlackBishop(TChessboard* position);

// What set a position's global-register probe switch: no register (the switch is off, or on by
// the material rule), a register, or a register of a custom type (its name holds '+').
enum class TGlobalRegisterProbeSource : uint8_t { None, Register, CustomRegister };
// The global-register probe switch of a position (bit 0x800 of m_shFlags).
TGlobalRegisterProbeSource SetGlobalRegisterProbeSwitch(TChessboard* position);
inline void SetGlobalRegisterProbeFlag(TChessboard* position, bool on) {
  position->m_shFlags = on ? static_cast<uint16_t>(position->m_shFlags | PF_GlobalRegisterProbe)
                           : static_cast<uint16_t>(position->m_shFlags & ~PF_GlobalRegisterProbe);
}
// The switch by material alone: a ready register of the position's material type turns it on.
void ApplyGlobalRegisterMaterialRule(TChessboard* position);
// With more than five pieces besides the kings: -1 the position does not qualify for a register
// look-up, 0 it qualifies but the switch goes off, 1 a register may be asked.
int QualifyForGlobalRegisterProbe(TChessboard* position);
// Resizes the problem's temporary register to the bucket count of its depth.
void ResizeRegister(TChessProblem* problem);

// Removes from the list every move held in listed; the new count.
uint8_t RemoveListedMoves(uint8_t count, TMove* moves, const TMoveVector* listed);

// The rule of SH_DONTLETFIGUREUNBLOCK in the position solver: a listed black guard figure that
// the reply moved away from its post.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// No verdict from the guard rule (the dispatcher goes on with the next rule).
constexpr int8_t GuardRulePasses = -16;

// position: White to move after Black's reply. Returns GuardRulePasses, 1 (doubtful) or 0xFE
// (settled: a probe found White's mate). May set *softDoubtful and mark the reply (0x80).
int8_t JudgeUnblockGuards(TChessboard* position, TMove* reply, bool* softDoubtful);

// The reply vacated `vacated` next to the black king and opened a white battery along the line
// from the king through it: a front white unit that can step off the line with a white line
// mover behind it that Black cannot take.
bool DoesVacatedLineOpenWhiteBattery(TChessboard* position, uint8_t vacated);

// The distinct unpinned white pieces (king left out) that attack a square next to the black king.
uint8_t CountWhiteAttackersAroundBlackKing(const TChessboard* position);

// Probes that play Black's replies (or a black pass) on child copies and ask the fast solvers
// for a verdict.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: a legal reply after which White can no longer force mate, the position solver
// says Black holds, or the short mate probe finds an escape within the limit (at most the
// remaining plies, even). SH_FINDFORCEDMATE is left out for the probe; Heur and HeurParams are
// unchanged afterwards.
bool HasBlackReplyWithQuickVerdict(TChessboard* position, uint16_t limit);
// Black to move: mated now, or White mates quickly (the deep few-moves solver) after every
// legal reply; false at a reply after which mate is impossible, and on stalemate.
bool DoAllBlackRepliesAllowShortMate(TChessboard* position);
// Black to move, not in check: after a black pass White mates quickly.
bool HasWhiteMateThreatAfterBlackPass(TChessboard* position);

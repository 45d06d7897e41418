// Black to move: every legal reply is played on a child copy and refuted at once by a fixed
// chain of quick white tests (mate in one, a short mate at the remaining depth, and patterns);
// the single-safe-reply probes look for exactly one unrefuted reply, the every-reply probes
// for mate within three plies after every reply. A reply after which White can no longer
// mate decides at once (false, or 0). Only board-stack slots below the position are written.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// FindSingleSafeReply is declared with the position tests (search/PositionTests.h).
// The same with the moved black piece en prise as a refutation (before the queen pattern).
bool FindSingleSafeReplyNotEnPrise(TChessboard* position, TMove* reply);
// Three-valued forms: 1 exactly one safe reply (in *reply), 2 none (in check, or some reply
// was legal), 0 two or more, an end to White's mating chances, or stalemate.
uint8_t ClassifySafeReplies(TChessboard* position, TMove* reply);
uint8_t ClassifySafeRepliesWithCheckRun(TChessboard* position, TMove* reply);
uint8_t ClassifySafeRepliesDeep(TChessboard* position, TMove* reply);
// Refuted by mate in one, a hanging moved figure that a forcing white move onto its square
// wins, or the queen pattern.
uint8_t ClassifySafeRepliesByHangingFigure(TChessboard* position, TMove* reply);
// Every legal reply allows mate within three plies (mate in one with one ply left, else mate in
// two on a copy capped at three plies); checkmate true, stalemate false.
bool IsBlackMatedInTwoAfterEveryReply(TChessboard* position);
bool AreBlackRepliesAllMatedInTwo(TChessboard* position);

// Predicates of the shallow mate solvers: the checking mover that White can take, a square on a
// white pin line through the black king, and replies that all lose quickly.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White is in single check by the man that just moved and can take it (king or unpinned piece).
bool CanWhiteTakeCheckingMover(TChessboard* position);
// A black unit on square would be pinned against its king by a white line mover beyond it.
bool IsSquareOnWhitePinLine(const TChessboard* position, int square);
// Black to move: every legal reply allows a mate in one or in two; with none, Black is in check.
bool DoAllBlackRepliesLoseQuickly(TChessboard* position);
// White to move: mate in one, else in two (on a copy capped at 3 plies when more are left).
bool MatesInOneOrTwo(TChessboard* position);

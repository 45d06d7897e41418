// Predicates of the shallow mate solvers: the checking mover that White can take, a square on a
// white pin line through the black king, and replies that all lose quickly.
#pragma once
#include <cstdint>

#include <array>
#include <vector>

#include "board/Chessboard.h"

// White is in single check by the man that just moved and can take it (king or unpinned piece).
bool CanWhiteTakeCheckingMover(TChessboard* position);
// A black unit on square would be pinned against its king by a white line mover beyond it.
bool IsSquareOnWhitePinLine(const TChessboard* position, int square);
// Black to move: every legal reply allows a mate in one or in two; with none, Black is in check.
bool DoAllBlackRepliesLoseQuickly(TChessboard* position);
// White to move: mate in one, else in two (on a copy capped at 3 plies when more are left).
bool MatesInOneOrTwo(TChessboard* position);

// White to move (more than one ply left): for every legal white move with exactly one black
// defence (a reply after which the quick mate test fails: mate in one with mateInOneOnly or one
// ply left, else mate in two within three plies), and that defence a plain legal move, appends
// the board after it when the board bytes alone identify the position (no en-passant capture
// open, castling rights as the board suggests).
void CollectBoardsAfterOnlyDefence(TChessboard* position, std::vector<std::array<uint8_t, 64>>* boards,
                                   uint8_t mateInOneOnly);

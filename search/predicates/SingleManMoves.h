// What one man can do: whether a white man has any first step, which white pawn move ends on
// a square, and the pinned black man a white rook faces on its rank.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The man on square may step in the direction (fileStep, rankStep) as far as a pin against its
// own king is concerned (the pin test of IsWhitePiecePinnedOffLine; a step off the board passes).
// The black form: the black man is pinned (the edge-ring shortcut first).
bool WhitePinAllowsDirection(const TChessboard* position, uint8_t square, int fileStep, int rankStep);
bool IsBlackManPinnedByShortcut(const TChessboard* position, uint8_t square);

// The white man on square has a first step its pin allows (check on the white king ignored;
// no castling, double step or en passant).
bool HasWhiteFigureAnyMove(TChessboard* position, uint8_t square);
// The white pawn move onto target (capture from the left file first, push, double step; a
// move to the 8th rank promotes to a queen); all bytes 0 when none.
TMove FindWhitePawnMoveOnto(const TChessboard* position, uint8_t target, TMove* out);
// The first man on the rook's rank toward the black king's file, when it is a black man off the
// king's rank pinned against the black king: its square; else 0.
uint8_t FindPinnedBlackManOnRank(const TChessboard* position, uint8_t rookSquare);

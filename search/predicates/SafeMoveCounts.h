// Counts of White's moves that keep the moved man safe.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White's legal moves after which Black cannot take the moved man (nor the slider a discovered
// check uncovers, when the man itself gives no check); king steps count only when they uncover a
// check. With Black to move Black passes on the child slot first; with Black to move and in check
// no pass exists and the count is 0.
uint8_t CountSafeWhiteMoves(TChessboard* position);

// The white pawn's move from (fromFile, fromRank) to (toFile, toRank) leaves it safe: in check
// only a capture of the checker or an interposition against a checker pinned to its own king;
// not off its own pin line; no unpinned black piece retakes (unless the move uncovers a check);
// next to the black king only with White guarding the square.
bool IsWhitePawnMoveSafe(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// The black pawn's move onto a free line to the white king leaves it safe: the mirror rules,
// with no unpinned white piece attacking the destination.
bool IsBlackPawnMoveOntoKingLineSafe(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);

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
// The black man on the square has a move after which White cannot mate at once (the figure
// mate test). White to move and not in check: White passes first. White in check: true when
// White has no evasion; false when an evasion lands on the square or leaves the man no such
// move. Black to move: a man without moves has none.
bool HasBlackManMoveWithoutMateInOne(TChessboard* position, uint8_t square);
// With the man on liftedSquare off the board and White taken as not in check: White could take
// on the 1st-rank square of the file (the king only where Black does not cover it).
bool CanWhiteCaptureOnFirstRankWithoutPiece(TChessboard* position, int file, uint8_t liftedSquare);

// The black knight on (file, rank) has a move (onto a square without a black man; none when it
// is pinned) that White cannot answer by taking it, that takes a white man or lands next to the
// black king where fewer than two white attackers bear (unless it gives up the blockade of a
// white pawn below it on the 8th rank), or after which Black covers its new square.
bool HasBlackKnightUsefulMove(TChessboard* position, int file, int rank);

// A white king step that attacks two black targets at once: the targets it would attack, and
// whether Black, to move after the step, can meet the double attack.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black's legal captures onto the square (check and pins respected); out needs MaxMoves room.
uint8_t ListBlackCapturesOn(TChessboard* position, uint8_t square, TMove* out);
// Legal moves of black men other than those on a and b that bring a guard to a and after which
// Black also attacks b, then the same with a and b exchanged; out needs MaxMoves room.
uint8_t ListBlackMovesGuardingBoth(TChessboard* position, uint8_t a, uint8_t b, TMove* out);
// Black to move: a check White cannot answer by taking the checker, a guard between the two
// targets, a third man guarding both, the win of the pawn about to promote, or a safe move
// defending the attacked figure. Targets are black figures or empty 8th-rank squares above a
// white pawn; any count but two (and two promotion squares) gives false.
bool CanBlackMeetKingFork(TChessboard* position, uint8_t count, const uint8_t* targets);
// The king step played in place: it gives no check and Black meets the fork.
bool PlayMoveAndTestForkDefence(TChessboard* position, uint8_t count, const uint8_t* targets, const TMove& kingMove);

// The white king stepping onto (file, rank) forks: as DoesWhiteKingMoveForkBlackTargets, with
// pinned black men left out of a promotion square's attackers.
bool IsWhiteKingForkOnSquare(TChessboard* position, int file, int rank);

// The sorter's global rules: for the position after a black reply (White to move) they judge
// that White can no longer mate in the moves left. Their judgement rests on estimates, so the
// sorter acts on it only in a pass under heuristics, and only as "doubtful".
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Moves White needs to promote a pawn, with one move added for each hindrance found (check,
// a black rook or queen reaching the eighth rank, the black king near a pawn-only White's
// promotion squares); 65535 without white pawns. A count above bound, or of at most 1, is
// returned without hindrances.
uint16_t EstimateWhitePromotionMoves(TChessboard* position, uint16_t bound);
// White, with pawns and at most two bishops and knights, cannot promote in time and the black
// king, off the edge, has room (the pawn race against black pieces).
bool DoesPawnRaceRefute(TChessboard* position);
// Some white pawn of the seventh rank promotes legally, straight or by a capture, to a queen
// Black cannot take.
bool CanSomeWhitePawnPromoteSafely(TChessboard* position);
// The black king on the seventh rank between two white pawns of that rank that both promote
// onto free squares Black's pieces do not guard.
bool IsFlankedByPromotingPawns(TChessboard* position);
// The first black figure, from a1 upward, that can catch a white pawn's advance; 255 none.
uint8_t FindBlackPieceCatchingWhitePawn(TChessboard* position);

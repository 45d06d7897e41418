// How much material Black can win at once after a white move, on the value scale of the pieces
// (9 queen, 5 rook, 3 minor piece, 1 pawn, 0 nothing). The square of the white piece found at
// risk is kept in the work area's m_nThreatenedSquare (255 none).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move after a white move: the value Black can win at once (0..9). exchangeFlag set
// turns an even exchange of the moved piece into its value less one.
uint8_t EstimateMaterialLossOfWhiteMove(TChessboard* position, uint8_t exchangeFlag);
// White's only queen (or, without queens, only rook) when it did not just move, Black is not in
// check by another piece, and a free black pawn or an unpinned black attacker of an undefended
// square can take it: 9 or 5, its square recorded; otherwise 0.
uint8_t ValueOfHangingLoneWhiteMajor(TChessboard* position);
// The black king's step onto the edge square (file, rank) next to it, not guarded by a black
// piece, played on a child copy: ValueExposedByBlackKingStep of the child; 0 otherwise.
uint8_t ValueExposedByBlackKingStepTo(TChessboard* position, int file, int rank);
// After the black king left a square off the edge for the edge: the highest value of the black
// pieces (no pawns) around its old square now out of its reach, attacked by White and not guarded
// by another black piece; 0 when none or the last move was no such step.
uint8_t ValueExposedByBlackKingStep(const TChessboard* position);

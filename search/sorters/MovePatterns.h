// Pattern tests around a White move for the white-move sorter.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white unit on square can go along its file to a safe square next to the black king's
// ranks from which it attacks a black officer beside the king.
bool CanAttackOfficerNextToBlackKing(TChessboard* position, uint8_t square);
// After a White king move: a seventh-rank pawn beside the king has a promotion square that
// Black holds only weakly.
bool IsPromotionSquareWeaklyHeld(TChessboard* position);
// The square (now, or before the last move) stands in a pawn chain aimed at the black king
// with a white rook or queen behind it.
bool IsLinePieceBackedPawnChain(const TChessboard* position, uint8_t square);
// Squares of the ray from (file, rank) that Black does not really guard.
uint8_t CountRaySquaresFreeOfBlackGuard(const TChessboard* position, int file, int rank, int fileStep, int rankStep);
// Exchanges two moves.
void SwapMoves(TMove* a, TMove* b);
// Moves of black units (not on excluded, not on square) after which Black attacks square.
uint8_t ListAllBlackMovesGuardingSquare(TChessboard* position, int file, int rank, TMove* out, uint8_t excluded);
// Black to move: one of the black moves guarding square is legal and leaves White without a mate
// in one (or ends White's mating chances). White to move: the same after a white pass (false in
// check).
bool CanBlackGuardSquareAvoidingMateInOne(TChessboard* position, uint8_t square);
// The lowest black pawn (the next one when the lowest stands on file) stands below the 4th rank,
// and a first-rank square that an unpinned black piece attacks has a black pawn on the 3rd rank
// on a neighbouring file.
bool HasBlackPawnWithCoveredPromotion(const TChessboard* position, int file);

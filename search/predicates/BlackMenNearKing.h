// Tests about Black's own men near their king: a figure stepping next to it, pawn cover,
// a black en passant capture that uncovers the white king, the best safe promotion, and the
// pawn pair ahead of a white pawn. Read-only apart from pawn lifts that are undone.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The black figure on (file, rank) could move (pins ignored) onto a square next to its king
// that holds no black man. Pawns and the king: false.
bool CanBlackFigureReachKingZone(const TChessboard* position, int file, int rank);
// A black pawn moved on the line since the position with `plies` remaining plies still stands
// within two king steps of the black king, or (Black to move, not in check, king on the 1st or
// 2nd rank) a black pawn on a neighbouring file's 2nd or 3rd rank shelters it from afar.
bool HasBlackPawnCoverNearKing(const TChessboard* position, uint16_t plies);
// The black pawn's en passant capture uncovers a black slider on the white king.
bool DoesBlackEnPassantGiveCheck(TChessboard* position, const TMove& move);
// The best gain (8, plus the value of a captured figure) of a safe promotion of a black pawn
// on the 2nd rank; 0 when none.
uint8_t MaxSafeBlackPromotionGain(TChessboard* position);
// Two black pawns ahead of the white pawn on square could still meet White's spare moves: one
// above it within its diagonal reach, the other at least two ranks above it near the b-file
// (square on the a-file) or g-file.
bool HasBlackPawnPairAhead(const TChessboard* position, uint8_t square);

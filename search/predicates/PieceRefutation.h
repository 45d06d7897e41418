// Whether Black can refute a white man just put on a square: win it, or pin it against its king
// with a line piece that White cannot remove.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Position after White's move (Black to move; with White to move White passes first on a child
// copy, and a white king in check gives false): Black wins the man on s, or a black line piece
// can pin it against the white king for good.
bool CanBlackRefutePieceOnSquare(TChessboard* position, uint8_t s);
// White to move, a next to the black king: a pawn check that Black can neither take nor answer by
// a flight next to a, or a bishop (a diagonal from the king) or rook check from the square beyond
// the king opposite a that Black cannot take or that uncovers a second check.
bool HasWhiteSafeCheckBesideBlackKing(TChessboard* position, uint8_t a);
// More than two plies left: some legal black move makes White unable to mate, or leaves the white
// man on s lost.
bool CanBlackWinPieceOnSquare(TChessboard* position, uint8_t s);
// After the move played in place, Black can take the man on c (in check from another man only the
// king's capture counts); the position is restored.
bool CanBlackCaptureMovedPieceAfterMove(TChessboard* position, uint8_t c, const TMove& move);

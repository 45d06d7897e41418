// Tests about white pawns next to promotion: forcing moves, breakthroughs beside the black king,
// blocks against a back-rank defender, and White's pawn captures.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The first white pawn (board order) with a capture: a black man diagonally ahead, or en passant
// of a black pawn that has just double-stepped beside it (legality not tested).
bool HasWhitePawnCapture(const TChessboard* position);
// A legal white move onto square a forces a checking promotion: a check after which every legal
// black reply leaves one (no reply: true when Black is mated), or a quiet move after which a pawn
// has one.
bool HasWhiteMoveForcingPromotion(TChessboard* position, uint8_t a);
// The promotion square s (8th rank) has a single unpinned black defender on the 8th rank at
// least two steps away, and a legal white move onto the square beside s toward it leaves fewer
// than two unpinned black attackers of that square.
bool CanWhiteBlockBackRankAttacker(TChessboard* position, uint8_t s);
// The black king on the 7th rank with a white pawn beside it: a legal white move that uncovers a
// check, discovers an attack on a promotion square, or (the mover safe) opens the promotion.
bool HasWhiteBreakthroughBesideBlackKing(TChessboard* position);
// True unless the black king stands on the 7th rank beside a white 7th-rank pawn (not pinned off
// its file) with an empty promotion square held by at most one black piece, and White has a legal
// non-promoting move onto that defender or, where White does not yet attack the square, covering
// it, after which Black has no checking or safe move.
bool IsPromotionBesideBlackKingUnsupported(TChessboard* position);
// After the move played in place, the black attackers of (file, rank), the king first, pinned
// men left out, go to list; their number. The position is restored.
uint8_t CountUnpinnedBlackAttackersAfterMove(TChessboard* position, int file, int rank, uint8_t* list, const TMove& move);
// After the white move played in place, Black can take on the square; restored.
bool CanBlackCaptureOnAfterMove(TChessboard* position, uint8_t square, const TMove& move);
// After the move played in place and the man on `lifted` taken off, White attacks the square.
bool IsSquareAttackedByWhiteAfterMoveWithout(TChessboard* position, uint8_t square, const TMove& move, uint8_t lifted);

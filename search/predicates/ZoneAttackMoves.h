// Whether one white man can, with one move, attack a square next to the black king that it does
// not attack now, directly or by uncovering a white line piece behind it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The man on square: a move (free of pins; in check, a legal move) after which it, or the line
// piece it uncovers, attacks a zone square it does not attack now. Castling counts for the
// king on e1 when king and rook have not moved.
bool CanWhitePieceNewlyAttackBlackKingZone(TChessboard* position, uint8_t square);
// A piece standing on the promotion square (the pawn's square emptied) would attack the target:
// a knight jump or a clear line.
bool DoesPromotedPieceAttackSquare(const TChessboard* position, int pawnFile, int pawnRank, int promotionFile,
                                   int promotionRank, int targetFile, int targetRank);

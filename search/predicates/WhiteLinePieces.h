// How the white rooks and queens stand against the black king, and whether Black can take a
// white unit at once. Read-only.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black can take the white unit on square at once: by the king (the square next to it and not
// covered by White with the king's square emptied), by an unpinned black piece, or en passant
// after its double step. In check from another man only the king's capture counts.
bool IsWhiteUnitCapturable(TChessboard* position, uint8_t square);
// A white rook or queen fences the black king along one whole side of its zone and cannot be taken.
bool IsBlackKingFencedByWhiteLinePiece(TChessboard* position);
// A white rook or queen is near the black king or has a clear line to its neighbourhood.
bool CanWhiteLinePieceReachBlackKingZone(const TChessboard* position);
// A white rook holds the only line along which the black king could leave.
bool IsBlackKingBoxedAgainstWhiteRook(const TChessboard* position);
// Squares next to the black king that a white rook sees along a rank or file (0..8).
uint8_t CountBlackKingZoneSquaresSeenByWhiteRook(const TChessboard* position);

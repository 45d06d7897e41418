// Square tests of blocked white pieces, free knight jumps and black figure defence. They read
// the position; a piece lifted for a coverage test is put back.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white knight, rook, bishop or queen on square has no first step: every such square holds
// a white unit other than the king (a diagonal neighbour on the board's edge next to the black
// king and not covered by White with the piece lifted counts as held too). Any other code: true.
bool IsWhitePieceBlockedByOwnPieces(TChessboard* position, uint8_t square);
// The same with the white king counting as a blocking unit.
bool IsWhitePieceBlockedByOwnUnits(TChessboard* position, uint8_t square);
// The white knight on (file, rank) is not pinned and has a jump onto a square without a white
// unit that no black pawn free to capture there attacks (7th and 8th ranks always safe).
bool HasKnightJumpSafeFromBlackPawns(const TChessboard* position, int file, int rank);
// A white knight not pinned against the white king stands a jump away from (file, rank).
bool IsSquareAttackedByFreeWhiteKnight(const TChessboard* position, int file, int rank);
// A white bishop attacks (file, rank) along a clear diagonal and is not pinned off that diagonal.
bool IsSquareAttackedByFreeWhiteBishop(const TChessboard* position, int file, int rank);
// A black unit other than the king, not pinned off the line, protects (file, rank); a pawn
// counts only when its own square is protected in the same way.
bool IsSquareDefendedByBlackFigure(const TChessboard* position, int file, int rank);

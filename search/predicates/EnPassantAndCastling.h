// Castling rights and en-passant captures along the line of play, and where a man of an
// earlier position of the line stands now.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The king (or rook) on the home square has stood there since the root: the same man here
// and in the root position, the square not in the problem's moved list and no move of the
// line ending on it.
bool IsHomeSquareUnmoved(const TChessboard* position, uint8_t square, PieceCode code);
// Short (kingSide) or long castling right of the colour: king and rook unmoved.
bool HasCastlingRight(const TChessboard* position, bool white, bool kingSide);

// The pawn of the side not to move that has just made its double step and stands beside
// (file, rank): its square, or 255.
uint8_t FindJustDoubleSteppedPawnBeside(const TChessboard* position, int file, int rank);

// No castling right of either side, no legal en-passant capture of the side to move and no
// one-colour play: the position is a plain arrangement of men.
bool HasNoCastlingOrEnPassant(const TChessboard* position);

// The en-passant capture by the black pawn on (file, rank) of the white pawn that has just
// double-stepped beside it uncovers an attack by a black slider on the white king.
bool DoesEnPassantDiscoverCheck(const TChessboard* position, int file, int rank);
// The white twin: the white pawn on (file, rank) takes the black pawn beside it.
bool DoesWhiteEnPassantDiscoverCheck(const TChessboard* position, int file, int rank);

// The enemy pawns that will stand beside a double step about to be played by the side to
// move (left first); 0 without listing when leaving the origin uncovers a check.
uint8_t ListEnPassantCapturers(const TChessboard* position, const TMove& doubleStep, uint8_t* out);

// Follows the man on the square of the ancestor with the given remaining plies down to this
// position; 255 when it was captured or replaced on the way.
uint8_t FindSquareOfAncestorPiece(const TChessboard* position, uint8_t square, uint16_t plies);

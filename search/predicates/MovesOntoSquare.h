// Moves whose destination is one given square: legal and pseudo-legal lists of either side,
// captures with a knight promotion, knight checks. None changes the position (a square lifted
// for a test is put back); each writes from the start of the caller's list (room for MaxMoves)
// and returns the count. The target must not hold a man of the side that moves there.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Every legal white move onto the square: knights (jump order), the queen, bishops and rooks
// (tracked order when the tracked squares are valid, else the diagonals and then the lines
// walked from the square), pawns (push, double step, en passant, captures; promotions queen,
// rook, bishop, knight), the king last. In double check, or in check when the square neither
// holds the checker nor lies between it and the white king, only the king may go there.
uint8_t ListLegalWhiteMovesToSquare(TChessboard* position, uint8_t target, TMove* out);

// Every pseudo-legal white move onto the square (no pin or king-safety test): pawn captures
// (promotions queen, knight, rook, bishop; the square's content not looked at), en passant
// behind a black pawn on the square that has just double-stepped, knights, diagonal and line
// movers, the king's step last. The tracked form finds the figures through the tracked squares
// (valid ones only); the set of moves is the same, the order of the figures' moves differs.
uint8_t GenerateWhiteMovesOntoSquare(const TChessboard* position, TMove* out, uint8_t target);
uint8_t GenerateWhiteMovesOntoSquareTracked(const TChessboard* position, TMove* out, uint8_t target);
// Pseudo-legal moves of a white queen, or of a rook (rank or file) or bishop (diagonal), onto
// the line from the black king through the black man on (file, rank), beyond that man: the
// empty squares and a black man that ends the line. None when the man is off the king's lines.
uint8_t GenerateWhitePinningMoves(const TChessboard* position, TMove* out, int file, int rank);
uint8_t GenerateWhitePinningMovesTracked(const TChessboard* position, TMove* out, int file, int rank);

// Pseudo-legal moves of one side onto the square, with the check short cut of the legal list
// (only the king's step under double check or a check the square cannot meet). Order: knights,
// sliders, pawns, the king.
uint8_t ListWhiteMovesOntoSquare(const TChessboard* position, uint8_t target, TMove* out);
uint8_t ListBlackMovesOntoSquare(const TChessboard* position, uint8_t target, TMove* out);
// Black's legal moves onto the square in the order of the pseudo-legal list.
uint8_t ListLegalBlackMovesOntoSquare(TChessboard* position, uint8_t target, TMove* out);

// Captures of the man on the square by the side's unpinned men other than the king (none when
// that side is in check by another man); a pawn capturing onto the last rank takes a knight.
uint8_t ListWhiteCapturesOfSquareWithKnightPromotion(const TChessboard* position, uint8_t target, TMove* out);
uint8_t ListBlackCapturesOfSquareWithKnightPromotion(const TChessboard* position, uint8_t target, TMove* out);

// Knight jumps from (file, rank) onto squares without a black man from which a knight checks
// the white king; none when the square's file-plus-rank distance to that king is odd or above 6.
uint8_t ListKnightChecksOnWhiteKing(const TChessboard* position, int file, int rank, TMove* out);
// The black moves after which the moved man (not the one on b) attacks a and also b, then the
// same with a and b exchanged (a move may appear twice); written to out (room for twice
// MaxMoves), their count.
uint16_t ListBlackForkMovesOnTwoSquares(TChessboard* position, uint8_t a, uint8_t b, TMove* out);

// Tests of the queen-against-rook trial search: captures after every reply, the ordering of
// White's moves, and black pawn pushes that attack a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: after every legal reply White can take the black man that stood on the square
// (on its new square when it moved). False after a reply that leaves White no mate; with no
// legal reply, true only in check.
uint8_t CanWhiteCaptureAfterEveryReply(TChessboard* position, uint8_t square);
// The white queen's square: the tracked one when valid, else the first on the board; 255 none.
uint8_t FindWhiteQueenSquare(const TChessboard* position);
// Black to move (after a white move): the white queen stands safe from capture.
bool IsWhiteQueenSafeAfterMove(TChessboard* position);
// A black pawn on a file next to the square can push (single step, or on the 4th rank the
// double step) onto a square attacking it; false from the 6th rank up.
uint8_t CanBlackPawnAttackSquareByPush(const TChessboard* position, uint8_t square);
// White to move: scores the moves (-128 mate, -64 rook taken with the queen safe or gone, -32
// double check or a safe queen check, 0 other legal, 127 illegal), sorts them ascending and
// returns the number of legal ones.
uint8_t ScoreAndSortQueenMoves(TChessboard* position, TMove* moves, uint8_t count);

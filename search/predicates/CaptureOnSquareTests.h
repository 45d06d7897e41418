// Who can take on a square: Black's best capture of a white piece, a black pawn capture's gain,
// a black piece winning a white one, the sole attacker of its side, two white pawns at once, and
// the black moves that land between two squares. Lifted men are put back before returning.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The man on man (either colour) can take on target (a king one step onto a square the other
// side does not attack with the king lifted; pawns diagonally forward; pieces along clear
// lines or by a jump), its pin allows it, and no other unpinned man of its side attacks target.
bool IsSoleAttackerOfSquare(const TChessboard* position, uint8_t target, uint8_t man);
// White pawns stand on both squares diagonally below (file, rank), neither held off the capture
// by a pin; false on the a and h files and on the first rank.
bool CanBothWhitePawnsCaptureOn(const TChessboard* position, int file, int rank);
// The black moves landing strictly between a and b (one line): not in check the blocker pairs of
// each empty square between, from a towards b; in check the evasions onto those squares that respect
// pins (a king move only onto a square White does not cover with the king lifted).
uint8_t CountBlackInterpositions(TChessboard* position, uint8_t a, uint8_t b);
// The white pawn on pawn (seventh rank) would promote on q = pawn + 8: the black move drops the
// last guard of q (the man guards q now with the pawn lifted, no other black piece or an
// uncovered black king guards it, and from the destination the man no longer does; a knight
// always drops it, a pawn never). 0 when q is the destination, the origin or occupied, or the
// king moves.
uint8_t DoesBlackMoveDropPromotionGuard(TChessboard* position, const TMove& move, uint8_t pawn);
// The most valuable white bishop, rook, queen or knight Black can take at once: out[0] its
// value, out[1] its square; (0, 255) when none. Black in check: the king's best undefended
// capture unless taking the (single) checker is worth more and possible.
void FindBestBlackCaptureOfWhitePiece(TChessboard* position, uint8_t out[2]);
// The black pawn on (pawnFile, pawnRank) takes on (targetFile, targetRank): out[0] 1 when the
// capture pays, out[1] the gain (8 when White cannot take back); (0, 0) when it does not pay,
// is not allowed by the check, or leaves a pin line.
void EvaluateBlackPawnCapture(TChessboard* position, uint8_t out[2], int pawnFile, int pawnRank, int targetFile,
                              int targetRank);
// The black bishop, rook, queen or knight on square attacks a white figure (the first man on a
// line, or a knight target) that it may take as far as its pin goes, and wins it: a rook, queen
// or knight taken by a bishop or knight, a queen taken by a rook, or any figure White cannot
// take back on.
bool CanBlackPieceWinWhitePiece(TChessboard* position, uint8_t square);

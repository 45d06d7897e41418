// Black-side patterns the white-move sorter prunes and scores by: black pawns with a useful move,
// the lowest black pawns next to their king, white rooks holding the black king's lines, bishop
// steps toward the centre, and the zone a black pawn's path covers. Read-only.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: a black pawn can push onto a square White does not cover (or that Black
// defends), or take a white man diagonally below it, its pin allowing the step.
bool HasBlackPawnUsefulMove(const TChessboard* position);
// The first black pawn from a2 upward stands next to the black king, the white king is more
// than four steps away from it, and the next black pawn is not right beside it.
bool IsLowestBlackPawnNextToBlackKing(const TChessboard* position);
// The same three conditions, a next black pawn on the fifth rank or higher not right beside
// the first, and a white queen anywhere below the first on its file (or, the next on the same
// rank, below the next on its file).
bool IsWhiteQueenBelowLowestBlackPawns(const TChessboard* position);
// Black pawns on square and its neighbours.
uint8_t CountBlackPawnsAroundSquare(const PieceCode board[64], uint8_t square);
// White rooks holding a file or rank next to the black king (the first white bishop, else
// knight, and the first black bishop, else knight, seen through) that no black piece attacks
// and that, next to the king, White covers.
uint8_t CountWhiteRooksControllingBlackKingLines(const TChessboard* position);
// The bishop on square has a diagonal step next to the black king, or, free of its pin, onto a
// central square not held by its own side.
bool HasBishopStepTowardCentreOrBlackKing(const TChessboard* position, uint8_t square);
// Square a lies in the zone a black pawn on square b covers on its way down.
bool IsSquareInBlackPawnPathZone(int unused, uint8_t a, uint8_t b);
// The edge square (file a or h) is held by the white queen and black pawns: White has a queen
// (tracked squares valid), the square is three or more steps from the white king, black pawns
// stand above and (off the first rank) below it on its file and none diagonally above it, and
// the queen reaches the square of file c (f) on its rank along a clear line while no black
// piece attacks that square.
bool IsEdgeSquareHeldByQueenAndPawns(const TChessboard* position, int file, int rank);
// The black king has no free flight: every neighbour holds a black man, is covered by White
// with the king lifted, or is an edge square held by the queen and pawns.
bool HasBlackKingNoFreeFlight(TChessboard* position);
// Black to move in check: a single check cannot be met by taking the checker (king or an
// unpinned man, en passant included) or by an interposition, and the king has no free flight.
bool IsBlackCheckUnparriable(TChessboard* position);
// Black to move: some black reply (the pass in one-colour play included) ends White's mating
// chances, or keeps the square guarded, or moves its man where White's capture is answered,
// or uncovers a check whose flight square next to the white king Black keeps.
bool HasBlackReplyForManOnSquare(TChessboard* position, uint8_t square);

// Check tests of the white-move sorter: safe checks among its moves, a queen's safe check
// near the black king, and the checks that win Black's strongest piece.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The checking piece on square of a position with Black in check cannot be taken (by the
// king, an unpinned piece, or en passant); a double check is always safe.
bool IsCheckSafe(TChessboard* position, uint8_t checkSquare);
// White to move: a move of the sorter's list (work area) gives a safe check. Black to move and
// not in check: asked after a black pass. Black to move in check: 0 (no white move to judge).
uint8_t HasSafeCheckAmongMoves(TChessboard* position);
// The white queen on queenSquare can check safely from a square within two king steps of the
// black king.
uint8_t HasSafeQueenCheckNearKing(TChessboard* position, uint8_t queenSquare);
// Checking moves that win the piece on target; the count. When a pin of the target counts,
// the first entry is a placeholder move (from and to 255) that equals no real move.
uint8_t ListChecksWinningPiece(TChessboard* position, uint8_t target, TMove* list);

// The white unit on square has a legal move that checks the black king (Black to move and not
// in check: asked after a black pass; Black in check: false).
bool HasCheckByPiece(TChessboard* position, uint8_t square);
// After the black move (trusted) the white unit on square has a safe check.
bool HasSafeCheckByPieceAfterBlackMove(TChessboard* position, uint8_t square, const TMove& blackMove);
// Giving only safe checks, White forces within n moves a mate or a safe discovered check.
bool HasSafeCheckingAttack(TChessboard* position, uint16_t n);
bool HasSafeCheckingAttackAfterBlackMove(TChessboard* position, const TMove& blackMove);

// White to move: White mates within plies giving check at every move (every legal black reply
// answered). A reply the search refuses to play is not counted; one it finds White can no
// longer mate after fails the test.
bool IsMateByChecksWithin(TChessboard* position, int plies);

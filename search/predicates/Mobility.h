// Who can still move: blocked and locked black men, mobility of black pieces,
// trapped white pieces, shields of the white king and the unblock-guard services.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

bool AreBlackPiecesPermanentlyBlocked(const TChessboard* position);
bool AreBlackPiecesBlocked(const TChessboard* position);
bool AreBlackFiguresLockedIn(const TChessboard* position);
// With White's only queen lifted for the test.
bool IsLockedPositionWithoutQueen(TChessboard* position, bool permanent);
// With the (first) white queen lifted: Black's pieces blocked (for good when permanent) and
// White's figures blocked by defended pawns; false without a white queen. The board is restored.
bool AreBothSidesBlockedWithoutQueen(TChessboard* position, bool permanent);
bool HasBlackMobilePiece(TChessboard* position);
bool CanBlackPieceMove(TChessboard* position, int file, int rank);
bool CanBlackPieceMoveAlongLines(const TChessboard* position, int file, int rank);
// 1 when a black piece other than a pawn (king included) has a legal move; with
// White to move, asked after a white pass on the child slot.
uint8_t HasBlackNonPawnMove(TChessboard* position);
uint16_t CountFreeBlackMaterial(const TChessboard* position);
bool IsSquareClosedByPawns(const TChessboard* position, int file, int rank);
bool IsWhiteQueenTrapped(const TChessboard* position, uint8_t square);
bool IsWhiteKnightTrapped(const TChessboard* position, uint8_t square);
// Second names of the two tests above.
inline bool IsWhiteBishopTrapped(const TChessboard* position, uint8_t square) { return IsWhiteQueenTrapped(position, square); }
inline bool IsSquareSurroundedByPawnControl(const TChessboard* position, uint8_t square) {
  return IsWhiteKnightTrapped(position, square);
}
uint8_t CountTrappedWhitePieces(const TChessboard* position);
bool IsShieldingWhiteKing(const TChessboard* position, int file, int rank);
bool IsWhitePieceBlockingDefendedBlackPawn(const TChessboard* position);
// 0, 1 or 2: whether vacating s (entering t) lets a guarded black figure out.
uint8_t CanGuardedBlackPieceUnblock(const TChessboard* position, uint8_t vacated, uint8_t entered);
bool IsGuardFigureMarked(const TChessboard* position, uint8_t square);
int8_t SumGuardedPieceValuesAttackedFrom(const TChessboard* position, uint8_t square);

// The white rook on square is shut in on all four lines.
bool IsWhiteRookTrapped(TChessboard* position, uint8_t square);
// The white bishop on square has no way out along its diagonals.
bool IsWhiteBishopShutIn(TChessboard* position, uint8_t square);

// Target lists of the piece on square (attacker-entry form, 0x40 when pinned off the line).
uint8_t ListWhiteTargetsOfPiece(const TChessboard* position, uint8_t square, uint8_t* out);
uint8_t ListBlackFigureTargetsOfPiece(const TChessboard* position, uint8_t square, uint8_t* out);

// Small tests the white-move sorter repeats in its rules, and statistics of a scored move list.
#pragma once
#include <cstdint>

#include "board/BoardTables.h"
#include "board/Chessboard.h"

// Distance of a square to the nearest edge: 0 on the outer ring, 3 on the four centre squares.
extern const uint8_t EdgeDistanceTable[64];
// The same for a file or a rank index: 0, 1, 2, 3, 3, 2, 1, 0.
extern const uint8_t LineEdgeDistance[8];

// Same file, rank or diagonal.
inline bool AreAligned(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return df == 0 || dr == 0 || df == dr || df == -dr;
}
// First square from a1 holding code (the tracked square for the white rooks, bishops,
// knights and queen while the tracked squares are valid); 255 when none.
uint8_t FirstSquareOf(const TChessboard* position, PieceCode code);
// Black units on the squares next to the black king.
uint8_t BlackUnitsAroundKing(const TChessboard* position);
// The child of position after White's move in position's child slot; null when the move
// is refused.
TChessboard* MakeWhiteChild(TChessboard* position, const TMove& move);
// The move is legal and checks the black king, made on a child copy (the board-only test of
// the same question is DoesWhiteMoveGiveCheck).
bool DoesLegalWhiteMoveGiveCheck(TChessboard* position, const TMove& move);
// Black to move after White's move: the white piece on square cannot be taken at once.
bool IsMovedWhitePieceSafe(TChessboard* child, uint8_t square);
// White to move: the black piece on square cannot be taken at once.
bool IsMovedBlackPieceSafe(TChessboard* position, uint8_t square);

// Longest run of consecutive equal score bytes; 1 below two moves.
uint8_t GetLongestEqualScoreRun(const TMove* moves, int count);
// Moves from the head whose score equals the first one's (at least 1).
uint8_t CountLeadingEqualScores(const TMove* moves, int count);
// Index of the only queen promotion of the list; 255 without a white pawn on the seventh
// rank, without such a move or with more than one.
uint8_t FindOnlyQueenPromotionMove(const TChessboard* position, const TMove* moves, int count);
// A black pawn made one of Black's last two moves.
bool WasBlackPawnMovedRecently(const TChessboard* position);
// The side that just moved took its piece back beside the square it came from two plies
// earlier (it left the square that move had reached).
bool IsPieceMovedBackBeside(const TChessboard* position);
// The white king has walked a triangle and stands where it stood three moves ago.
bool IsWhiteKingTriangulation(const TChessboard* position);
// Of the active unblock guards the square holding the most valuable piece; 255 none.
uint8_t FindMostValuableUnblockGuard(const TChessboard* position);
// Some listed square holds a black rook or queen.
bool HasBlackRookOrQueenOnSquares(const TChessboard* position, int count, const uint8_t* squares);

// ---- Square and line helpers ----
// First black unit on the long diagonal through s (a1-h8 when s lies on it, else h1-a8); 255 none.
uint8_t FindFirstBlackPieceOnLongDiagonal(const TChessboard* position, uint8_t square);
// File or rank index clamped to b..g: 1, 1, 2, 3, 4, 5, 6, 6.
uint8_t ClampToInnerLine(int line);
// SH_KEEPKINGONTHEEDGE or SH_KEEPKINGWITHINEXTEDGE is on (or SH_ASSERTBLACKKINGSURROUNDED with withAssert).
bool IsKingEdgeHeuristicActive(const TChessboard* position, bool withAssert);
bool IsOnLongDiagonal(uint8_t square);
// 0 both none, 6 only a none, -6 only b none, else a - b as a byte.
int8_t CompareOptionalSquares(uint8_t a, uint8_t b);
// Empty squares from square towards the black king and away from it (square not counted).
uint8_t CountEmptySquaresAlongKingDirection(const TChessboard* position, uint8_t square);
// White's last two moves were rooks changing places across each other's lines: the two
// targets (last in the low byte), else 0.
uint16_t FindWhiteRookSwap(const TChessboard* position);

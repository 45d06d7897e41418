// Move generators of single pieces. Each writes TMove records (from, to,
// flags; the score byte is left alone) from the start of out and returns the
// count. Lists are pseudo-legal except where stated.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Promotion kinds in generation order.
constexpr uint8_t PromotionOrder[4] = {KindQueen, KindRook, KindBishop, KindKnight};

// Sliders: lines up, down, right, left; diagonals up-right, up-left, down-right, down-left.
uint8_t GenerateWhiteLineMoves(const TChessboard* position, uint8_t square, TMove* out);
uint8_t GenerateWhiteDiagonalMoves(const TChessboard* position, uint8_t square, TMove* out);
uint8_t GenerateBlackLineMoves(const TChessboard* position, uint8_t square, TMove* out);
uint8_t GenerateBlackDiagonalMoves(const TChessboard* position, uint8_t square, TMove* out);
uint8_t GenerateWhiteLineCaptures(const TChessboard* position, uint8_t square, TMove* out);
uint8_t GenerateWhiteDiagonalCaptures(const TChessboard* position, uint8_t square, TMove* out);

uint8_t GenerateWhiteKnightMoves(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateBlackKnightMoves(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateWhiteKnightCaptures(const TChessboard* position, int file, int rank, TMove* out);

// King steps (targets not tested for attacks), then fully tested castling.
uint8_t GenerateWhiteKingMoves(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateBlackKingMoves(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateWhiteKingMovesOffBlackKingLines(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateBlackKingMovesOffWhiteKingLines(const TChessboard* position, int file, int rank, TMove* out);
// The white king's steps onto black pieces.
uint8_t GenerateKingCapturesOfBlack(const TChessboard* position, int file, int rank, TMove* out);

uint8_t GenerateWhitePawnMoves(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateWhitePawnMovesOffBlackKingLines(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateWhitePawnCheckEvasions(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateWhitePawnCaptures(const TChessboard* position, int file, int rank, TMove* out);
uint8_t GenerateWhitePawnCapturesInCheck(const TChessboard* position, int file, int rank, TMove* out);
// Check-aware black pawn moves (pins not tested).
uint8_t GenerateBlackPawnMoves(const TChessboard* position, int file, int rank, TMove* out);
// The same without the destinations that share a rank, file or diagonal with the white king.
uint8_t GenerateBlackPawnMovesOffWhiteKingLines(const TChessboard* position, int file, int rank, TMove* out);

uint8_t GenerateWhitePieceMoves(const TChessboard* position, uint8_t square, TMove* out);
uint8_t GenerateBlackPieceMoves(const TChessboard* position, uint8_t square, TMove* out);
uint8_t GenerateWhitePieceCaptures(const TChessboard* position, uint8_t square, TMove* out);
// Every pseudo-legal white move, castling included: the moves of each white piece in square
// order. At most MaxMoves moves are written.
uint8_t GenerateWhiteMoves(const TChessboard* position, TMove* out);

bool CanWhiteKnightMove(const TChessboard* position, int file, int rank);
bool CanBlackKnightMove(const TChessboard* position, int file, int rank);

uint8_t ListWhitePromotionsAttackingSquare(const TChessboard* position, int pawnFile, int pawnRank, int promotionFile,
                                           int promotionRank, int targetFile, int targetRank, TMove* out);

// ---- Helpers shared by the generators, filters and tests -------------------

// The root position of the search: the work area's, else the top of the parent chain.
const TChessboard* RootPositionOf(const TChessboard* position);
// Castling-right test for a king or rook home square: same code as in the root
// position, not in the problem's moved-squares list, and no move of the line ended on it.
bool IsCastlingSquareUnmoved(const TChessboard* position, uint8_t square);
// True when the pawn on square has just made its double step: the last move
// when there is one (a position with a parent), else the problem's root
// en-passant square at the root.
bool IsPawnJustDoubleStepped(const TChessboard* position, uint8_t square);

// Pin rule: the piece on from may not move to to because it is pinned against
// its own king off the line through them. The geometric exits spare the pin search.
bool IsWhitePiecePinnedOffLine(const TChessboard* position, uint8_t from, uint8_t to);
bool IsBlackPiecePinnedOffLine(const TChessboard* position, uint8_t from, uint8_t to);
// The same without a destination: the piece stands pinned (pawns, knights: cannot move along).
bool IsWhitePiecePinned(const TChessboard* position, uint8_t from);
bool IsBlackPiecePinned(const TChessboard* position, uint8_t from);

// Whether a and b share a file, rank or diagonal (a != b).
inline bool AreOnOneLine(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == 0 || dr == 0 || df == dr || df == -dr);
}
// c lies on the straight line through a and b (any direction, not only chess lines).
inline bool AreSquaresCollinear(int a, int b, int c) {
  const int f1 = FileOf(b) - FileOf(a), r1 = RankOf(b) - RankOf(a);
  const int f2 = FileOf(c) - FileOf(a), r2 = RankOf(c) - RankOf(a);
  return f1 * r2 == f2 * r1;
}
// Every square strictly between a and b (on one line) is empty.
bool IsPathClear(const TChessboard* position, int a, int b);
// Same, with one further square counted as empty.
bool IsPathClearIgnoring(const TChessboard* position, int a, int b, int ignored);
// a and b share a file, rank or diagonal and every square between them is empty.
inline bool IsOnLineAndClear(const TChessboard* position, int a, int b) { return AreOnOneLine(a, b) && IsPathClear(position, a, b); }

// Whether one white figure has a legal move after which Black cannot win it, its safe answers to
// a check, and whether a white queen, rook, minor piece or pawn moving to a square would be lost
// there. Everything is judged on the position in place; lifted men are put back before return.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white figure on the square has a safe move (in single check: a safe evasion; in double
// check: never). A king, an empty square or a black man: false.
bool HasWhiteFigureSafeMove(TChessboard* position, uint8_t square);
// White in single check: the figure on the square takes the checker or interposes without loss.
bool HasWhiteFigureSafeEvasion(TChessboard* position, uint8_t square);
// The figure moving from (fromFile, fromRank) to (toFile, toRank) would be lost there (true).
bool WouldWhiteQueenBeLostOn(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool WouldWhiteRookBeLostOn(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool WouldWhiteMinorBeLostOn(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool WouldWhitePawnBeLostOn(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// The pin permission of the white figure on the square for a move toward target: off its king's
// lines, on the edge away from the king's edge line, along the line through the king, or unpinned.
bool IsWhiteMoveAllowedByPin(const TChessboard* position, uint8_t square, uint8_t target);
// With the white figure's square left and the black capturer's square lifted, White can take
// back on the target (the king when the target is not attacked, an unpinned piece, en passant).
bool CanWhiteRecaptureOn(TChessboard* position, int file, int rank, uint8_t leftSquare, uint8_t capturerSquare);

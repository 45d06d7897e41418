// Black's ways out of a quick mate, and White's captures that win a black piece.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// White to move: a mate within 3 plies (mate in one with one ply left, else mate in two on a
// copy clamped to 3 plies).
bool IsQuickMate(TChessboard* position);
// The black man on (fromFile, fromRank) shifted in place to (toFile, toRank) (a man there
// removed): White then mates within 3 plies (Black to move: after a black pass). An invalid
// position or the black king left in check: false. The record is restored whole.
bool WouldWhiteMateAfterBlackShift(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// A black figure (any unit but a pawn; the king counts) has a legal move after which White
// has no quick mate. White to move: asked after a White pass; after a pass made in check it
// only asks whether a black figure can move at all (or gave that check).
bool HasBlackFigureMoveAvoidingQuickMate(TChessboard* position);
// The same with the mate in one as the only test.
bool HasBlackFigureMoveAvoidingMateInOne(TChessboard* position);
// Black to move: a legal move of the man on square (the black king's) after which White has no
// mate in one, or after which White can no longer mate.
bool HasBlackKingMoveAvoidingMateInOne(TChessboard* position, uint8_t square);
// Black to move: every move but quiet moves of the designated piece (a sea-snake record's, or
// the pair's) and harmless pawn steps is answered by a quick mate.
bool DoOtherBlackMovesAllowQuickMate(TChessboard* position, const uint8_t* pair);
// White to move: a move after which Black has no escape other than taking it back.
bool HasWhiteMoveLeavingBlackNoEscape(TChessboard* position, uint32_t move, TSquareSet* kingSquares, const uint8_t* pair);

// The white figure on square wins a black bishop, rook, queen or knight by a capture that pays.
bool CanWhiteFigureWinPiece(TChessboard* position, uint8_t square);
// White line pieces that win a black piece along a line through the empty square: target and
// capturer squares appended to the two lists (room for 16 each); the number appended.
uint8_t ListWhiteCapturesThroughSquare(TChessboard* position, uint8_t square, uint8_t* targets, uint8_t* capturers);

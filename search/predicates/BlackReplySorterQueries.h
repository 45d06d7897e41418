// Small tests and list builders of the black-reply sorter: black attackers of a square, the
// white queen's safe move, the free black figure material, white figures acting next to the
// black king, and the white move onto a square that keeps a promotion won. Read-only apart
// from the caller's buffers and the child copies of the move trials.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"
#include "board/SquareSets.h"

// The from square of the pair's move and the pair's value, written to buffer; returns buffer.
uint8_t* GetMoveFromSquareAndValue(uint8_t* buffer, const TMoveWithValue& pair);
// The black men other than the king attacking (file, rank), the first man on each ray only:
// pawns (left, then right), knights, diagonal movers, line movers. An entry is the man's square,
// plus 64 when a pin keeps it from stepping toward the square. Returns the count (at most 16).
uint8_t ListBlackPieceAttackers(const TChessboard* position, int file, int rank, uint8_t* list);
// The black piece attackers of (file, rank) with x-rays marked, the man on lifted taken off
// the board meanwhile.
uint8_t ListBlackPieceAttackersWithSquareLifted(TChessboard* position, int file, int rank, uint8_t* list,
                                                uint8_t lifted);
// The white queen on square has a move its pin allows onto a square no unpinned black piece
// attacks and the black king either cannot reach or another white man also covers; taking the
// black queen always counts.
bool HasWhiteQueenSafeMove(TChessboard* position, uint8_t square);
// The value of the black pieces free to move (the free black material less the pawns).
uint16_t GetEffectiveBlackFigureMaterial(const TChessboard* position);
// The white figure on (file, rank) acts next to the black king: a knight close enough, a line
// mover reaching a line next to the king along its own file or rank, a diagonal mover close
// by or reaching a square next to the king diagonally.
bool IsWhiteFigureNearBlackKing(const TChessboard* position, int file, int rank);
// The square lies on an open line from the black king with a white slider of that line behind
// it, or on an open line from the white king with a black slider of that line behind it.
bool IsSquareOnOpenKingLine(const TChessboard* position, uint8_t square);
// With the man on square lifted (counters and tracked squares kept right), a white pawn
// promotes unhindered or in time.
bool CanWhitePawnPromoteWithoutMan(TChessboard* position, uint8_t square);
// White to move: a white move onto square after which every black reply (none at all
// included) leaves White a pawn that promotes, and no reply ends White's mating chances. When
// no free white pawn attacks square and it lies on no open king line: whether a pawn promotes
// without the man on square.
bool HasWhiteMoveOntoSquareWinningPromotion(TChessboard* position, uint8_t square);
// The black pawns selected for capture, from a1 up, go to selected (no duplicates) with a class
// in classes at the pawn's index there: 0 White cannot take it, 1 White can, 2 White can and the
// capture is safe as well. Pawns the selection only notes go to noted. classes holds
// TSquareSet::Capacity bytes.
void ClassifyBlackPawnsForCapture(TChessboard* position, TSquareSet* selected, uint8_t* classes, TSquareSet* noted);

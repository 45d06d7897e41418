// Black men counted by the outcome of their trial moves, in the frame of the mobility counts
// (White's pass, the checker credit, the scan from a1 to h8). Each move is made on the next
// ply's child copy with MakeBlackMove: an illegal move is skipped; a move after which White can
// no longer mate settles the man at once; otherwise the member's test judges the copy. After a
// white pass out of check every man but the checker needs only a legal move.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Every man but the king, pseudo-legal moves: one that is safe (the moved man not hanging,
// no queen won on an opened diagonal, not en prise, no mate in one). 1 at the first.
uint8_t HasBlackFigureWithSafeMove(TChessboard* position);
// Knights, bishops, rooks, queens, legal moves: one after which White has no mate in one.
uint8_t CountBlackDefendingPieces(TChessboard* position);  // the scan ends at 127
uint8_t HasBlackDefendingPiece(TChessboard* position);
// Every man but the pawns, legal moves, no mate in one; the scan ends at 2. The recording
// form writes each counted man's square to the work area's m_nLastDefendingBlackSquare.
uint8_t CountBlackDefendingNonPawns(TChessboard* position);
uint8_t CountAndRecordBlackDefendingNonPawns(TChessboard* position);
// Every man, pseudo-legal moves, no mate in one; no limit; each counted man goes to the set.
uint8_t ListBlackDefendingMen(TChessboard* position, TSquareSet* set);
// Knights, bishops, rooks, queens, legal moves: one after which the short mate search within
// seven plies finds no mate. 1 at the first.
uint8_t HasBlackPieceRefutingShortMate(TChessboard* position);
// Half credits: a man whose move ends White's mating chances, or whose only non-counting moves
// leave the moved man hanging, earns half; the first half is kept back, every later one counts
// whole. Knights, bishops, rooks, queens: 1 at the first whole credit.
uint8_t HasBlackPieceMovingWithoutLoss(TChessboard* position);
// Every man but the pawns, no mate in one and not hanging, half credits; the scan ends at 3.
uint8_t CountBlackNonPawnsMovingWithoutLoss(TChessboard* position);
// Every man but the pawns, legal moves, no mate in one; the scan ends at 127. Left out before
// any move is generated (the checker credit first): under SH_DONTLETFIGUREUNBLOCK a man on a
// guard square not among the work area's exempt guard squares, and every fixed man (the king
// among them).
uint8_t CountUnfixedBlackDefenders(TChessboard* position);
// Every man handed to the single-man safe-move test (pawns: captures only); no limit; each
// counted man goes to the set. In the checker-credit mode a pawn counts only with a capture.
uint8_t ListBlackMenWithSafeMove(TChessboard* position, TSquareSet* set);
// The same with the test that ignores en prise, pawn pushes included.
uint8_t ListBlackMenWithSafeMoveOrPush(TChessboard* position, TSquareSet* set);
// Every man handed to the tolerant single-man safe-move test (pawns: captures only); no limit.
// In the checker-credit mode a pawn counts only with a capture.
uint8_t CountBlackMenWithTolerantSafeMove(TChessboard* position);
// Black to move: the black men (king included, square order) with a legal move after which
// White can no longer force mate or has no mate in one; each such man goes to the set. The
// number of men found.
uint8_t ListBlackMenWithUnrefutedMove(TChessboard* position, TSquareSet* set);

// Tests over one exchange of moves: White's mate threat, Black's single defence, and Black's
// saving and safe moves (moves after which White has no mate in one).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: a move that mates at once, a check after which every evasion allows a mate in
// one, or a quiet move after which a black pass allows a mate in one and Black cannot take the
// moved figure. False with one ply left.
bool HasWhiteMateThreat(TChessboard* position);
// Black to move: exactly one reply defends (White has no mate within the remaining depth, at
// most 5 plies, and no queen mate after a bishop move); it is written to *defence.
bool FindUniqueSavingDefence(TChessboard* position, TMove* defence);
// Black to move, the king with at most one flight: exactly one reply is not an interposition
// that allows a mate in one.
bool FindUniqueNonBlockingDefence(TChessboard* position, TMove* defence);

// Black has a saving move ending on (file, rank); White to move: after a White pass (in check:
// an unpinned black figure attacks the square).
bool HasBlackSavingMoveOntoSquare(TChessboard* position, int file, int rank);
// The black figure on square has a saving move.
bool HasBlackFigureSavingMove(TChessboard* position, uint8_t square);
// The number of safe moves of the black figure on square (White in check: a flag).
uint8_t CountSafeMovesOfBlackFigure(TChessboard* position, uint8_t square);
// Black figures other than pawns with a safe move, counted up to 2.
uint8_t CountBlackFiguresWithSafeMove(TChessboard* position);
// Black queens, rooks, bishops and knights with a safe move (unblock guards respected).
uint8_t CountBlackPiecesWithSafeMove(TChessboard* position);

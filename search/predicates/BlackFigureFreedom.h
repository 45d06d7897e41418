// How free a single black man is: a first step out of his surroundings, a safe step to a given
// square, room for two steps of a rook or bishop, a safe move with pawns exempt from the loss
// tests, and whether Black would be stalemated without a given man. Read-only apart from the
// child copies of the move trials; a lifted man is put back with the whole record.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// A black knight, bishop, rook or queen on square has a neighbouring square of its own step
// pattern (knight jumps; queen: diagonals, then orthogonals) that is empty or holds a white man.
// Pins and attacks are not looked at; king and pawns: false.
bool CanBlackFigureStepOut(const TChessboard* position, uint8_t square);
// The black man on from may go to to (its pin allows it) and stands there safe: no unpinned
// white piece but the king attacks to, or an unpinned black piece other than the king and the
// man himself defends it.
bool IsBlackMoveToSquareSafe(const TChessboard* position, uint8_t from, uint8_t to);
// The black man on (file, rank) has a first orthogonal (diagonal) step, free of black men and
// allowed by its pin, after which it has room for a second step.
bool HasBlackRookRoom(const TChessboard* position, int file, int rank);
bool HasBlackBishopRoom(const TChessboard* position, int file, int rank);
// The same with king steps in all eight directions; the first qualifying step decides (its
// test looks at every other first step as well).
bool HasBlackQueenRoom(const TChessboard* position, int file, int rank);
// Black to move: a pseudo-legal move of the man on square (pawns: captures only when the flag
// is set), tried on the next ply's child copy, is accepted when White can no longer mate after
// it, or when it is legal, leaves the moved man neither hanging nor en prise, lets White win no
// queen on an opened diagonal, allows no mate in one, and is no pawn push onto a square a free
// white pawn attacks with a second unpinned white man behind and no black defender.
bool HasBlackManSafeMove(TChessboard* position, uint8_t square, bool capturesOnly);
// The same without the en prise test.
bool HasBlackManSafeMoveIgnoringEnPrise(TChessboard* position, uint8_t square, bool capturesOnly);
// The same where a loss of the moved man (hanging, en prise, or the queen won on an opened
// diagonal) is accepted when every white answer frees the black king or loses the man moved.
bool HasBlackManSafeMoveTolerant(TChessboard* position, uint8_t square, bool capturesOnly);
// Black to move: a pseudo-legal move of the man on square, tried on the next ply's child copy,
// is accepted when White can no longer mate after it, or when it is legal and neither leaves a
// moved figure hanging or en prise (pawns exempt), nor lets White win the queen on an opened
// diagonal, nor allows mate in one.
bool HasBlackManSafeMovePawnsExempt(TChessboard* position, uint8_t square);
// The black line piece on (yFile, yRank) may go to (xFile, xRank): the cheapest white piece
// bearing on X (a pin judged against X) is no pawn, and X is defended by a black man other than
// Y, or else White does not mate quickly after the shift. A white pawn, or a piece on an
// undefended X, is added to capturers; *singleAttacker is set to 1 when the cheapest piece is
// White's only attacker of X (0 otherwise; untouched when no white piece bears on X).
bool IsBlackLinePieceMoveSafe(TChessboard* position, int xFile, int xRank, int yFile, int yRank,
                              uint8_t* singleAttacker, TSquareSet* capturers);
// Along the rank of (zFile, zRank) to the left and right, then its file down and up, from Z
// outward until a black man: a white rook or queen met, or a square the line piece on (wFile,
// wRank) may go to (empty squares next to W passed over; a white man ends its direction after
// being asked). True restores capturers; false leaves the noted capturers in it.
bool FindBlackLinePieceEscape(TChessboard* position, int zFile, int zRank, int wFile, int wRank,
                              uint8_t* singleAttacker, TSquareSet* capturers);
// Black would be stalemated if the man on square were not there (with White to move: after a
// white pass; White in check: false). A king square answers false. The check squares are taken
// from the board with the man lifted; the record is restored whole.
bool WouldRemovalStalemateBlack(TChessboard* position, uint8_t square);

// Placement tests of single men for the heuristics: active black pieces, white pieces with a
// safe check, a stronger marked neighbour, the white king's approach square, a bishop's view of
// the edge beside the black king. None leaves the position changed.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Black knights, bishops, rooks and queens that bear on the centre or stand in it (see the
// rules in the source); their squares go to list (no duplicates). The count added.
uint8_t ListActiveBlackPieces(const TChessboard* position, TSquareSet* list);
// White knights, bishops, rooks and queens with a safe check; the count added.
uint8_t ListWhitePiecesWithSafeCheck(TChessboard* position, TSquareSet* set);
// A marked square (marks: 64 bytes, non-zero marked) other than square holds a man worth at
// least the man on square that stands next to it by its own kind of step. Pawns never count.
bool IsSquareNextToMarkedEqualOrBetterMan(const TChessboard* position, uint8_t square, const uint8_t marks[64]);
// A square next to both the white king and a neighbour X of square (X without a black man, two
// king steps from the white king, attacked by the man on square) that holds no black man and
// that Black does not attack; 255 when there is none.
uint8_t FindKingApproachSquare(TChessboard* position, uint8_t square);
// A pawn of either colour stands strictly between the two squares on their common line (false
// when they share no line).
bool IsPawnBetween(const TChessboard* position, uint8_t a, uint8_t b);
// Some border square among the candidates (next to the black king) lies on a diagonal of the
// bishop with no pawn between, and the black king's way along that square's side to the board's
// border holds no pawn. A border target off every line of the black king counts as closed.
bool IsEdgeSquareNearBlackKingOpenToBishop(const TChessboard* position, uint8_t bishop, const TSquareSet* candidates);

// Untrapped white figures, in groups: queens, else rooks, else bishops and knights together
// (each kind by its own trap test); list is cleared first. Returns the count.
uint8_t ListUntrappedWhitePieces(TChessboard* position, TSquareList* list);
// The black knight on (file, rank) has no jump: every jump off the board or onto a black man
// other than the king, or onto a square it could not enter safely. A jump onto the black
// king's square counts as a way out.
bool IsBlackKnightStuck(const TChessboard* position, int file, int rank);
// With the sea-snake bit off for the test: some white king move to the 2nd rank or higher
// forces a quick mate. The heuristic words are restored.
bool HasWhiteKingMoveForcingQuickMate(TChessboard* position);
// The white men in the three files around (file, rank), below it, leave it free: no white king
// or pawn there, and no trapped figure that stands on its file or covers that file below it.
// On the 1st rank: the white king stands more than one step away.
bool AreWhiteMenBelowSquareMobile(TChessboard* position, int file, int rank);
// Untrapped black figures, in groups: queens, else rooks, else bishops and knights together
// (knights free unless every neighbour holds a black man other than the king); list is cleared
// first. Returns the count.
uint8_t ListUntrappedBlackPieces(TChessboard* position, TSquareList* list);

// White moves that force Black's hand.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: Black has exactly one legal move.
bool HasBlackExactlyOneMove(TChessboard* position);

// Appends behind the caller's first n entries, in generation order (evasions in check, else
// every white man's moves from a1 to h8), the legal white moves not already among those n that
// check, leave Black one move, capture onto a pin line, threaten mate in one (or in two after
// some captures), or, with more than 2 plies left in the child and Black behind in material,
// leave the black king without flights and Black without a safe reply. Each trial uses the
// child slot; the position is unchanged. Returns the new count.
uint8_t AppendForcingWhiteMoves(TChessboard* position, uint8_t n, TMove* list);

// White to move: the legal white moves (generated as above) that check, leave Black one move or
// threaten mate in one (in two after some captures), or, with more than 2 plies left in the
// child and Black behind in material, leave the black king without flights and Black without a
// safe reply; written from the start of list in generation order. Returns their number.
uint8_t ListForcingWhiteMoves(TChessboard* position, TMove* list);
// White to move, the white figure on square threatened: no legal white move saves it (the
// figure's own move to a square Black cannot take; another move after which Black cannot take
// it, that captured or left its man safe, and whose man is not lost on the line to the
// figure). False with at most 1 ply left or when a move leaves the square empty or to a king.
bool IsFigureLostAfterEveryWhiteMove(TChessboard* position, uint8_t square);
// Black to move: every legal black move (none included) is a rook or queen move onto a square
// no other black piece defends and, next to the black king, that White attacks twice; a pass
// answers false.
bool AreAllBlackMovesHangingLineMoves(TChessboard* position);
// Black to move: every legal black move still lets White force mate and is answered: a king
// move (the pass of one-colour play included) by a mate in one, a rook or queen move by a
// capture on its destination.
bool AreAllBlackRepliesPunished(TChessboard* position);

// Piece letters of move texts and FEN.
#pragma once
#include "board/Chessboard.h"

// English letter of a kind: K Q R B N, a blank for a pawn, 'E' for anything else.
char PieceKindToLetter(uint8_t kind);
// Kind of an English (K Q R B N P) or Polish (H W G S) letter in either case;
// throws ChessException "Unknown figure letter: X" for any other character.
uint8_t PieceLetterToKind(char letter);
// As PieceLetterToKind, and also upper-case D (queen), L (bishop), T (rook).
uint8_t PieceLetterToKindExtended(char letter);

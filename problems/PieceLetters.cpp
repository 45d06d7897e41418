#include "problems/PieceLetters.h"

#include <string>

#include "board/ChessException.h"

char PieceKindToLetter(uint8_t kind) {
  switch (kind) {
    case KindKing: return 'K';
    case KindPawn: return ' ';
    case KindBishop: return 'B';
    case KindRook: return 'R';
    case KindQueen: return 'Q';
    case KindKnight: return 'N';
    default: return 'E';
  }
}

uint8_t PieceLetterToKind(char letter) {
  switch (letter) {
    case 'K': case 'k': return KindKing;
    case 'Q': case 'q': case 'H': case 'h': return KindQueen;
    case 'R': case 'r': case 'W': case 'w': return KindRook;
    case 'B': case 'b': case 'G': case 'g': return KindBishop;
    case 'N': case 'n': case 'S': case 's': return KindKnight;
    case 'P': case 'p': return KindPawn;
    default: throw ChessException(std::string("Unknown figure letter: ") + letter);
  }
}

uint8_t PieceLetterToKindExtended(char letter) {
  switch (letter) {
    case 'D': return KindQueen;
    case 'L': return KindBishop;
    case 'T': return KindRook;
    default: return PieceLetterToKind(letter);
  }
}

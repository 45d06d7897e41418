#include "board/PieceLetters.h"

#include <cstdio>
#include <string>

#include "board/ChessException.h"

namespace {

std::string LetterForMessage(char letter) {
  const unsigned char c = static_cast<unsigned char>(letter);
  if (c >= 0x20 && c < 0x7F) return std::string(1, letter);
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", c);
  return text;
}

[[noreturn]] void ThrowUnknownLetter(char letter) {
  throw ChessException("Unknown figure letter: " + LetterForMessage(letter));
}

constexpr char LetterOfCode(uint8_t code) {
  char letter = 'E';
  switch (code & KindMask) {
    case KindKing: letter = 'K'; break;
    case KindPawn: letter = 'P'; break;
    case KindBishop: letter = 'B'; break;
    case KindRook: letter = 'R'; break;
    case KindQueen: letter = 'Q'; break;
    case KindKnight: letter = 'N'; break;
    default: break;
  }
  return (code & BlackBit) ? static_cast<char>(letter - 'A' + 'a') : letter;
}

constexpr std::array<uint8_t, 256> BuildCharToPieceCode(uint8_t wildcard) {
  std::array<uint8_t, 256> table{};
  const char letters[] = "KQRBNPkqrbnp";
  const PieceCode codes[] = {WK, WQ, WR, WB, WN, WP, BK, BQ, BR, BB, BN, BP};
  for (int i = 0; i < 12; ++i) table[static_cast<unsigned char>(letters[i])] = codes[i];
  table['X'] = wildcard;
  table['x'] = wildcard;
  return table;
}

constexpr std::array<char, 256> BuildPieceCodeToChar() {
  std::array<char, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = LetterOfCode(static_cast<uint8_t>(i));
  return table;
}

}  // namespace

constinit uint8_t g_nWildcardPieceCode = 0;
constinit std::array<uint8_t, 256> g_aCharToPieceCode = BuildCharToPieceCode(0);
constinit std::array<char, 256> g_aPieceCodeToChar = BuildPieceCodeToChar();

void InitPieceCodeTables() {
  g_aCharToPieceCode = BuildCharToPieceCode(g_nWildcardPieceCode);
  g_aPieceCodeToChar = BuildPieceCodeToChar();
}

void SetWildcardPieceCode(uint8_t code) {
  g_nWildcardPieceCode = code;
  g_aCharToPieceCode['X'] = code;
  g_aCharToPieceCode['x'] = code;
}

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
    default: ThrowUnknownLetter(letter);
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

char NormalisePieceLetter(char letter) {
  switch (letter) {
    case 'K': case 'k': return 'K';
    case 'Q': case 'q': case 'H': case 'h': case 'D': return 'Q';
    case 'R': case 'r': case 'W': case 'w': case 'T': return 'R';
    case 'B': case 'b': case 'G': case 'g': case 'L': return 'B';
    case 'N': case 'n': case 'S': case 's': return 'N';
    case 'P': case 'p': return 'P';
    default: return letter;
  }
}

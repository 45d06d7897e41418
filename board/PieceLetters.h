// Piece letters of move texts and FEN: English K Q R B N P and Polish K H W G S P,
// read in either case; writers use the English letters.
#pragma once
#include <array>
#include <cstdint>

#include "board/Chessboard.h"

// English letter of a kind: K Q R B N, a blank for a pawn, 'E' for anything else.
char PieceKindToLetter(uint8_t kind);
// Kind of an English (K Q R B N P) or Polish (H W G S) letter in either case;
// throws ChessException "Unknown figure letter: X" for any other character
// (a byte that is not printable ASCII is shown as \xNN).
uint8_t PieceLetterToKind(char letter);
// As PieceLetterToKind, and also upper-case D (queen), L (bishop), T (rook).
uint8_t PieceLetterToKindExtended(char letter);
// Any accepted letter (English, Polish, extended upper-case D L T) to the upper-case
// English letter; every other character unchanged.
char NormalisePieceLetter(char letter);

// Character -> PieceCode: K Q R B N P white, k q r b n p black, X and x the wildcard
// code, every other character 0.
extern std::array<uint8_t, 256> g_aCharToPieceCode;
// PieceCode -> letter: upper case without bit 7, lower case with it; E / e for other kinds.
extern std::array<char, 256> g_aPieceCodeToChar;
// Code that X and x stand for (0 until the generation of precalculated data sets it).
extern uint8_t g_nWildcardPieceCode;

// Rebuilds both tables (they are constant-initialised, so ready before any other code runs).
void InitPieceCodeTables();
// Sets the wildcard code and its two table entries.
void SetWildcardPieceCode(uint8_t code);

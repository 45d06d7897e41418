// Position id: a compact bit string of the 64 squares (pieces only) and its text form.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// Per square a 0 bit (empty) or a 1 bit and a 4-bit code (white king 0, black king 1,
// white pawn 2, black pawn 3, white queen 4, black queen 5, white rook 6, black rook 7,
// white bishop 8, black bishop 9, white knight 10, black knight 11), least significant
// bit first. A full board takes exactly the 320 bits available.
struct TChessboardId {
  int16_t m_shBitCount;
  uint8_t m_aBits[40];

  void Clear();
  // Throws ChessException "Exception in TChessboardId" when the id is full.
  void AppendBit(bool bit);
  // Throws ChessException "Unknown figure code" for a square that holds no piece code.
  void Encode(const PieceCode* board);
  // Throws ChessException "Unknown figure short code" (codes 12 to 15) or
  // "Wrong chessboard id" when the bits end before the 64th square.
  void Decode(PieceCode* board) const;
};
static_assert(sizeof(TChessboardId) == 42);

// Six bits per character: 0-9, a-z, A-Z, '(' and ')'.
std::string ToAlphanum6(const TChessboardId& id);
// False at the first character outside the alphabet or when the id is full.
bool FromAlphanum6(TChessboardId* id, const char* text);

// Five bits per character (bit 5g the least significant of group g): 0-9, then a-v.
// ceil(count / 5) characters; none for a count of 0 or less. Bits past the count in
// the last group are taken as zero, so no byte past the counted ones is read.
std::string ToAlphanum5(const uint8_t* bits, int count);
std::string ToAlphanum5(const TChessboardId& id);

// One bit per letter of the text (A-Z and a-z, 1 for a capital) in ToAlphanum5 form;
// empty when the text has no letter. Keeps apart names that differ only in case on
// file systems that ignore case.
std::string LetterCaseBits(const std::string& text);

// The online-tablebase cache file of a position, relative to the current directory:
// SavedTmpSyzygyData/<ToAlphanum6>.<LetterCaseBits of it>.lichess
std::string CacheFileNameOf(const TChessboardId& id);

// Probes built on the checking-move generators: White's mate by a check found without
// generating every move, and Black's checks that White cannot answer by a capture.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: a check that mates, or, with more than one ply left, a check whose checking
// unit Black cannot take (a double check needs no such test) after which every reply allows a
// mate in one. In check only White's evasions are tried.
bool CanFigureMateInOne(TChessboard* position);
// The same; on true the qualifying move is left in the work area's m_FoundMatingMove.
bool FindFigureMateInOne(TChessboard* position);

// Black has a check whose checking figure White cannot take: by a figure other than the king
// that is not pinned, or by the king when the checker stands next to it undefended (only the
// king answers a double check, and only by taking the moved figure). square >= 128: all black
// figures; 0..63: the figure on that square. White to move: 1 at once when White is in check,
// else the question on the same board. The flag is unused. The position is unchanged.
uint8_t HasBlackSafeCheck(TChessboard* position, uint8_t flag, uint8_t square);
// The name under which other parts of the search ask for Black's safe checks.
inline uint8_t HasBlackCheckOrSafeMove(TChessboard* position, uint8_t flag, uint8_t square) {
  return HasBlackSafeCheck(position, flag, square);
}

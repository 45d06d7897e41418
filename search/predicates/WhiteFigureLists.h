// White figures on a line, the repair of the tracked white squares, and one short legal move of
// a white figure.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white rooks, then the white queen, standing on the file (rank); the count written.
uint8_t ListWhiteLineMoversOnFile(const TChessboard* position, int file, uint8_t* list);
uint8_t ListWhiteLineMoversOnRank(const TChessboard* position, int rank, uint8_t* list);
// Refills the tracked slots of a kind whose slots no longer name its men (the valid flag is
// neither read nor changed).
void RepairTrackedWhiteSquares(TChessboard* position);
// The first allowed short move of the white figure on the square (steps next to it, pawn
// pushes and captures, knight jumps; in check a capture of the checker or an interposition),
// from, to and flags written to the record; all three 0 when there is none.
TMove* FindFirstWhiteMoveOfFigure(TChessboard* position, TMove* record, uint8_t square);

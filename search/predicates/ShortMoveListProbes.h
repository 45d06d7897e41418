// Black's legal moves piece by piece and short probes on move lists: a single legal black move,
// white captures next to the black king, and a mate in two by a move onto one square. The white
// figure-by-figure step is NextWhiteFigureMoves (search/WhiteMoveSteps.h); the black slider
// generators are in board/MoveGen.h.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black's legal moves (room for MaxMoves + 1): every black piece's moves in square order and, in
// one-colour play, the pass; the evasions in check (no pass). Returns the count.
uint8_t GenerateLegalBlackMovesByPiece(TChessboard* position, TMove* out);
// Black has exactly one legal move. Meant for a black king not in check: a check is not looked at.
bool HasSingleLegalBlackMove(TChessboard* position);
// The white moves onto each black man next to the black king (file step -1, 0, +1 outside, rank
// step inside), appended; room for MaxMoves. Returns the count.
uint8_t ListWhiteCapturesNextToBlackKing(const TChessboard* position, TMove* out);
// A white move onto the square mates at once, or leaves Black legal replies only after each of
// which White mates in one.
bool HasMateInTwoByMoveOnto(TChessboard* position, uint8_t square);

// Lines that a move opens from a slider onto a square: en-passant captures (both pawns leave
// their squares) and the discovered attacks of black moves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white (black) slider whose line onto the target the en-passant capture opens; 255 none.
uint8_t FindWhiteSliderUncoveredByEnPassant(TChessboard* position, const TMove& capture, uint8_t target);
uint8_t FindBlackSliderUncoveredByEnPassant(TChessboard* position, const TMove& capture, uint8_t target);

// The black move, before it is made, opens a line from a black slider onto the square a (the
// man moving along that line still counts as discovering).
bool DoesBlackMoveDiscoverAttack(TChessboard* position, const TMove& move, uint8_t a);

// Mate values of the precalculated data for the window's move list: register values of positions
// and of the positions one ply on, and the decision of the small endings no register covers.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The register value of a position (White to move): plies to mate, 0 no mate, 0xFFFF no register.
uint16_t LookUpRegisterMateValue(const TChessboard* position);
// Black to move: 0xFFFF without plies or without a successor's value; 0 when a reply escapes;
// 1 mated, 0 stalemated; else the largest register value over the legal replies.
uint16_t EvaluateBlackMovesByRegister(TChessboard* position);
// The value after White's move (0xFFFF when it is illegal); with Black to move the position's own.
uint16_t EvaluateWhiteMoveByRegister(TChessboard* position, const TMove& move);
// White to move, an ending without a register: 0 White cannot mate, 1 White mates (within two
// moves), 255 undecided.
uint8_t DecideMateWithoutRegister(TChessboard* position);

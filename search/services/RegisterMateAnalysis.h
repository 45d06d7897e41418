// Mate values of the precalculated data for the window's move list: register values of positions
// and of the positions one ply on, and the decision of the small endings no register covers.
#pragma once
#include <cstdint>
#include <map>
#include <string>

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

class TGlobalRegister;

// Moves ordered by from square, to square and promotion kind.
struct TMoveSquaresLess {
  bool operator()(const TMove& a, const TMove& b) const {
    if (a.from != b.from) return a.from < b.from;
    if (a.to != b.to) return a.to < b.to;
    return a.Promotion() < b.Promotion();
  }
};
// The window's list of moves by their register outcome. Keys, White to move: 1..32766 White
// mates in that many moves counting this one; Black to move: White mates in that many moves
// after it. 32767 no mate known for either side; -32768 undetermined; -n Black mates in n
// moves (after White's move; counting Black's move when Black is to move).
using TRegisterMoveEntries = std::map<TMove, std::string, TMoveSquaresLess>;
using TRegisterMoveMap = std::map<int16_t, TRegisterMoveEntries>;
constexpr int16_t RegisterMoveNoMateKnown = 32767;
constexpr int16_t RegisterMoveUndetermined = -32768;

// Every legal move of the side to move with its outcome by the precalculated data. 1 when the
// test for a win of Black was complete for every move, else 0 (also with fewer than 2 plies).
// reg: the displayed position's register when the caller holds one; otherwise one is taken
// (and released) for a position without castling and en-passant rights.
uint8_t AnalyseMovesByGlobalRegister(TChessboard* position, TGlobalRegister* reg, TRegisterMoveMap* result);

// The position conditions for switching to one-colour play (one bishop each on opposite colours):
// the black bishop's freedom, the white knights' approach to the black king, and fixed pawns.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Up to two squares next to a target that a knight reaches in one move.
struct TKnightSteps {
  uint8_t m_nCount;
  struct {
    int8_t file;
    int8_t rank;
  } m_aSquares[2];
};
TKnightSteps ListKnightStepsNextToSquare(uint8_t knightSquare, uint8_t targetSquare);
// Every tracked white knight has a step next to the black king that holds no black man but a
// bishop and that at most one white man attacks; 0 without valid tracked squares.
uint8_t CanEveryWhiteKnightApproachBlackKing(const TChessboard* position);
// The pawns stay fixed once play is restricted to the squares of colour.
uint8_t ArePawnsFixedForOneColourPlay(TChessboard* position, uint8_t colour);
// The black bishop on the square is of no use to its king (away from it, just arrived, after a
// free king move, or attacked orthogonally next to it).
uint8_t IsBlackBishopDetachedFromKing(TChessboard* position, uint8_t square);
// Black has no pawns, or the figure on the square has more than four moves.
uint8_t HasBlackFigureManyMoves(const TChessboard* position, uint8_t square);

// Custom registers: precalculated data of a blocked position, in which only a few free
// units move and the fixed units stay where they stand. One byte per placement of the
// free units: 1..254 White, to move, mates in that many moves; 0 nothing proven (or no
// legal placement); 255 not decided yet.
//
// The values are proofs under one rule: White moves only its free units and never onto
// a fixed square, while every legal black move counts. A black move that leaves the set
// of placements (it moves or takes a fixed unit, takes a free unit, promotes) is valued
// by fixed rules for the smallest materials and otherwise by the register found for the
// new position; without one it is a defence. After a black double step beside a white
// pawn, which no placement records, White's en-passant capture is tried as well. So a
// stored mate is a mate in the real position; a 0 is no proof of anything.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"
#include "board/SquareSets.h"
#include "search/generation/RegisterGeneration.h"

struct TCustomGenerationResult {
  uint16_t longest = 0;      // the longest mate stored, moves
  uint64_t mates = 0;        // placements with a mate stored
  uint64_t positions = 0;    // placements of the register
};

// Generates the custom register of start with the given fixed squares into the
// register's data file (CustomPrecalc/ under g_sPrecalcStartDirectory), one pass per
// mate length, the file replaced whole after each pass; an existing file of the right
// size is resumed after the question (Yes: the next length, No: its last length again,
// Cancel). The compressed ".lz4" copy is written when every placement is decided.
uint8_t GenerateCustomRegister(const TChessboard& start, const TSquareList& fixedSquares,
                               const TGenerationOptions& options, std::string* error,
                               TCustomGenerationResult* result = nullptr);

// White's moves to mate of a White-to-move position that a black move led out of the
// placements of the custom register ownName (a capture, a promotion, a fixed unit moved);
// 0 when nothing is proven. The smallest materials go by fixed rules (a mate at once or
// in two moves, or nothing), everything else by the register found for the position (none
// found proves nothing). *longest grows to the longest mate read from a register.
int CustomMovesOutsidePlacements(TChessboard* position, int movesLeft, const std::string& ownName, int* longest);

// The custom register of a FEN's position, when the custom-key rule (installed here) takes
// it at any ply; *name gets the register's name.
uint8_t GenerateCustomRegisterOfFen(const std::string& fen, const TGenerationOptions& options, std::string* error,
                                    TCustomGenerationResult* result, std::string* name);

// The search's rule for custom keys: a position with more than five units qualifies
// when the single-queen mate is set up for it, or (at the root unless anyPly) with more
// than 7 plies left, at least two black figures and one white queen, when with the queen
// lifted the black men are blocked (now or for good) and the white figures stand below
// defended black pawns.
bool QualifiesForCustomRegister(TChessboard* position, bool anyPly);
// Installs that rule into the register keys (GetRegisterKey).
void InstallCustomRegisterKeyRuleOfSearch();

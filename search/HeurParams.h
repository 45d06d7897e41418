// The HeurParams word: the packed parameters of a position's active heuristics.
#pragma once
#include <cstdint>

struct TChessboard;

// The word for the position's m_nHeur and parameters (0 when m_nHeur is 0). Reads the
// position, its work area, its problem and the reference board; changes nothing.
uint32_t ComputeHeurParams(const TChessboard* position);

// The same with an explicit reference board for the SH_DONTLETFIGUREUNBLOCK guards.
uint32_t ComputeHeurParamsWithReference(const TChessboard* position, const TChessboard* reference);

// The reference board of the guard block: the topmost ancestor while an auxiliary mate
// search or the node counting of the defence analysis runs, else the search root.
const TChessboard* HeurParamsReferenceBoard(const TChessboard* position);

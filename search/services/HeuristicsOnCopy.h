// The heuristics a problem's preparation settles on, found on a working copy of the problem.
#pragma once
#include <cstdint>

struct TChessProblem;
struct TSolverWorkArea;

// Prepares a working copy of the problem (the start position set up anew for its plies, the
// solving passes run as far as their preparation) and returns the heuristic bits its start
// position ended with. With workArea, a key-figure result fills the work area's key-figure
// parameters when they are still unset. Any failure answers 0 (no heuristics).
uint32_t DetermineHeuristicsOnCopy(TChessProblem* problem, TSolverWorkArea* workArea = nullptr);

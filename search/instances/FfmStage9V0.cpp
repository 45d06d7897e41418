// Forced-mate node instances of stage 9, VerifyHeuristics 0.
#include "search/nodes/FindForcedMateNodeImpl.h"

TAVREL_FFM_UNIT_GRID(TAVREL_FFM_INSTANTIATE, 9, 0)

// Forced-mate node instances of stage 5, VerifyHeuristics 1.
#include "search/nodes/FindForcedMateNodeImpl.h"

TAVREL_FFM_UNIT_GRID(TAVREL_FFM_INSTANTIATE, 5, 1)

// Forced-mate node instances of stage 6, VerifyHeuristics 1.
#include "search/nodes/FindForcedMateNodeImpl.h"

TAVREL_FFM_UNIT_GRID(TAVREL_FFM_INSTANTIATE, 6, 1)

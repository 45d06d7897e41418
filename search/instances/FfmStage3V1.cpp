// Forced-mate node instances of stage 3, VerifyHeuristics 1.
#include "search/nodes/FindForcedMateNodeImpl.h"

TAVREL_FFM_UNIT_GRID(TAVREL_FFM_INSTANTIATE, 3, 1)

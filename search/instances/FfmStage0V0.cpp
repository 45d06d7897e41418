// Forced-mate node instances of stage 0, VerifyHeuristics 0.
#include "search/nodes/FindForcedMateNodeImpl.h"

TAVREL_FFM_UNIT_GRID(TAVREL_FFM_INSTANTIATE, 0, 0)

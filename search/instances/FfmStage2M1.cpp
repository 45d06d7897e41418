// Forced-mate node instances of stage 2, VerifyHeuristics -1.
#include "search/nodes/FindForcedMateNodeImpl.h"

TAVREL_FFM_UNIT_GRID(TAVREL_FFM_INSTANTIATE, 2, 255)
TAVREL_FFM_UNIT_NEGATIVE(TAVREL_FFM_INSTANTIATE, 255)

// A black unit that stood beside the edge king on its inner side moves away: under the
// heuristics that keep the king on the edge (or the next ring) the reply is tried earlier.
#pragma once

#include "search/sorters/BlackSorterScoring.h"

TScoreDelta ScoreInnerNeighbourLeaving(const TReplyScoringContext& c);

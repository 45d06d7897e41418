// The rules of a reply's score after the capture charge: the material check of a figure
// capture, a capture that leaves the black king on the edge, a capture by the black king, and
// a quiet black man placed next to its king. Scores only order the replies.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/sorters/BlackSorterScoring.h"

// The material check of a capture of a white figure.
TScoreDelta ScoreFigureCaptureMaterial(const TReplyScoringContext& c);
// Edge-king captures, king captures and quiet men next to the king.
TScoreDelta ScoreCapturesNearBlackKing(const TReplyScoringContext& c);

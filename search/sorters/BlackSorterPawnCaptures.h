// The rules of a reply's score for a black capture of a white pawn: how dangerous the pawn
// was (promotion, support of a pawn next to the black king, the hope of a pawn ending) and
// whether White takes the captor back. Scores only order the replies.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/sorters/BlackSorterScoring.h"

TScoreDelta ScoreWhitePawnCapture(const TReplyScoringContext& c);

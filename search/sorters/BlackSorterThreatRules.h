// The check, threat and promotion rules of a reply's score: a black unit hemming in a white
// king on the edge, and the black pawn about to promote (the runner). Scores only order the
// replies; nothing here decides a node.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/sorters/BlackSorterScoring.h"

// What the rules read of the node and of the reply.
TScoreDelta ScoreThreatRules(const TReplyScoringContext& c);

// Pieces of the rules, exposed for their tests.
int16_t ScoreUnitNextToEdgeWhiteKing(const TReplyScoringContext& c);
TScoreDelta ScoreRunnerRules(const TReplyScoringContext& c);
// The black pawn on s has a legal push or a legal capture of a white unit diagonally forward.
bool HasBlackPawnPromotingMove(TChessboard* position, uint8_t s);

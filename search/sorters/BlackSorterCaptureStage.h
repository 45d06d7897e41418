// The capture stage of a reply's score: the charge of a capture by the class of the white
// unit taken, and the rules for taking White's rooks and queens. Captures are charged (lower
// scores are searched first). Scores only order the replies.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/sorters/BlackSorterScoring.h"

// Class of a captured white unit: pawn 1, bishop or knight 2 (3 when the parent has no rook or
// queen of either colour), rook 3, queen 4; 0 for no capture.
int CaptureClassOf(const TChessboard* parent, const TMove& reply);
// The charge of a capture of the class (0..5): 0, 2, 6, 10, 18, 19 when Black is strong, else 4 x class.
int CaptureClassPenalty(int captureClass, bool blackStrong);

TScoreDelta ScoreCaptureStage(const TReplyScoringContext& c);
// With a sweeping white rook: a black figure blocking the king's rank or file and pawn moves
// that may block the rook are tried later.
TScoreDelta ScoreSweepingRookReply(const TReplyScoringContext& c);

// The king-move stage of a reply's score: how a black king step changes the king's square
// weight, its distance from the edge and its flights, how it stands to a lone white pawn, and
// the black figures it leaves behind. Scores only order the replies.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/sorters/BlackSorterScoring.h"

// The stage for a reply of the black king; nothing for other replies.
TScoreDelta ScoreBlackKingMove(const TReplyScoringContext& c);

// The weight of a black king square by the parent's flags: 1 - ring off the edge; on the edge
// corner / other 3 / 1 (weak white material), 20 / 12 (flag 0x2), else 8 / 4.
int BlackKingSquareWeight(uint16_t flags, uint8_t square);
// The black figure on s, left behind by the king, has more white attackers than black
// defenders in the child once pinned attackers (and those in their shadow) are not counted.
int CountEffectiveAttackers(const uint8_t* list, int length);

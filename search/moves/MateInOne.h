// Mate in one under the search's restrictions, the mate threat after a black pass and
// the tests whether every black reply allows a mate.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: White has a checkmating move that the search's restrictions allow.
// Overwrites the position's child slot; quiet piece checks are tried in place and undone.
bool IsMateInOne(TChessboard* position);
// Black to move and not in check: White would mate in one if Black passed.
bool IsMateInOneThreat(TChessboard* position);
// White to move: some legal white move onto target is followed by an unhindered promotion.
bool CanWhiteMoveOntoSquareThenPromote(TChessboard* position, uint8_t target);

// Black to move: Black is mated, or has a legal reply and every reply allows a mate in one.
bool IsBlackMatedAfterEveryReply(TChessboard* position);
// The same with the replies filtered for legality first and a deeper test with more plies.
bool IsBlackMatedAfterEveryLegalReply(TChessboard* position);

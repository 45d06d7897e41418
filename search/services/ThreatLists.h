// White's quickest mating moves: in a position with White to move, as a threat in a position
// with Black to move (what White would mate with if Black could pass), and after a white move.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "board/Chessboard.h"
#include "board/Move.h"

// Mate length in plies (1, 3, 5, 7, 9) -> White's first moves with their texts.
using TThreatMap = std::map<uint16_t, std::vector<TPlayedMove>>;

// White to move: the moves that mate in the fewest plies up to bound (and the position's
// plies); they are appended under their length. The number listed, 0 when none.
int ListShortMatingMoves(TChessboard* position, uint16_t bound, TThreatMap* map);
// Black to move and not in check: the short mates White would have after a black pass.
int ListThreatMatingMoves(TChessboard* position, uint16_t bound, TThreatMap* map);
// White to move: the threats after White's move, unless it mates at once; non-zero when listed.
int ListThreatsAfterKeyMove(TChessboard* position, const TMove& move, TThreatMap* map);

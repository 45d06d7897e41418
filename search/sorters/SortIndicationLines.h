// Sort indications that demand that the line so far fits: White's earlier moves against the
// indications of their depths, and the line's last moves against a variant's moves.
#pragma once
#include <cstdint>
#include <vector>

#include "board/Chessboard.h"
#include "problems/SortIndication.h"

// The last n moves of the line ending in position equal the list's first n moves (squares and
// promotion kind); false when the list or the line is shorter.
bool DoesLineMatchStoredMoves(const std::vector<TVariantMove>& list, const TChessboard* position, int n);

// White's move that led to position (its parent holds the position before it) meets the
// indication; indications give the earlier depths for an indication that demands them.
bool DoesWhiteMoveMatchSortIndication(const SortIndication& indication, const SortIndications& indications,
                                      TChessboard* position);

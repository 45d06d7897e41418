// The defence Black shows when it cannot avoid mate: the reply that leaves White the fewest
// mating first moves (a unique line counting as fewer still), or, when the search left no
// defence, the reply that survives the elimination of those that lose quickest.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/Chessboard.h"

struct TDefenceCandidate {
  TMove m_Move;
  std::string m_sText;
  bool m_bThreatKept;  // after it White's only mating first move is the given threat
};

// Black to move, White mating within n plies after each reply. The chosen reply (the null move
// when Black has a reply that escapes, or none is found); candidates (when given) receive the
// equally good replies, those that keep the threat last. Throws std::runtime_error
// "Thread stopped" when the problem's run is being stopped.
TMove FindBestDefence(TChessboard* position, uint16_t n, const TMove* threat, std::vector<TDefenceCandidate>* candidates);
// White to move: after the move Black has a reply along which White's mate is unique.
bool IsUniqueMateLineAfterWhiteMove(TChessboard* position, const TMove& move);
// Black to move: some reply leaves White exactly one mating first move, and so on to the mate.
bool HasReplyWithUniqueMateLine(TChessboard* position);
// White to move: a forced mate within nine plies (fewer when the position has fewer left).
bool IsMateInFiveMoves(TChessboard* position);
// Black to move: eliminates the replies that lose quickest until one is left (the null move
// when Black has no legal reply). withWindow: warn when the temporary register had no answer.
TMove ChooseDefenceByElimination(TChessboard* position, bool withWindow);

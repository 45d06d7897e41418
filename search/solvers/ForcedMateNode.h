// The forced-mate white node of run-time depth: does White force mate within 2 * moves - 1
// plies (and within the position's remaining plies), following the candidates of one stage
// and recursing two plies at a time? True is a proof; false says that none was found under
// the member's restrictions or that the search was stopped, abandoned or held. Proven mates
// are stored in the temporary register. A TUnwindToPly may leave the node; one aimed at its
// own ply out of its recursion restarts it.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

enum class TForcedMateMember : uint8_t {
  // Stage 0: only checking white moves, the evasions as replies, a knight-cycle retry of a
  // reply with the plain member, the queen-move depth cap.
  Checks,
  // Stage 3 of the position solver: every candidate, all replies, the quicker-mate pre-test,
  // progress reports and the per-ply move records of the work area.
  Stage3,
  // Stage 3 of the mate search core: every candidate, all replies, the queen-move depth cap.
  Plain,
};

template <TForcedMateMember Member>
bool ForcedMateWhiteNode(TChessboard* position, uint16_t moves);

extern template bool ForcedMateWhiteNode<TForcedMateMember::Checks>(TChessboard*, uint16_t);
extern template bool ForcedMateWhiteNode<TForcedMateMember::Stage3>(TChessboard*, uint16_t);
extern template bool ForcedMateWhiteNode<TForcedMateMember::Plain>(TChessboard*, uint16_t);

// The child X (just made) repeats a position of the line four, six, ... plies up through
// reversible moves, within the stipulation.
bool RepeatsPositionOfLine(const TChessboard* position);
// A black reply G (after White's move C from P) that the node's recursion did not refute:
// when Black has lost its defenders, a plain mate search of G within `plies` plies (at most
// G's own) decides it.
bool RetryReplyWithPlainMateSearch(TChessboard* p, TChessboard* c, TChessboard* g, uint16_t plies);

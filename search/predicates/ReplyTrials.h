// A white move tried against every black reply on the board stack.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"

// Plays move on the position's child slot and each black reply (the pass in one-colour play
// included) on the next slot; refutes(reply position, reply, verdict of MakeBlackMove) is asked
// for every reply made (refused ones are skipped) until one answers true. True when the move
// is legal and no reply refutes it.
template <typename Refutes>
bool DoesWhiteMoveWithstandReplies(TChessboard* position, const TMove& move, Refutes refutes) {
  TChessboard* child = CopyToChildSlot(position);
  TMove made = move;
  if (!MakeWhiteMove(child, &made)) return false;
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(child, replies);
  for (int i = 0; i < n; ++i) {
    TChessboard* reply = CopyToChildSlot(child);
    const uint8_t verdict = MakeBlackMove(reply, replies[i], 0);
    if (verdict != BlackMoveRefused && refutes(reply, replies[i], verdict)) return false;
  }
  return true;
}

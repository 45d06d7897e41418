// Test-only: a plain minimax mate-in-n checker over the piece generators and the
// legality filters (the perft path), independent of the engine's make-move routines
// and of every search routine. It decides the true keys of a problem.
#pragma once
#include <string>
#include <vector>

#include "board/Chessboard.h"
#include "board/Move.h"
#include "board/Perft.h"

namespace oracle {

bool BlackIsMated(TChessboard* position, int plies);

// White to move: White forces mate within plies (odd) plies.
inline bool WhiteMates(TChessboard* position, int plies) {
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(position, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = MakeChildByGenerators(position, moves[i]);
    // With one ply left only a checking move can mate.
    if (plies == 1 && child->m_nBlackCheck == NoSquare) continue;
    if (BlackIsMated(child, plies - 1)) return true;
  }
  return false;
}

// Black to move: Black is checkmated now, or every legal reply leaves White a mate
// within the remaining plies. Stalemate is no mate.
inline bool BlackIsMated(TChessboard* position, int plies) {
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(position, moves);
  if (n == 0) return position->m_nBlackCheck != NoSquare;
  if (plies <= 0) return false;
  for (int i = 0; i < n; ++i)
    if (!WhiteMates(MakeChildByGenerators(position, moves[i]), plies - 1)) return false;
  return true;
}

// Every first move of White after which Black is mated within plies - 1 plies, in
// generation order.
inline std::vector<TMove> Keys(TChessboard* root, int plies) {
  std::vector<TMove> keys;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(root, moves);
  for (int i = 0; i < n; ++i)
    if (BlackIsMated(MakeChildByGenerators(root, moves[i]), plies - 1)) keys.push_back(moves[i]);
  return keys;
}

}  // namespace oracle

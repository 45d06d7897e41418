// Test-only: Black's short mates decided by the plain mate oracle on the colour-mirrored
// board (a root of its own: the line's castling is not carried over, an en-passant chance of
// the last white double step is).
#pragma once
#include <string>

#include "board/Perft.h"
#include "problems/Fen.h"
#include "search/predicates/TrialMoves.h"
#include "tests/board/PerftBoards.h"
#include "tests/search/MateOracle.h"

namespace oracle {

// Black to move: Black forces mate within two moves.
inline bool BlackMatesInTwo(TChessboard* position) {
  TChessboard copy = *position;
  MirrorBoardColours(copy.m_aBoard);
  std::string fen = GetFen(&copy, true) + " w - ";
  const TMove& m = position->m_LastMove;
  const bool doubleStep = m.to < 64 && position->m_aBoard[m.to] == WP && RankOf(m.from) == 1 && RankOf(m.to) == 3;
  fen += doubleStep ? std::string{char('a' + FileOf(m.to)), '6'} : std::string("-");
  auto root = perftboards::MakeRoot(fen, 3);
  return WhiteMates(&root->board, 3);
}

// White to move: every legal white move lets Black mate within two moves.
inline bool BlackMatesInTwoAfterEveryWhiteMove(TChessboard* position) {
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(position, moves);
  for (int i = 0; i < n; ++i)
    if (!BlackMatesInTwo(MakeChildByGenerators(position, moves[i]))) return false;
  return true;
}

}  // namespace oracle

// Test-only: lines of play through the make-move routines from a FEN root, and a plain
// mate-in-one oracle built from them.
#pragma once
#include <memory>
#include <string>

#include "search/moves/MakeMove.h"
#include "search/moves/PerftMakeMove.h"
#include "tests/board/PerftBoards.h"

namespace copymake {

// A move from coordinate text: "e2e4", "e7e8q" (promotion letter q r b n).
inline TMove Move(const char* text) { return perftboards::Coord(text); }

// A root with the given remaining plies (odd with White to move).
inline std::unique_ptr<perftboards::TRoot> Root(const std::string& fen, int plies) {
  auto root = perftboards::MakeRoot(fen, plies);
  root->board.m_shPliesLeft = root->board.m_shPliesAtRoot = static_cast<uint16_t>(plies);
  return root;
}

// Makes the move on the child slot of position; returns the verdict (white: 1 or 0).
inline uint8_t Play(TChessboard* position, const char* text, TChessboard** child) {
  *child = CopyToChildSlot(position);
  TMove m = Move(text);
  if (position->WhiteToMove()) return MakeWhiteMove(*child, &m) ? 1 : 0;
  return MakeBlackMove(*child, &m, 0);
}

// Some white move accepted by MakeWhiteMove leaves Black in check with no reply that
// MakeBlackMove accepts.
inline bool MateInOneOracle(TChessboard* p) {
  TMove moves[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m) || child->m_nBlackCheck == NoSquare) continue;
    TMove replies[LegalMoveCapacity];
    const int k = GeneratePseudoLegalMoves(child, replies);
    bool escape = false;
    for (int j = 0; j < k && !escape; ++j) {
      TChessboard* reply = CopyToChildSlot(child);
      TMove r = replies[j];
      escape = MakeBlackMove(reply, &r, 0) != BlackMoveRefused;
    }
    if (!escape) return true;
  }
  return false;
}

}  // namespace copymake

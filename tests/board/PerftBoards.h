// Test-only: root positions from a full FEN text (board, side, castling, en
// passant) with a work area and a problem record, for walking move trees.
#pragma once
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <initializer_list>

#include "problems/WorkArea.h"
#include "board/Chessboard.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "problems/SetUp.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "tests/board/TestBoards.h"

namespace perftboards {

struct TRoot {
  TChessProblem problem;
  TChessboard board;
  TRoot() = default;
  TRoot(const TRoot&) = delete;
  TRoot& operator=(const TRoot&) = delete;
  ~TRoot() { ReleaseBoardStack(&board); }
};

// A root for a tree of the given depth: castling rights become moved squares,
// the en-passant target the square of the pawn that has just double-stepped.
inline std::unique_ptr<TRoot> MakeRoot(const std::string& fen, int depth) {
  auto root = std::make_unique<TRoot>();
  TChessboard* b = &root->board;
  std::memset(static_cast<void*>(b), 0, sizeof *b);
  InitChessboard(b, true);
  b->m_pProblem = &root->problem;
  bool whiteToMove = true;
  std::string error;
  if (!ReadFenIntoTaskRoot(b, &root->problem, fen, &whiteToMove, &error)) throw std::runtime_error(fen + ": " + error);
  std::memset(b->m_aTracked, 255, sizeof b->m_aTracked);
  SetUpStartPosition(b, PerftPlies(whiteToMove, depth), true);
  return root;
}

// A move in coordinate form (e2e4, e7e8q).
inline TMove Coord(const std::string& text) {
  TMove m = MakeMove(SquareOf(text[0] - 'a', text[1] - '1'), SquareOf(text[2] - 'a', text[3] - '1'));
  if (text.size() > 4) {
    switch (text[4]) {
      case 'q': m.flags = KindQueen; break;
      case 'r': m.flags = KindRook; break;
      case 'b': m.flags = KindBishop; break;
      case 'n': m.flags = KindKnight; break;
      default: break;
    }
  }
  return m;
}

// Plays the moves one after another below the root (child copies in the board
// stack) and returns the last position.
inline TChessboard* PlayLine(TRoot* root, std::initializer_list<const char*> moves) {
  TChessboard* p = &root->board;
  for (const char* m : moves) p = MakeChildByGenerators(p, Coord(m));
  return p;
}

// Move texts of a list in its order.
inline std::vector<std::string> MoveTexts(const TMove* list, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(MoveToCoordinates(list[i]));
  return out;
}

}  // namespace perftboards

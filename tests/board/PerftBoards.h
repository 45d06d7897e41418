// Test-only: root positions from a full FEN text (board, side, castling, en
// passant) with a work area and a problem record, for walking move trees.
#pragma once
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "board/Chessboard.h"
#include "board/Perft.h"
#include "board/Validation.h"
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
  std::istringstream in(fen);
  std::string field, side = "w", castling = "-", ep = "-";
  in >> field >> side >> castling >> ep;
  testboards::PlaceFen(b, field.c_str());
  const struct {
    char letter;
    uint8_t square;
  } corners[] = {{'K', 7}, {'Q', 0}, {'k', 63}, {'q', 56}};
  for (const auto& c : corners)
    if (castling.find(c.letter) == std::string::npos)
      root->problem.m_aMovedSquares[root->problem.m_nMovedSquares++] = c.square;
  if (ep.size() == 2) {
    const uint8_t target = SquareOf(ep[0] - 'a', ep[1] - '1');
    root->problem.m_nRootEnPassantSquare = RankOf(target) == 2 ? target + 8 : target - 8;
  }
  b->m_shPliesLeft = b->m_shPliesAtRoot = PerftPlies(side == "w", depth);
  std::memset(b->m_aTracked, 255, sizeof b->m_aTracked);
  ValidatePosition(b, true);
  return root;
}

}  // namespace perftboards

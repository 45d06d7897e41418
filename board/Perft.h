// Move-path enumeration over the piece generators and the legality filters,
// for checking move generation against published node counts.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "board/Chessboard.h"

// Room for the legal moves of any position.
constexpr int LegalMoveCapacity = MaxMoves;

// The legal moves of the side to move: every piece's moves from its generator
// in square order, each piece's list reduced by the legality filter.
int GenerateLegalMovesByGenerators(TChessboard* position, TMove* out);

// The child of position after move in its board-stack slot: parent link, last
// move (score byte 1 for en passant) and one ply less; the board is changed
// directly and the derived fields are recomputed by validation.
TChessboard* MakeChildByGenerators(TChessboard* position, const TMove& move);

// The side to move mates at once: some legal move leaves the other side in check with no
// legal move.
bool MatesInOneByGenerators(TChessboard* position);
// The side to move mates at once or in two moves (every answer to one of its moves allows
// a mate at once). Needs three plies of board stack below the position.
bool MatesInTwoByGenerators(TChessboard* position);

// Leaf count at depth (depth 0 counts the position itself). The position needs
// a work area and at least depth remaining plies.
uint64_t PerftByGenerators(TChessboard* position, int depth);
// Leaf counts per legal first move, in generation order.
std::vector<std::pair<TMove, uint64_t>> PerftDivideByGenerators(TChessboard* position, int depth);
// Calls visit on every node of the tree down to depth (the root included).
void WalkTreeByGenerators(TChessboard* position, int depth, const std::function<void(TChessboard*)>& visit);

// Remaining plies for a perft of depth from a root: odd with White to move, at least depth.
inline uint16_t PerftPlies(bool whiteToMove, int depth) {
  int plies = depth < 1 ? 1 : depth;
  if (((plies & 1) != 0) != whiteToMove) ++plies;
  return static_cast<uint16_t>(plies);
}

// perft: counts the leaf nodes of the move tree of a position, to check move
// generation against published numbers.
//
//   perft [--mode generators|makemove] [--divide] FEN DEPTH
//
// Mode generators walks the tree with the piece generators and the legality
// filters on child copies in the board stack. Mode makemove makes every
// pseudo-legal move with the search's make-move routines on the board stack
// (heuristics off) and counts the moves they make. With --divide the count of each
// legal first move is printed in coordinate form before the total.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/ChessException.h"
#include "board/Chessboard.h"
#include "problems/WorkArea.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "search/moves/PerftMakeMove.h"
#include "problems/SetUp.h"
#include "problems/Fen.h"
#include "problems/Problem.h"

namespace {

constexpr int MaxDepth = 64;

int Usage() {
  std::fprintf(stderr, "usage: perft [--mode generators|makemove] [--divide] FEN DEPTH\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = "generators";
  bool divide = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mode" && i + 1 < argc) {
      mode = argv[++i];
    } else if (arg == "--divide") {
      divide = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage();
    } else {
      words.push_back(arg);
    }
  }
  const bool makeMove = mode == "makemove";
  if ((mode != "generators" && !makeMove) || words.size() < 2) return Usage();
  char* end = nullptr;
  const long depth = std::strtol(words.back().c_str(), &end, 10);
  if (!end || *end || depth < 0 || depth > MaxDepth) {
    std::fprintf(stderr, "DEPTH must be a number from 0 to %d\n", MaxDepth);
    return 1;
  }
  words.pop_back();
  std::string fen;
  for (const std::string& w : words) fen += (fen.empty() ? "" : " ") + w;

  auto problem = std::make_unique<TChessProblem>();
  auto root = std::make_unique<TChessboard>();
  std::memset(static_cast<void*>(root.get()), 0, sizeof(TChessboard));
  try {
    InitChessboard(root.get(), true);
    root->m_pProblem = problem.get();
    bool whiteToMove = true;
    std::string error;
    if (!ReadFenIntoTaskRoot(root.get(), problem.get(), fen, &whiteToMove, &error)) throw ChessException(error);
    SetUpStartPosition(root.get(), PerftPlies(whiteToMove, static_cast<int>(depth)), true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "perft: %s\n", e.what());
    ReleaseBoardStack(root.get());
    return 1;
  }
  uint64_t total = 0;
  if (divide) {
    const auto counts = makeMove ? PerftDivideByMakeMove(root.get(), static_cast<int>(depth))
                                 : PerftDivideByGenerators(root.get(), static_cast<int>(depth));
    for (const auto& [move, count] : counts) {
      std::printf("%s: %llu\n", MoveToCoordinates(move).c_str(), static_cast<unsigned long long>(count));
      total += count;
    }
    if (depth == 0) total = 1;
  } else {
    total = makeMove ? PerftByMakeMove(root.get(), static_cast<int>(depth))
                     : PerftByGenerators(root.get(), static_cast<int>(depth));
  }
  std::printf("%llu\n", static_cast<unsigned long long>(total));
  ReleaseBoardStack(root.get());
  return 0;
}

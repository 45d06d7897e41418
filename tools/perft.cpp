// perft: counts the leaf nodes of the move tree of a position, to check move
// generation against published numbers.
//
//   perft [--mode generators|makemove] [--divide] FEN DEPTH
//
// Mode generators walks the tree with the piece generators and the legality
// filters on child copies in the board stack. Mode makemove makes every
// pseudo-legal move with the search's make-move routines on the board stack
// (heuristics off) and counts the moves they make. With --divide the count of each
// legal first move is printed in coordinate form before the total. The FEN is read with
// every rule of the FEN reader (castling rights need their king and rook, an en-passant
// square must fit). Exit status: 0 counted, 1 bad FEN, 2 bad command line.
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

constexpr const char* UsageText = "usage: perft [--mode generators|makemove] [--divide] FEN DEPTH\n";

int Usage() {
  std::fputs(UsageText, stderr);
  return 2;
}

// DEPTH: decimal digits only, 0 to MaxDepth.
bool ParseDepth(const std::string& text, long* depth) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *depth = std::strtol(text.c_str(), nullptr, 10);
  return *depth <= MaxDepth;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = "generators";
  bool divide = false;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(UsageText, stdout);
      return 0;
    } else if (arg == "--mode" && i + 1 < argc) {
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
  long depth = 0;
  if (!ParseDepth(words.back(), &depth)) {
    std::fprintf(stderr, "perft: DEPTH must be a number from 0 to %d\n", MaxDepth);
    return 2;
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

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
#include <sstream>
#include <string>
#include <vector>

#include "board/ChessException.h"
#include "board/Chessboard.h"
#include "board/Move.h"
#include "board/Perft.h"
#include "board/PerftMakeMove.h"
#include "board/SetUp.h"
#include "problems/Problem.h"

namespace {

constexpr int MaxDepth = 64;

int Usage() {
  std::fprintf(stderr, "usage: perft [--mode generators|makemove] [--divide] FEN DEPTH\n");
  return 1;
}

PieceCode CodeOfLetter(char c) {
  switch (c) {
    case 'K': return WK; case 'Q': return WQ; case 'R': return WR; case 'B': return WB; case 'N': return WN; case 'P': return WP;
    case 'k': return BK; case 'q': return BQ; case 'r': return BR; case 'b': return BB; case 'n': return BN; case 'p': return BP;
    default: return Empty;
  }
}

// A small FEN reader for this tool only; to be replaced by the shared FEN reader.
// Fills the board, the side to move, the castling history and the root
// en-passant square; throws ChessException on malformed text.
bool ReadFen(const std::string& fen, TChessboard* board, TChessProblem* problem) {
  std::istringstream in(fen);
  std::string field, side = "w", castling = "-", ep = "-";
  if (!(in >> field)) throw ChessException("Empty FEN");
  in >> side >> castling >> ep;
  std::memset(board->m_aBoard, 0, sizeof board->m_aBoard);
  int file = 0, rank = 7;
  for (char c : field) {
    if (c == '/') {
      if (file != 8 || rank == 0) throw ChessException("Bad FEN board: " + field);
      file = 0;
      --rank;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) throw ChessException("Bad FEN board: " + field);
    } else {
      const PieceCode code = CodeOfLetter(c);
      if (code == Empty || file > 7) throw ChessException("Bad FEN board: " + field);
      board->m_aBoard[SquareOf(file++, rank)] = code;
    }
  }
  if (rank != 0 || file != 8) throw ChessException("Bad FEN board: " + field);
  if (side != "w" && side != "b") throw ChessException("Bad FEN side to move: " + side);
  if (castling != "-" && castling.find_first_not_of("KQkq") != std::string::npos)
    throw ChessException("Bad FEN castling rights: " + castling);
  const struct {
    char letter;
    uint8_t square;
  } corners[] = {{'K', 7}, {'Q', 0}, {'k', 63}, {'q', 56}};
  problem->m_nMovedSquares = 0;
  for (const auto& c : corners)
    if (castling.find(c.letter) == std::string::npos) problem->m_aMovedSquares[problem->m_nMovedSquares++] = c.square;
  problem->m_nRootEnPassantSquare = NoSquare;
  if (ep != "-") {
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6'))
      throw ChessException("Bad FEN en-passant square: " + ep);
    const uint8_t target = SquareOf(ep[0] - 'a', ep[1] - '1');
    problem->m_nRootEnPassantSquare = static_cast<uint8_t>(RankOf(target) == 2 ? target + 8 : target - 8);
  }
  return side == "w";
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
    const bool whiteToMove = ReadFen(fen, root.get(), problem.get());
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

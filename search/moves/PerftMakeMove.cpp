#include "search/moves/PerftMakeMove.h"

#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "board/Perft.h"

int GeneratePseudoLegalMoves(TChessboard* p, TMove* out) {
  const bool white = p->WhiteToMove();
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (white ? !IsWhitePiece(c) : !IsBlackPiece(c)) continue;
    TMove moves[PieceMoveCapacity];
    const uint8_t count = white ? GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves)
                                : GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < count && n < LegalMoveCapacity; ++i) out[n++] = moves[i];
  }
  return n;
}

TChessboard* MakeChildByMakeMove(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove m = move;
  const bool made = p->WhiteToMove() ? MakeWhiteMove(child, &m) : MakeBlackMove(child, &m, 0) != BlackMoveRefused;
  return made ? child : nullptr;
}

uint64_t PerftByMakeMove(TChessboard* p, int depth) {
  if (depth <= 0) return 1;
  TMove moves[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, moves);
  uint64_t total = 0;
  for (int i = 0; i < n; ++i)
    if (TChessboard* child = MakeChildByMakeMove(p, moves[i])) total += depth == 1 ? 1 : PerftByMakeMove(child, depth - 1);
  return total;
}

std::vector<std::pair<TMove, uint64_t>> PerftDivideByMakeMove(TChessboard* p, int depth) {
  std::vector<std::pair<TMove, uint64_t>> result;
  if (depth <= 0) return result;
  TMove moves[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, moves);
  for (int i = 0; i < n; ++i)
    if (TChessboard* child = MakeChildByMakeMove(p, moves[i]))
      result.emplace_back(moves[i], depth == 1 ? 1 : PerftByMakeMove(child, depth - 1));
  return result;
}

void WalkTreeByMakeMove(TChessboard* p, int depth, const std::function<void(TChessboard*)>& visit) {
  visit(p);
  if (depth <= 0) return;
  TMove moves[LegalMoveCapacity];
  const int n = GeneratePseudoLegalMoves(p, moves);
  for (int i = 0; i < n; ++i)
    if (TChessboard* child = MakeChildByMakeMove(p, moves[i])) WalkTreeByMakeMove(child, depth - 1, visit);
}

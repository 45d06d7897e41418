#include "board/Perft.h"

#include <cstdlib>

#include "board/ChessException.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Validation.h"
#include "board/PositionContext.h"

int GenerateLegalMovesByGenerators(TChessboard* p, TMove* out) {
  const bool white = p->WhiteToMove();
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (white ? !IsWhitePiece(c) : !IsBlackPiece(c)) continue;
    TMove moves[PieceMoveCapacity];
    uint8_t count = white ? GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves)
                          : GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    count = white ? FilterLegalWhiteMoves(p, moves, count) : FilterLegalBlackMoves(p, moves, count);
    for (int i = 0; i < count && n < LegalMoveCapacity; ++i) out[n++] = moves[i];
  }
  return n;
}

TChessboard* MakeChildByGenerators(TChessboard* p, const TMove& m) {
  TChessboard* stack = p->m_pWorkArea ? PositionContext()->boardStack(*p->m_pWorkArea) : nullptr;
  if (!stack || p->m_shPliesLeft == 0 || p->m_shPliesLeft >= BoardStackSize)
    throw ChessException("No board-stack slot for a further ply");
  TChessboard* child = &stack[p->m_shPliesLeft];
  *child = *p;
  child->m_pParent = p;
  PieceCode* board = child->m_aBoard;
  const PieceCode moving = board[m.from];
  PieceCode placed = moving;
  uint8_t enPassant = 0;
  if (KindOf(moving) == KindKing && std::abs(m.to - m.from) == 2) {
    const int rookFrom = m.to > m.from ? m.from + 3 : m.from - 4, rookTo = m.to > m.from ? m.from + 1 : m.from - 1;
    board[rookTo] = board[rookFrom];
    board[rookFrom] = Empty;
  } else if (KindOf(moving) == KindPawn) {
    if (FileOf(m.from) != FileOf(m.to) && board[m.to] == Empty) {
      board[SquareOf(FileOf(m.to), RankOf(m.from))] = Empty;
      enPassant = 1;
    }
    if (RankOf(m.to) == 0 || RankOf(m.to) == 7) {
      const uint8_t kind = m.Promotion() ? m.Promotion() : KindQueen;
      placed = static_cast<PieceCode>((moving & (WhiteBit | BlackBit)) | kind);
    }
  }
  board[m.to] = placed;
  board[m.from] = Empty;
  child->m_LastMove = MakeMove(m.from, m.to, m.Promotion(), enPassant);
  --child->m_shPliesLeft;
  PositionContext()->clearPlyValue(*p->m_pWorkArea, child->m_shPliesLeft);
  ValidatePosition(child, false);
  return child;
}

bool MatesInOneByGenerators(TChessboard* p) {
  const bool white = p->WhiteToMove();
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = MakeChildByGenerators(p, moves[i]);
    if ((white ? child->m_nBlackCheck : child->m_nWhiteCheck) == NoSquare) continue;
    TMove answers[LegalMoveCapacity];
    if (GenerateLegalMovesByGenerators(child, answers) == 0) return true;
  }
  return false;
}

bool MatesInTwoByGenerators(TChessboard* p) {
  const bool white = p->WhiteToMove();
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = MakeChildByGenerators(p, moves[i]);
    TMove answers[LegalMoveCapacity];
    const int m = GenerateLegalMovesByGenerators(child, answers);
    if (m == 0) {
      if ((white ? child->m_nBlackCheck : child->m_nWhiteCheck) != NoSquare) return true;
      continue;  // stalemate
    }
    bool mated = true;
    for (int j = 0; j < m && mated; ++j) mated = MatesInOneByGenerators(MakeChildByGenerators(child, answers[j]));
    if (mated) return true;
  }
  return false;
}

uint64_t PerftByGenerators(TChessboard* p, int depth) {
  if (depth <= 0) return 1;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  if (depth == 1) return static_cast<uint64_t>(n);
  uint64_t total = 0;
  for (int i = 0; i < n; ++i) total += PerftByGenerators(MakeChildByGenerators(p, moves[i]), depth - 1);
  return total;
}

std::vector<std::pair<TMove, uint64_t>> PerftDivideByGenerators(TChessboard* p, int depth) {
  std::vector<std::pair<TMove, uint64_t>> result;
  if (depth <= 0) return result;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i)
    result.emplace_back(moves[i], depth == 1 ? 1 : PerftByGenerators(MakeChildByGenerators(p, moves[i]), depth - 1));
  return result;
}

void WalkTreeByGenerators(TChessboard* p, int depth, const std::function<void(TChessboard*)>& visit) {
  visit(p);
  if (depth <= 0) return;
  TMove moves[LegalMoveCapacity];
  const int n = GenerateLegalMovesByGenerators(p, moves);
  for (int i = 0; i < n; ++i) WalkTreeByGenerators(MakeChildByGenerators(p, moves[i]), depth - 1, visit);
}

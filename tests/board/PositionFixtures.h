// Test-only: positions with derived fields and check squares from a FEN board field.
#pragma once
#include <cstring>
#include <vector>

#include "board/Chessboard.h"
#include "tests/board/TestBoards.h"

namespace fixtures {

// The square of the piece checking the king of the given colour, 64 for a double check,
// 255 for none (by the plain oracle).
inline uint8_t CheckSquare(const TChessboard& b, bool whiteKing) {
  const int k = testboards::KingSquareOf(b.m_aBoard, whiteKing);
  if (k < 0) return NoSquare;
  int found = -1, count = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = b.m_aBoard[s];
    if (c == Empty || IsWhitePiece(c) == whiteKing || KindOf(c) == KindKing) continue;
    if (testboards::OracleAttacks(b.m_aBoard, s, k)) {
      found = s;
      ++count;
    }
  }
  return count == 0 ? NoSquare : count == 1 ? static_cast<uint8_t>(found) : DoubleCheck;
}

// A position from a FEN board field with the given side to move: kings, counters, tracked
// squares and the check square of the side to move; 5 plies left for White, 4 for Black.
inline TChessboard Pos(const char* field, bool whiteToMove = true, bool track = true) {
  TChessboard b = testboards::Board(field, track);
  b.m_shPliesLeft = b.m_shPliesAtRoot = whiteToMove ? 5 : 4;
  b.m_nWhiteCheck = whiteToMove ? CheckSquare(b, true) : NoSquare;
  b.m_nBlackCheck = whiteToMove ? NoSquare : CheckSquare(b, false);
  return b;
}

// A child of parent after the move, with the parent link and the last move set (no rules
// applied beyond moving the piece; en passant removes the passed pawn).
inline TChessboard Child(const TChessboard& parent, const char* from, const char* to) {
  TChessboard c = parent;
  const uint8_t f = testboards::Sq(from), t = testboards::Sq(to);
  if (KindOf(c.m_aBoard[f]) == KindPawn && FileOf(f) != FileOf(t) && c.m_aBoard[t] == Empty)
    c.m_aBoard[SquareOf(FileOf(t), RankOf(f))] = Empty;
  c.m_aBoard[t] = c.m_aBoard[f];
  c.m_aBoard[f] = Empty;
  testboards::DeriveFields(&c);
  c.m_pParent = const_cast<TChessboard*>(&parent);
  c.m_LastMove = MakeMove(f, t);
  c.m_shPliesLeft = static_cast<uint16_t>(parent.m_shPliesLeft - 1);
  const bool whiteToMove = c.WhiteToMove();
  c.m_nWhiteCheck = whiteToMove ? CheckSquare(c, true) : NoSquare;
  c.m_nBlackCheck = whiteToMove ? NoSquare : CheckSquare(c, false);
  return c;
}

}  // namespace fixtures

#include "board/BoxedFigures.h"

#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/MoveGen.h"

namespace {

bool HoldsBlackNonKing(const TChessboard* p, int square) {
  const PieceCode c = p->m_aBoard[square];
  return IsBlackPiece(c) && c != BK;
}

// The black unit on square has a legal move (pins against the black king respected).
bool CanNeighbourMove(TChessboard* p, uint8_t square) {
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  return n != 0 && FilterLegalBlackMoves(p, moves, n) != 0;
}

bool IsSliderBoxedIn(TChessboard* p, int square, const TDirection* dirs, int count) {
  const int f = FileOf(square), r = RankOf(square);
  for (int i = 0; i < count; ++i) {
    const int nf = f + dirs[i].df, nr = r + dirs[i].dr;
    if (!IsOnBoard(nf, nr)) continue;
    const uint8_t neighbour = SquareOf(nf, nr);
    if (!HoldsBlackNonKing(p, neighbour)) return false;
    if (IsOnBoard(nf + dirs[i].df, nr + dirs[i].dr) && CanNeighbourMove(p, neighbour)) return false;
  }
  return true;
}

}  // namespace

bool AreAllBlackFiguresBoxedIn(TChessboard* p, TSquareSet*) {
  static constexpr TDirection all[8] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (int s = 0; s < 64; ++s) {
    switch (p->m_aBoard[s]) {
      case BB:
        if (!IsSliderBoxedIn(p, s, DiagonalDirections, 4)) return false;
        break;
      case BR:
        if (!IsSliderBoxedIn(p, s, LineDirections, 4)) return false;
        break;
      case BQ:
        if (!IsSliderBoxedIn(p, s, all, 8)) return false;
        break;
      case BN: {
        const TKnightOffsets& jumps = KnightOffsetTable[s];
        for (int i = 0; i < jumps.m_nCount; ++i)
          if (!HoldsBlackNonKing(p, s + jumps.m_aOffsets[i])) return false;
        break;
      }
      default:
        break;
    }
  }
  return true;
}

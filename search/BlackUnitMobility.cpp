#include "search/BlackUnitMobility.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/KingZone.h"
#include "platform/SpinLock.h"

namespace {

// A neighbour in (df, dr) is on the board and holds no black unit.
bool IsOpenStep(const TChessboard* p, int file, int rank, int df, int dr) {
  return IsOnBoard(file + df, rank + dr) && !IsBlackPiece(p->At(file + df, rank + dr));
}

}  // namespace

bool HasMoreBlackKingFlightsThan(TChessboard* p, uint8_t n) {
  if (p->m_nBlackKingFile == 255) return false;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  TRestoreSaved<PieceCode> lifted(&p->m_aBoard[SquareOf(kf, kr)], Empty);
  int flights = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((df == 0 && dr == 0) || !IsOnBoard(kf + df, kr + dr)) continue;
      if (IsBlackPiece(p->At(kf + df, kr + dr))) continue;
      if (!IsSquareAttackedByWhite(p, kf + df, kr + dr) && ++flights > n) return true;
    }
  return false;
}

bool CanBlackQueenMove(const TChessboard* p, int file, int rank) {
  static constexpr TDirection order[8] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  for (const TDirection& d : order)
    if (IsOpenStep(p, file, rank, d.df, d.dr)) return true;
  return false;
}

bool CanBlackUnitMove(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const uint8_t square = SquareOf(file, rank);
  switch (p->m_aBoard[square]) {
    case BK:
      return HasBlackKingFlightSquare(p, file, rank);
    case BP: {
      if (rank == 0) return false;
      if (p->At(file, rank - 1) == Empty) return true;
      if (file > 0 && IsWhitePiece(p->At(file - 1, rank - 1))) return true;
      if (file < 7 && IsWhitePiece(p->At(file + 1, rank - 1))) return true;
      if (rank == 3) {
        for (int side = -1; side <= 1; side += 2) {
          if (!IsOnBoard(file + side, rank)) continue;
          const uint8_t pawn = SquareOf(file + side, rank);
          if (p->m_aBoard[pawn] == WP && p->m_LastMove.to == pawn && p->m_LastMove.from + 16 == pawn) return true;
        }
      }
      return false;
    }
    case BB:
      for (const TDirection& d : DiagonalDirections)
        if (IsOpenStep(p, file, rank, d.df, d.dr)) return true;
      return false;
    case BR: {
      static constexpr TDirection order[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const TDirection& d : order)
        if (IsOpenStep(p, file, rank, d.df, d.dr)) return true;
      return false;
    }
    case BQ:
      return CanBlackQueenMove(p, file, rank);
    case BN: {
      const TKnightOffsets& jumps = KnightOffsetTable[square];
      for (int i = 0; i < jumps.m_nCount; ++i)
        if (!IsBlackPiece(p->m_aBoard[square + jumps.m_aOffsets[i]])) return true;
      return false;
    }
    default:
      return false;
  }
}

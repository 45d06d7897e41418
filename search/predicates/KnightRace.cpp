#include "search/predicates/KnightRace.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/TrialMoves.h"

bool DoesKnightSquareStopPawn(uint8_t square, int pawnFile, int pawnRank) {
  const int f = std::abs(FileOf(square) - pawnFile), r = RankOf(square), c = pawnRank;
  switch (f) {
    case 0:
      return r >= c;
    case 1:
      if (c == 4) return r == 3 || r == 4 || r == 7;
      if (c == 5) return r == 4 || r == 5;
      if (c == 6) return r == 5;
      return r >= c - 1 && r != c + 1;
    case 2:
      return c == 6 ? r == 6 : r >= c;
    default:
      return false;
  }
}

bool CanBlackKnightCatchPawn(TChessboard* position, uint8_t square, int pawnFile, int pawnRank, uint8_t previous) {
  if (square >= 64 || !IsOnBoard(pawnFile, pawnRank)) return false;
  const int pawn = SquareOf(pawnFile, pawnRank);
  const TKnightOffsets& jumps = KnightOffsetTable[square];
  for (int i = 0; i < jumps.m_nCount; ++i) {
    const int t = square + jumps.m_aOffsets[i];
    if (IsBlackPiece(position->m_aBoard[t]) || t == previous) continue;
    if (KingDistance(t, pawn) > KingDistance(square, pawn)) continue;
    if (IsSquareAttackedByWhite(position, FileOf(t), RankOf(t))) {
      TLiftedSquareScope lifted(position, square);
      if (!IsSquareAttackedByBlack(position, FileOf(t), RankOf(t))) continue;
    }
    if (DoesKnightSquareStopPawn(static_cast<uint8_t>(t), pawnFile, pawnRank)) return true;
    // One jump per pawn step: the recursion ends when the pawn reaches the last rank.
    if (pawnRank < 7 && CanBlackKnightCatchPawn(position, static_cast<uint8_t>(t), pawnFile, pawnRank + 1, square))
      return true;
  }
  return false;
}

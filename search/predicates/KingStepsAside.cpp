#include "search/predicates/KingStepsAside.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Pins.h"
#include "search/solvers/FigureProbes.h"

namespace {

void PlaceWhiteKing(TChessboard* p, int from, int to) {
  p->m_aBoard[from] = Empty;
  p->m_aBoard[to] = WK;
  p->m_nWhiteKingFile = static_cast<uint8_t>(FileOf(to));
  p->m_nWhiteKingRank = static_cast<uint8_t>(RankOf(to));
}

bool StepKing(TChessboard* p, int file, int rank, int reach) {
  const int king = p->WhiteKingSquare(), q = SquareOf(file, rank);
  if (king >= 64) return false;
  if (KingDistance(king, q) > reach) return true;
  int remembered = NoSquare;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const int f = FileOf(king) + df, r = RankOf(king) + dr;
      if (!IsOnBoard(f, r)) continue;
      const int n = SquareOf(f, r);
      if (n == q || p->m_aBoard[n] != Empty || KingDistance(n, q) <= reach) continue;
      p->m_aBoard[king] = Empty;
      const bool attacked = IsSquareAttackedByBlack(p, f, r);
      p->m_aBoard[king] = WK;
      if (attacked) continue;
      const uint8_t check = p->m_nBlackCheck;
      PlaceWhiteKing(p, king, n);
      p->m_nBlackCheck = LocateWhiteAttackers(p, p->m_nBlackKingFile, p->m_nBlackKingRank);
      if (!HasBlackCheckOrSafeMove(p, 0, 128)) return true;
      if (remembered == NoSquare) remembered = n;
      PlaceWhiteKing(p, n, king);
      p->m_nBlackCheck = check;
    }
  if (remembered == NoSquare) return false;
  PlaceWhiteKing(p, king, remembered);
  return true;
}

}  // namespace

bool StepWhiteKingAwayFromSquare(TChessboard* p, int file, int rank) { return StepKing(p, file, rank, 1); }
bool StepWhiteKingOffSquare(TChessboard* p, int file, int rank) { return StepKing(p, file, rank, 0); }

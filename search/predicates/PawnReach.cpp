#include "search/predicates/PawnReach.h"

#include <cstdlib>

bool CanBlackPawnReachSquare(const TChessboard* p, int file, int rank, uint8_t t) {
  const int tf = FileOf(t), tr = RankOf(t);
  if (tf == file && tr == rank) return true;
  if (rank >= tr) return false;
  if (rank == tr - 1 && std::abs(file - tf) == 1) return true;
  const uint8_t below = static_cast<uint8_t>(t - 8);
  const PieceCode c = p->m_aBoard[below];
  if ((c == Empty || (IsBlackPiece(c) && KindOf(c) == KindPawn)) && CanBlackPawnReachSquare(p, file, rank, below)) return true;
  if (tf > 0 && IsWhitePiece(p->m_aBoard[below - 1]) && CanBlackPawnReachSquare(p, file, rank, static_cast<uint8_t>(below - 1)))
    return true;
  return tf < 7 && IsWhitePiece(p->m_aBoard[below + 1]) && CanBlackPawnReachSquare(p, file, rank, static_cast<uint8_t>(below + 1));
}

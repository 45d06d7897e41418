#include "search/predicates/HeavyPieceSafety.h"

#include <algorithm>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "search/predicates/QueenAgainstRook.h"

namespace {

// Diagonal neighbours of s on the board that hold no black man.
int FreeDiagonalNeighbours(const TChessboard* p, int s) {
  int n = 0;
  for (int df = -1; df <= 1; df += 2)
    for (int dr = -1; dr <= 1; dr += 2) {
      const int f = FileOf(s) + df, r = RankOf(s) + dr;
      if (IsOnBoard(f, r) && !IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) ++n;
    }
  return n;
}

}  // namespace

uint8_t AreWhiteQueensOrRooksSafe(TChessboard* p, uint8_t excluded) {
  const PieceCode kind = p->m_aCounts[CntWhiteQueens] > 0 ? WQ : WR;
  const uint8_t king = p->BlackKingSquare();
  const uint8_t check = p->m_nBlackCheck;
  for (uint8_t s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != kind || s == excluded) continue;
    const bool kingTakes = king < 64 && KingDistance(king, s) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), king);
    if (kingTakes) return 0;
    if (check != NoSquare && check != s) continue;
    uint8_t attacker = NoSquare;
    if (FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return 0;
  }
  return 1;
}

uint8_t CanWhiteQueenJoinNextToSquare(const TChessboard* p, int file, int rank) {
  static constexpr int Order[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
  const uint8_t queen = FindWhiteQueenSquare(p);
  if (queen >= 64) return 0;
  for (const auto& d : Order) {
    const int f = file + d[0], r = rank + d[1];
    if (!IsOnBoard(f, r)) continue;
    uint8_t attacker = NoSquare;
    if (FindBlackPieceAttacker(p, f, r, &attacker)) continue;
    uint8_t list[32];
    const uint8_t n = ListWhiteAttackersWithXRays(p, f, r, list);
    if (n > 1 && std::find(list, list + n, queen) != list + n) return 1;
  }
  return 0;
}

uint8_t IsBlackFigureFreedFromEdge(const TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  if (!parent) return 0;
  const TMove& m = p->m_LastMove;
  if (m.from >= 64 || m.to >= 64 || SquareRingTable[m.from] != 0 || SquareRingTable[m.to] == 0) return 0;
  const PieceCode moved = p->m_aBoard[m.to];
  if (moved != BB && moved != BN) return 0;
  if (IsSquareAttackedByBlack(parent, FileOf(m.from), RankOf(m.from)) || !IsSquareAttackedByBlack(p, FileOf(m.to), RankOf(m.to)))
    return 0;
  if (moved == BN) return 1;
  return FreeDiagonalNeighbours(parent, m.from) == 1 && FreeDiagonalNeighbours(p, m.to) > 1 ? 1 : 0;
}

#include "search/predicates/SquareLists.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/LineGeometry.h"
#include "problems/WorkArea.h"

void ListOtherPromotionKinds(PieceCode k, TSquareSet* kinds) {
  ClearSquareSet(kinds);
  k &= KindMask;
  if (k != KindBishop && k != KindRook && k != KindQueen && k != KindKnight) return;
  for (const PieceCode other : {KindBishop, KindRook, KindQueen, KindKnight})
    if (other != k) AddSquareToSet(kinds, other);
}

TMoveTreeList* AppendMoveTreeNode(TMoveTreeList* list, const TMove& move) {
  list->push_back(TMoveTreeNode{move, {}});
  return &list->back().m_Children;
}

void RemoveMoveTreeNode(TMoveTreeList* list, const TMove& move) {
  const auto at = std::find_if(list->begin(), list->end(),
                               [&](const TMoveTreeNode& n) { return n.m_Move.from == move.from && n.m_Move.to == move.to; });
  if (at != list->end()) list->erase(at);
}

bool AreOnlyLineMoversBetween(const TChessboard* p, int fa, int ra, int fb, int rb) {
  if (fa != fb && ra != rb) return false;
  const PieceCode a = p->At(fa, ra);
  const int sf = Sign(fb - fa), sr = Sign(rb - ra);
  int others = 0;
  for (int f = fa + sf, r = ra + sr; (f != fb || r != rb) && IsOnBoard(f, r); f += sf, r += sr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    if (!(c & KindRook)) return false;
    // Colours compare by the black bit: an empty square a counts like a white man.
    if (((c ^ a) & BlackBit) && ++others > 1) return false;
  }
  return true;
}

bool IsWayClearWithPieceOnSquare(TChessboard* p, int fa, int ra, int fb, int rb, PieceCode code, uint8_t q) {
  const PieceCode saved = p->m_aBoard[q];
  p->m_aBoard[q] = code;
  const int sf = Sign(fb - fa), sr = Sign(rb - ra);
  bool clear = true;
  for (int f = fa + sf, r = ra + sr; (f != fb || r != rb) && IsOnBoard(f, r); f += sf, r += sr)
    if (p->At(f, r) != Empty) {
      clear = false;
      break;
    }
  p->m_aBoard[q] = saved;
  return clear;
}

bool IsBlackBishopDiagonallyAdjacent(const TChessboard* p, int file, int rank) {
  for (int df = -1; df <= 1; df += 2)
    for (int dr = -1; dr <= 1; dr += 2)
      if (IsOnBoard(file + df, rank + dr) && p->At(file + df, rank + dr) == BB) return true;
  return false;
}

bool IsSquareTouchedByListedFigure(const TChessboard* p, uint8_t s) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return false;
  for (int i = 0; i < wa->m_nUnblockGuardCount && i < 8; ++i) {
    const int q = wa->m_aUnblockGuardSquares[i];
    if (q > 63 || q == s) continue;
    const PieceCode m = p->m_aBoard[q];
    const int df = std::abs(FileOf(q) - FileOf(s)), dr = std::abs(RankOf(q) - RankOf(s));
    if (KindOf(m) == KindKnight) {
      if (df * dr == 2) return true;
      continue;
    }
    if (std::max(df, dr) != 1) continue;
    if (KindOf(m) == KindKing || KindOf(m) == KindPawn) continue;
    if ((df && dr) ? (m & KindBishop) != 0 : (m & KindRook) != 0) return true;
  }
  return false;
}

bool IsSquareNearSquareList(const TChessboard* p, const uint8_t* list, uint8_t count, uint8_t s) {
  for (int i = 0; i < count; ++i) {
    const int e = list[i];
    if (e > 63) continue;
    const int d = KingDistance(e, s);
    if (d <= 1) return true;
    if (d != 2 || i == count - 1) continue;
    TSquareSet common;
    GetCommonNeighbourSquares(static_cast<uint8_t>(e), s, &common);
    for (int j = 0; j < common.m_nCount; ++j) {
      const int x = common.m_aSquares[j];
      if (!IsWhitePiece(p->m_aBoard[x]) && !IsSquareAttackedByBlack(p, FileOf(x), RankOf(x))) return true;
    }
  }
  return false;
}

uint8_t GetBlackKingEdgeSide(const TChessboard* p) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return NoSquare;
  const int f = FileOf(k), r = RankOf(k);
  const int d = SquareRingTable[k];
  if (d == 0) {
    if ((f == 0 || f == 7) && (r == 0 || r == 7)) return NoSquare;
    return f == 0 ? 1 : f == 7 ? 3 : r == 7 ? 2 : 0;
  }
  if (d == 1) {
    if ((f == 1 || f == 6) && (r == 1 || r == 6)) return NoSquare;
    return f == 1 ? 1 : f == 6 ? 3 : r == 1 ? 0 : 2;
  }
  return NoSquare;
}

uint8_t CountWhitePawnsOn7th(const TChessboard* p) {
  uint8_t n = 0;
  for (int s = 48; s < 56; ++s) n = static_cast<uint8_t>(n + (p->m_aBoard[s] == WP));
  return n;
}

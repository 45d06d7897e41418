#include "search/NodeServices.h"

#include <cstring>

#include "board/BoardTables.h"
#include "board/BoxedFigures.h"
#include "search/moves/MateInOne.h"
#include "search/BlackUnitMobility.h"
#include "problems/WorkArea.h"

namespace {

int BlackFigureCount(const TChessboard* p) {
  return uint8_t(p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackBishops] +
                 p->m_aCounts[CntBlackKnights]);
}

// Boards equal on all squares but one.
bool SameBoardExcept(const PieceCode* a, const PieceCode* b, int skipped) {
  for (int s = 0; s < 64; ++s)
    if (s != skipped && a[s] != b[s]) return false;
  return true;
}

}  // namespace

bool HasMateInOne(TChessboard* position) { return IsMateInOne(position); }

void ListBlackFiguresOffEdge(const TChessboard* p, TSquareList* list) {
  static constexpr PieceCode kinds[4] = {BQ, BR, BB, BN};
  for (PieceCode code : kinds)
    for (int s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == code && SquareRingTable[s] != 0) AddSquareToList(list, static_cast<uint8_t>(s));
}

uint8_t CountUnguardedBlackFigures(const TChessboard* p) {
  TSquareList listed;
  ClearSquareList(&listed);
  ListBlackFiguresOffEdge(p, &listed);
  int n = listed.m_nCount;
  const TSolverWorkArea* area = p->m_pWorkArea;
  const int guards = area ? (area->m_nUnblockGuardCount < 8 ? area->m_nUnblockGuardCount : 8) : 0;
  // A listed square is discounted once even when the guard list names it twice.
  bool discounted[TSquareList::Capacity] = {};
  for (int g = 0; g < guards; ++g)
    for (int i = 0; i < listed.m_nCount; ++i)
      if (!discounted[i] && listed.m_aSquares[i] == p->m_aUnblockGuards[g]) {
        discounted[i] = true;
        --n;
        break;
      }
  return static_cast<uint8_t>(n);
}

bool HasBlackNoMovableFigureAfterCapture(TChessboard* p) {
  if (!p->m_pParent) return false;
  const uint8_t to = p->m_LastMove.to;
  if (to >= 64 || p->m_pParent->m_aBoard[to] < BB) return false;
  if (BlackFigureCount(p) == 0) return true;
  TSquareSet unused;
  ClearSquareSet(&unused);
  return AreAllBlackFiguresBoxedIn(p, &unused);
}

bool CanSomeBlackFigureMove(TChessboard* p) {
  if (BlackFigureCount(p) == 0) return false;
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] >= BB && CanBlackUnitMove(p, FileOf(s), RankOf(s))) return true;
  return false;
}

bool RepeatsEarlyLinePosition(const TChessboard* p) {
  const TSolverWorkArea* area = p->m_pWorkArea;
  if (!area || WhiteCaptureCount(p) != 1 || BlackCaptureCount(p) != 0) return false;
  if (area->m_aWhiteCaptureCodes[0] != BP) return false;
  const uint8_t s = area->m_aWhiteCaptureSquares[0];
  if (s >= 64) return false;
  const uint8_t king = p->BlackKingSquare();
  if (!(s < 16 || (king < 64 && KingDistance(s, king) <= 1))) return false;
  const TChessboard* root = area->m_pRootPosition;
  if (root && SameBoardExcept(p->m_aBoard, root->m_aBoard, s)) return true;
  if (!area->m_pBoardStack) return false;
  const int rootPlies = p->m_shPliesAtRoot;
  const int d = rootPlies - p->m_shPliesLeft;
  for (int k = 1; k <= 5 && d >= k + 1; k += 2) {
    const int slot = rootPlies - k;
    if (slot < 0 || slot >= BoardStackSize) break;
    const TChessboard* early = &area->m_pBoardStack[slot];
    if (early == p || WhiteCaptureCount(early) != 0 || BlackCaptureCount(early) != 0) continue;
    if (SameBoardExcept(p->m_aBoard, early->m_aBoard, s)) return true;
  }
  return false;
}

const TChessboard* FindRootPosition(const TChessboard* p) {
  while (p->m_pParent) p = p->m_pParent;
  return p;
}

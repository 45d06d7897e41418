#include "search/predicates/UnblockGuardRelease.h"

#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/predicates/CaptureTests.h"

namespace {

bool TakeOver(TChessboard* p, uint8_t i, bool stronger) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || i >= 8) return false;
  const int count = wa->m_nUnblockGuardCount < 8 ? wa->m_nUnblockGuardCount : 8;
  if (count <= 1 || i >= count) return false;
  const uint8_t current = p->m_aUnblockGuards[i], recorded = wa->m_aUnblockGuardSquares[i];
  PieceCode figure = Empty;
  if (current < 64) {
    figure = p->m_aBoard[current];
  } else if (recorded < 64) {
    figure = RootPositionOf(p)->m_aBoard[recorded];
  }
  const int value = PieceValue(figure);
  for (int j = 0; j < count; ++j) {
    const uint8_t s = p->m_aUnblockGuards[j];
    if (j == i || s >= 64) continue;
    const int other = PieceValue(p->m_aBoard[s]);
    if (stronger ? other <= value : other < value) continue;
    const bool near = (current < 64 && KingDistance(s, current) <= 2) || (recorded < 64 && KingDistance(s, recorded) <= 2);
    if (near && CanGuardTakeOver(p, static_cast<uint8_t>(j), i)) return true;
  }
  return false;
}

}  // namespace

bool CanStrongerGuardTakeOver(TChessboard* position, uint8_t guard) { return TakeOver(position, guard, true); }

bool CanEqualGuardTakeOver(TChessboard* position, uint8_t guard) { return TakeOver(position, guard, false); }

bool IsUnblockGuardMoveDefensible(TChessboard* p, uint8_t i) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || i >= 8 || i >= wa->m_nUnblockGuardCount) return false;
  const uint8_t current = p->m_aUnblockGuards[i], recorded = wa->m_aUnblockGuardSquares[i];
  if (current >= 64) return CanStrongerGuardTakeOver(p, i);
  const TMove& reply = p->m_LastMove;
  const bool captured = !reply.IsPass() && p->m_pParent && p->m_pParent->m_aBoard[reply.to] != Empty;
  if (recorded < 64 && KingDistance(current, recorded) <= 1 && !captured)
    return p->m_nWhiteCheck != NoSquare && CanEqualGuardTakeOver(p, i);
  if (!CanWhiteCaptureOn(p, FileOf(current), RankOf(current))) return true;
  return CanEqualGuardTakeOver(p, i);
}

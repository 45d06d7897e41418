#include "problems/HeuristicsSnapshot.h"

#include <algorithm>
#include <cstring>

#include "problems/Problem.h"

void THeuristicsSnapshot::Take(const TChessboard* position, bool reachedPosition) {
  std::memcpy(m_aBoard, position->m_aBoard, sizeof m_aBoard);
  m_nSign = reachedPosition ? -1 : 1;
  m_nHeur = position->m_nHeur;
  m_nHeurParams = position->m_nHeurParams;
  const TSolverWorkArea* w = position->m_pWorkArea;
  if (w) {
    m_nUnblockGuardCount = std::min<uint8_t>(w->m_nUnblockGuardCount, 8);
    for (int i = 0; i < 8; ++i) {
      const bool used = i < m_nUnblockGuardCount;
      m_aUnblockGuardRootSquares[i] = used ? w->m_aUnblockGuardRootSquares[i] : 255;
      m_aUnblockGuardSquares[i] = used ? w->m_aUnblockGuardSquares[i] : 255;
    }
#define TAVREL_SNAPSHOT_TAKE(f) f = w->f;
    TAVREL_SNAPSHOT_OPTIONS(TAVREL_SNAPSHOT_TAKE)
#undef TAVREL_SNAPSHOT_TAKE
  }
  if (const TChessProblem* p = position->m_pProblem) {
    m_nKeyLineFile = p->m_nKeyLineFile;
    m_aKeyDiagonal[0] = p->m_nKeyDiagonalFrom;
    m_aKeyDiagonal[1] = p->m_nKeyDiagonalTo;
    m_bQuickModeOff = p->m_bQuickModeOff;
    m_shLookForQuickerMateDepth = p->m_shLookForQuickerMateDepth;
  }
}

bool THeuristicsSnapshot::RestoreTo(TChessboard* position) const {
  if (Empty()) return false;
  TChessProblem* p = position->m_pProblem;
  if (!p) return false;
  p->m_bQuickModeOff = m_bQuickModeOff;
  p->m_shLookForQuickerMateDepth = m_shLookForQuickerMateDepth;
  const TChessboard* start = p->GetStartPosition();
  if (!start || std::memcmp(start->m_aBoard, m_aBoard, sizeof m_aBoard) != 0) return false;
  position->m_nHeur = m_nHeur;
  position->m_nHeurParams = m_nHeurParams;
  p->m_nKeyLineFile = m_nKeyLineFile;
  p->m_nKeyDiagonalFrom = m_aKeyDiagonal[0];
  p->m_nKeyDiagonalTo = m_aKeyDiagonal[1];
  TSolverWorkArea* w = position->m_pWorkArea;
  if (w) {
#define TAVREL_SNAPSHOT_RESTORE(f) w->f = f;
    TAVREL_SNAPSHOT_OPTIONS(TAVREL_SNAPSHOT_RESTORE)
#undef TAVREL_SNAPSHOT_RESTORE
    w->m_nUnblockGuardCount = m_nUnblockGuardCount;
    std::memcpy(w->m_aUnblockGuardRootSquares, m_aUnblockGuardRootSquares, 8);
    std::memcpy(w->m_aUnblockGuardSquares, m_aUnblockGuardSquares, 8);
  }
  // Each guard follows its piece from the root to where it stands now.
  for (int i = 0; i < 8; ++i)
    position->m_aUnblockGuards[i] =
        m_aUnblockGuardRootSquares[i] == 255 ? uint8_t(255) : TrackPieceFromRoot(position, m_aUnblockGuardRootSquares[i]);
  return true;
}

// A run of the start position (+1) outranks one from a reached position (-1); between
// equal signs a new board replaces the old snapshot.
void TChessProblem::RememberSuccessfulHeuristics(const TChessboard* position) {
  auto snapshot = std::make_shared<THeuristicsSnapshot>();
  snapshot->Take(position, m_bSearchBelowStart != 0);
  std::lock_guard<std::mutex> lock(m_csRememberedHeuristics);
  const THeuristicsSnapshot* old = m_pRememberedHeuristics.get();
  const int8_t b = old ? old->m_nSign : 0, c = snapshot->m_nSign;
  if (b == 0 || b < c || (b == c && std::memcmp(position->m_aBoard, old->m_aBoard, 64) != 0))
    m_pRememberedHeuristics = std::move(snapshot);
}

bool TChessProblem::ApplyRememberedHeuristics(TChessboard* position) {
  std::shared_ptr<THeuristicsSnapshot> snapshot;
  {
    std::lock_guard<std::mutex> lock(m_csRememberedHeuristics);
    snapshot = m_pRememberedHeuristics;
  }
  return snapshot && snapshot->RestoreTo(position);
}

THeuristicsSnapshot TChessProblem::RememberedHeuristics() {
  std::lock_guard<std::mutex> lock(m_csRememberedHeuristics);
  return m_pRememberedHeuristics ? *m_pRememberedHeuristics : THeuristicsSnapshot{};
}

// Each remembered board enters the temporary register as a mate within its value, as
// long as the register has room (a full one is trimmed first).
void TChessProblem::TransferRememberedPositionsToRegister(const TChessboard* position) {
  if (!position || m_RememberedPositions.empty()) return;
  TChessboard record = *position;
  TAggregatedTemporaryChessboardRegister& reg = m_TempRegister;
  for (const auto& [board, value] : m_RememberedPositions) {
    std::memcpy(record.m_aBoard, board.data(), 64);
    const uint32_t limit = reg.MaxElements();
    if (limit != 0 && reg.GetElementsCount() >= limit) {
      const bool cleaned = reg.EmptySomeDataWhenRegisterFull(false);
      if (cleaned && reg.GetElementsCount() >= limit) continue;
    }
    reg.InsertPosition(&record, value, true);
  }
}

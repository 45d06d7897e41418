#include "problems/HeuristicsSnapshot.h"

#include <atomic>
#include <cstring>

#include "platform/CriticalSection.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"

namespace {

std::atomic<THeuristicsWorkAreaCopy> g_pfnWorkAreaCopy{nullptr};

// Heuristic snapshots of every problem are taken and applied one at a time.
platform::CriticalSection& SnapshotSection() {
  static platform::CriticalSection* section = new platform::CriticalSection(64000);
  return *section;
}

}  // namespace

void InstallHeuristicsWorkAreaCopy(THeuristicsWorkAreaCopy copy) { g_pfnWorkAreaCopy.store(copy); }

void THeuristicsSnapshot::Take(const TChessboard* position, bool reachedPosition) {
  std::memcpy(m_aBoard, position->m_aBoard, 64);
  m_nSign = reachedPosition ? -1 : 1;
  m_nHeur = position->m_nHeur;
  m_nHeurParams = position->m_nHeurParams;
  if (const TChessProblem* problem = position->m_pProblem) {
    m_nKeyLineFile = problem->m_nKeyLineFile;
    m_nKeyDiagonalFrom = problem->m_nKeyDiagonalFrom;
    m_nKeyDiagonalTo = problem->m_nKeyDiagonalTo;
    m_bQuickModeOff = problem->m_bQuickModeOff;
    m_shLookForQuickerMateDepth = problem->m_shLookForQuickerMateDepth;
  }
  if (THeuristicsWorkAreaCopy copy = g_pfnWorkAreaCopy.load()) copy(this, const_cast<TChessboard*>(position), false);
}

bool THeuristicsSnapshot::RestoreTo(TChessboard* position) const {
  if (IsEmpty()) return false;
  TChessProblem* problem = position->m_pProblem;
  if (!problem) return false;
  problem->m_bQuickModeOff = m_bQuickModeOff;
  problem->m_shLookForQuickerMateDepth = m_shLookForQuickerMateDepth;
  const TChessboard* start = problem->GetStartPosition();
  if (!start || std::memcmp(start->m_aBoard, m_aBoard, 64) != 0) return false;
  position->m_nHeur = m_nHeur;
  position->m_nHeurParams = m_nHeurParams;
  problem->m_nKeyLineFile = m_nKeyLineFile;
  problem->m_nKeyDiagonalFrom = m_nKeyDiagonalFrom;
  problem->m_nKeyDiagonalTo = m_nKeyDiagonalTo;
  if (THeuristicsWorkAreaCopy copy = g_pfnWorkAreaCopy.load())
    copy(const_cast<THeuristicsSnapshot*>(this), position, true);
  return true;
}

// A run of the start position (+1) outranks one from a reached position (-1); between
// equal signs a new board replaces the old snapshot.
void TChessProblem::RememberSuccessfulHeuristics(const TChessboard* position) {
  TCriticalSectionGuard guard(&SnapshotSection(), true);
  const int8_t c = m_bSearchBelowStart ? -1 : 1;
  const int8_t b = m_Snapshot.m_nSign;
  if (b == 0 || b < c || (b == c && std::memcmp(position->m_aBoard, m_Snapshot.m_aBoard, 64) != 0))
    m_Snapshot.Take(position, m_bSearchBelowStart != 0);
}

bool TChessProblem::ApplyRememberedHeuristics(TChessboard* position) {
  TCriticalSectionGuard guard(&SnapshotSection(), true);
  if (m_Snapshot.IsEmpty()) return false;
  m_Snapshot.RestoreTo(position);
  return true;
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

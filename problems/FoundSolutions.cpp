#include <algorithm>
#include <mutex>

#include "board/Move.h"
#include "problems/FoundMoveSlots.h"
#include "problems/Problem.h"

namespace {
// Serialises AddFoundSolution of every problem: one writer of a slot's index at a time.
std::mutex g_csFoundSolutions;
}  // namespace

void TChessProblem::AddFoundSolution(const TMove& move) {
  std::lock_guard<std::mutex> found(g_csFoundSolutions);
  std::lock_guard<platform::CriticalSection> lock(m_cs);
  if (std::any_of(m_Solutions.begin(), m_Solutions.end(), [&](const TMove& m) { return SameMove(m, move); })) return;
  if (TFoundMoveSlot* slot = m_pFoundMoveSlot.load()) slot->Publish(move);
  m_Solutions.push_back(move);
  const size_t n = m_Solutions.size();
  if (((m_nOptions & OPT_StopOnDual) && n >= 2) || ((m_nOptions & OPT_StopOn3Sol) && n >= 3) ||
      ((m_nOptions & OPT_StopOn4Sol) && n >= 4))
    m_SolveControlState.RaiseControlState(ControlStopRequested, -1);
}

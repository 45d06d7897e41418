#include <algorithm>
#include <mutex>

#include "board/Move.h"
#include "problems/Problem.h"

void TChessProblem::AddFoundSolution(const TMove& move) {
  std::lock_guard<platform::CriticalSection> lock(m_cs);
  const bool held = std::any_of(m_Solutions.begin(), m_Solutions.end(), [&](const TMove& m) { return SameMove(m, move); });
  if (!held) m_Solutions.push_back(move);
  const size_t n = m_Solutions.size();
  if (((m_nOptions & OPT_StopOnDual) && n >= 2) || ((m_nOptions & OPT_StopOn3Sol) && n >= 3) ||
      ((m_nOptions & OPT_StopOn4Sol) && n >= 4))
    m_SolveControlState.RaiseControlState(ControlStopRequested, -1);
}

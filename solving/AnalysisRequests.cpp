#include "solving/AnalysisRequests.h"

#include <atomic>

#include "board/ChessException.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "solving/RunningProblems.h"

namespace {
std::atomic<TMoveChooser> g_pfnMoveChooser{nullptr};

std::string InformationCaption() {
  return SelectLanguageText("Informacja", "Information", "\xD0\x86\xD0\xBD\xD1\x84\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x86\xD1\x96\xD1\x8F");
}
}  // namespace

void SetMoveChooser(TMoveChooser chooser) { g_pfnMoveChooser.store(chooser); }

bool RequestCopyMovesMade(int16_t pliesLeft, int16_t worker) {
  TChessProblem* p = CurrentProblem();
  if (!p) return false;
  return p->m_SolveControlState.RequestCopyMovesMade(worker, uint16_t(pliesLeft), p->m_shPlies,
                                                      IsProblemRunning(p->m_nId, false));
}

bool SkipAnalysedMoves(int16_t pliesLeft, int16_t worker, uint8_t operation, int8_t count) {
  TChessProblem* p = CurrentProblem();
  if (!p || !IsProblemRunning(p->m_nId, false)) return false;
  TMove move{0, 0, 0, 0};
  if (count < 1) {
    TMoveChooser chooser = g_pfnMoveChooser.load();
    if (chooser) move = chooser();
    if (move.from == move.to) return true;
  }
  const bool placed = p->m_SolveControlState.RequestSkipMoves(
      worker, uint16_t(pliesLeft), p->m_shPlies, operation, uint8_t(count >= 1 ? count : 0), move, true,
      platform::TickCountMs());
  platform::Ui().SetStatus(std::string());
  platform::Ui().Invalidate();
  return placed;
}

void ShowSkipFailedMessage() {
  platform::Ui().ShowMessage(SkipMovesFailedText, InformationCaption(), platform::MessageKind::Info);
}

std::string AnalysisSettingsText(TChessProblem* p) {
  std::string text;
  if (p->m_nHybridBruteForcePhase) {
    text += "* Hybrid brute force - first heuristical search for single solution, then brute force search for dual(s)\n";
    text += p->m_nHybridBruteForcePhase == 1
                ? "  - now running the first (heuristical) phase of hybrid brute force (no solution found yet)\n"
                : "  - now running the second (brute force) phase of hybrid brute force (at least one solution already found)\n";
  } else if (p->m_nSolveMode & SolveSingle) {
    text += "* Search for single solution\n";
  } else if (p->m_nOptions & OPT_StopOnDual) {
    text += "* Search for no more than 2 solutions\n";
  } else if (p->m_nOptions & OPT_StopOn3Sol) {
    text += "* Search for no more than 3 solutions\n";
  } else if (p->m_nOptions & OPT_StopOn4Sol) {
    text += "* Search for no more than 4 solutions\n";
  } else {
    text += "* Search for all solutions\n";
  }
  text += p->m_bQuickModeOff ? "* Safe mode is on (implicit quick mode heuristics is off)\n"
                             : "* Quick mode implicit heuristics is on, but it does not affect second pass (without "
                               "heuristics), which is/will be run in safe mode\n";
  text += "* Default depth of search for short mate (typically #7, sometimes #6 or #8)\n";
  text += "* Threads = " + std::to_string(p->m_nThreads);
  if (p->m_nPositionThreads > p->m_nThreads) text += " (but forced by engine to " + std::to_string(p->m_nPositionThreads) + ")";
  text += "\n";
  const unsigned levels = p->m_nLevels;
  text += "* Multithreading levels = " + std::to_string(levels) + "\n";
  if (levels >= 2) {
    uint64_t effective = p->m_nPositionThreads;
    const uint64_t h = p->m_bBruteForceOn ? 2 : p->m_nThreads;
    for (unsigned i = 1; i < levels; ++i) effective *= h;
    text += "* Effective number of main threads = " + std::to_string(effective) + "\n";
  }
  const unsigned s = p->m_nSchedulerLevels;
  if (s > 0) {
    text += "* Scheduler is on: moves from " + std::to_string(levels + 1) + " to " + std::to_string(levels + s) +
            " are 'juggled' by scheduler\n";
    text += p->m_bCustomScheduler ? "* Custom scheduler is on\n" : "* Custom scheduler is off\n";
  } else {
    text += "* Scheduler is off\n";
  }
  text += "* Initial set of heuristics: " + (p->m_sHeuristicsOnStart.empty() ? std::string("none") : p->m_sHeuristicsOnStart);
  return text;
}

void ShowAnalysisSettings() {
  TChessProblem* p = CurrentProblem();
  if (!p || !IsProblemRunning(p->m_nId, false)) {
    platform::Ui().ShowMessage("The option is available when solving problem only.", InformationCaption(),
                               platform::MessageKind::Info);
    return;
  }
  platform::Ui().ShowMessage(AnalysisSettingsText(p), "Main settings of current analysis", platform::MessageKind::Info);
}

#include "app/shell/HeuristicsPrompt.h"

#include <chrono>
#include <cstring>
#include <future>
#include <memory>

#include "platform/UiHook.h"
#include "problems/Problem.h"

namespace tavrel::app {

namespace {

const PieceCode* StartBoardOf(TChessboard* position) {
  if (position->m_pProblem)
    if (TChessboard* start = position->m_pProblem->GetStartPosition()) return start->m_aBoard;
  return position->m_aBoard;
}

}  // namespace

void THeuristicsSnapshot::Take(const TChessboard* position, const PieceCode* startBoard) {
  set = true;
  std::memcpy(board, startBoard, 64);
  heur = position->m_nHeur;
  heurParams = position->m_nHeurParams;
  pass = position->m_nPass;
  std::memcpy(guards, position->m_aUnblockGuards, 8);
}

bool THeuristicsSnapshot::RestoreTo(TChessboard* position, const PieceCode* startBoard) const {
  if (!set || std::memcmp(board, startBoard, 64) != 0) return false;
  position->m_nHeur = heur;
  position->m_nHeurParams = heurParams;
  position->m_nPass = pass;
  std::memcpy(position->m_aUnblockGuards, guards, 8);
  return true;
}

void THeuristicsPrompt::StartRun() {
  std::lock_guard<std::mutex> lock(m_Prompt);
  m_Remembered = THeuristicsSnapshot();
  m_nTotalMs = 0;
  m_nLastMs = 0;
}

int THeuristicsPrompt::Prompt(TChessboard* position) {
  std::lock_guard<std::mutex> lock(m_Prompt);
  const PieceCode* start = StartBoardOf(position);
  if (m_Remembered.set) {
    m_Remembered.RestoreTo(position, start);
    return 1;
  }
  if (pauseClocks) pauseClocks(position, true);
  m_bOpen = true;
  ++m_nShown;
  const auto begin = std::chrono::steady_clock::now();
  bool ok = false;
  if (!showDialog) {
    ok = true;
  } else if (isGuiThread && isGuiThread()) {
    ok = showDialog(position);
  } else {
    // The engine thread waits while the GUI thread shows the dialog.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    auto dialog = showDialog;
    platform::Ui().RunOnUiThread([answer, dialog, position] {
      try {
        answer->set_value(dialog(position));
      } catch (...) {
        answer->set_value(false);
      }
    });
    ok = result.get();
  }
  const uint64_t ms = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count());
  m_nLastMs = ms;
  m_nTotalMs += ms;
  if (ok) m_Remembered.Take(position, start);
  m_bOpen = false;
  if (pauseClocks) pauseClocks(position, false);
  return ok ? 1 : 2;
}

THeuristicsPrompt& HeuristicsPrompt() {
  static THeuristicsPrompt prompt;
  return prompt;
}

int PromptHeuristicsFromEngine(TChessboard* root, uint8_t, TMove*) { return HeuristicsPrompt().Prompt(root) == 1 ? 1 : 0; }

}  // namespace tavrel::app

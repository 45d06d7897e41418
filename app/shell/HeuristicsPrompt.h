// The review of the chosen heuristics before a search pass: asked from an engine
// thread, shown and answered on the GUI thread (through the UI hook), one prompt at a
// time; a confirmed choice is applied silently by the later prompts of the same run,
// and the time spent in the dialog is kept apart from the solving time.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "board/Chessboard.h"

namespace tavrel::app {

// The heuristics of a position as the user confirmed them.
struct THeuristicsSnapshot {
  bool set = false;
  PieceCode board[64] = {};  // the problem's start board they belong to
  uint32_t heur = 0, heurParams = 0;
  uint8_t pass = 1;
  uint8_t guards[8] = {};
  void Take(const TChessboard* position, const PieceCode* startBoard);
  // Applies the snapshot when it belongs to startBoard; false otherwise.
  bool RestoreTo(TChessboard* position, const PieceCode* startBoard) const;
};

class THeuristicsPrompt {
 public:
  // The dialog, run on the GUI thread: true for OK (it may change the position).
  std::function<bool(TChessboard* position)> showDialog;
  // Stops (true) and restarts (false) the problem's elapsed-time display and busy icon.
  std::function<void(const TChessboard* position, bool paused)> pauseClocks;
  // True on the GUI thread (the dialog then runs directly).
  std::function<bool()> isGuiThread;

  // A new run: no remembered choice, no dialog time.
  void StartRun();
  // 1 the search goes on with the position's heuristics, 2 the user cancelled. Any thread.
  int Prompt(TChessboard* position);

  uint64_t DialogMsTotal() const { return m_nTotalMs.load(); }
  uint64_t LastDialogMs() const { return m_nLastMs.load(); }
  bool DialogOpen() const { return m_bOpen.load(); }
  int DialogsShown() const { return m_nShown.load(); }

 private:
  std::mutex m_Prompt;  // one prompt at a time; the others wait without spinning
  THeuristicsSnapshot m_Remembered;  // under m_Prompt
  std::atomic<uint64_t> m_nTotalMs{0}, m_nLastMs{0};
  std::atomic<bool> m_bOpen{false};
  std::atomic<int> m_nShown{0};
};

THeuristicsPrompt& HeuristicsPrompt();

// The problem's prompt callback of the root preparation: HeuristicsPrompt().Prompt, 1 when
// the user confirmed, 0 when cancelled.
int PromptHeuristicsFromEngine(TChessboard* root, uint8_t count, TMove* moves);

}  // namespace tavrel::app

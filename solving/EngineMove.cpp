#include "solving/EngineMove.h"

#include "search/services/EngineMove.h"

#include <algorithm>
#include <atomic>

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/ChessException.h"
#include "board/Evasions.h"
#include "board/MoveGen.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "search/moves/MakeMove.h"
#include "solving/ResultTexts.h"
#include "solving/RunningProblems.h"

namespace {
// One engine move at a time.
std::atomic<bool> g_bEngineMoveBusy{false};
}  // namespace

std::string RunEngineMoveThread(TChessProblem* problem, TChessboard* position) {
  if (g_bEngineMoveBusy.exchange(true)) return std::string();
  struct TBusy {
    ~TBusy() { g_bEngineMoveBusy.store(false); }
  } busy;
  const int32_t n = problem->m_nId;
  SetProblemRunning(true, n);
  platform::Ui().SetStatus(SelectLanguageText("...poczekaj...", "...wait...", "...\xD1\x87\xD0\xB5\xD0\xBA\xD0\xB0\xD0\xB9..."));
  TMoveVector chosen;
  chosen.m_bUnique = true;
  std::string text;
  try {
    ChooseEngineMove(position, &chosen);
    SetProblemRunning(false, n);
    if (!chosen.m_vecMoves.empty()) text = SolutionMoveText(position, chosen.m_vecMoves[0]);
    if (CurrentProblem() == problem) {
      if (!chosen.m_vecMoves.empty()) AppendPlayedMove(n, chosen.m_vecMoves[0], text);
    } else if (chosen.m_vecMoves.empty()) {
      platform::Ui().ShowMessage("No move found on chessboard of problemm no " + std::to_string(n), "A thread has completed.",
                                 platform::MessageKind::Warning);
    } else {
      platform::Ui().ShowMessage(text, "Move made on chessboard of problem no " + std::to_string(n),
                                 platform::MessageKind::Info);
    }
  } catch (const ChessException& e) {
    SetProblemRunning(false, n);
    if (CurrentProblem() == problem)
      platform::Ui().ShowMessage(e.m_strMessage, "An error has occurred", platform::MessageKind::Warning);
    else
      platform::Ui().ShowMessage("No move found on chessboard of problem no " + std::to_string(n) +
                                     " because of the following error: " + e.m_strMessage,
                                 "A thread has completed with error.", platform::MessageKind::Warning);
    text.clear();
  }
  platform::Ui().SetStatus(text);
  platform::Ui().Invalidate();
  return text;
}

#include "search/services/TempRegisterInfo.h"

#include <cstdio>

#include "board/ChessException.h"
#include "board/Evasions.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"
#include "search/moves/MakeMove.h"
#include "search/services/ReplyMateLength.h"
#include "search/services/ReplyVerdicts.h"

int16_t FindShortestKnownMateMove(TChessboard* position, TMove* move) {
  if (position->m_shPliesAtRoot < 10) return -1;
  if (position->m_shPliesLeft < 3) {
    const TSolverWorkArea* wa = position->m_pWorkArea;
    if (!wa || wa->m_nQuickerMateNesting == 0 || wa->m_shQuickerMateSlack == 0) return -1;
  }
  if (position->m_pParent && !RightsFollowFromBoard(position)) return -1;
  TMove moves[MaxMoves];
  const int n = GenerateWhiteMovesOrEvasions(position, moves);
  uint32_t best = 65535;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(position);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    if (child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child)) {
      best = 1;
      *move = moves[i];
      continue;
    }
    if (position->m_shPliesLeft < 3) continue;
    const int16_t h = ProbeBlackRepliesMateLength(child, static_cast<uint16_t>(position->m_shPliesLeft - 2));
    if (h > 0 && static_cast<uint32_t>(h) + 2 < best) {
      best = static_cast<uint32_t>(h) + 2;
      *move = moves[i];
    }
  }
  return best == 65535 ? -1 : static_cast<int16_t>(best);
}

std::string TemporaryRegisterInfoText(TChessboard* position, const std::string& fallback) {
  TChessProblem* problem = position ? position->m_pProblem : nullptr;
  if (!problem) return fallback;
  try {
    TAggregatedTemporaryChessboardRegister& reg = problem->m_TempRegister;
    const TChessboard* start = problem->GetStartPosition();
    const uint16_t rootPlies = start ? start->m_shPliesAtRoot : position->m_shPliesAtRoot;
    reg.ResizeBuckets(TemporaryRegisterBucketCount(rootPlies, g_nTempRegMemoryLimitMB, g_bSearchingProblemFile.load()),
                      true);
    const int8_t r = static_cast<int8_t>(reg.Find(601, position, 0, 0));
    int c = r;
    if (r == 1) {
      c = reg.FindShortestMate(599, position->m_aBoard, 0, 0);
      if (c <= 0) c = 601;
    } else if (r == -2) {
      TMove move{};
      const int16_t plies = FindShortestKnownMateMove(position, &move);
      c = plies > 0 ? plies : -2;
    }
    char buffer[160];
    if (c > 0) {
      std::snprintf(buffer, sizeof buffer,
                    SelectLanguageText("Temp.reg.: #%d (lub mniej) w bieżącej pozycji",
                                       "Temp.reg.: #%d (or less) in the current position",
                                       "Temp.reg.: #%d (або менше) у поточній позиції"),
                    c / 2 + 1);
      return buffer;
    }
    if (reg.Find(position->m_shPliesLeft, position, 0, 0) == 0)
      return SelectLanguageText("Temp.reg.: brak mata w bieżącej pozycji przy zadanym warunku #n",
                                "Temp.reg.: no mate in the current position with the given stipulaton (#n)",
                                "Temp.reg.: без мата в поточній позиції з заданою глибиною аналізу (#n)");
  } catch (...) {
  }
  return fallback;
}

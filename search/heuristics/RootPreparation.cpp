// The root preparation of a solving pass.
#include <cstdint>
#include <string>

#include "board/ChessException.h"
#include "board/HeuristicBits.h"
#include "problems/Heuristics.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/WhiteMoveSteps.h"
#include "search/heuristics/PassHeuristics.h"

namespace {

// Restores the work area's preparation byte and nesting count on every exit.
class PreparationScope {
 public:
  explicit PreparationScope(TSolverWorkArea* area) : m_pArea(area) {
    if (!m_pArea) return;
    m_nSaved = m_pArea->m_bInRootPreparation;
    m_pArea->m_bInRootPreparation = 1;
    ++m_pArea->m_nRootAnalysisDepth;
  }
  ~PreparationScope() {
    if (!m_pArea) return;
    m_pArea->m_bInRootPreparation = m_nSaved;
    --m_pArea->m_nRootAnalysisDepth;
  }
  PreparationScope(const PreparationScope&) = delete;
  PreparationScope& operator=(const PreparationScope&) = delete;

 private:
  TSolverWorkArea* m_pArea;
  uint8_t m_nSaved = 0;
};

int16_t MaterialOf(const TChessboard* p, bool black) {
  const int b = black ? 1 : 0;
  const uint8_t* c = p->m_aCounts;
  return static_cast<int16_t>(9 * c[CntWhiteQueens + b] + 5 * c[CntWhiteRooks + b] +
                              3 * (c[CntWhiteBishops + b] + c[CntWhiteKnights + b]) + c[CntWhitePawns + b]);
}

std::string StartHeuristicsText(const TChessboard* root) {
  return root->m_nPass == 2 ? std::string("none") : DescribeHeuristics(root, false);
}

}  // namespace

bool IsTriviallyWithoutMate(const TChessboard* root) {
  const uint8_t* c = root->m_aCounts;
  const bool blackBare = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights] +
                             c[CntBlackPawns] == 0;
  if (!blackBare || c[CntWhitePawns] || c[CntWhiteKnights] || c[CntWhiteRooks] || c[CntWhiteQueens]) return false;
  if (c[CntWhiteBishops] < 2) return true;
  // The colours of the white bishops' squares, read from the board (the tracked squares hold
  // only two of them).
  int colours = 0;
  for (int sq = 0; sq < 64; ++sq)
    if (root->m_aBoard[sq] == WB) colours |= 1 << ((FileOf(sq) + RankOf(sq)) & 1);
  return colours != 3;
}

namespace {

uint8_t PrepareRoot(TChessboard* root, uint8_t count, TMove* moves, uint8_t* known) {
  *known = 0;
  TSolverWorkArea* area = root->m_pWorkArea;
  TChessProblem* problem = root->m_pProblem;
  PreparationScope scope(area);

  if (IsTriviallyWithoutMate(root)) return 0;
  if (problem) {
    problem->m_shRootWhiteMaterial = MaterialOf(root, false);
    problem->m_shRootBlackMaterial = MaterialOf(root, true);
  }

  // The heuristics: none in a brute-force run; otherwise the position keeps those it was given
  // (no rule of the automatic choice is applied).
  const bool auxiliary = problem && IsAuxiliaryMateRunning(problem);
  if (problem && (IsBruteForceRun(problem) || problem->m_bBruteForceOn)) {
    root->m_nHeur = 0;
    root->m_nHeurParams = 0;
    if (problem->m_nHybridBruteForcePhase < 2) {
      problem->m_nHeuristicsOnStart = 0;
      problem->m_sHeuristicsOnStart = StartHeuristicsText(root);
    }
  } else if (problem && !auxiliary) {
    problem->m_nHeuristicsOnStart = root->m_nHeur;
    problem->m_sHeuristicsOnStart = StartHeuristicsText(root);
  }

  // The user's review of the heuristics.
  if (problem && problem->m_pfnPromptHeuristics && problem->m_nId != INT32_MAX &&
      problem->m_sRecoveredHeuristics.empty()) {
    if (problem->m_pfnPromptHeuristics(root, count, moves) != 1) {
      problem->m_bSolvingCancelled = 1;
      problem->m_SolveControlState.RequestStopAll();
      return 0;
    }
    problem->m_nHeuristicsSelectedByUser = root->m_nHeur;
    problem->m_sHeuristicsOnStart = StartHeuristicsText(root);
  }

  // The order of the first moves. Pass two searches the same list, so it is ordered without
  // heuristics: only illegal moves leave it.
  const uint32_t heur = root->m_nHeur, params = root->m_nHeurParams;
  root->m_nHeur = 0;
  root->m_nHeurParams = 0;
  const uint8_t ordered = ScoreAndSortWhiteMoves(root, count, moves);
  root->m_nHeur = heur;
  root->m_nHeurParams = heur ? ComputeHeurParams(root) : params;
  return ordered;
}

}  // namespace

uint8_t PrepareSolvingPass(TChessboard* root, uint8_t count, TMove* moves, uint8_t* known) {
  // A bare text thrown below would pass every handler of the engine threads: it becomes the
  // run's error.
  try {
    return PrepareRoot(root, count, moves, known);
  } catch (const char* text) {
    throw ChessException(std::string("The preparation of the solving pass failed: ") + (text ? text : ""));
  } catch (const std::string& text) {
    throw ChessException("The preparation of the solving pass failed: " + text);
  }
}

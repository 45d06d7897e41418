#include "search/predicates/ShortMateProbe.h"

#include <algorithm>

#include "board/HeuristicBits.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "registers/GlobalRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MateInOne.h"
#include "search/nodes/ShortMateSearch.h"
#include "search/predicates/FigureCounts.h"
#include "search/solvers/SolverMoves.h"

namespace {

// Nesting and outermost position of the deepening, kept for the call.
class TDeepeningScope {
 public:
  TDeepeningScope(TSolverWorkArea* wa, TChessboard* p) : m_pArea(wa) {
    if (wa->m_nShortMateNesting == 0) wa->m_pShortMateRoot = p;
    ++wa->m_nShortMateNesting;
  }
  ~TDeepeningScope() { --m_pArea->m_nShortMateNesting; }
  TDeepeningScope(const TDeepeningScope&) = delete;
  TDeepeningScope& operator=(const TDeepeningScope&) = delete;

 private:
  TSolverWorkArea* m_pArea;
};

// Mate within three plies for the depth-6 shortcut.
bool MatesWithinThreePlies(TChessboard* p) {
  const uint16_t n = p->m_shPliesLeft;
  if (n == 1) return IsMateInOne(p);
  if (n <= 3) return IsMateInTwo(p);
  if (!solvers::HasBoardStack(p)) return false;
  return IsMateInTwo(solvers::ClampedCopy(p, n, 3));
}

int Figures(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  return c[CntWhiteQueens] + c[CntBlackQueens] + c[CntWhiteRooks] + c[CntBlackRooks] + c[CntWhiteBishops] +
         c[CntBlackBishops] + c[CntWhiteKnights] + c[CntBlackKnights];
}

// A figure was captured or a pawn promoted within the last nine moves after the root.
bool HasRecentMaterialChange(const TChessboard* p) {
  const TChessboard* q = p;
  for (int i = 0; i < 9 && q->m_pParent && !q->IsRoot(); ++i) {
    const TChessboard* parent = q->m_pParent;
    const TMove& m = q->m_LastMove;
    if (m.to < 64) {
      const PieceCode taken = parent->m_aBoard[m.to];
      if (m.Promotion() || (taken != Empty && KindOf(taken) != KindPawn && KindOf(taken) != KindKing)) return true;
    }
    q = parent;
  }
  return false;
}

int Men(const TChessboard* p) {
  int men = 0;
  for (int s = 0; s < 64; ++s) men += p->m_aBoard[s] != Empty;
  return men;
}

int WhitePawnsOn7th(const TChessboard* p) {
  int n = 0;
  for (int s = 48; s < 56; ++s) n += p->m_aBoard[s] == WP;
  return n;
}

}  // namespace

uint8_t DeepenShortMate(TChessboard* p, uint16_t first, uint16_t last, bool checkMateInOne) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || p->m_shPliesLeft < 2 || wa->m_nQuickerMateNesting != 0) return 0;
  if (checkMateInOne && IsMateInOne(p)) return 0;
  TDeepeningScope scope(wa, p);
  uint16_t limit = last;
  if (p->m_shPliesLeft < last) limit = static_cast<uint16_t>(p->m_shPliesLeft & ~1u);
  for (uint16_t depth = first; depth <= limit; depth = static_cast<uint16_t>(depth + 2)) {
    if (depth == 6 && MatesWithinThreePlies(p)) return 0;
    const uint8_t r = ShortMateWhite(p, depth);
    if (r != 0) return r;
  }
  return 0;
}

uint8_t ProbeShortMate(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return 0;
  const int rootPlies = p->m_shPliesAtRoot, plies = p->m_shPliesLeft;
  if (rootPlies <= 11 || plies <= 9 || wa->m_nQuickerMateNesting || wa->m_nShortMateNesting) return 0;
  const uint8_t oneColour = p->m_nOneColourPlay & 3;
  if ((p->m_nHeur & SH_ONECOLORPLAYPOSSIBLE) && (oneColour == 1 || oneColour == 2)) return 0;
  if (IsMateInOne(p)) return 0;
  if (FindLoadedGlobalRegister(p)) return 0;
  int c = 1, e = 0;
  if (rootPlies >= 15) c = 2;
  if (rootPlies >= 21) e = std::min((rootPlies - 15) / 2, 51);
  const bool recent = Figures(p) <= 1 && p->m_pParent && HasRecentMaterialChange(p);
  if (plies < rootPlies - 2 * std::max(c, e) && (!recent || plies < 7)) c = 1;
  int depth = std::min(plies - 1, 2 * c);
  if (rootPlies >= 31) {
    if (plies == rootPlies - 2) depth += 4;
    else if (plies >= rootPlies - 6 || recent) depth += 2;
  }
  if (depth > 6 && Men(p) <= 7 && CountBlackPawnsOn2ndRank(p) + WhitePawnsOn7th(p) >= 2) depth = 6;
  if (p->m_pProblem && p->m_pProblem->m_bBlackMovesAnalysis && depth > 4) depth = 4;
  wa->m_shShortMateDepth = static_cast<uint16_t>(depth);
  return DeepenShortMate(p, 2, static_cast<uint16_t>(depth), false);
}

bool IsFindForcedMateBeyondLevel3(const TChessboard* p) {
  return (p->m_nHeur & SH_FINDFORCEDMATE) && p->m_pWorkArea && static_cast<int8_t>(p->m_pWorkArea->m_nHeuristicsStage) > 3;
}

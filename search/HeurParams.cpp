#include "search/HeurParams.h"

#include "board/Chessboard.h"
#include "problems/Heuristics.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"

namespace {

// Appends a field of `bits` bits: the value is added, not masked (it may carry or borrow).
inline void Append(uint32_t& word, int bits, int32_t value) {
  word = (word << bits) + static_cast<uint32_t>(value);
}

inline int32_t Signed(uint8_t byte) { return static_cast<int8_t>(byte); }

bool IsCountedUnit(PieceCode code, bool withPawns) {
  return IsBlackPiece(code) && (withPawns || KindOf(code) != KindPawn);
}

// The guard mask, flag and moved-guard digits of SH_DONTLETFIGUREUNBLOCK.
uint32_t GuardBlock(const TSolverWorkArea& wa, const TChessboard& reference) {
  const bool withPawns = wa.m_bGuardsCountPawns != 0;
  const uint8_t* counts = reference.m_aCounts;
  const uint32_t units = static_cast<uint32_t>(counts[CntBlackQueens] + counts[CntBlackRooks] + counts[CntBlackBishops] +
                                               counts[CntBlackKnights] + (withPawns ? counts[CntBlackPawns] : 0) + 1);
  uint32_t g = static_cast<uint32_t>(wa.m_bGuardsFromRoot) << (units & 31);
  const int n = wa.m_nUnblockGuardCount > 8 ? 8 : wa.m_nUnblockGuardCount;
  for (int i = 0; i < n; ++i) {
    const uint8_t s = wa.m_bGuardsFromRoot ? wa.m_aUnblockGuardSquares[i] : wa.m_aUnblockGuardRootSquares[i];
    uint32_t k = 0;
    for (int square = 0; square < 64; ++square) {
      if (!IsCountedUnit(reference.m_aBoard[square], withPawns)) continue;
      if (square == s) break;
      ++k;
    }
    g |= 1u << (k & 31);
  }
  if (wa.m_bGuardsRelaxed) g += 1;
  if (!wa.m_bGuardsFromRoot) {
    uint32_t moved = 0, digits = 0;
    for (int i = 0; i < n; ++i)
      if (wa.m_aUnblockGuardSquares[i] != wa.m_aUnblockGuardRootSquares[i]) {
        ++moved;
        digits = digits * 64 + static_cast<uint32_t>(Signed(wa.m_aUnblockGuardSquares[i]));
      }
    if (moved == 0)
      g = g * 2 + 1;
    else
      g = (g << ((6 * moved + 1) & 31)) + digits;
  }
  return g;
}

}  // namespace

const TChessboard* HeurParamsReferenceBoard(const TChessboard* position) {
  const TChessboard* top = position;
  while (top->m_pParent) top = top->m_pParent;
  if (IsAuxiliaryMateRunning(position->m_pProblem) || IsCountingNodes(position->m_pProblem)) return top;
  const TSolverWorkArea* wa = position->m_pWorkArea;
  return wa && wa->m_pRootPosition ? wa->m_pRootPosition : top;
}

uint32_t ComputeHeurParams(const TChessboard* position) {
  if (position->m_nHeur == 0) return 0;
  const TChessboard* reference = (position->m_nHeur & SH_DONTLETFIGUREUNBLOCK) ? HeurParamsReferenceBoard(position) : position;
  return ComputeHeurParamsWithReference(position, reference);
}

uint32_t ComputeHeurParamsWithReference(const TChessboard* position, const TChessboard* reference) {
  const uint32_t heur = position->m_nHeur;
  if (heur == 0) return 0;
  if (!position->m_pWorkArea) return 0;  // no parameters without a work area
  const TSolverWorkArea& wa = *position->m_pWorkArea;
  const uint16_t flags2 = position->m_shFlags2;
  const uint32_t deferred = (flags2 & PF2_EdgeCheckDeferred) ? 1 : 0;

  uint32_t word = 0;
  if (heur & SH_DONTLETFIGUREUNBLOCK) word = GuardBlock(wa, *reference);
  Append(word, 1, wa.m_bApplyGuardsDynamically ? 1 : 0);
  if (heur & SH_KEYWHITEFIGURE) Append(word, 6, Signed(wa.m_nKeyFigureSquare));
  if (heur & SH_KEEPKINGONTHEEDGE) {
    int32_t strictness = 0;
    if (wa.m_bEdgeStrict && !(flags2 & PF2_EdgeStrictSuspended)) strictness = wa.m_bEdgeAlmostStrict ? 3 : 2;
    Append(word, 2, strictness);
    Append(word, 1, static_cast<int32_t>(deferred));
    Append(word, 1, wa.m_bEdgeInclCorner ? 1 : 0);
  }
  if (heur & SH_ONECOLORPLAYPOSSIBLE) Append(word, 2, position->m_nOneColourPlay & 3);
  if (heur & SH_ZUGZWANGTRIANGLES) {
    Append(word, 6, Signed(wa.m_aZugzwangTriangle.m_aZugzwangTriangleTargets[0]));
    Append(word, 6, Signed(wa.m_aZugzwangTriangle.m_aZugzwangTriangleTargets[1]));
  }
  if (heur & SH_KEEPKINGWITHINEXTEDGE)
    Append(word, 4, (wa.m_nRelaxOnCaptures ? 8 : 0) | (wa.m_bEdgeInclCorner ? 4 : 0) | (wa.m_bExtEdgeStrict ? 2 : 0) |
                        static_cast<int32_t>(deferred));
  if (heur & SH_SAVEQUEEN_ROOK)
    Append(word, 2, (wa.m_bSaveQueenRookOption ? 2 : 0) | ((flags2 & PF2_SaveQueenRookKept) ? 1 : 0));
  if (heur & SH_DONTLOSEANYFIGURES) Append(word, 2, wa.m_nDontLosePawns);
  if (heur & SH_ASSERTBLACKKINGSURROUNDED) Append(word, 1, wa.m_bAssertSurroundedStrict ? 1 : 0);
  if (heur & SH_CAPTUREKNIGHT) Append(word, 1, wa.m_bCaptureKnightOption ? 1 : 0);
  if (heur & SH_SKIPWORSTWHITEMOVES) Append(word, 1, wa.m_bSkipPassive);
  if (heur & SH_KEEPKINGNEARCORNER) {
    const int d = wa.m_nNearCornerLimit;
    Append(word, 3, static_cast<int8_t>(static_cast<uint8_t>(d >= 0 ? d + 1 : d + 2)));
  }
  if (heur & SH_FINDFORCEDMATE) {
    Append(word, 3, static_cast<int32_t>(wa.m_nHeuristicsStage) - 2);
    Append(word, 2, wa.m_bFfmCustom ? 3 : Signed(wa.m_nVerifyHeuristics) + 1);
    Append(word, 1, wa.m_bFfmPreliminary);
  }
  if (heur & SH_SINGLEQUEENMATE) Append(word, 2, wa.m_nSingleQueenMateTarget);
  return word;
}

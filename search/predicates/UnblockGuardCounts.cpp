// Counts over the SH_DONTLETFIGUREUNBLOCK guards and the switch from the edge heuristic to the
// surround heuristic.

#include "board/HeuristicBits.h"
#include "board/KingZone.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/SearchServices.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/heuristics/PassHeuristics.h"

namespace {

using HeldTest = bool (*)(TChessboard*, int, int, TSquareSet*, TSquareSet*);

bool IsKnightHeld(TChessboard* p, int file, int rank, TSquareSet*, TSquareSet*) {
  return IsSquareSurroundedByBlack(p, file, rank, true);
}

// Root count of the kind at the root or when it is 0; else the watched figures of the kind
// (identified on the root position), followed to their squares and still held.
uint8_t CountHeld(TChessboard* p, uint8_t rootCount, PieceCode kind, HeldTest held) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || p->IsRoot() || rootCount == 0) return rootCount;
  const TChessboard* root = wa->m_pRootPosition;
  if (!root) return rootCount;
  const int n = wa->m_nUnblockGuardCount > 8 ? 8 : wa->m_nUnblockGuardCount;
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t rootSquare = wa->m_aUnblockGuardSquares[i];
    if (rootSquare >= 64 || root->m_aBoard[rootSquare] != kind) continue;
    const uint8_t s = TrackPieceFromRoot(p, rootSquare);
    if (s >= 64) continue;
    TSquareSet reached;
    ClearSquareSet(&reached);
    TSquareSet scratch;
    ClearSquareSet(&scratch);
    if (held(p, FileOf(s), RankOf(s), &reached, &scratch)) ++count;
  }
  return count;
}

int Material(const uint8_t* c, int black) {
  return 3 * (c[CntWhiteKnights + black] + c[CntWhiteBishops + black]) + 5 * c[CntWhiteRooks + black] +
         9 * c[CntWhiteQueens + black] + c[CntWhitePawns + black];
}

}  // namespace

uint8_t CountActiveUnblockGuardQueens(TChessboard* p) {
  return CountHeld(p, p->m_pWorkArea ? p->m_pWorkArea->m_nUnblockGuardQueens : 0, BQ, IsUnblockGuardQueenHeld);
}
uint8_t CountActiveUnblockGuardRooks(TChessboard* p) {
  return CountHeld(p, p->m_pWorkArea ? p->m_pWorkArea->m_nUnblockGuardRooks : 0, BR, IsUnblockGuardRookHeld);
}
uint8_t CountActiveUnblockGuardBishops(TChessboard* p) {
  return CountHeld(p, p->m_pWorkArea ? p->m_pWorkArea->m_nUnblockGuardBishops : 0, BB, IsUnblockGuardBishopHeld);
}
uint8_t CountActiveUnblockGuardKnights(TChessboard* p) {
  return CountHeld(p, p->m_pWorkArea ? p->m_pWorkArea->m_nUnblockGuardKnights : 0, BN, IsKnightHeld);
}

uint8_t CountGuardLineMovers(const TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return 0;
  const int n = wa->m_nUnblockGuardCount > 8 ? 8 : wa->m_nUnblockGuardCount;
  int count = wa->m_nUnblockGuardLineMoverBase;
  for (int i = 0; i < n; ++i) {
    const uint8_t s = p->m_aUnblockGuards[i];
    if (s < 64 && (p->m_aBoard[s] & 0x88) == 0x88) ++count;
  }
  return static_cast<uint8_t>(count > 255 ? 255 : count);
}

// The strict edge heuristic (the black king may not move) gives way to the surround heuristic
// when White's figures are just queen and bishop, or when Black keeps a heavy figure against a
// White without one and with less material. No switch while an edge relaxation is pending.
bool SwitchEdgeToSurroundHeuristic(TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_shEdgeRelaxMoves != 0 || !(p->m_nHeur & SH_KEEPKINGONTHEEDGE) || !wa->m_bEdgeStrict) return false;
  const uint8_t* c = p->m_aCounts;
  const bool queenAndBishop = c[CntWhiteQueens] == 1 && c[CntWhiteBishops] == 1 && c[CntWhiteRooks] == 0 &&
                              c[CntWhiteKnights] == 0;
  const bool heavyAgainstLight = (c[CntBlackRooks] || c[CntBlackQueens]) && !c[CntWhiteRooks] &&
                                 !c[CntWhiteQueens] && Material(c, 0) < Material(c, 1);
  if (!queenAndBishop && !heavyAgainstLight) return false;
  p->m_nHeur = (p->m_nHeur & ~SH_KEEPKINGONTHEEDGE) | SH_ASSERTBLACKKINGSURROUNDED;
  p->m_nHeurParams = ComputeHeurParams(p);
  return true;
}

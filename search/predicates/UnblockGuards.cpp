#include "search/predicates/UnblockGuards.h"

#include "board/HeuristicBits.h"
#include "board/SquareSets.h"
#include "board/Validation.h"
#include "problems/WorkArea.h"
#include "search/predicates/PositionSolverTests.h"
#include "search/HeurParams.h"

#include <cstring>

namespace {

bool IsPawnLike(const TChessboard* p, uint8_t square) {
  return (p->m_aBoard[square] & ~0x20) == BP || IsPromotedBlackPiece(p, square);
}

int ActiveCount(const TSolverWorkArea* wa) { return wa->m_nUnblockGuardCount > 8 ? 8 : wa->m_nUnblockGuardCount; }

// Removes every entry for which remove(index) holds, shifting the later ones down.
template <class Pred>
bool RemoveEntriesWhere(TChessboard* p, TSolverWorkArea* wa, Pred remove) {
  bool removed = false;
  for (int i = 0; i < ActiveCount(wa);) {
    if (remove(i)) {
      RemoveUnblockGuardSquare(p, i);
      removed = true;
    } else {
      ++i;
    }
  }
  if (removed && wa->m_nUnblockGuardCount == 0) p->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
  return removed;
}

}  // namespace

uint8_t AddUnblockGuardSquare(TChessboard* p, uint8_t square) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return NoGuardAdded;
  const bool pawnLike = IsPawnLike(p, square);
  if (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) {
    for (uint8_t g : p->m_aUnblockGuards)
      if (g == square) return NoGuardAdded;
  } else {
    p->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
    if (!p->IsRoot()) {
      wa->m_shUnblockGuardsPly = p->m_shPliesLeft;
      wa->m_bGuardsFromRoot = 0;
      if (pawnLike) wa->m_bGuardsCountPawns = 1;
    }
  }
  if (p->IsRoot() && pawnLike) wa->m_bGuardsCountPawns = 1;
  if (pawnLike && !wa->m_bGuardsCountPawns) return NoGuardAdded;
  if (wa->m_nUnblockGuardCount >= 8) return NoGuardAdded;
  const uint8_t i = wa->m_nUnblockGuardCount++;
  wa->m_aUnblockGuardSquares[i] = square;
  wa->m_aUnblockGuardRootSquares[i] = TraceFigureToRootSquare(p, square);
  p->m_aUnblockGuards[i] = square;
  return i;
}

void ApplyUnblockGuardSquares(TChessboard* p) {
  p->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
  std::memset(p->m_aUnblockGuards, NoSquare, sizeof p->m_aUnblockGuards);
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (wa) {
    if (wa->m_nUnblockGuardCount > 8) wa->m_nUnblockGuardCount = 8;
    const int n = wa->m_nUnblockGuardCount;
    int pawns = 0;
    for (int i = 0; i < n; ++i) {
      const uint8_t square = wa->m_aUnblockGuardSquares[i];
      p->m_aUnblockGuards[i] = square;
      if (square < 64 && IsPawnLike(p, square)) ++pawns;
    }
    const bool atRoot = p->IsRoot();
    wa->m_bGuardsFromRoot = atRoot ? 1 : 0;
    wa->m_shUnblockGuardsPly = p->m_shPliesLeft;
    for (int i = 0; i < n; ++i) {
      const uint8_t square = wa->m_aUnblockGuardSquares[i];
      wa->m_aUnblockGuardRootSquares[i] = atRoot || square >= 64 ? square : TraceFigureToRootSquare(p, square);
    }
    for (int i = n; i < 8; ++i) wa->m_aUnblockGuardRootSquares[i] = NoSquare;
    if (atRoot) wa->m_bGuardsCountPawns = pawns > 0 ? 1 : 0;
  }
  if (!wa || wa->m_nUnblockGuardCount == 0) p->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
  p->m_nHeurParams = ComputeHeurParams(p);
}

bool SetAsideRelaxableUnblockGuards(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_UnblockGuardsToRelax.m_nCount == 0 || wa->m_nUnblockGuardCount == 0) return false;
  bool setAside = false;
  const int listed = wa->m_UnblockGuardsToRelax.m_nCount > TSquareSet::Capacity ? TSquareSet::Capacity
                                                                                : wa->m_UnblockGuardsToRelax.m_nCount;
  for (int k = 0; k < listed; ++k) {
    const uint8_t s = wa->m_UnblockGuardsToRelax.m_aSquares[k];
    const int count = ActiveCount(wa);
    for (int j = 0; j < count; ++j) {
      if (wa->m_aUnblockGuardSquares[j] != s) continue;
      uint8_t* squares = wa->m_aUnblockGuardSquares;
      if (j != count - 1) {
        const uint8_t kept = squares[j];
        squares[j] = squares[count - 1];
        squares[count - 1] = kept;
      }
      if (!setAside) wa->m_nUnblockGuardCountSaved = static_cast<uint8_t>(count);
      setAside = true;
      --wa->m_nUnblockGuardCount;
      break;
    }
  }
  ClearSquareSet(&wa->m_UnblockGuardsToRelax);
  return setAside && wa->m_nUnblockGuardCount > 0;
}

void RestoreSetAsideUnblockGuards(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_nUnblockGuardCountSaved <= wa->m_nUnblockGuardCount || wa->m_nUnblockGuardCountSaved > 8) return;
  wa->m_nUnblockGuardCount = wa->m_nUnblockGuardCountSaved;
  wa->m_nUnblockGuardCountSaved = 0;
}

bool DropListedUnblockGuards(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_UnblockGuardsToDrop.m_nCount == 0 || wa->m_nUnblockGuardCount == 0) return false;
  return RemoveEntriesWhere(p, wa, [&](int i) { return IsSquareInSet(&wa->m_UnblockGuardsToDrop, wa->m_aUnblockGuardSquares[i]); });
}

void RemoveUnblockGuardsOnSquares(TChessboard* p, const uint8_t* pair) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || !(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK)) return;
  uint8_t squares[2];
  if (pair) {
    squares[0] = pair[0];
    squares[1] = pair[1];
  } else if (p->m_nHeur & SH_SEASNAKE) {
    squares[0] = wa->m_SpecialHeuristicRecord.m_nFirstSquare;
    squares[1] = wa->m_SpecialHeuristicRecord.m_nSecondSquare;
  } else {
    return;
  }
  RemoveEntriesWhere(p, wa, [&](int i) {
    const uint8_t g = p->m_aUnblockGuards[i];
    return g < 64 && (g == squares[0] || g == squares[1]);
  });
}

// The heuristic settings with which a search of a problem succeeded, taken from a position,
// its work area and its problem, so that they can be applied again to a position of the same
// problem (the next run, the heuristics dialog, the printing of the solution).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "problems/WorkArea.h"

// The work area's heuristic options and parameters that a snapshot carries, each copied with
// its own width in both directions.
#define TAVREL_SNAPSHOT_OPTIONS(X)                                                                          \
  X(m_nKeySquare) X(m_nKeyFigureSquare) X(m_bKeyFigureLineMode) X(m_shBlockBlackPawnsPly)                   \
  X(m_shSaveQueenRookPly) X(m_shEdgeRelaxMoves) X(m_shEdgeRelaxPly) X(m_bRelaxOnCapture)                    \
  X(m_bRelaxWithFewPawns) X(m_bRelaxWithManyPawns) X(m_bKeepZoneAfterPromotion) X(m_bKeepKingOnTheEdgeOption) \
  X(m_bKeepKingOnTheEdgeAlmostStrict) X(m_bEdgeStrict) X(m_bEdgeAlmostStrict) X(m_bEdgeInclCorner)           \
  X(m_bExtEdgeStrict) X(m_nRelaxOnCaptures) X(m_bRelaxCountPawns) X(m_bRelaxExtEdgeOnly)                     \
  X(m_bRelaxOnAdvancedPawn) X(m_bSkipDeferIfNoBalanceChange) X(m_bAutoRelaxEdge) X(m_nMainDiagonalBlackPiece) \
  X(m_bGuardsRelaxed) X(m_bGuardsCountPawns) X(m_bGuardsFromRoot) X(m_bApplyGuardsDynamically)               \
  X(m_bFfmCustom) X(m_bFfmPreliminary) X(m_bPromotedStrict) X(m_bSaveQueenRookOption) X(m_nDontLosePawns)    \
  X(m_bAssertSurroundedStrict) X(m_aSingleQueenMateTargets) X(m_nSingleQueenMateVariant) X(m_bCaptureKnightOption) X(m_bSkipPassive)      \
  X(m_nNearCornerLimit) X(m_nSeaSnakeMoves) X(m_nHeuristicsStage) X(m_bRelaxationAllowed)                    \
  X(m_bEdgeKingTestsAllowed) X(m_bPassTwoAllowed) X(m_SpecialHeuristicRecord)

struct THeuristicsSnapshot {
  PieceCode m_aBoard[64] = {};
  int8_t m_nSign = 0;  // +1 from the start position's run, -1 from a later position, 0 empty
  uint32_t m_nHeur = 0;
  uint32_t m_nHeurParams = 0;
  uint8_t m_nUnblockGuardCount = 0;
  uint8_t m_aUnblockGuardRootSquares[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  uint8_t m_aUnblockGuardSquares[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  uint8_t m_nKeyLineFile = 255;
  uint8_t m_aKeyDiagonal[2] = {255, 255};
  uint8_t m_bQuickModeOff = 0;
  int16_t m_shLookForQuickerMateDepth = -1;  // the problem's look-for-quicker-mate depth
#define TAVREL_SNAPSHOT_MEMBER(f) decltype(TWorkAreaFixedBlock::f) f{};
  TAVREL_SNAPSHOT_OPTIONS(TAVREL_SNAPSHOT_MEMBER)
#undef TAVREL_SNAPSHOT_MEMBER

  bool Empty() const { return m_nSign == 0; }
  // Fills the snapshot from the position, its work area and its problem.
  void Take(const TChessboard* position, bool reachedPosition);
  // Writes it back into a position of the same problem: false for an empty snapshot or when
  // the problem's start board differs (the problem's own values are restored all the same).
  bool RestoreTo(TChessboard* position) const;
};

// The private scratch memory of one search thread.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "board/Chessboard.h"
#include "board/SquareSets.h"
#include "platform/CriticalSection.h"

struct TSchedulerLevel;
struct TSharedMoveList;

// Followed piece of the special heuristics (37 bytes).
struct TSpecialHeuristicRecord {
  uint8_t m_nFirstSquare;
  uint8_t m_nSecondSquare;
  uint8_t m_aAfterSquares[2];
  PieceCode m_nPieceCode;
  uint8_t m_nAfterPieceCode;
  uint8_t m_bUseList;           // non-zero: use the candidate squares
  TSquareSet m_Candidates;
  uint8_t m_aTail[6];
};
static_assert(sizeof(TSpecialHeuristicRecord) == 37);

void ResetSpecialHeuristicRecord(TSpecialHeuristicRecord* record);

// The part of the work area copied as one block between work areas.
struct TWorkAreaFixedBlock {
  TChessboard* m_pStartPosition;
  TChessboard* m_pRootPosition;
  int16_t m_shResetMarker;       // -1 after reset
  int16_t m_shWorkerNumber;      // 0: the problem's main search thread
  uint8_t m_nRootThreadCount;
  TMove m_CurrentFirstMove;

  // SH_DONTLETFIGUREUNBLOCK guards; the positions' own m_aUnblockGuards follow the figures.
  uint8_t m_nUnblockGuardCount;
  uint8_t m_aUnblockGuardSquares[8];
  uint8_t m_aUnblockGuardRootSquares[8];
  uint8_t m_bUnblockGuardsFollowed;
  TSquareSet m_MarkedGuardSquares;
  // One-colour mode 3.
  TSquareSet m_setForbiddenWhiteTargets;
  TSquareList m_lstForbiddenWhiteSquares;
  TSquareList m_lstSingleQueenMateSquares;
  TSquareList m_lstSingleQueenMateExits;
  TSquareList m_lstWhiteKingBarredSquares;
  // The first three captures of each side on the current line.
  uint8_t m_aWhiteCaptureSquares[4];
  uint8_t m_aWhiteCaptureCodes[4];
  uint8_t m_aBlackCaptureSquares[4];
  uint8_t m_aBlackCaptureCodes[4];
  uint8_t m_nKeySquare;
  uint8_t m_nKeyFigureSquare;
  uint8_t m_bKeyFigureLineMode;
  uint8_t m_bKeyFigureProbeActive;
  uint16_t m_shBlockBlackPawnsPly;
  uint16_t m_shSaveQueenRookPly;
  uint16_t m_shEdgeRelaxMoves;
  uint16_t m_shEdgeRelaxPly;
  uint8_t m_bRelaxOnCapture;
  uint8_t m_bRelaxWithFewPawns;
  uint8_t m_bRelaxWithManyPawns;
  uint8_t m_bKeepZoneAfterPromotion;
  uint8_t m_bKeepKingOnTheEdgeOption;
  uint8_t m_bHeurFallback;
  uint8_t m_nShortSearchNesting;
  uint16_t m_shShortSearchBound;
  uint8_t m_nSorterNesting;
  uint8_t m_bSorterProbeFlag;
  uint8_t m_bPromotionMarker;
  // Set by the nodes when they extend the search.
  uint8_t m_nSearchExtension;
  uint16_t m_shSearchExtensionPlies;
  uint8_t m_bKeepKingPassRunning;

  uint8_t m_nDispatcherNesting;
  uint8_t m_nQuickerMateNesting;
  TChessboard* m_pQuickerMateStart;
  uint16_t m_shQuickerMateRun;
  uint16_t m_shQuickerMateMoves;
  uint16_t m_shQuickerMateStartPlies;

  uint8_t m_aPlyMoveIndexA[BoardStackSize];  // 255 none
  uint8_t m_aPlyMoveIndexB[BoardStackSize];
  uint8_t m_aPlyMoveCount[BoardStackSize];
  TMove* m_apPlyMoveList[BoardStackSize];
  std::vector<TMove>* m_apOptionalLists[3];

  uint8_t m_nAbortCount;
  TSpecialHeuristicRecord m_SpecialHeuristicRecord;
  TSquareList m_IgnoredBlackFigures;
  TSquareSet m_ExemptBlackFigures;
  uint8_t m_aPresetFE[64];

  uint16_t m_ashPlyValue[BoardStackSize];

  uint8_t m_bRelaxationAllowed;
  uint8_t m_bEdgeKingTestsAllowed;
  uint8_t m_nKeepKingReruns;
  uint8_t m_bPassTwoAllowed;
  TMove m_FoundMatingMove;
  uint16_t m_shSlotMarker;
  const TWorkAreaFixedBlock* m_pParentState;
  TChessboard* m_pParentBoardStack;
  uint8_t m_aSlotBytes[3];
  uint8_t m_nPauseState;         // 0 run, 1 paused, 2+ abort
  uint8_t m_nRelaxationStep;
  uint8_t m_aSingleQueenVariants[4];
  uint8_t m_nSingleQueenVariant;
  uint8_t m_bSingleQueenVariantsOpen;
  uint8_t m_nHeuristicsStage;
  uint32_t m_nEntryFirstMove;
  uint8_t m_nVerifyHeuristics;   // 1, 0 or 255
  uint8_t m_aVerifySelectors[2];
  uint32_t m_nSavedHeur;
  TSharedMoveList* m_pResumeList;
  uint8_t m_nMobileBlackFigureSquare;
  uint8_t m_nResumeMode;
  int32_t m_nDoubtfulReason;
  uint8_t m_bLogOn;
  FILE* m_pLogFile;
  int32_t m_nLogFileWorker;
  uint64_t m_tLastProgress;
  uint8_t m_nStopReason;
  uint16_t m_shAnalysisRootPlies;
  uint64_t m_tLastAncestorProbe;
  uint8_t m_bLastLevelWorker;
  uint8_t m_bLastLevelWorkerSpin;
  int16_t m_shUnwindTarget;      // -1 none
  uint8_t m_nUnwindCode;         // 254 none
  // Set when the unblock-guard squares were computed at the root; cleared before each run.
  uint8_t m_bRootGuardsComputed;
};
static_assert(std::is_trivially_copyable_v<TWorkAreaFixedBlock>);

struct TSolverWorkArea : TWorkAreaFixedBlock {
  // Constructs a work area for owner; throws std::runtime_error "Cannot allocate memory".
  explicit TSolverWorkArea(TChessboard* owner);
  ~TSolverWorkArea();
  TSolverWorkArea(const TSolverWorkArea&) = delete;
  TSolverWorkArea& operator=(const TSolverWorkArea&) = delete;

  // A new work area for a worker whose root is position, with a copy of this one's stack and state.
  TSolverWorkArea* Clone(TChessboard* position) const;
  void AssignState(const TSolverWorkArea& source);
  void ResetPlyArrays();
  void ResetSearchState(bool bKeepRoot);
  void FreeBoardStack();

  TChessboard* m_pBoardStack = nullptr;
  std::vector<TMove> m_vecFoundMoves;
  uint8_t m_nStateByte = 0;
  std::map<uint16_t, TSchedulerLevel*> m_mapSchedulerLevels;
  platform::CriticalSection m_csWorkArea{64000};
  bool m_bOwnsLogFile = false;
};

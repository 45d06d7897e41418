#include "search/WorkArea.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/Platform.h"

void ResetSpecialHeuristicRecord(TSpecialHeuristicRecord* r) {
  r->m_nFirstSquare = 255;
  r->m_nSecondSquare = 255;
  r->m_aAfterSquares[0] = r->m_aAfterSquares[1] = 255;
  r->m_nPieceCode = 255;
  r->m_nAfterPieceCode = 0;
  r->m_bUseList = 0;
  r->m_aTail[0] = r->m_aTail[1] = 255;
  r->m_aTail[2] = r->m_aTail[3] = 0;
  r->m_aTail[4] = 255;
  r->m_aTail[5] = 0;
}

TSolverWorkArea::TSolverWorkArea(TChessboard* owner) {
  std::memset(static_cast<TWorkAreaFixedBlock*>(this), 0, sizeof(TWorkAreaFixedBlock));
  std::memset(m_aPresetFE, 0xFE, sizeof m_aPresetFE);
  ResetSearchState(false);
  m_pBoardStack = static_cast<TChessboard*>(std::calloc(BoardStackSize, sizeof(TChessboard)));
  if (!m_pBoardStack) throw std::runtime_error("Cannot allocate memory");
  for (int i = 0; i < BoardStackSize; ++i) m_pBoardStack[i].m_pWorkArea = this;
  m_pRootPosition = owner;
  m_pStartPosition = owner;
}

TSolverWorkArea::~TSolverWorkArea() {
  if (m_pLogFile && m_bOwnsLogFile && !m_shSlotMarker) std::fclose(m_pLogFile);
  m_pLogFile = nullptr;
  FreeBoardStack();
}

void TSolverWorkArea::FreeBoardStack() {
  std::free(m_pBoardStack);
  m_pBoardStack = nullptr;
}

TSolverWorkArea* TSolverWorkArea::Clone(TChessboard* position) const {
  auto* area = new TSolverWorkArea(position);
  std::memcpy(static_cast<void*>(area->m_pBoardStack), m_pBoardStack, BoardStackSize * sizeof(TChessboard));
  for (int i = 0; i < BoardStackSize; ++i) area->m_pBoardStack[i].m_pWorkArea = area;
  area->AssignState(*this);
  area->m_pStartPosition = position;
  area->m_pRootPosition = position;
  return area;
}

void TSolverWorkArea::AssignState(const TSolverWorkArea& source) {
  m_nStateByte = source.m_nStateByte;
  if (&source == this) return;
  static_cast<TWorkAreaFixedBlock&>(*this) = source;
  m_vecFoundMoves = source.m_vecFoundMoves;
  m_mapSchedulerLevels = source.m_mapSchedulerLevels;
  m_bOwnsLogFile = false;
}

void TSolverWorkArea::ResetPlyArrays() {
  std::memset(m_aPlyMoveIndexA, 255, sizeof m_aPlyMoveIndexA);
  std::memset(m_aPlyMoveIndexB, 255, sizeof m_aPlyMoveIndexB);
  std::memset(m_aPlyMoveCount, 0, sizeof m_aPlyMoveCount);
  for (auto& p : m_apPlyMoveList) p = nullptr;
  for (auto& p : m_apOptionalLists) p = nullptr;
}

void TSolverWorkArea::ResetSearchState(bool bKeepRoot) {
  if (!bKeepRoot) {
    m_pStartPosition = nullptr;
    m_pRootPosition = nullptr;
  }
  m_shResetMarker = -1;
  m_shWorkerNumber = 0;
  m_nRootThreadCount = 1;
  m_CurrentFirstMove = TMove{0, 0, 0, m_CurrentFirstMove.score};
  m_nUnblockGuardCount = 0;
  std::memset(m_aUnblockGuardSquares, 255, sizeof m_aUnblockGuardSquares);
  std::memset(m_aUnblockGuardRootSquares, 255, sizeof m_aUnblockGuardRootSquares);
  m_bUnblockGuardsFollowed = 0;
  ClearSquareSet(&m_MarkedGuardSquares);
  ClearSquareSet(&m_setForbiddenWhiteTargets);
  ClearSquareList(&m_lstForbiddenWhiteSquares);
  ClearSquareList(&m_lstSingleQueenMateSquares);
  ClearSquareList(&m_lstSingleQueenMateExits);
  ClearSquareList(&m_lstWhiteKingBarredSquares);
  std::memset(m_aWhiteCaptureSquares, 255, 4);
  std::memset(m_aWhiteCaptureCodes, 0, 4);
  std::memset(m_aBlackCaptureSquares, 255, 4);
  std::memset(m_aBlackCaptureCodes, 0, 4);
  m_nKeySquare = 255;
  m_nKeyFigureSquare = 255;
  m_bKeyFigureLineMode = 0;
  m_bKeyFigureProbeActive = 0;
  m_shBlockBlackPawnsPly = 0;
  m_shSaveQueenRookPly = 0;
  m_shEdgeRelaxMoves = 0;
  m_shEdgeRelaxPly = 0;
  m_nShortSearchNesting = 0;
  m_shShortSearchBound = 0;
  m_nSorterNesting = 0;
  m_bSorterProbeFlag = 0;
  m_bPromotionMarker = 0;
  m_nSearchExtension = 0;
  m_shSearchExtensionPlies = 0;
  m_bKeepKingPassRunning = 0;
  m_nDispatcherNesting = 0;
  m_nQuickerMateNesting = 0;
  m_pQuickerMateStart = nullptr;
  m_shQuickerMateRun = 0;
  m_shQuickerMateMoves = 0;
  m_shQuickerMateStartPlies = 0;
  ResetPlyArrays();
  m_nAbortCount = 0;
  ResetSpecialHeuristicRecord(&m_SpecialHeuristicRecord);
  ClearSquareList(&m_IgnoredBlackFigures);
  ClearSquareSet(&m_ExemptBlackFigures);
  std::memset(m_ashPlyValue, 0, sizeof m_ashPlyValue);
  m_bRelaxationAllowed = 1;
  m_bEdgeKingTestsAllowed = 1;
  m_nKeepKingReruns = 0;
  m_bPassTwoAllowed = 1;
  m_shSlotMarker = 0;
  m_pParentState = nullptr;
  m_pParentBoardStack = nullptr;
  m_aSlotBytes[0] = 0;
  m_aSlotBytes[1] = 1;
  m_aSlotBytes[2] = 0;
  m_nPauseState = 0;
  m_nRelaxationStep = 0;
  m_aSingleQueenVariants[0] = 255;
  m_aSingleQueenVariants[1] = m_aSingleQueenVariants[2] = m_aSingleQueenVariants[3] = 0;
  m_nSingleQueenVariant = 0;
  m_bSingleQueenVariantsOpen = 255;
  m_nHeuristicsStage = 2;
  m_nEntryFirstMove = 0;
  m_nVerifyHeuristics = 255;
  m_aVerifySelectors[0] = m_aVerifySelectors[1] = 0;
  m_pResumeList = nullptr;
  m_nResumeMode = 0;
  m_nDoubtfulReason = 0;
  m_bLogOn = 1;
  m_pLogFile = nullptr;
  m_nLogFileWorker = 0;
  m_nStopReason = 0;
  m_tLastAncestorProbe = platform::TickCountMs();
  m_bLastLevelWorker = 0;
  std::atomic_ref<uint8_t>(m_bLastLevelWorkerSpin).exchange(0);
  m_shUnwindTarget = -1;
  m_nUnwindCode = 254;
}

#include "problems/WorkArea.h"

#include "board/PositionContext.h"
#include "problems/Problem.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/SpinLock.h"
#include "platform/Platform.h"
#include "problems/SearchGlobals.h"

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
  InstallProblemPositionContext();
  std::memset(static_cast<TWorkAreaFixedBlock*>(this), 0, sizeof(TWorkAreaFixedBlock));
  std::memset(m_aPresetFE, 0xFE, sizeof m_aPresetFE);
  ClearSquareSet(&m_ExemptBlackFigures);
  ResetSearchState(false);
  m_pBoardStack = static_cast<TChessboard*>(std::calloc(BoardStackSize, sizeof(TChessboard)));
  if (!m_pBoardStack) throw std::runtime_error("Cannot allocate memory");
  for (int i = 0; i < BoardStackSize; ++i) m_pBoardStack[i].m_pWorkArea = this;
  m_pRootPosition = owner;
  // The start position is the owner too: level launchers and scheduler slots copy it.
  m_pStartPosition = owner;
}

TSolverWorkArea::~TSolverWorkArea() {
  // The progress painter must never reach a destroyed work area.
  {
    TSpinFlagGuard guard(&g_bProgressWorkAreaSpin);
    TSolverWorkArea* expected = this;
    g_pProgressWorkArea.compare_exchange_strong(expected, nullptr);
  }
  CloseOwnLogFile();
  FreeBoardStack();
}

void TSolverWorkArea::CloseOwnLogFile() {
  // A handle inherited through cloning stays open for the work area that opened it.
  if (m_pLogFile && m_bOwnsLogFile && !m_shSlotMarker) std::fclose(m_pLogFile);
  if (m_bOwnsLogFile) m_pLogFile = nullptr;
  m_bOwnsLogFile = false;
}

void TSolverWorkArea::SetOwnLogFile(FILE* file, int32_t worker) {
  if (m_bOwnsLogFile && m_pLogFile && m_pLogFile != file && !m_shSlotMarker) std::fclose(m_pLogFile);
  m_pLogFile = file;
  m_nLogFileWorker = worker;
  m_bOwnsLogFile = file != nullptr;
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
  // The incoming block carries the source's log handle: a file of our own would be lost.
  if (m_bOwnsLogFile && m_pLogFile != source.m_pLogFile) CloseOwnLogFile();
  static_cast<TWorkAreaFixedBlock&>(*this) = source;
  m_vecFoundMoves = source.m_vecFoundMoves;
  m_mapSchedulerLevels.clear();
  for (const auto& entry : source.m_mapSchedulerLevels) m_mapSchedulerLevels.insert(entry);
  m_vecSeaSnakeRoute = source.m_vecSeaSnakeRoute;
  m_bOwnsLogFile = false;
}

void TSolverWorkArea::InitStateCopy(const TSolverWorkArea& source) {
  AssignState(source);
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<std::vector<TMove>> copy;
    if (source.m_apOptionalLists[i]) copy = std::make_unique<std::vector<TMove>>(*source.m_apOptionalLists[i]);
    m_apOptionalLists[i] = copy.get();
    m_apOwnedOptionalLists[i] = std::move(copy);
  }
  for (auto& p : m_apPlyMoveList) p = nullptr;
}

TSchedulerLevel* TSolverWorkArea::FindSchedulerLevelAbove(uint16_t plies) const {
  const auto it = m_mapSchedulerLevels.upper_bound(plies);
  return it == m_mapSchedulerLevels.end() ? nullptr : it->second;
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
  m_nUnblockGuardCountSaved = 0;
  ClearSquareSet(&m_UnblockGuardsToRelax);
  ClearSquareSet(&m_UnblockGuardsToDrop);
  m_shUnblockGuardsPly = 0;
  ClearSquareSet(&m_MarkedGuardSquares);
  ClearSquareSet(&m_aMarkedBlackSquares);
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
  m_shShortMateDepth = 0;
  m_pShortMateRoot = nullptr;
  m_nSorterNesting = 0;
  m_bSorterProbeFlag = 0;
  m_bPromotionMarker = 0;
  m_nSearchExtension = 0;
  m_shSearchExtensionPlies = 0;
  m_bKeepKingPassRunning = 0;
  m_bEdgeStrict = 0;
  m_bEdgeAlmostStrict = 0;
  m_bEdgeInclCorner = 0;
  m_bExtEdgeStrict = 0;
  m_nRelaxOnCaptures = 0;
  m_bRelaxCountPawns = 0;
  m_bRelaxExtEdgeOnly = 0;
  m_bRelaxOnAdvancedPawn = 0;
  m_bSkipDeferIfNoBalanceChange = 0;
  m_bAutoRelaxEdge = 0;
  std::memset(&m_aZugzwangTriangle, 0, sizeof m_aZugzwangTriangle);
  m_aZugzwangTriangle.m_nAnchorSquare = 255;
  std::memset(m_aZugzwangTriangle.m_aRouteSquares, 255, sizeof m_aZugzwangTriangle.m_aRouteSquares);
  std::memset(m_aZugzwangTriangle.m_aZugzwangTriangleTargets, 255, sizeof m_aZugzwangTriangle.m_aZugzwangTriangleTargets);
  std::memset(m_aZugzwangTriangle.m_aFurtherSquares, 255, sizeof m_aZugzwangTriangle.m_aFurtherSquares);
  m_nMainDiagonalBlackPiece = 255;
  m_bGuardsRelaxed = 0;
  m_bGuardsCountPawns = 0;
  m_bGuardsFromRoot = 0;
  m_bApplyGuardsDynamically = 0;
  m_bFfmCustom = 0;
  m_bFfmPreliminary = 0;
  m_bAddCapturesNearBlackKing = 0;
  m_shSortSubSearchDepth = 0;
  m_bSortCaptureDepthSwitch = 0;
  m_pfnMaterialGainFilter = nullptr;
  m_nFilterSquare = 255;
  m_shFilterRootPlies = 0;
  m_nSorterMoveCount = 0;
  m_pSorterMoves = nullptr;
  m_bSorterPhaseOne = 0;
  m_bNoSortIndications = 0;
  std::memset(m_aFreeBlackFigures, 0, sizeof m_aFreeBlackFigures);
  m_bPromotedStrict = 0;
  m_bSaveQueenRookOption = 0;
  m_bSaveFigureWasRook = 0;
  m_bBishopBlockade = 0;
  m_nKingMoveExceptionSquare = -1;
  m_shKingMoveExceptionPlies = 0;
  m_nEdgeKingEndgameRule = 0;
  m_nEdgeRuleMinWhiteHeavy = 0;
  m_nEdgeRuleMinWhiteMinor = 0;
  m_nKeyFigurePinnerSquare = -1;
  m_nKeyFigureTargetSquare = 255;
  m_nDontLosePawns = 0;
  m_bAssertSurroundedStrict = 0;
  m_aSingleQueenMateTargets = 0xFFFFFFFFu;
  m_nSingleQueenMateTarget = 0;
  m_nSingleQueenMateVariant = 255;
  m_bCaptureKnightOption = 0;
  m_bSkipPassive = 0;
  m_nNearCornerLimit = 0;
  m_nSeaSnakeMoves = 0;
  m_nDispatcherNesting = 0;
  m_nQuickerMateNesting = 0;
  m_pQuickerMateStart = nullptr;
  m_shQuickerMateRun = 0;
  m_shQuickerMateMoves = 0;
  m_shQuickerMateStartPlies = 0;
  m_shQuickerMateSlack = 0;
  m_bLongerMateAccepted = 0;
  m_bGlobalRegisterOverride = 0;
  m_pGlobalRegisterOverridePosition = nullptr;
  m_nWhiteQueenCheckSquare = -1;
  m_bGuardsDroppedThisPass = 0;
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
  m_nMobileBlackFigureSquare = 255;
  m_nLastDefendingBlackSquare = 255;
  m_nThreatenedSquare = 255;
  m_nFrozenSquareCount = 0;
  m_nUndefendedFrozenPawnCount = 0;
  m_pfnGoalTest = nullptr;
  m_nGoalSquare = 255;
  m_shGoalPlies = 0;
  m_nRecordedBlackFigureCount = 0;
  m_UnblockCandidates.m_nCount = 0;
  m_nUnblockGuardMinorCount = 0;
  m_nUnblockGuardQueens = m_nUnblockGuardRooks = m_nUnblockGuardBishops = m_nUnblockGuardKnights = 0;
  m_nUnblockGuardLineMoverBase = 0;
  m_nKingMarchForbiddenCount = 0;
  m_nRecordedBlackFigureCount = 0;
  m_ExemptGuardSquares.m_nCount = 0;
  m_RootWhiteFigureSet.m_nCount = 0;
  m_bKingBoxExcluded = 0;
  m_nBoxedKingFromSquare = -1;
  m_shBoxedKingPlies = 0;
  m_bWhiteCouldPromoteAtRoot = 0;
  m_nResumeMode = 0;
  m_nDoubtfulReason = 0;
  m_bLogOn = 1;
  // An inherited handle is only dropped; a file of our own is closed (the next log line
  // reopens it for appending), so that no handle is lost.
  CloseOwnLogFile();
  m_pLogFile = nullptr;
  m_nLogFileWorker = 0;
  m_nStopReason = 0;
  m_tLastAncestorProbe = platform::TickCountMs();
  m_bLastLevelWorker = 0;
  std::atomic_ref<uint8_t>(m_bLastLevelWorkerSpin).exchange(0);
  m_shUnwindTarget = -1;
  m_nUnwindCode = 254;
}

TChessboard* InitChessboard(TChessboard* board, bool createWorkArea) {
  std::memset(board->m_aBoard, 0, sizeof board->m_aBoard);
  board->m_nWhiteKingFile = board->m_nWhiteKingRank = 255;
  board->m_nBlackKingFile = board->m_nBlackKingRank = 255;
  board->m_pParent = nullptr;
  board->m_pProblem = nullptr;
  std::memset(board->m_aUnblockGuards, 255, sizeof board->m_aUnblockGuards);
  board->m_shFlags = 0;
  board->m_shFlags2 = PF2_Initialised;
  board->m_shPliesAtRoot = 0;
  board->m_nPass = 1;
  board->m_nHeur = 0;
  board->m_nHeurParams = 0;
  board->m_nOneColourPlay &= ~0x03;
  board->m_pWorkArea = createWorkArea ? new TSolverWorkArea(board) : nullptr;
  return board;
}

void ReleaseBoardStack(TChessboard* board) {
  if (!board->m_pWorkArea) return;
  delete board->m_pWorkArea;
  board->m_pWorkArea = nullptr;
}

TChessboard* CopyChessboard(TChessboard* dst, const TChessboard* src) {
  *dst = *src;
  dst->m_pWorkArea = src->m_pWorkArea ? src->m_pWorkArea->Clone(dst) : nullptr;
  return dst;
}

void RemoveUnblockGuardSquare(TChessboard* position, int index, uint8_t* count, uint8_t* list) {
  const auto removeAt = [index](uint8_t* squares, int n) {
    for (int i = index; i + 1 < n; ++i) squares[i] = squares[i + 1];
  };
  if (count && list) {
    removeAt(list, *count);
    if (*count) --*count;
    return;
  }
  TSolverWorkArea* area = position->m_pWorkArea;
  if (!area) return;
  const int n = area->m_nUnblockGuardCount > 8 ? 8 : area->m_nUnblockGuardCount;
  removeAt(area->m_aUnblockGuardSquares, n);
  removeAt(area->m_aUnblockGuardRootSquares, n);
  removeAt(position->m_aUnblockGuards, n);
  if (n > 0) {
    area->m_aUnblockGuardSquares[n - 1] = 255;
    area->m_aUnblockGuardRootSquares[n - 1] = 255;
    position->m_aUnblockGuards[n - 1] = 255;
    --area->m_nUnblockGuardCount;
  }
}

namespace {

const TPositionContext kProblemPositionContext = {
    [](const TChessProblem& problem, uint8_t square) { return problem.IsSquareMovedBeforeRoot(square); },
    [](const TChessProblem& problem) { return problem.m_nRootEnPassantSquare; },
    [](const TChessProblem& problem) { return problem.m_bFollowLineBeyondRoot != 0; },
    [](const TChessProblem& problem) {
      return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(problem.m_bQuickModeOff)).load(std::memory_order_relaxed) != 0;
    },
    [](const TChessProblem& problem) { return (problem.m_nSolveMode & SolveAll) != 0; },
    [](const TChessProblem& problem) {
      return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(problem.m_bSolvingInProgress)).load(std::memory_order_relaxed) != 0;
    },
    [](const TChessProblem& problem) { return problem.m_bBuildingSolutionText != 0; },
    [](TChessProblem& problem) {
      const TSolveControlState& control = problem.m_SolveControlState;
      // The unlocked look spares the spin byte on the common path.
      if (control.State() != ControlStopRequested || control.Target() != -1) return false;
      return problem.IsRunBeingStopped();
    },
    [](const TSolverWorkArea& area) { return area.m_pRootPosition; },
    [](TSolverWorkArea& area) { return area.m_pBoardStack; },
    [](TSolverWorkArea& area, uint16_t pliesLeft) {
      if (pliesLeft < BoardStackSize) area.m_ashPlyValue[pliesLeft] = 0;
    },
    [](const TSolverWorkArea& area) {
      return area.m_bKeepKingOnTheEdgeOption != 0 && area.m_bKeepKingOnTheEdgeAlmostStrict != 0;
    },
    [](const TSolverWorkArea& area) { return area.m_nSorterNesting; },
    [](const TSolverWorkArea& area) { return area.m_nQuickerMateNesting; },
    [](const TSolverWorkArea& area, uint8_t square) { return IsSquareInList(&area.m_lstSingleQueenMateSquares, square); },
};

}  // namespace

void InstallProblemPositionContext() { InstallPositionContext(&kProblemPositionContext); }

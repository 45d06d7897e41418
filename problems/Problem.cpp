#include "problems/Problem.h"

#include <cstring>
#include <limits>
#include <memory>

#include "board/ChessException.h"
#include "board/Validation.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"

uint16_t g_shSolutionDetailsMoves = 10;
uint8_t g_nUseMainVariantAsSortIndications = 0;
uint16_t g_shSchedulerLevels = 6;
uint8_t g_bCustomScheduler = 1;
uint8_t g_bQuickMode = 1;
uint8_t g_nMultithreadingLevels = 1;

std::atomic<bool> g_bClosing{false};

namespace {

std::atomic<TChessboard*> g_pScratchBoard{nullptr};

uint8_t CoreCountCapped() {
  const unsigned cores = platform::PhysicalCoreCount();
  return static_cast<uint8_t>(cores > 255 ? 255 : (cores ? cores : 1));
}

}  // namespace

TChessboard* SharedScratchBoard() {
  static TChessboard* const board = [] {
    auto owned = std::make_unique<TChessboard>();
    InitChessboard(owned.get(), true);
    TChessboard* b = owned.release();
    g_pScratchBoard.store(b, std::memory_order_release);
    return b;
  }();
  return board;
}

bool IsSharedScratchBoard(const TChessboard* board) {
  return board && board == g_pScratchBoard.load(std::memory_order_acquire);
}

// ---- Construction -------------------------------------------------------------

void TChessProblem::SetDefaults() {
  m_TempRegister.m_pProblem = this;
  m_nCreatedTicks = platform::TickCountMs();
  m_shSolutionDetailsMoves = g_shSolutionDetailsMoves;
  m_nVariantsAsSortIndications = g_nUseMainVariantAsSortIndications > 2 ? 2 : g_nUseMainVariantAsSortIndications;
  m_nSchedulerLevels = static_cast<uint8_t>(g_shSchedulerLevels);
  m_bCustomScheduler = g_bCustomScheduler ? 1 : 0;
  m_bQuickModeOff = g_bQuickMode ? 0 : 1;
  const uint8_t cores = CoreCountCapped();
  if (cores > 1) {
    m_nThreads = m_nPositionThreads = cores;
    m_nSolveMode = SolveThreadedBit | SolveSingle;
  } else {
    m_nThreads = m_nPositionThreads = 1;
    m_nSolveMode = SolveSingle;
  }
  m_nLevels = g_nMultithreadingLevels;
  m_nFinishedWorkers = 0;
}

TChessProblem::TChessProblem(TNoPosition) {
  InstallProblemPositionContext();
  m_TempRegister.m_pProblem = this;
  SetDefaults();
  m_pFirstMoveMap = new TFirstMoveMap;
}

TChessProblem::TChessProblem(TChessboard* position) : TChessProblem(TNoPosition{}) {
  // The delegated constructor has finished, so the destructor frees the map if this throws.
  TChessboard* board = position ? position : NewPositionObject(m_nThreads);
  board->m_pProblem = this;
  if (board->m_pWorkArea) board->m_pWorkArea->m_pRootPosition = board;
  m_pStart = board;
  m_pCurrent = board;
}

// The working copy: the constructor's defaults without a position object, then the members
// that a search on the copy needs. Its start position is a new record copied from the
// source's start position that shares the source's work area (the copy never frees it).
TChessProblem::TChessProblem(const TChessProblem& s) : TChessProblem(TNoPosition{}) {
  m_nKind = s.m_nKind;
  m_nId = s.m_nId;
  m_shPlies = s.m_shPlies;
  m_shPlies2 = s.m_shPlies2;
  m_nThreads = s.m_nThreads;
  m_nLevels = s.m_nLevels;
  m_nPositionThreads = s.m_nPositionThreads;
  m_nFinishedWorkers = s.m_nFinishedWorkers;
  m_Answer = s.m_Answer;
  m_ExpectedSortWhiteMoves = s.m_ExpectedSortWhiteMoves;
  m_bMirrored = s.m_bMirrored;
  m_bMirrorRun = s.m_bMirrorRun;
  m_nOptions = s.m_nOptions;
  m_nThreadsOption = s.m_nThreadsOption;
  m_nLevelsOption = s.m_nLevelsOption;
  m_shSchedulerLevelsOption = s.m_nSchedulerLevels;  // the levels in effect
  m_shLichessLevelsOption = s.m_shLichessLevelsOption;
  m_nGlobRegMbOption = s.m_nGlobRegMbOption;
  m_bStopRelaxOnFirstSolution = s.m_bStopRelaxOnFirstSolution;
  m_nVariantsAsSortIndications = s.m_nVariantsAsSortIndications;
  m_nRequestedThreads = s.m_nRequestedThreads;
  m_Solutions = s.m_Solutions;
  m_bSolutionsUnique = s.m_bSolutionsUnique;
  m_shGuiCheckCount = s.m_shGuiCheckCount;
  m_nKeyLineFile = s.m_nKeyLineFile;
  m_nKeyDiagonalFrom = s.m_nKeyDiagonalFrom;
  m_nKeyDiagonalTo = s.m_nKeyDiagonalTo;
  m_nThreadPriority = s.m_nThreadPriority;
  std::memcpy(m_aHeuristicParams, s.m_aHeuristicParams, sizeof m_aHeuristicParams);
  m_bQuickModeOff = s.m_bQuickModeOff;
  m_nSchedulerLevels = s.m_nSchedulerLevels;
  m_bCustomScheduler = s.m_bCustomScheduler;
  m_bNoGlobalRegisterProbes = s.m_bNoGlobalRegisterProbes;
  m_bSearchBelowStart = s.m_bSearchBelowStart;
  m_bSolvingInProgress = s.m_bSolvingInProgress;
  m_RememberedPositions = s.m_RememberedPositions;
  m_HeuristicOptions = s.m_HeuristicOptions;
  m_Requires = s.m_Requires;
  m_AllSolutionsRequires = s.m_AllSolutionsRequires;
  m_Tags = s.m_Tags;
  m_SortIndications = s.m_SortIndications;
  m_PredefinedSortIndications = s.m_PredefinedSortIndications;
  if (TKingReachCacheBase* cache = s.m_pKingReachCache.load(std::memory_order_acquire))
    m_pKingReachCache.store(cache->Clone(), std::memory_order_release);
  std::memcpy(m_aHeuristicParamBlock, s.m_aHeuristicParamBlock, 129);
  std::memcpy(m_aSearchParamBlock, s.m_aSearchParamBlock, sizeof m_aSearchParamBlock);
  m_SolveControlState.m_nControlState.store(s.m_SolveControlState.State());
  m_SolveControlState.m_shControlTarget.store(s.m_SolveControlState.Target());
  m_nControlTargetFlag = 1;
  m_pProgressRing = s.m_pProgressRing;
  std::memcpy(m_aStoredBoard, s.m_aStoredBoard, sizeof m_aStoredBoard);
  m_nMovedSquares = s.m_nMovedSquares;
  std::memcpy(m_aMovedSquares, s.m_aMovedSquares, sizeof m_aMovedSquares);
  m_nRootEnPassantSquare = s.m_nRootEnPassantSquare;
  m_bFollowLineBeyondRoot = s.m_bFollowLineBeyondRoot;
  std::memcpy(m_aStartMaterial, s.m_aStartMaterial, sizeof m_aStartMaterial);

  delete m_pFirstMoveMap;
  m_pFirstMoveMap = s.m_pFirstMoveMap ? new TFirstMoveMap(*s.m_pFirstMoveMap) : nullptr;

  auto board = std::make_unique<TChessboard>();
  if (s.m_pStart) {
    *board = *s.m_pStart;
    // A scratch board that shows another problem does not hold the source's squares.
    if (IsSharedScratchBoard(s.m_pStart) && s.m_pStart->m_pProblem != &s) {
      std::memcpy(board->m_aBoard, s.m_aStoredBoard, sizeof board->m_aBoard);
      board->m_shPliesLeft = board->m_shPliesAtRoot = s.m_shPlies;
      RederivePosition(board.get());
    }
  } else {
    InitChessboard(board.get(), false);
    std::memcpy(board->m_aBoard, s.m_aStoredBoard, sizeof board->m_aBoard);
    board->m_shPliesLeft = board->m_shPliesAtRoot = s.m_shPlies;
  }
  board->m_pProblem = this;
  board->m_pParent = nullptr;
  m_bOwnsWorkArea = false;
  m_pStart = board.release();
  m_pCurrent = m_pStart;
}

TChessProblem::~TChessProblem() {
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
  delete m_pFirstMoveMap;
  delete[] m_pParentWorkers;
  delete m_pKingReachCache.exchange(nullptr);
  // The scratch board must not keep pointing at a problem that no longer exists.
  TChessboard* scratch = g_pScratchBoard.load(std::memory_order_acquire);
  if (scratch && scratch->m_pProblem == this) scratch->m_pProblem = nullptr;
  if (m_pStart && !IsSharedScratchBoard(m_pStart) && !g_bClosing.load(std::memory_order_acquire))
    DeletePositionObject(m_pStart);
}

TChessboard* TChessProblem::NewPositionObject(uint8_t threads) {
  // One record with a work area of its own for every thread count; the record of a
  // multithreaded root takes over when the multithreading levels provide it.
  auto board = std::make_unique<TChessboard>();
  InitChessboard(board.get(), true);
  board->m_shPliesLeft = board->m_shPliesAtRoot = m_shPlies;
  board->m_pProblem = this;
  return board.release();
}

void TChessProblem::DeletePositionObject(TChessboard* board) {
  if (m_bOwnsWorkArea) ReleaseBoardStack(board);
  delete board;
}

void TChessProblem::RederivePosition(TChessboard* board) {
  try {
    ValidatePosition(board, false);
  } catch (...) {
    // An illegal stored position (a file may hold one) keeps what the validation derived.
  }
}

// ---- Positions ------------------------------------------------------------------

void TChessProblem::BindScratchBoard() {
  TChessboard* scratch = m_pStart;
  std::memcpy(scratch->m_aBoard, m_aStoredBoard, sizeof scratch->m_aBoard);
  scratch->m_pProblem = this;
  scratch->m_shPliesLeft = m_shPlies;
  scratch->m_shPliesAtRoot = m_shPlies;
  RederivePosition(scratch);
  m_pCurrent = m_pStart;
}

TChessboard* TChessProblem::GetStartPosition() {
  if (IsSharedScratchBoard(m_pStart)) BindScratchBoard();
  return m_pStart;
}

TChessboard* TChessProblem::GetCurrentPosition() {
  if (m_pCurrent == m_pStart && IsSharedScratchBoard(m_pStart) && m_pStart->m_pProblem != this) BindScratchBoard();
  return m_pCurrent;
}

bool TChessProblem::MaterialisePosition() {
  if (m_pStart && !IsSharedScratchBoard(m_pStart)) return false;
  TChessboard* const old = m_pStart;
  const uint8_t cores = CoreCountCapped();
  TChessboard* board = NewPositionObject(cores);
  m_nThreads = m_nPositionThreads = cores;
  m_nSolveMode = SolveThreadedBit | SolveSingle;
  m_nLevels = g_nMultithreadingLevels;
  m_nFinishedWorkers = 0;
  board->m_pProblem = this;
  board->m_shPliesLeft = board->m_shPliesAtRoot = m_shPlies;
  std::memcpy(board->m_aBoard, m_aStoredBoard, sizeof board->m_aBoard);
  RederivePosition(board);
  m_bOwnsWorkArea = true;
  m_pStart = board;
  m_pCurrent = board;
  if (old && g_pDisplayedBoard == old) g_pDisplayedBoard = board;
  return true;
}

// ---- Solving runs -----------------------------------------------------------------

TChessboard* TChessProblem::ResetForSolving(uint8_t forcedThreads) {
  m_RememberedPositions.clear();
  m_SearchedPositions.clear();
  if (TKingReachCacheBase* cache = m_pKingReachCache.load(std::memory_order_acquire)) cache->Clear();
  m_PrintedBoards.clear();
  if (m_pFirstMoveMap) m_pFirstMoveMap->clear();

  const TSolvingRunSettings* pinned = m_pRunSettings;
  if (pinned && pinned->m_nSchedulerLevels >= 0) {
    m_nSchedulerLevels = static_cast<uint8_t>(pinned->m_nSchedulerLevels);
    m_bCustomScheduler = pinned->m_nSchedulerLevels != 0;
  } else {
    m_nSchedulerLevels = static_cast<uint8_t>(m_shSchedulerLevelsOption >= 0 ? m_shSchedulerLevelsOption
                                                                              : g_shSchedulerLevels);
    if (m_nSchedulerLevels == 0) m_bCustomScheduler = 0;
  }

  if (m_nSolveMode & SolveKeepModeBit) {
    m_nSolveMode &= ~SolveKeepModeBit;
  } else {
    uint8_t mode = m_nRequestedMode;
    if (mode == 0)
      mode = (m_nRequestedThreads > 1 || platform::PhysicalCoreCount() > 1) ? (SolveThreadedBit | SolveSingle)
                                                                             : SolveSingle;
    if (m_nOptions & OPT_AllSolutions) {
      if (mode == (SolveThreadedBit | SolveSingle))
        mode = SolveThreadedBit | SolveAll;
      else if (mode == SolveSingle)
        mode = SolveAll;
    }
    m_nSolveMode = mode;
  }

  uint32_t threads;
  if (pinned && pinned->m_nThreads > 0) {
    int64_t pinnedCount = pinned->m_nThreads;
    if (pinnedCount == std::numeric_limits<int64_t>::max()) pinnedCount = platform::LogicalProcessorCount();
    threads = pinnedCount >= 512 ? 255u : static_cast<uint32_t>(pinnedCount / 2);
  } else if (forcedThreads) {
    m_nSolveMode |= SolveThreadedBit;
    threads = forcedThreads;
  } else {
    threads = m_nRequestedThreads;
  }
  SetThreadCount(threads);

  if (m_nSolveMode & SolveThreadedBit) {
    if (pinned && pinned->m_nLevels >= 0)
      m_nLevels = static_cast<uint8_t>(pinned->m_nLevels);
    else if (m_nLevelsOption >= 0)
      m_nLevels = static_cast<uint8_t>(m_nLevelsOption);
    else
      m_nLevels = g_nMultithreadingLevels;
  }

  TChessboard* start = GetStartPosition();
  if (start && start->m_pWorkArea) start->m_pWorkArea->m_bRootGuardsComputed = 0;
  return start;
}

bool TChessProblem::CheckMaterialWarning(void* ownerWindow) {
  const TChessboard* start = GetStartPosition();
  if (!start) return true;
  int white = 0, black = 0;
  for (const PieceCode c : start->m_aBoard) {
    if (KindOf(c) != KindQueen && KindOf(c) != KindPawn) continue;
    if (IsBlackPiece(c))
      ++black;
    else if (IsWhitePiece(c))
      ++white;
  }
  if (white <= 9 && black <= 9) return true;
  const char* text = SelectLanguageText(
      "Uwaga: Na szachownicy znajduje się więcej niż 9 hetmanów i pionków tego samego koloru. Program jest "
      "przystosowany do analizy pozycji, w których możliwych jest nie więcej niż 218 posunięć; w przeciwnym razie "
      "jego zachowanie może być nieprzewidywalne.",
      "Note: There are more than 9 queens and pawns of the same color. Program is able to properly handle only "
      "legal positions (in which no more than 218 moves are possible); otherwise its behaviour may be "
      "unpredictable.",
      "Примітка: існує більше 9 ферзів і пішаків одного кольору. Програма здатна правильно обробляти тільки "
      "легальні позиції (в яких можливо не більше 218 ходів); інакше його поведінка може бути непередбачуваною.");
  if (ownerWindow) {
    const char* question =
        SelectLanguageText("Czy mimo to chcesz kontynuować?", "Do you want to continue anyway?",
                           "Ви все одно хочете продовжити?");
    const char* caption = SelectLanguageText("Pytanie", "Question", "Питання");
    const auto answer =
        platform::Ui().Ask(std::string(text) + "\n" + question, caption, false, platform::Answer::Yes);
    return answer != platform::Answer::No;
  }
  std::printf("\n%s\n", text);
  return true;
}

TSolveControlState* SolveControlStateOf(TChessProblem* problem) { return problem ? &problem->m_SolveControlState : nullptr; }

uint8_t KeyLineFile(const TChessProblem* problem) { return problem ? problem->m_nKeyLineFile : 255; }

// The levels in effect: the setting at construction, the run's choice after ResetForSolving.
int MultithreadingLevelCount(const TChessProblem* problem) { return problem ? problem->m_nLevels : 0; }

void KeyDiagonal(const TChessProblem* problem, uint8_t squares[2]) {
  squares[0] = problem ? problem->m_nKeyDiagonalFrom : 255;
  squares[1] = problem ? problem->m_nKeyDiagonalTo : 255;
}

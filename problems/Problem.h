// The problem record: one problem of a collection with its solving state.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/Chessboard.h"
#include "board/Move.h"
#include "board/SquareSets.h"
#include "platform/CriticalSection.h"
#include "platform/Platform.h"
#include "problems/HeuristicsSnapshot.h"
#include "problems/SortIndication.h"
#include "problems/Variant.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterOwner.h"
#include "problems/SolveControlState.h"

struct TFoundMoveSlot;
struct THeuristicsSnapshot;

// ---- Settings a new problem takes (options.ini, section chess) ----------------
// The settings reader stores the values here; the defaults are those of a missing file.
extern uint16_t g_shSolutionDetailsMoves;           // SolutionDetailsMoves, 10
extern uint8_t g_nUseMainVariantAsSortIndications;  // 0, 1 or 2
extern uint16_t g_shSchedulerLevels;                // SchedulerLevels as stored: the value read + 1 (6);
                                                    // problems take it as their scheduler levels
extern uint8_t g_bCustomScheduler;                  // 1
extern uint8_t g_bQuickMode;                        // 1
extern uint8_t g_nMultithreadingLevels;             // 1

// Set when the main window closes: problems then leave their position objects alone.
extern std::atomic<bool> g_bClosing;
// The displayed board (the problem collection keeps it); materialising a problem moves it
// from the shared scratch board to the problem's own position.
extern TChessboard* g_pDisplayedBoard;

// ---- Boards as keys ------------------------------------------------------------
using TBoardBytes = std::array<PieceCode, 64>;
// Sum over the squares of board[i] * (i + 1)^2.
struct TBoardBytesHash {
  size_t operator()(const TBoardBytes& board) const {
    size_t sum = 0;
    for (size_t i = 0; i < board.size(); ++i) sum += size_t(board[i]) * (i + 1) * (i + 1);
    return sum;
  }
};
using BoardHashSet = std::unordered_set<TBoardBytes, TBoardBytesHash>;
// Board -> move count.
using BoardValueMap = std::map<TBoardBytes, uint16_t>;

// Orders moves by from square, to square, then the promotion bits.
struct TMoveKeyLess {
  bool operator()(const TMove& a, const TMove& b) const {
    if (a.from != b.from) return a.from < b.from;
    if (a.to != b.to) return a.to < b.to;
    return a.Promotion() < b.Promotion();
  }
};
// The position after one of White's first moves.
struct TFirstMovePosition {
  TChessboard m_Position;
};
using TFirstMoveMap = std::map<TMove, TFirstMovePosition, TMoveKeyLess>;

// Settings a caller pins to a problem for one solving run.
struct TSolvingRunSettings {
  int8_t m_nClearRegister;   // 0 keeps the temporary register
  int8_t m_nQuickModeOff;    // positive: quick mode off for the run
  int8_t m_nLevels;          // multithreading levels, -1 default
  int8_t m_nSchedulerLevels; // -1 default
  int64_t m_nThreads;        // INT64_MAX: all logical processors; 0 or less: not pinned
  uint8_t m_nByte;
  uint16_t m_shWord;
};

// Problem kinds.
constexpr uint8_t ProblemDirectMate = 1;
constexpr uint8_t ProblemSelfMate = 2;
constexpr uint8_t ProblemGamePosition = 4;

// Option bits of m_nOptions (header words of the problem file).
constexpr uint32_t OPT_NoMirror = 0x1;
constexpr uint32_t OPT_AllSolutions = 0x2;
constexpr uint32_t OPT_Answer = 0x4;
constexpr uint32_t OPT_StopOnDual = 0x8;
constexpr uint32_t OPT_StopOn3Sol = 0x10;
constexpr uint32_t OPT_UseMainVariantAsSortIndications = 0x20;
constexpr uint32_t OPT_NoGlobReg = 0x40;
constexpr uint32_t OPT_SafeMode = 0x80;
constexpr uint32_t OPT_MirrorOnly = 0x100;
constexpr uint32_t OPT_ExpectedSortWhiteMoves = 0x200;
constexpr uint32_t OPT_ExpectedSortWhiteMovesOnly = 0x400;
constexpr uint32_t OPT_GuiCheckBestDefence = 0x800;
constexpr uint32_t OPT_GuiCheck = 0x1000;
constexpr uint32_t OPT_RequiresSyzygy = 0x2000;
constexpr uint32_t OPT_AllSolutionsRequiresSyzygy = 0x4000;
constexpr uint32_t OPT_StopOn4Sol = 0x8000;  // also UsePredefinedSettings
constexpr uint32_t OPT_UsePredefinedSettings = 0x8000;
constexpr uint32_t OPT_HybridBruteForce = 0x10000;
constexpr uint32_t OPT_BruteForce = 0x20000;
constexpr uint32_t OPT_UseVariantsAsSortIndications = 0x40000;
constexpr uint32_t OPT_DontRelaxHeuristics = 0x80000;
constexpr uint32_t OPT_DontRunPassTwo = 0x100000;

// Solving modes (m_nSolveMode).
constexpr uint8_t SolveSingle = 1;
constexpr uint8_t SolveAll = 2;
constexpr uint8_t SolveThreadedBit = 0x4;
constexpr uint8_t SolveKeepModeBit = 0x8;


// Problems read from a file share one scratch board (with its own work area) as their start
// and current position until they are shown; created on first use, kept for the process.
// Only the thread that loads and shows problems uses it.
TChessboard* SharedScratchBoard();
bool IsSharedScratchBoard(const TChessboard* board);

// The problem's king reach cache: the search layer provides it (KingReachCacheOf); the
// problem owns it, empties it before every run and hands working copies a copy.
class TKingReachCacheBase {
 public:
  virtual ~TKingReachCacheBase() = default;
  virtual void Clear() = 0;
  virtual TKingReachCacheBase* Clone() = 0;
};

struct TChessProblem : TRegisterOwner {
  // With a position (the shared scratch board during a file load) it becomes the start and
  // current position; without one the problem builds a position object of its own.
  // The register's questions: a stop of the whole run; the autosave when due.
  bool IsRunBeingStopped() override;
  void AutoSaveRegisterIfDue(uint64_t nowMs) override;

  explicit TChessProblem(TChessboard* position = nullptr);
  // The working copy on which a search determines heuristics (see the source file).
  TChessProblem(const TChessProblem& source);
  TChessProblem& operator=(const TChessProblem&) = delete;
  ~TChessProblem();

  // Gives a problem that uses the shared scratch board (or no position) a position object of
  // its own; true when it built one.
  bool MaterialisePosition();
  // The start position; the scratch board is first bound to this problem.
  TChessboard* GetStartPosition();
  // The shown position; the scratch board is rebound when it shows another problem.
  TChessboard* GetCurrentPosition();
  // Prepares a solving run; a non-zero forced count makes it threaded with that many threads.
  TChessboard* ResetForSolving(uint8_t forcedThreads);
  // The warning for more than 9 queens and pawns of one colour; false when the user declined
  // to continue. With an owner window the question goes through the UI hook, without one the
  // text is printed and the answer is true.
  bool CheckMaterialWarning(void* ownerWindow);
  // Thread count: the THREADS option first, then the argument, then the processor cores.
  void SetThreadCount(uint32_t threads);
  // Transforms of the start position (validated afterwards; an invalid result stays on the
  // board): colours swapped with "B&Wh.swapped: " before the description; every piece one
  // file (+1, -1) or rank (+8, -8) on, pieces pushed off lost; clockwise by 90 degrees with
  // the angle counted in a "Rotated N°: " prefix that four rotations remove.
  void SwapColours();
  void ShiftPosition(int step);
  void RotatePosition90();
  // Stipulation in moves: both ply copies 2n - 1.
  void SetStipulationMoves(int moves) {
    m_shPlies = static_cast<uint16_t>(2 * moves - 1);
    m_shPlies2 = m_shPlies;
  }

  // ---- Variants along the shown line ----
  // The variant named by the main-variant word of the interface language, or null.
  const TVariant* FindMainVariant() const;
  // The variant that follows the played moves longest (see FindBestMatchingVariant).
  int FindBestMatchingVariant(const TChessboard* position, const TNextMoveList* furtherMoves, const TVariant** best) const;
  // Moves of the main variant played up to position and the further moves; 0 without one.
  int CountMainVariantMovesPlayed(const TChessboard* position, const TNextMoveList* furtherMoves) const;
  // Whether the shown position was reached by exactly the main variant's moves.
  bool IsCurrentPositionOnMainVariant();
  void CollectVariantsAlongPath(const TChessboard* position, TPositionVariantMap& leaving, TPositionVariantMap& following,
                                TMoveTextVariantMap& next) const;

  // ---- Bookkeeping of the search (maps the search fills and consults) ----
  // Keeps the board with its move count unless the board is already remembered.
  void RememberPosition(const PieceCode* board, uint16_t value);
  // Stores the position after White's first move (the position itself for a null move).
  void RecordPositionAfterMove(TChessboard* position, const TMove& move);
  bool HasNullMoveFirstMoveEntry() const;
  bool IsInFirstMoveMap(const TMove& move) const;
  // Records the nodes spent on a board since nodesAtStart (nothing when none were spent).
  void RememberSearchedPosition(const PieceCode* board, uint32_t heur, uint32_t heurParams, uint64_t nodesAtStart);
  void ClearSearchedPositions();
  // The regression verdict on the expected order of White's first moves: the first move the
  // search marked as out of place is unmarked and named; empty when none is marked.
  std::string CheckExpectedSortWhiteMoves();
  // Adds the built-in sort indications of a known composition; the number of variant lines added.
  int ApplyPredefinedSortIndications();
  // Whether the start position is a key of a built-in table of known compositions.
  bool IsKnownBuiltInPosition();

  bool IsSquareMovedBeforeRoot(uint8_t square) const {
    for (int i = 0; i < m_nMovedSquares && i < 6; ++i)
      if (m_aMovedSquares[i] == square) return true;
    return false;
  }

  // ---- File data and run settings ----
  uint8_t m_nKind = ProblemDirectMate;
  int32_t m_nId = 0;  // 2147483647: never written to a file
  uint16_t m_shPlies = 3;
  TChessboard* m_pStart = nullptr;
  TChessboard* m_pCurrent = nullptr;
  uint8_t m_nThreads = 1;
  uint8_t m_nLevels = 1;
  uint8_t m_nPositionThreads = 1;
  uint8_t m_nFinishedWorkers = 0;
  TMoveVector m_Answer;
  TMoveVector m_ExpectedSortWhiteMoves;  // a failed move has 64 added to its squares
  uint8_t m_bMirrored = 0;
  uint8_t m_bMirrorRun = 0;
  uint32_t m_nOptions = 0;
  int8_t m_nThreadsOption = -1;
  int8_t m_nLevelsOption = -1;
  int16_t m_shSchedulerLevelsOption = -1;
  int16_t m_shLichessLevelsOption = -1;
  int32_t m_nGlobRegMbOption = -1;
  uint8_t m_bStopRelaxOnFirstSolution = 0;
  std::string m_wsDescription;
  uint8_t m_nRequestedMode = 0;
  uint8_t m_nRequestedThreads = 0;
  // Marked first moves, one flag bit each (bit i belongs to move i), and the per-move counts
  // published by the level analysis (move as its 32-bit value). Written from one thread at a time.
  std::vector<TMove> m_RootMoves;
  std::vector<bool> m_RootMoveFlags;
  std::map<uint32_t, int64_t> m_mapRootMoveCounts;
  uint16_t m_shGuiCheckCount = 1;
  uint64_t m_nCreatedTicks = 0;
  TSolvingRunSettings* m_pRunSettings = nullptr;
  int16_t* m_pParentWorkers = nullptr;  // 65536 entries, allocated with new[] on first use
  std::vector<TMove> m_Solutions;
  uint8_t m_bSolutionsUnique = 0;
  std::FILE* m_pFile = nullptr;
  BoardValueMap m_RememberedPositions;
  std::map<uint32_t, std::string> m_HeuristicOptions;
  std::set<std::string> m_Requires;
  std::set<std::string> m_AllSolutionsRequires;
  int32_t* m_pProgressRing = nullptr;
  PieceCode m_aStoredBoard[64] = {};
  uint16_t m_shSolutionDetailsMoves = 10;
  platform::CriticalSection m_cs{64000};
  std::string m_sRunStatus;
  std::map<std::string, TVariant> m_Variants;
  uint8_t m_bSolvingInProgress = 0;

  // ---- State of the solving passes ----
  // Reports a found key move (the move's four bytes as a 32-bit value, its text or null, the
  // problem id, the description or null); the end of a run reports the first root move with
  // null texts. Null when nobody listens.
  using TMoveReportCallback = void (*)(uint32_t move, const char* text, int32_t id, const char* description);
  TMoveReportCallback m_pfnMoveReport = nullptr;
  uint32_t m_nRequiredHeuristics = 0;     // Heur bits a run must have; 0 none
  uint8_t m_bPassTwoStarted = 0;          // the pass without heuristics has begun
  uint8_t m_bThreadProposalMade = 0;      // a run proposed another thread count (asked once)
  uint8_t m_bFirstSolutionFound = 0;      // with StopRelaxHeuristicsOnFirstSolution: stop relaxing
  uint8_t m_bBlackMovesAnalysis = 0;      // Black's best defence in a reached position is being searched
  // SH_SEASNAKE: the white figures followed (by root square; for each, black men's squares
  // with their square sets) and the moves of the "Sea snake: Only after" setting.
  struct TMoveKeyOrder {
    bool operator()(const TMove& a, const TMove& b) const {
      if (a.from != b.from) return a.from < b.from;
      if (a.to != b.to) return a.to < b.to;
      return a.Promotion() < b.Promotion();
    }
  };
  std::map<uint8_t, std::map<uint8_t, TSquareSet>> m_mapSeaSnakeFigures;
  std::set<TMove, TMoveKeyOrder> m_setSeaSnakeOnlyAfterMoves;
  uint16_t m_shExpectedPasses = 1;        // for the progress percentage
  uint16_t m_shFirstMoveCount = 0;
  std::set<uint64_t> m_setHeuristicsPasses;  // (Heur, HeurParams << 32) met in the run, under m_cs
  std::atomic<uint32_t> m_nRootMovesDone{0};
  std::atomic<float> m_fProgressPercent{0.0f};
  uint64_t m_tSearchStart = 0;            // tick count (ms) at the start of the passes
  // Relaxation time stamps: the solving's and the current pass's start ticks (ms), and per
  // relaxation step the tick at which the first worker reached it (older than the solving's
  // start: no stamp yet).
  uint64_t m_nSolveStartTick = 0;
  uint64_t m_nPassStartTick = 0;
  static constexpr int RelaxationTickCount = 129;
  uint64_t m_aRelaxationTicks[RelaxationTickCount] = {};
  uint8_t m_bSafeMode = 0;                // quick mode off for this problem (set by the relaxation)
  uint8_t m_bSolvingCancelled = 0;        // the user cancelled the heuristics prompt
  // The review of the chosen heuristics before a pass (root, move count, moves): 1 when the
  // user confirmed. Null: no prompt. m_sRecoveredHeuristics, when not empty, holds a choice
  // restored from an interrupted run, which is not asked again.
  int (*m_pfnPromptHeuristics)(TChessboard* root, uint8_t count, TMove* moves) = nullptr;
  std::string m_sRecoveredHeuristics;
  int16_t m_shRootWhiteMaterial = 0;      // material of the root: Q 9, R 5, B and N 3, P 1
  int16_t m_shRootBlackMaterial = 0;
  // One record of the level analysis per analysed first move.
  struct TReplyStatistic {
    TMove m_Move;
    int64_t m_nFirstCount;
    uint64_t m_nSecondCount;
    uint8_t m_bDone;
  };
  // Lists the move with the flag, or (already listed) clears its set bit when flag is false;
  // a clear bit stays clear.
  void MarkRootMove(const TMove& move, bool flag);
  // Removes a listed move whose bit is set; 1 when it did.
  uint8_t TakeMarkedRootMove(const TMove& move);
  // Puts the move at the front of the list, once; the flag bits stay where they are.
  void PrependRootMove(const TMove& move);
  // With an empty marked list: publishes the first counts and marks the best analysed move.
  void PublishReplyStatistics(const std::vector<TReplyStatistic>& records);
  // Records a found key move (no duplicates) and raises a stop for every thread when the
  // StopOnDual / StopOn3Sol / StopOn4Sol count is reached.
  void AddFoundSolution(const TMove& move);
  // The found-move slot of an all-solutions run (null: none held); see problems/FoundMoveSlots.h.
  std::atomic<TFoundMoveSlot*> m_pFoundMoveSlot{nullptr};
  // Keeps the heuristic settings with which the position was solved.
  void RememberSuccessfulHeuristics(const TChessboard* position);
  // Writes the remembered settings into a position of this problem; false when none fit.
  bool ApplyRememberedHeuristics(TChessboard* position);
  // The remembered settings (empty when none).
  THeuristicsSnapshot RememberedHeuristics();
  std::shared_ptr<THeuristicsSnapshot> m_pRememberedHeuristics;  // guarded by m_csRememberedHeuristics
  std::mutex m_csRememberedHeuristics;
  // Inserts the positions remembered by the root sorter into the temporary register while it has room.
  void TransferRememberedPositionsToRegister(const TChessboard* position);

  // ---- Run control: m_SolveControlState below ----
  uint8_t m_nControlTargetFlag = 1;
  int16_t m_shSavedState = 0;
  int16_t m_shSavedTarget = 0;
  uint64_t m_nRequestTicks = 0;
  std::atomic<uint64_t> m_nCreditedNodes{0};
  std::atomic<uint64_t> m_nNodes{0};

  // ---- Solving state ----
  int16_t m_shWhiteMaterial = 0;
  int16_t m_shBlackMaterial = 0;
  uint8_t m_nSolveMode = SolveSingle;
  uint8_t m_nKeyLineFile = 255;
  uint8_t m_nKeyDiagonalFrom = 255;
  uint8_t m_nKeyDiagonalTo = 255;
  int32_t m_nThreadPriority = -1;  // below normal
  uint8_t m_aHeuristicParams[10] = {};
  BoardHashSet m_PrintedBoards;
  uint8_t m_bQuickModeOff = 0;
  uint8_t m_nSchedulerLevels = 0;
  uint8_t m_bCustomScheduler = 0;
  uint8_t m_bNoGlobalRegisterProbes = 0;
  uint8_t m_bBuildingSolutionText = 0;
  uint8_t m_bSearchBelowStart = 0;
  int16_t m_shLookForQuickerMateDepth = -1;  // plies of the LFQMDepth keyword; -1 none
  uint16_t m_shPlies2 = 3;  // kept equal to m_shPlies
  uint8_t m_nVariantsAsSortIndications = 0;
  TVariant m_LookForBestDefencesAfterVariant;
  TMoveVector m_LookForBestDefencesAfterMoves;
  std::set<std::string> m_Tags;
  TFirstMoveMap* m_pFirstMoveMap = nullptr;
  SortIndications m_SortIndications;
  SortIndications m_PredefinedSortIndications;
  std::string m_wsPinnedRegisterPath;
  int32_t m_nPinnedRegisterNumber = 0;
  // The text between the brackets of LOOKFORBESTDEFENCESAFTER as read, written back as it was.
  std::string m_sLookForBestDefencesAfterText;
  // Moves of a game (the MOVES section) from the standard initial position, as read. The file
  // writer uses them while the problem has no position object of its own, since the chain of
  // positions they produced lives on the shared scratch board, which later problems reuse.
  std::vector<TMove> m_GameMoves;

  // Kept by the solving control for the autosave files: the phase of hybrid brute-force
  // solving (0 none, 1 heuristic phase, 2 brute-force phase), plain brute force on, and the
  // heuristics in effect at the start of the run (bits and text) and selected by the user.
  uint8_t m_nHybridBruteForcePhase = 0;
  uint8_t m_bBruteForceOn = 0;
  uint32_t m_nHeuristicsOnStart = 0;
  std::string m_sHeuristicsOnStart;
  uint32_t m_nHeuristicsSelectedByUser = 0;
  uint8_t m_aHeuristicParamBlock[132] = {};  // the first 129 bytes go to a working copy
  uint8_t m_aSearchParamBlock[1048] = {};
  // Nodes spent per searched board, keyed by Heur | HeurParams << 32.
  std::map<uint64_t, std::map<TBoardBytes, uint64_t>> m_SearchedPositions;

  // ---- Fields of the move rules and the search ----
  // Squares among a1, e1, h1, a8, e8, h8 whose king or rook has moved before the root.
  uint8_t m_nMovedSquares = 0;
  uint8_t m_aMovedSquares[6] = {255, 255, 255, 255, 255, 255};
  // Square of the pawn that has just made a double step in the root position (255 none).
  uint8_t m_nRootEnPassantSquare = 255;
  uint8_t m_bFollowLineBeyondRoot = 0;
  // Counters the search accumulates for the problem.
  struct TSearchCounters {
    std::atomic<uint32_t> m_nFirst{0};
    std::atomic<uint64_t> m_nSecond{0};
    std::atomic<uint64_t> m_nThird{0};
  } m_nSearchCounters;
  // Units of the start position: figures (kings included), pawns, white figures, white pawns,
  // black figures, black pawns, all units, white units, black units, black queens.
  uint8_t m_aStartMaterial[10] = {};
  // Run control: spin byte, state, target, one-shot request, parent-worker table.
  TSolveControlState m_SolveControlState;
  // The temporary register shared by every search thread of the problem. Its table is
  // sized by the solve driver (ResizeBuckets, ComputeMemoryLimits); until then it holds
  // nothing and files nothing. A working copy of the problem gets an empty one.
  TAggregatedTemporaryChessboardRegister m_TempRegister;
  // Proven results of the position analyses started from the board view, kept in the
  // solved-problems database of the start position.
  TChessboardRegister<bool> m_Register;
  // Made on first use; see TKingReachCacheBase.
  std::atomic<TKingReachCacheBase*> m_pKingReachCache{nullptr};

 private:
  struct TNoPosition {};
  // Every default of the constructor, without a position object.
  explicit TChessProblem(TNoPosition);
  void SetDefaults();
  // A position object of its own for threads solving threads (64 empty squares, no kings).
  TChessboard* NewPositionObject(uint8_t threads);
  void DeletePositionObject(TChessboard* board);
  // Copies m_aStoredBoard into the scratch board and binds it to this problem.
  void BindScratchBoard();
  // Derives king squares and counters of a board whose squares were just replaced.
  static void RederivePosition(TChessboard* board);

  // False for the working copy's start position, which shares the source's work area.
  bool m_bOwnsWorkArea = true;
};

// ---- Values of the problem record that the search reads (a null problem gives the neutral answer).
// The problem's run-control record (null for a null problem).
TSolveControlState* SolveControlStateOf(TChessProblem* problem);

// An auxiliary mate search from a later position of a solution is running.
bool IsAuxiliaryMateRunning(const TChessProblem* problem);
// Node counting of the black-defence analysis is on.
bool IsCountingNodes(const TChessProblem* problem);
// Quick mode is off for this problem.
bool IsSafeMode(const TChessProblem* problem);
// File of the SH_KEYLINE line (0 = a).
uint8_t KeyLineFile(const TChessProblem* problem);
// The two squares bounding the SH_KEYDIAGONAL diagonal (255 unset).
void KeyDiagonal(const TChessProblem* problem, uint8_t squares[2]);
// Number of multithreading levels the problem's search may open.
int MultithreadingLevelCount(const TChessProblem* problem);
// Previous thread count of the multithreaded root record when the problem uses more
// than one thread; 0 otherwise.
uint32_t PreviousRootThreadCount(const TChessProblem* problem);
// A brute-force run is in progress (two threads per level).
bool IsBruteForceRun(const TChessProblem* problem);

// The key moves found so far by the problem's run; null when none.
struct TCountedMoveSet;
const TCountedMoveSet* FoundKeyMoveSet(const TChessProblem* problem);
// The problem's custom quicker-mate depth in plies; -1 automatic.
int16_t QuickerMateDepthSetting(const TChessProblem* problem);
// In the defence analysis: the problem knows the position's node count and credits it.
bool AddKnownPositionNodesOnce(TChessProblem* problem, uint16_t plies, const TChessboard* position, uint32_t heur,
                               uint32_t heurParams);

// The private scratch memory of one search thread.
#pragma once
#include <cstdint>
#include <cstdio>
#include <atomic>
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
// The record holds the SH_SEASNAKE parameters: m_nFirstSquare and m_nSecondSquare are the
// pendulum squares 2 and 1 (255 in the first makes the record void), m_aAfterSquares the
// approach and turn-back squares.
using TSeaSnakeParams = TSpecialHeuristicRecord;

// One step of the white king's route of the sea-snake walk (25 bytes); an empty set means any.
struct TSeaSnakeRouteStep {
  uint8_t m_nSquare;
  TSquareSet m_BishopSquares;
};
static_assert(sizeof(TSeaSnakeRouteStep) == 25);

// Data of SH_ZUGZWANGTRIANGLES.
struct TZugzwangTriangleRecord {
  uint8_t m_nAnchorSquare;                  // 255 none
  uint8_t m_aRouteSquares[2];
  uint8_t m_aZugzwangTriangleTargets[2];    // 255 none
  uint8_t m_aFurtherSquares[2];
  uint8_t m_nDepth;
  uint8_t m_aPatternBoard[64];
  uint8_t m_bQueenPinPatternActive;
  uint8_t m_bZugzwangTriangleValid;
};
static_assert(sizeof(TZugzwangTriangleRecord) == 74);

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
  // The count before the first set-aside of a relaxation; the guard squares a relaxation may set
  // aside or drop; the remaining plies of the position where the list was set up or first used.
  uint8_t m_nUnblockGuardCountSaved;
  TSquareSet m_UnblockGuardsToRelax;
  TSquareSet m_UnblockGuardsToDrop;
  uint16_t m_shUnblockGuardsPly;
  // Further squares the guard list may take on when it is applied, and the number of guarded
  // black knights and bishops.
  TSquareSet m_UnblockCandidates;
  uint8_t m_nUnblockGuardMinorCount;
  // Black queens, rooks, bishops and knights held in place by the guards at the root (0 turns
  // the kind's recount below the root off), and a base added to the guard line-mover count.
  uint8_t m_nUnblockGuardQueens;
  uint8_t m_nUnblockGuardRooks;
  uint8_t m_nUnblockGuardBishops;
  uint8_t m_nUnblockGuardKnights;
  uint8_t m_nUnblockGuardLineMoverBase;
  // Squares the white king's march toward the black king must avoid.
  uint8_t m_aKingMarchForbidden[16];
  uint8_t m_nKingMarchForbiddenCount;
  // Black figures (not king or pawns) recorded at the root by the guard analysis, and the guard
  // squares whose figures still count as mobile defenders.
  uint8_t m_nRecordedBlackFigureCount;
  uint8_t m_aRecordedBlackFigures[16];
  TSquareSet m_ExemptGuardSquares;
  // Root squares of white men the root analysis keeps an eye on (their passed-pawn walks).
  TSquareSet m_RootWhiteFigureSet;
  // The boxed black king record: a root flag that excludes the test, the square the king came
  // from when last found boxed (negative none) and the remaining plies then.
  uint8_t m_bKingBoxExcluded;
  int8_t m_nBoxedKingFromSquare;
  uint16_t m_shBoxedKingPlies;
  TSquareSet m_MarkedGuardSquares;
  // Black men marked by the special heuristics: a king-march reply from one ends the march won.
  TSquareSet m_aMarkedBlackSquares;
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
  uint8_t m_bKeepKingOnTheEdgeOption;        // SH_KEEPKINGONTHEEDGE STRICT
  uint8_t m_bKeepKingOnTheEdgeAlmostStrict;  // and its ALMOST_STRICT companion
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

  // Parameters of the SH_ heuristics. The guard list above (count, squares, root squares)
  // belongs to SH_DONTLETFIGUREUNBLOCK; m_nKeyFigureSquare is the SH_KEYWHITEFIGURE square
  // (255 none), m_nKeySquare the SH_KEYSQUARE square; m_shEdgeRelaxMoves and
  // m_shEdgeRelaxPly are the deferred check of the relaxed edge heuristics.
  uint8_t m_bEdgeStrict;                    // SH_KEEPKINGONTHEEDGE: the king may not move
  uint8_t m_bEdgeAlmostStrict;              // ... with exceptions
  uint8_t m_bEdgeInclCorner;                // b2, b7, g2, g7 count as edge squares
  uint8_t m_bExtEdgeStrict;                 // SH_KEEPKINGWITHINEXTEDGE: off the edge the king may not move
  uint8_t m_nRelaxOnCaptures;               // relax the edge heuristics after this many captures; 0 off
  uint8_t m_bRelaxCountPawns;
  uint8_t m_bRelaxExtEdgeOnly;
  uint8_t m_bRelaxOnAdvancedPawn;
  uint8_t m_bSkipDeferIfNoBalanceChange;
  uint8_t m_bAutoRelaxEdge;
  uint8_t m_bEdgeOnEdgeTests;               // the lenient edge rule also judges a king on the rim
  int8_t m_nKingMoveExceptionSquare;        // strict edge rule: a square the king may use; below 0 none
  uint16_t m_shKingMoveExceptionPlies;      // ... down to this many remaining plies
  int8_t m_nEdgeKingEndgameRule;            // 1 or more: the strict edge rule's endgame exemption
  uint8_t m_nEdgeRuleMinWhiteHeavy;         // least white rooks and queens for it
  uint8_t m_nEdgeRuleMinWhiteMinor;         // least white knights and bishops for it
  int8_t m_nKeyFigurePinnerSquare;          // SH_KEYWHITEFIGURE: the key figure's square now; below 0 none
  uint8_t m_nKeyFigureTargetSquare;         // ... and the black unit it holds (255 none)
  TZugzwangTriangleRecord m_aZugzwangTriangle;
  uint8_t m_nMainDiagonalBlackPiece;        // SH_DONTLEAVEMAINDIAGONAL; 255 none
  uint8_t m_bGuardsRelaxed;                 // the EFF form of SH_DONTLETFIGUREUNBLOCK
  uint8_t m_bGuardsCountPawns;              // black pawns count as guardable units
  uint8_t m_bGuardsFromRoot;                // the guard list was set for the root position
  uint8_t m_bApplyGuardsDynamically;        // SH_DONTLETFIGUREUNBLOCK may be switched on in the search
  uint8_t m_bFfmCustom;
  uint8_t m_bFfmPreliminary;
  uint8_t m_bAddCapturesNearBlackKing;     // near-king captures in the FFM stages 5 to 9
  uint16_t m_shSortSubSearchDepth;          // published by the white-move evaluation
  uint8_t m_bSortCaptureDepthSwitch;        // deeper sub-search after a figure capture near the king
  uint8_t m_nFilterSquare;
  uint16_t m_shFilterRootPlies;
  uint8_t m_nSorterMoveCount;               // the white-move sorter's current move list
  TMove* m_pSorterMoves;
  uint8_t m_bSorterPhaseOne;                // the sorter's general loop is running
  uint8_t m_bNoSortIndications;             // the problem's sort indications are not applied
  uint8_t m_aFreeBlackFigures[4];           // black figures free to move, by kind (queen, rook, bishop, knight)
  uint8_t m_bPromotedStrict;                // SH_DONTLETPROMOTED(QUEEN|FIGURE)MOVE
  uint8_t m_bSaveQueenRookOption;          // SH_SAVEQUEEN/ROOK: 1 a lost figure may be regained in time, 0 strict
  uint8_t m_bSaveFigureWasRook;             // the figure whose regain m_shSaveQueenRookPly awaits is a rook
  uint8_t m_bBishopBlockade;                // at the root three or more black pawns are held by a white bishop
  uint8_t m_nDontLosePawns;                 // 0 figures only, 1 pawns too, 2 pawns before promotion too
  uint8_t m_nAllowedFigureLosses;           // white figure losses SH_DONTLOSEANYFIGURES tolerates
  uint8_t m_bAssertSurroundedStrict;
  uint32_t m_aSingleQueenMateTargets;       // up to four squares from the low byte; 255 ends
  uint8_t m_nSingleQueenMateTarget;         // index of the target under analysis
  uint8_t m_nSingleQueenMateVariant;        // 0 towards the targets, 1 into a corner, 255 none
  uint8_t m_bCaptureKnightOption;
  uint8_t m_bSkipPassive;                   // SH_SKIPWORSTWHITEMOVES skips the passive moves
  int8_t m_nNearCornerLimit;                // > 0 squares from the corner, <= 0 minus king moves
  int8_t m_nSeaSnakeMoves;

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
  TMove m_FoundMove;  // the single white move that a restricted mate test found mating
  // The last mating move recorded by the mate-in-one move finder.
  TMove m_MateInOneMove;
  // Raised each time a window request cut a node's search short (its verdict made up, or
  // moves skipped): a node whose subtree saw a cut files no verdict.
  uint32_t m_nCutVerdicts;
  // The short mate search: the budget of the node entered last, the cut levels (a node at
  // level p reads slot p and writes slot p + 1), and the replies it counted as answered without
  // a proof when its budget ran out (its mates are then filed nowhere).
  uint16_t m_shShortMateNodeDepth;
  uint16_t m_ashCutLevel[BoardStackSize];
  uint32_t m_nShortMateGuesses;
  // The deepening short mate probe: its nesting, the position of its outermost call and the
  // depth the last probe chose.
  uint8_t m_nShortMateNesting;
  TChessboard* m_pShortMateRoot;
  uint16_t m_shShortMateDepth;
  TMove m_QuickWinMove;  // first move of a win found by a quick queen search
  uint16_t m_shSlotMarker;
  const TWorkAreaFixedBlock* m_pParentState;
  TChessboard* m_pParentBoardStack;
  uint8_t m_aSlotBytes[3];
  uint8_t m_nPauseState;         // 0 run, 1 paused, 2+ abort
  uint8_t m_nRelaxationStep;
  uint8_t m_nRelaxationMarker;    // set by the relaxation of the heuristics, cleared per run
  uint8_t m_bNoThreadProposal;    // the heuristic selection forbids a thread-count proposal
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
  uint8_t m_nLastDefendingBlackSquare;  // the last black man a defender count counted
  uint8_t m_bWhiteCouldPromoteAtRoot;    // set by the heuristics selection at the root
  uint8_t m_nResumeMode;
  int32_t m_nDoubtfulReason;
  uint8_t m_bLogOn;
  FILE* m_pLogFile;                  // owned only when m_bOwnsLogFile of the work area says so
  int32_t m_nLogFileWorker;
  uint64_t m_tLastProgress;
  uint8_t m_nStopReason;              // 2: stop raised to unwind to m_shUnwindTarget
  uint16_t m_shAnalysisRootPlies;
  uint64_t m_tLastAncestorProbe;
  uint8_t m_bLastLevelWorker;
  uint8_t m_bLastLevelWorkerSpin;
  int16_t m_shUnwindTarget;      // -1 none
  uint8_t m_nUnwindCode;         // 254 none
  // Set when the unblock-guard squares were computed at the root; cleared before each run.
  uint8_t m_bRootGuardsComputed;

  // Look-ups of the quicker-mate runs: moves by which a register mate may exceed the reduced
  // depth (0 none), and whether a node accepted such a longer mate (its mate filings then
  // count 2 x the slack plies more).
  uint16_t m_shQuickerMateSlack;
  uint8_t m_bLongerMateAccepted;
  // The global-register override of the black-to-move solvers and the position it records.
  uint8_t m_bGlobalRegisterOverride;
  TChessboard* m_pGlobalRegisterOverridePosition;
  // The first black node's queen check square (-1 unset) and the guard rerun of this pass.
  int8_t m_nWhiteQueenCheckSquare;
  uint8_t m_bGuardsDroppedThisPass;
  // The unblock guard (index into m_aUnblockGuards) whose square the last black reply reached,
  // as the position solver records it for the shallow probes; 0 at start.
  uint8_t m_nReplyGuardIndex;
  // Set by the driver of a threaded search to stop the worker owning this work area (read
  // with an atomic reference).
  uint8_t m_bWorkerStop;
  // The caller's filter of the positions in which SearchMaterialGain counts a gain (null: all).
  bool (*m_pfnMaterialGainFilter)(TChessboard* position);
  // The single-queen-mate search runs over its own target list (0: idle, the rest state).
  uint8_t m_bSingleQueenMateActive;
  // Mating root moves equal to one already in m_vecFoundMoves are not added again.
  uint8_t m_bFoundRootMovesUnique;
  // King routes may be longer than the moves left would allow.
  uint8_t m_bKingRouteUnlimited;

  // The relaxation between passes and the settings of the selection it follows.
  uint8_t m_bGuardsSuspended;         // SH_DONTLETFIGUREUNBLOCK is off for exactly one pass
  uint8_t m_bSwapGuardsAndKeyFigure;  // the next relaxation exchanges it with SH_KEYWHITEFIGURE
  uint8_t m_nInitialHeuristicsStage;  // the stage at which the FindForcedMate cycle began
  uint8_t m_nFfmRelaxCount;           // stage steps of the normal cycle
  uint8_t m_nFfmCustomRelaxCount;     // stage steps of the first ("-Custom") cycle
  uint32_t m_nHeurBeforePreliminary;  // Heur kept during the preliminary FindForcedMate pass
  uint8_t m_bEdgeToSurroundAllowed;   // the strict edge heuristic may turn into the surround one
  uint8_t m_bEdgeThenSurround;        // the dropped edge heuristic is replaced by the surround one
  uint8_t m_bQueenChecksFromStart;    // SH_DONTLETBLACKQUEENCHECKTWICE goes early
  uint8_t m_bRelaxPromotedQueenEarly; // SH_DONTLETPROMOTEDQUEENMOVE goes early
  uint8_t m_bGuardsSetDynamically;    // the white-move sorter set guards during the search
  uint8_t m_bGuardsFromThirdPass;     // the guard list comes from the guard analysis' third pass
  uint8_t m_nMarkedFigureCount;       // black figures the guard analysis marked at the root
  int8_t m_nUnmarkedBlackFigures;     // ... and did not mark
  uint8_t m_nMobileBlackMen;          // black men with a legal move at the selection
  TSquareSet m_aSeaSnakeSetE;         // a square set of the sea-snake analysis
  uint8_t m_bInRootPreparation;       // 1 while a root preparation runs
  uint8_t m_nRootAnalysisDepth;       // nesting of root analyses (preparation, sorter)
  // The square of the white piece the last material-loss estimate found at risk (255 none).
  uint8_t m_nThreatenedSquare;
  // Which king reach table builder the king-route heuristic uses: 0, 1, or 2 and above.
  uint8_t m_nKingRouteVariant;
  // The goal of a shallow search: the test, and the square and remaining plies it reads.
  // A caller that installs one puts the previous values back before it returns.
  uint8_t (*m_pfnGoalTest)(TChessboard* position);
  uint8_t m_nGoalSquare;
  uint16_t m_shGoalPlies;
  // The free squares next to the black king the last flight listing found.
  uint8_t m_aBlackKingFlights[8];
  // The single-queen-mate analysis: the men that must stay in place, and the squares of those
  // frozen black pawns that no black figure protects.
  uint8_t m_nFrozenSquareCount;
  uint8_t m_aFrozenSquares[64];
  uint8_t m_nUndefendedFrozenPawnCount;
  uint8_t m_aUndefendedFrozenPawns[8];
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
  // Copies the search state (not the board stack, the critical section or m_nPrivateWord).
  void AssignState(const TSolverWorkArea& source);
  // AssignState, then own copies of the optional move lists and no per-ply list pointers.
  void InitStateCopy(const TSolverWorkArea& source);
  // The scheduler level of the nearest entry above p (smallest key > p); null when none.
  // The caller holds m_csWorkArea.
  TSchedulerLevel* FindSchedulerLevelAbove(uint16_t plies) const;
  void ResetPlyArrays();
  void ResetSearchState(bool bKeepRoot);
  void FreeBoardStack();

  // Stores a moves-log file this work area opened itself (closed by the destructor).
  void SetOwnLogFile(FILE* file, int32_t worker);
  bool OwnsLogFile() const { return m_bOwnsLogFile; }

  // The pause byte: written by the scheduler of another thread, read by the search.
  uint8_t PauseState() const { return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(m_nPauseState)).load(std::memory_order_relaxed); }
  void SetPauseState(uint8_t value) { std::atomic_ref<uint8_t>(m_nPauseState).store(value, std::memory_order_relaxed); }

  TChessboard* m_pBoardStack = nullptr;
  std::vector<TMove> m_vecFoundMoves;
  uint8_t m_nStateByte = 0;
  std::map<uint16_t, TSchedulerLevel*> m_mapSchedulerLevels;
  platform::CriticalSection m_csWorkArea{64000};
  std::vector<TSeaSnakeRouteStep> m_vecSeaSnakeRoute;
  uint64_t m_nPrivateWord = 0;  // not copied

 private:
  void CloseOwnLogFile();

  bool m_bOwnsLogFile = false;
  // Storage of the optional move lists that InitStateCopy copied.
  std::unique_ptr<std::vector<TMove>> m_apOwnedOptionalLists[3];
};

// Clears the record as the root of a new task; with createWorkArea, gives it a
// work area of its own (released by ReleaseBoardStack).
TChessboard* InitChessboard(TChessboard* board, bool createWorkArea);
void ReleaseBoardStack(TChessboard* board);
// Copies src into dst and gives dst a clone of src's work area.
TChessboard* CopyChessboard(TChessboard* dst, const TChessboard* src);

// Removes entry index from a counted square list. Without a list it removes the
// entry from the work area's unblock guards and the position's own guards.
void RemoveUnblockGuardSquare(TChessboard* position, int index, uint8_t* count = nullptr, uint8_t* list = nullptr);

// Gives the rules their answers about problems and work areas (see
// board/PositionContext.h); every problem and work area calls it when made.
void InstallProblemPositionContext();

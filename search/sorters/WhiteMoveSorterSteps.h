// The steps of the white-move sorter: the entry adjustments and probes, the facts of the
// node, the choice of the ordering loop and the per-move scoring of the general loop.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSolverWorkArea;
struct TWhiteMoveEvaluation;

// Counts the active sorter calls of a thread; restored also when an exception unwinds.
class TSorterNestingGuard {
 public:
  explicit TSorterNestingGuard(TSolverWorkArea* area);
  ~TSorterNestingGuard();
  TSorterNestingGuard(const TSorterNestingGuard&) = delete;
  TSorterNestingGuard& operator=(const TSorterNestingGuard&) = delete;

 private:
  TSolverWorkArea* m_pArea;
};

// Score bytes of the general loop (lower sorts first).
constexpr uint8_t SortScoreDropped = 255;
constexpr uint8_t SortScoreSetAside = 254;
constexpr uint8_t SortScoreNegated = 253;
constexpr uint8_t SortScoreIllegalAtRoot = 252;
// Flag-byte mark of a move the general loop found forcing.
constexpr uint8_t SortForcingMark = 0x80;

// SH_SKIPWORSTWHITEMOVES without the skip-passive option: from 25 moves on only the best
// four fifths (at least 25) are searched.
int CutWorstWhiteMoves(const TChessboard* position, int count);

// Heuristic switches after a promotion of the last two plies.
void AdjustHeuristicsAfterPromotion(TChessboard* position);
// The end-game probes run at this node (few men, near the root, enough plies).
bool AreEndgameProbesDue(const TChessboard* position);
// Global register: sets or clears m_shFlags 0x800; true when a register answers (the
// tablebase is then not asked).
bool ProbeGlobalRegisterForSort(TChessboard* position);
// Online tablebase: filters the list by the cached answer. Returns the new count; *answer
// becomes nonzero when the answer decides the node; *applied tells the answer was used and
// savedScores then holds the distance bytes.
int ApplyTablebaseToSort(TChessboard* position, TMove* moves, int count, int32_t* answer, bool* applied,
                         uint8_t* savedScores);
// m_shFlags 0x2: a capture of the last two plies led into a simple end game.
void MarkSimpleEndingAfterCapture(TChessboard* position);

// Facts of the node computed once per call.
struct TWhiteSortFacts {
  TMove m_PawnBreakMove{0, 0, 0, 0};
  int8_t m_nKeyPinSquare = -1;
  uint8_t m_bKeyPinSquareAttacked = 0;
  uint8_t m_bPlainOrderNode = 0;
  uint16_t m_shMoveNumber = 0;
  uint8_t m_bIndicationsAhead = 0;
  uint8_t m_nIndicationsMode = 0;
  uint8_t m_bIndicationMatched = 0;
  uint8_t m_bSkipPassive = 0;
  uint8_t m_bKingMarch = 0;
  int8_t m_nKingRouteStep = -1;
  TMove m_KingRouteMove{0, 0, 0, 0};
  uint8_t m_nWhiteQueens = 0;
  uint8_t m_nWhiteFigures = 0;
  uint8_t m_nBlackFigures = 0;
  uint8_t m_bGuardsInstalled = 0;
  int8_t m_nLoneQueenEnding = 0;
  uint8_t m_bLoneQueenNoPawns = 0;
  uint8_t m_bLoneQueenBareKing = 0;
  int8_t m_nLockedByPawns = -1;
  uint8_t m_nPawnRaceVerdict = 0;
  uint8_t m_bPawnRaceNegative = 0;
  uint8_t m_nPawnRacePositive = 0;
  uint8_t m_bIsolatedPawnsVsRook = 0;
  uint8_t m_nQueenBishopPattern = 0;
  uint8_t m_bLoneBlackFigureCapturable = 0;
};
void ComputeWhiteSortFacts(TChessboard* position, TWhiteSortFacts* facts);
// The lone-queen classification: -1, 0 or 1.
int8_t ClassifyLoneQueenEnding(TChessboard* position);

// true: the general loop (phase one); false: the end-game loop (phase two).
bool ChooseGeneralSortLoop(TChessboard* position, TWhiteSortFacts* facts, bool shallowNode);
// King, bishop and rook pawn against the pawns ahead of it with the bishop of the wrong colour.
bool IsWrongBishopPawnPattern(const TChessboard* position);

// Facts of the general loop computed once per call.
struct TGeneralSortFacts {
  int8_t m_nFirstBlackPawnSquare = -1;
  int8_t m_nPromotionPawnSquare = -1;
  uint8_t m_bSortListProbe = 0;
  uint8_t m_bCheckEvasionByCapture = 0;
  uint8_t m_bHasLineFigures = 0;
  uint8_t m_nKingZoneScore = 0;
  uint8_t m_nBlackKingFlights = 0;
  int16_t m_shKingZonePressure = 0;
  uint8_t m_bQuickEvaluation = 0;
  uint8_t m_nZugzwangMove = 255;
};
void ComputeGeneralSortFacts(TChessboard* position, int count, TMove* moves, const TWhiteSortFacts& facts,
                             TGeneralSortFacts* general);

// The base score of one evaluated move and the marks it leaves for the later rules.
struct TBaseScore {
  int32_t m_nScore = 0;      // S
  int16_t m_shBalance = 0;   // T
  int16_t m_shCorrected = 0; // E'
  uint8_t m_nCapturedClass = 0;
  bool m_bSetAside = false;
  bool m_bForcing = false;
  bool m_bQueenCheckContact = false;
  bool m_bSingleReply = false;
  bool m_bRescueProbe = true;
  bool m_bEdgeKingShortcut = false;
  bool m_bNoReply = false;   // at most no surviving reply: the chain's later rules only
  bool m_bLightForm = false;
  bool m_bKingMarchPath = false;
};
// Class of a captured unit: pawn 1, bishop and knight 2 (3 without queens and rooks on the
// board), rook 3, queen 4, king 5; 0 for none.
uint8_t CapturedClass(const TChessboard* position, const TMove& move);
// Phase-one base score of move (evaluation result e, record filled); sets the forcing mark
// on move and counts it at *forcingCount.
void ComputeBaseScore(TChessboard* position, const TWhiteSortFacts& facts, const TGeneralSortFacts& general,
                      TWhiteMoveEvaluation* record, int16_t e, TMove* move, uint8_t* forcingCount, TBaseScore* out);
// The quiet queen move that gives up its hold next to the black king for a pin: 4S/3.
int32_t ApplyQueenContactRule(TChessboard* position, TChessboard* child, const TMove& move, int32_t score);
// King-march, rescue and capture adjustments of a scored move (the child may be made again).
int32_t ApplyCaptureAdjustments(TChessboard* position, const TWhiteSortFacts& facts, const TGeneralSortFacts& general,
                                TWhiteMoveEvaluation* record, const TMove& move, const TBaseScore& base, int32_t score);
// The rules on king steps, promotions, the key pin square, one-colour play, discovered checks,
// the reply balance and knight checks from the edge.
int32_t ApplyStepAndPromotionRules(TChessboard* position, const TWhiteSortFacts& facts, TWhiteMoveEvaluation* record,
                                   const TMove& move, const TBaseScore& base, int32_t score);
// The late rules on single replies, pawn double steps and checking forks.
int32_t ApplyReplyAndForkRules(TChessboard* position, const TWhiteSortFacts& facts, TWhiteMoveEvaluation* record,
                               const TMove& move, const TBaseScore& base, int32_t score);
// SH_KEYWHITEFIGURE: the move of the key figure leaves its line to the black king unbacked by
// a second slider and unnamed by a sort indication (it is then not searched).
bool LeavesKeyFigureLine(TChessboard* position, const TWhiteSortFacts& facts, const TMove& move);
// The final value and the stored byte of a scored move (at most 253).
uint8_t StoreGeneralScore(TChessboard* position, const TWhiteSortFacts& facts, TWhiteMoveEvaluation* record,
                          const TMove& move, int32_t score, bool tablebaseApplied, uint8_t savedScore);

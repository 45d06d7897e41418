// Temporary bodies of services whose owners are not built yet. They never claim a
// proof: neutral answers only. Each goes when its owner provides the real one.

#include <cstdlib>

#include "board/CheckingMoves.h"
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/MateProbes.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/nodes/MateSearchCore.h"
#include "search/sorters/WhiteMoveSorter.h"
#include "search/sorters/SorterPositionTests.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/control/RootWorkerEntry.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/SmallTests.h"
#include "search/WhiteMoveSteps.h"
#include "problems/WorkArea.h"
#include "problems/Problem.h"
#include "search/SearchServices.h"
#include "search/sorters/ShortMates.h"
#include "search/predicates/BestKingRoute.h"
#include "search/predicates/UnblockGuardRelease.h"

bool CanWhitePieceGetFree(const TChessboard*, int, int) { return true; }
bool CanBlackBlockerStepAside(const TChessboard*, uint8_t) { return true; }
// Sea-snake services: no pawn attack, no watched piece, Black always has an escape.
bool CanMovedBlackPawnAttackWhiteFigure(TChessboard*) { return true; }
uint8_t FindSeaSnakePiece(const TChessboard*, const TSpecialHeuristicRecord*) { return NoSquare; }
bool HasBlackEscapeExceptReturn(TChessboard*, uint32_t) { return true; }
// Moved figures are taken to stand safe, and no queen pattern is recognised.
bool CanWhiteWinLastMovedFigure(const TChessboard*) { return false; }
bool HasQueenMateAfterBlackBishopMove(TChessboard*) { return false; }
uint8_t IsAnotherWhitePieceHanging(TChessboard*) { return 0; }
bool CanWhiteInterposeOnAttackLine(TChessboard*, uint8_t, uint8_t) { return false; }
bool CanWhiteInterposeOnSliderLine(TChessboard*, uint8_t, uint8_t) { return false; }
// No reply refutes by a guard: the shallow probes leave such white moves open.
bool IsGuardReplyRefutation(TChessboard*, uint8_t) { return false; }

// The neighbour rule alone; the further look is not taken (a failing neighbour fails).
bool AreQueenNeighboursBlack(const TChessboard* position, int file, int rank, TSquareSet* squares, bool allowKing, bool) {
  if (squares) AddSquareToSet(squares, SquareOf(file, rank));
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((!df && !dr) || !IsOnBoard(file + df, rank + dr)) continue;
      const PieceCode c = position->At(file + df, rank + dr);
      if (!IsBlackPiece(c) || (c == BK && !allowKing)) return false;
    }
  return true;
}

// No watched figure is taken as held: every black figure counts as a free defender.
bool IsUnblockGuardQueenHeld(TChessboard*, int, int, TSquareSet*, TSquareSet*) { return false; }
bool IsUnblockGuardRookHeld(TChessboard*, int, int, TSquareSet*, TSquareSet*) { return false; }
bool IsUnblockGuardBishopHeld(TChessboard*, int, int, TSquareSet*, TSquareSet*) { return false; }
// No pawn is taken to promote, no king march and no pawn run is claimed.
bool DoesWhitePawnStillPromoteAfter(TChessboard*, const TMove&, uint8_t) { return false; }
// Guard pruning keeps every entry until the guard-subset tests exist.
bool TestHeuristicWithGuardSubset(TChessboard*, uint8_t, int, const void*) { return true; }
bool TryRemoveRookGuard(TChessboard*, int) { return false; }
// The king march reads these only to skip black men and pawn moves: the defaults make it count
// every reply.
uint8_t LocateKeyFigure(const TChessboard*, const TSpecialHeuristicRecord*) { return NoSquare; }
bool CanBlackPieceCheckOrPinWhiteKing(const TChessboard*) { return false; }
bool DoesBlackMoveCreateCheckOrPin(TChessboard*, const TMove&) { return true; }
bool CanWhitePawnRunToPromotion(TChessboard*, int, int) { return false; }

// Draw and material tests: never claim a draw or a blocked pawn.
bool IsKingPawnVersusKingDraw(const TChessboard*) { return false; }
bool IsWrongBishopRookPawnDraw(const TChessboard*) { return false; }
bool AreWhitePawnsTooSlowToPromote(const TChessboard*) { return false; }
bool HasBlackPawnLeverAgainstRookPawn(const TChessboard*, uint8_t) { return true; }
// The king is not taken to stay near the edge.
bool DoBlackMovesKeepKingNearEdge(TChessboard*, int8_t) { return false; }
// Every reply is searched; no pursuit is claimed.
bool HasWhiteImmediateMate(TChessboard*, uint8_t, uint8_t) { return false; }
// Single-reply probes: no reply is taken as forced, no line proven.
uint8_t FindSingleBlackReplyFewFlights(TChessboard*, TMove*, uint8_t) { return 0; }
// No promotion is claimed through these tests.
bool CanWhitePawnPromoteWithoutFigure(TChessboard*, uint8_t) { return false; }
// A white man is taken as lost and no interposition as holding: a placed man counts as refuted
// more often, never less.
uint8_t IsWhitePieceLostOnSquare(TChessboard*, uint8_t) { return 1; }
bool CanWhiteInterposeBetween(TChessboard*, uint8_t, uint8_t) { return false; }
bool HasUncatchableSeventhRankPawn(TChessboard*) { return false; }
// Every moved white figure is taken as lost: no figure is claimed to have a safe move.
bool IsWhiteFigureLostAfterMove(TChessboard*, uint8_t, const TMove&) { return true; }
bool HasWhiteCheckDrivingKingFromSquare(TChessboard*, uint8_t, uint8_t) { return false; }
// Black is not taken to open its king's zone: the king route keeps the first second square.
bool CanBlackOpenKingZone(TChessboard*) { return false; }

// ---- Callees of the mate search core --------------------------------------------------------
namespace {

// Every white move: the evasions in check, else every piece's moves.
uint8_t AllWhiteMoves(TChessboard* position, TMove* out) {
  return position->m_nWhiteCheck != NoSquare ? GenerateWhiteEvasions(position, out) : GenerateWhiteMoves(position, out);
}

}  // namespace

// Candidate stages of the forced-mate nodes: the legal checking moves at stage 0, every white
// move at the others (the stage builders of search/moves/WhiteCandidates.h take over once the
// nodes are ready for them).
uint8_t GenerateWhiteCandidatesAtStage0(TChessboard* position, TMove* out) {
  const uint8_t n = GenerateWhiteCheckingMoves(position, out);
  return FilterLegalWhiteMoves(position, out, n);
}
uint8_t GenerateWhiteCandidatesAtStage3(TChessboard* position, TMove* out) { return AllWhiteMoves(position, out); }
uint8_t GenerateWhiteCandidates(TChessboard* position, uint8_t stage, TMove* out) {
  if (stage > 12) return 0;
  return stage == 0 ? GenerateWhiteCandidatesAtStage0(position, out) : AllWhiteMoves(position, out);
}

// Candidate builders of the special heuristics: every white move.
uint8_t TestNodeHeuristics(TChessboard* position, TMove* out, bool* stop) {
  *stop = false;
  return AllWhiteMoves(position, out);
}
uint8_t BuildZugzwangTriangleQueenMoves(TChessboard*, TMove*) { return 0; }
uint8_t BuildZugzwangCandidates(TChessboard* position, TMove* out) { return AllWhiteMoves(position, out); }
uint8_t PrependRememberedWhiteMoves(TChessboard*, TMove*, uint8_t count) { return count; }
// No king fork and no central black figure is claimed: the sorter scores without them.
uint8_t ListCentralBlackFigures(TChessboard*, uint8_t*) { return 0; }
// No forced return is claimed: the key-figure candidates are then not used.
uint8_t ListWhiteMovesForcingBlackReturn(TChessboard*, TMove*) { return 0; }
uint8_t BuildKeyFigureCandidates(TChessboard* position, TMove* out) { return AllWhiteMoves(position, out); }
bool IsKnightGuardPattern(const TChessboard*) { return false; }
// Dropping the heuristic searches more.
bool DoesChildKeepZugzwangTriangle(const TChessboard*) { return false; }
bool IsBlackBishopSeparable(const TChessboard*, uint8_t) { return false; }
bool AreBlackPawnsOffColour(const TChessboard*, int) { return false; }

// Every white move is searched; no level is opened.
int LaunchFindMateLevelIfDue(TChessboard*, uint8_t, TMove*, uint8_t, uint8_t) { return -128; }
bool TakeOverResumedMoves(TChessboard*, TMove*, uint8_t*, int*) { return false; }

// The end-game loop keeps the light ordering.
uint8_t SortWhiteMovesEndGame(TChessboard* position, uint8_t count, TMove* moves) {
  return ScoreAndSortWhiteMoves(position, count, moves);
}
// Tests of the sorter's node facts and loop choice: "no" leaves the facts neutral.
uint8_t FindMobileLowBlackPawn(TChessboard*) { return NoSquare; }
int8_t EvaluateLonePawnRace(TChessboard*) { return 0; }
bool HasSafeBlackMoveOffLine(TChessboard*, uint8_t, int, int, uint8_t) { return false; }
bool IsBishopShutByPawns(TChessboard*, uint8_t) { return false; }
bool IsSquareNearKingBox(uint8_t, uint8_t) { return false; }
bool CanFigureApproachBlackKing(TChessboard*, uint8_t) { return false; }
uint8_t MaxBlackKingFlightsAfterReply(TChessboard*) { return 255; }
// Capture adjustments: the plain capture bonus without the extra halvings.
bool CouldBlackPieceEscape(TChessboard*, int, int) { return true; }
bool IsPathAttackedByBlack(TChessboard*, int, int, int) { return true; }
bool HasSafeWhiteCapture(TChessboard*, uint8_t) { return true; }
bool IsNextToUnblockGuard(TChessboard*, uint8_t) { return false; }
bool IsPromotionThreatening(TChessboard*, uint8_t) { return false; }

bool IsEdgeRerunPatternWhite(TChessboard*) { return false; }
bool IsEdgeRerunPatternBlack(TChessboard*) { return false; }
bool IsGuardRerunPattern(TChessboard*) { return false; }

uint8_t RerunWithKeepKingOnTheEdge(TChessboard*) { return 0; }
bool TestMateWithBlackBishopOnEachSquare(TChessboard*) { return false; }


// ---- Callees of the solving passes ---------------------------------------------------
// No queen-pinned-rook pattern is claimed.
bool TryQueenPinnedRookPattern(TChessboard*, TMove* out) {
  if (out) *out = TMove{0, 0, 0, 0};
  return false;
}
// The root-worker entry node proves nothing yet.
uint8_t RootWorkerEntryDispatcher(TChessboard*, uint8_t) { return 0; }
bool AreWhiteKnightsClearOfBlack(const TChessboard*) { return false; }
bool AreWhiteKnightsNearKing(const TChessboard*) { return false; }
uint8_t CountPromisingFirstMoves(TChessboard*, uint8_t, const TMove*) { return 0; }
// ---- Callees of the white candidate categories -------------------------------------------
// No mate by a run of single-reply checks is claimed: the reply stays unrefuted.
bool IsMateBySingleReplyChecks(TChessboard*, int) { return false; }
// Neutral answers for the white-move evaluation: nothing is taken as lost, blocked, trapped
// or guarded, so the evaluation falls back on its reply counts alone.
uint8_t CountInactiveWhiteFigures(const TChessboard*) { return 0; }
bool HasWhiteFigureBlockingBlackPawn(const TChessboard*) { return false; }
uint8_t GetHangingHeavyPieceValue(TChessboard*) { return 0; }
void AssessNonPawnWhiteMove(TChessboard*, TChessboard*, bool* losesMaterial, bool* deflection) {
  *losesMaterial = false;
  *deflection = false;
}
bool IsListedGuardSquare(const TChessboard*, uint8_t) { return false; }
uint8_t CountWhiteLineCutters(const TChessboard*) { return 0; }
bool CanBlackPawnEnterVacatedSquare(TChessboard*) { return false; }
bool IsKingCaptureTrapped(TChessboard*, int, int) { return false; }
// A checking black piece is taken to keep its hold on the promotion squares, so the promotion
// search examines every check.
bool DoesBlackPieceCoverPromotionSquare(TChessboard*, uint8_t) { return true; }
bool CanBlackPieceReachPromotionSquare(TChessboard*, uint8_t) { return true; }
// No pin, hanging interposition or attack-keeping check is claimed: the
// list of checks that win a piece stays short.
bool CanWhitePinTarget(TChessboard*, uint8_t) { return false; }
bool IsInterposedPieceHanging(TChessboard*) { return false; }
bool HasSafeCheckKeepingAttack(TChessboard*, uint8_t, uint8_t) { return false; }
// No black unit is taken as lost.
bool CanWhiteWinBlackUnit(TChessboard*, uint8_t) { return false; }
// No other figure is taken as hanging and no interposition is found.
uint8_t IsOtherWhiteFigureLeftHanging(TChessboard*) { return 0; }
bool CanWhiteInterposeBeforeAttack(TChessboard*, uint8_t, uint8_t) { return false; }
bool CanWhiteInterposeAgainstLinePiece(TChessboard*, uint8_t, uint8_t) { return false; }
// The short forced mate: the five-ply search below seven plies; deeper positions claim nothing.
bool HasShortForcedMate(TChessboard* position) {
  return position->m_shPliesLeft < 7 && IsMateWithinFivePlies(position);
}

// The blockade is taken to hold whatever the knight does.
bool TestMoveAgainstPromotionBlock(TChessboard*, uint8_t, const TMove&, uint8_t) { return true; }

uint8_t IsBlackPawnGuardingKing(const TChessboard*, uint16_t) { return 0; }
uint8_t FindMaterialGainLine(TChessboard*, uint16_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) { return 0; }
TWinnableMaterial GetWinnableWhiteMaterialAfterMove(TChessboard*, const TMove&) { return TWinnableMaterial{0, NoSquare}; }

// Another guard may take over: a reply moving the guard counts as a defence (never a loss).
bool CanGuardTakeOver(TChessboard*, uint8_t, uint8_t) { return true; }
// No black piece is taken as held in place: white men next to black pawns count as mobile.
bool IsBlackPieceBlocking(TChessboard*, uint8_t, uint8_t, uint8_t) { return false; }
// No black figure is taken as trapped: every one counts as free.
bool IsBlackQueenTrapped(TChessboard*, int, int, TSquareSet*, TSquareSet*) { return false; }
bool IsBlackRookTrapped(TChessboard*, int, int, TSquareSet*, TSquareSet*) { return false; }
bool IsBlackBishopTrapped(TChessboard*, int, int, TSquareSet*, TSquareSet*, uint8_t) { return false; }

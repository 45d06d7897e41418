// Services of other subsystems that the mate search core calls. Several still have
// temporary bodies (search/pending.cpp) that never claim a proof: no mate found, nothing
// pruned, every move searched, nothing known.
#pragma once
#include <atomic>
#include <cstdint>

#include "board/Chessboard.h"
#include "board/EnPrise.h"
#include "board/RegisterServices.h"

struct TChessProblem;
struct TCountedMoveSet;

// ---- Heuristics at white-to-move nodes -------------------------------------------------
// SH_SEASNAKE candidates of a white node; *stop asks the node to return 1.
uint8_t TestNodeHeuristics(TChessboard* position, TMove* out, bool* stop);
// SH_ZUGZWANGTRIANGLES queen moves; 0 when none.
uint8_t BuildZugzwangTriangleQueenMoves(TChessboard* position, TMove* out);
// The SH_ZUGZWANG candidate list; 0 when empty.
uint8_t BuildZugzwangCandidates(TChessboard* position, TMove* out);
// Moves the SH_ZUGZWANGTRIANGLES queen moves to the front.
void PutZugzwangTriangleMovesFirst(TChessboard* position, uint8_t count, TMove* moves);
// Puts the remembered first moves in front of the list; the new count.
uint8_t PrependRememberedWhiteMoves(TChessboard* position, TMove* moves, uint8_t count);
// SH_KEYWHITEFIGURE: a pin of the key figure, and the candidates built from it.
bool FindKeyFigurePin(TChessboard* position);
uint8_t BuildKeyFigureCandidates(TChessboard* position, TMove* out);
// A passed white pawn near the file of the square.
bool HasPassedPawnNearFile(const TChessboard* position, uint8_t square);
// The white knights stand in the guard pattern of one-colour play.
bool IsKnightGuardPattern(const TChessboard* position);
// The board matches the stored zugzwang-triangle pattern (apart from its listed squares).
bool MatchesStoredPattern(const TChessboard* position, const void* pattern);
// The child of a black reply keeps SH_ZUGZWANGTRIANGLES.
bool DoesChildKeepZugzwangTriangle(const TChessboard* child);
// The separated-bishop tests of one-colour play for the black bishop on square.
bool IsBlackBishopSeparable(const TChessboard* position, uint8_t square);
bool AreBlackPawnsOffColour(const TChessboard* position, int colour);

// ---- Further parts of the search core ----------------------------------------------------
// The heuristic filters after a white move (pass 1): false rejects the move.
bool ApplyPostMoveFilters(TChessboard* child);
// Level launch of a white node: -128 when the node is to search its candidates alone,
// otherwise the level's result.
int LaunchFindMateLevelIfDue(TChessboard* position, uint8_t count, TMove* moves, uint8_t bLookup,
                             uint8_t resumeModeAtEntry);
// A prepared or shared move list handed to the node (resume modes 1 to 3); false when none.
// *first receives the first index to search.
bool TakeOverResumedMoves(TChessboard* position, TMove* moves, uint8_t* count, int* first);
// Looks for a quicker mate at the child of a black reply.
bool LookForQuickerMateBySetting(TChessboard* position);
bool LookForQuickerMateUpTo2(TChessboard* position);
bool LookForQuickerMateUpTo3(TChessboard* position);
bool LookForQuickerMateUpTo4(TChessboard* position);
bool LookForQuickerMateUpTo5(TChessboard* position);
bool LookForQuickerMateUpTo6(TChessboard* position);
bool LookForQuickerMateUpTo7(TChessboard* position);
bool LookForQuickerMateUpTo8(TChessboard* position);
bool LookForQuickerMateUpTo9(TChessboard* position);

// ---- White candidate builders --------------------------------------------------------------
// The builders of the candidate stages: stage 0 (the legal checking moves), stage 3, and any
// stage 0 to 12 by number.
uint8_t GenerateWhiteCandidatesAtStage0(TChessboard* position, TMove* out);
uint8_t GenerateWhiteCandidatesAtStage3(TChessboard* position, TMove* out);
uint8_t GenerateWhiteCandidates(TChessboard* position, uint8_t stage, TMove* out);

// ---- Sorters --------------------------------------------------------------------------------
// Orders Black's replies, drops those it settles as mated (*settled set non-zero); the count
// left, or a negative value when the white move is not to be searched further.
int32_t SortBlackDefences(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled);
// The reduced sorter of the small solvers (it never sets *settled), and its form that consults
// the position solver about each reply in pass 1.
int32_t SortBlackDefencesReduced(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled);
int32_t SortBlackDefencesReducedWithSolver(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled);
// Filters and orders White's moves; *mate non-zero when the sorter settled the node as a mate,
// *sortDepth the depth it sorted with, *retryWithoutGuards asks for a rerun without
// SH_DONTLETFIGUREUNBLOCK. Returns the new count.
uint8_t SortWhiteMoves(TChessboard* position, uint8_t count, TMove* moves, int32_t* mate, uint8_t* sortDepth,
                       bool sort, bool* retryWithoutGuards);

// ---- Position solver ------------------------------------------------------------------------
// The verdict on a white-to-move position reached by a black reply: 0 search the reply, 1 or
// 2 the reply refutes, -1 doubtful, -2 decided.
int8_t SolvePositionDispatcher(TChessboard* position, void* unused);

// ---- Small-depth solvers and probes ------------------------------------------------------------
// The first white move after which Black is mated or every reply is mated within depth with the
// help of the global register (0: the remaining plies); the all-zero move when none.
void FindMatingMoveWithGlobalRegister(TChessboard* position, TMove* out, uint16_t depth);
// White threatens mate (Black to move).
bool HasWhiteMateThreat(TChessboard* position);
// A safe check by the white figure on square.
bool HasSafeCheckByFigure(TChessboard* position, uint8_t square);
// The position carries no castling right, no legal en passant and no black pass.
bool HasNoCastlingOrEnPassant(const TChessboard* position);
// The edge re-run patterns of the white and black nodes, and the guard re-run pattern.
bool IsEdgeRerunPatternWhite(TChessboard* position);
bool IsEdgeRerunPatternBlack(TChessboard* position);
bool IsGuardRerunPattern(TChessboard* position);

// ---- Search control ------------------------------------------------------------------------------
// White to move: the first move of a mate in two, else the all-zero move (from 0, to 0, flags 0).
TMove* FindMateInTwoMove(TChessboard* position, TMove* move, TMove* list, uint8_t count);
// The white node again with SH_KEEPKINGONTHEEDGE strict; its result when positive, else 0.
uint8_t RerunWithKeepKingOnTheEdge(TChessboard* position);
// One-colour play: every placement of a black bishop on a square of the played colour is mated.
bool TestMateWithBlackBishopOnEachSquare(TChessboard* position);
// The key moves found so far by the problem's run; null when none.
const TCountedMoveSet* FoundKeyMoveSet(const TChessProblem* problem);
// The problem's custom quicker-mate depth in plies; -1 automatic.
int16_t QuickerMateDepthSetting(const TChessProblem* problem);
// In the defence analysis: the problem knows the position's node count and credits it.
bool AddKnownPositionNodesOnce(TChessProblem* problem, uint16_t plies, const TChessboard* position, uint32_t heur,
                               uint32_t heurParams);

// The engine progress callback: (position, null) reports the line being searched; it throttles
// itself. Null when none is installed.
using TEngineProgressCallback = void (*)(TChessboard* position, void* context);
extern std::atomic<TEngineProgressCallback> g_pfnEngineProgress;
void SetEngineProgressCallback(TEngineProgressCallback callback);

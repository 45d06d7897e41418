// Position tests of the search that the chess rules call. Some still have
// temporary bodies (search/pending.cpp) that never claim a proof.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

struct TSpecialHeuristicRecord;

// The white piece on (file, rank) can leave its square safely.
bool CanWhitePieceGetFree(const TChessboard* position, int file, int rank);
// Every white figure but the queens stands below a black pawn defended by a black figure.
bool AreWhiteFiguresBlockedByDefendedPawns(const TChessboard* position);
// White captures of the black man on square that give check, as moves (a pawn reaching the
// last rank: the checking queen, rook and bishop promotions, then the knight's); the count.
uint8_t ListWhiteCheckingCapturesOfSquare(TChessboard* position, uint8_t square, TMove* out);
// The black piece on square has a legal move after which Black attacks target.
bool CanBlackFigureGuardSquare(TChessboard* position, uint8_t square, uint8_t target, TMove* buffer);
// Records the queen's square in squares; true when each neighbour holds a black man
// (the king only with allowKing; lookFurther lets a failing neighbour pass a further test).
bool AreQueenNeighboursBlack(const TChessboard* position, int file, int rank, TSquareSet* squares, bool allowKing,
                             bool lookFurther);
// A black man next to the figure on square can move away and free a path.
bool CanBlackBlockerStepAside(const TChessboard* position, uint8_t square);

// SH_SKIPWORSTWHITEMOVES ("SkipPassive"): the white move is passive.
bool IsPassiveWhiteMove(const TChessboard* position, const TMove& move);
// The best gain of a safe promotion of a black pawn on the 2nd rank (8 plus the value of a
// captured man, 8 for a push); 0 when none.
uint8_t GetBlackSafePromotionGain(TChessboard* position);
// After a black reply that escapes a mate in one: the reply refutes the white move by the
// unblock guard `guard` (index into m_aUnblockGuards).
bool IsGuardReplyRefutation(TChessboard* position, uint8_t guard);

// Since the ply with the given remaining plies a black pawn that moved stands within two king
// steps of the black king, or a pawn beside the king on Black's first two ranks is out of the
// white king's reach.
uint8_t IsBlackPawnGuardingKing(const TChessboard* position, uint16_t plies);
// After the white move (played in place and taken back): the most valuable white knight, bishop,
// rook or queen that Black can then win, its value and square (0 and 255 when none).
struct TWinnableMaterial {
  uint8_t value;
  uint8_t square;
};
TWinnableMaterial GetWinnableWhiteMaterialAfterMove(TChessboard* position, const TMove& move);
// Black to move: exactly one reply escapes White's quick mate tests; that reply in *reply.
bool FindSingleSafeReply(TChessboard* position, TMove* reply);

// ---- Tests read by the white-move evaluation ----
// White figures that cannot take part in the play.
uint8_t CountInactiveWhiteFigures(const TChessboard* position);
// A white figure stands in front of a black pawn it blocks.
bool HasWhiteFigureBlockingBlackPawn(const TChessboard* position);
// The value of a white heavy piece Black can win after White's move (0 none).
uint8_t GetHangingHeavyPieceValue(TChessboard* child);
// A white figure's move: whether it leaves material to be won, and the deflection flag.
void AssessNonPawnWhiteMove(TChessboard* parent, TChessboard* child, bool* losesMaterial, bool* deflection);
// The square is one of the guard squares of SH_DONTLETFIGUREUNBLOCK.
bool IsListedGuardSquare(const TChessboard* position, uint8_t square);
// White pieces cutting the black king off along lines.
uint8_t CountWhiteLineCutters(const TChessboard* position);
// After Black's move: a black pawn can step onto the square White's move left.
bool CanBlackPawnEnterVacatedSquare(TChessboard* position);
// The black king taking on (file, rank) walks into a trap.
bool IsKingCaptureTrapped(TChessboard* position, int file, int rank);
// The black figure on square attacks a white piece.
bool DoesBlackFigureAttackWhitePiece(const TChessboard* position, uint8_t square);
// The black piece on square covers, or can reach, a promotion square of a white seventh-rank pawn.
bool DoesBlackPieceCoverPromotionSquare(TChessboard* position, uint8_t square);
bool CanBlackPieceReachPromotionSquare(TChessboard* position, uint8_t square);
// White can pin the black piece on square against its king (the move is not reported).
bool CanWhitePinTarget(TChessboard* position, uint8_t square);
// After a black interposition: White wins the interposed piece.
bool IsInterposedPieceHanging(TChessboard* position);
// White has a safe check that keeps the piece on from attacking target.
bool HasSafeCheckKeepingAttack(TChessboard* position, uint8_t target, uint8_t from);
// White wins the black unit on square at once.
bool CanWhiteWinBlackUnit(TChessboard* position, uint8_t square);
// After a White move: the other-figure exchange answer (0 none).
uint8_t IsOtherWhiteFigureLeftHanging(TChessboard* position);
// Before White's move: White could have put a piece safely between the attacker and target.
bool CanWhiteInterposeBeforeAttack(TChessboard* position, uint8_t attacker, uint8_t target);
bool CanWhiteInterposeAgainstLinePiece(TChessboard* position, uint8_t attacker, uint8_t target);
// White to move: a short forced mate (below seven plies the five-ply search).
bool HasShortForcedMate(TChessboard* position);

// The white figure (not king or pawn) that has just moved can be captured by Black, in
// positions with little white material.
bool CanBlackCaptureLastMovedWhiteFigure(TChessboard* position);
// After a black bishop move: White's queen mates after every reply of a move Black cannot
// answer by a capture.
bool HasQueenMateAfterBlackBishopMove(TChessboard* position);
// After a black reply (White to move): White mates by a run of checks each leaving Black a
// single reply, within plyLimit plies.
bool IsMateBySingleReplyChecks(TChessboard* position, int plyLimit);
// After a white move: another white piece than the moved one is left to be won (1) or not (0).
uint8_t IsAnotherWhitePieceHanging(TChessboard* position);
// White, to move, can put a man on the line from the black man on `from` to `to` (any attack
// line; the slider form only for bishop, rook and queen lines).
bool CanWhiteInterposeOnAttackLine(TChessboard* position, uint8_t from, uint8_t to);
bool CanWhiteInterposeOnSliderLine(TChessboard* position, uint8_t from, uint8_t to);
// The figure that made the last move can be won by the other side.
bool IsLastMovedFigureHanging(TChessboard* position);
// The last move opened a diagonal on which White can capture Black's single queen.
bool CanWhiteWinBlackQueenOnOpenedDiagonal(TChessboard* position);
// The black king on h7 (a7) with a white queen on f7 (c7) and a white pawn on g7 (b7), the
// white king near, the corner empty and the squares beside the pawn free.
bool IsQueenPawnMatePatternOnSeventh(const TChessboard* position);
// White can capture the figure that made the last move with profit.
bool CanWhiteWinLastMovedFigure(const TChessboard* position);
// The black pawn that has just moved attacks a white figure.
bool CanMovedBlackPawnAttackWhiteFigure(TChessboard* position);
// The square of the watched piece of a sea-snake record on the board; 255 when none.
uint8_t FindSeaSnakePiece(const TChessboard* position, const TSpecialHeuristicRecord* record);
// Black, after White's move, has an escape other than taking back the move `move`.
bool HasBlackEscapeExceptReturn(TChessboard* position, uint32_t move);
// White to move: with the figure on square lifted, a white pawn still promotes unhindered.
bool CanWhitePawnPromoteWithoutFigure(TChessboard* position, uint8_t square);
// 0 when Black has no answer against the figure the move brings onto square (after the move
// made on a child, behind a black pass when Black is to move); non-zero when it has one or the
// move is refused. 0 when the black king is in check.
uint8_t PlayWhiteMoveAndTestSquare(TChessboard* position, uint8_t square, const TMove& move);
// White to move, more than one ply left: after every legal white move the white man on square
// (followed when it moves) can be taken or is otherwise lost.
uint8_t IsWhitePieceLostOnSquare(TChessboard* position, uint8_t square);
// White has a move onto a square strictly between a and b (one line) that holds there.
bool CanWhiteInterposeBetween(TChessboard* position, uint8_t a, uint8_t b);
// White to move and in check: a white pawn on the seventh rank cannot be stopped.
bool HasUncatchableSeventhRankPawn(TChessboard* position);
// Black to move: the reply test of the single-reply probes with few king flights. 0 more than
// one defence (or too many king flights, or a reply after which White can no longer mate, or
// no legal reply and no check); 1 exactly one, written to *reply; 2 none (Black is mated or
// every reply runs into mate). The other reply test: search/predicates/ChildReplyProbes.h.
uint8_t FindSingleBlackReplyFewFlights(TChessboard* position, TMove* reply, uint8_t skipSquare);
// White to move after a black reply: White mates at once, the checker on `square` having come
// from `from`.
bool HasWhiteImmediateMate(TChessboard* position, uint8_t square, uint8_t from);
// After White's move: every black move keeps the black king within `limit` of the edge.
bool DoBlackMovesKeepKingNearEdge(TChessboard* position, int8_t limit);
// Black to move in the single-queen-mate search: 1 every reply is answered by a mate, 0 a
// reply escapes, 255 doubtful.
uint8_t FindSingleQueenMateBlackNode(TChessboard* position);
// Orders White's moves towards the target square; true when the black king stands on the
// target and White mates in one.
bool OrderSingleQueenMateMoves(TChessboard* position, uint8_t count, TMove* moves, uint8_t target);
// Every black pawn is blocked.
bool AreAllBlackPawnsBlocked(const TChessboard* position);
// Up to four target squares of the single-queen mate, the last in the low byte; 255 none.
uint32_t FindSingleQueenMateTargets(TChessboard* position);

// The black knight on knightSquare (8th rank, a white pawn below) may leave by move to
// destination without giving up the blockade of the pawn.
bool TestMoveAgainstPromotionBlock(TChessboard* position, uint8_t knightSquare, const TMove& move, uint8_t destination);

// Position tests of the search that the chess rules call. Some still have
// temporary bodies (search/pending.cpp) that never claim a proof.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// The white piece on (file, rank) can leave its square safely.
bool CanWhitePieceGetFree(const TChessboard* position, int file, int rank);
// Every white figure but the queens stands below a black pawn defended by a black figure.
bool AreWhiteFiguresBlockedByDefendedPawns(const TChessboard* position);
// The white bishop / rook on square is trapped behind pawns.
bool IsWhiteBishopTrappedByPawns(const TChessboard* position, uint8_t square);
bool IsWhiteRookTrappedByPawns(const TChessboard* position, uint8_t square);
// Checking white captures onto square, as moves; returns the count.
uint8_t ListWhiteCheckingCapturesOn(TChessboard* position, uint8_t square, TMove* out);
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

// After a move: the figure that made it (not a king, not a capture) can be won.
bool IsLastMovedFigureHanging(TChessboard* position);
// Black to move: exactly one reply escapes White's quick mate tests; that reply in *reply.
bool FindSingleSafeReply(TChessboard* position, TMove* reply);
// The white move (onto square) made on a copy leaves the square contested: its follow-up test.
bool PlayWhiteMoveAndTestSquare(TChessboard* position, uint8_t square, const TMove& move);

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

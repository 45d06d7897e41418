// Position services of the search that the chess-rules predicates call: move-off-line,
// pawn-attack, check and attack-after-move tests, legal capturers and movers onto a square,
// pawn-path tests, king-zone tests and the king route. Some still have temporary bodies
// (search/pending.cpp) that never claim a proof.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/PositionProbes.h"

struct TSpecialHeuristicRecord;

// ---- Heuristics ------------------------------------------------------------------------
// The white man on (file, rank) has a legal move that does not go along (dx, dy) or its
// opposite (knights: any move). The king's steps must land where Black does not attack
// with the king lifted.
bool HasWhiteMoveOffLine(const TChessboard* position, int file, int rank, int dx, int dy);

// ---- Sorter sub-searches ---------------------------------------------------------------------
// Squares of the white units other than the king that can capture on the square: pawns (each
// followed by the bishops and queens behind it), knights, diagonals, lines. Units pinned off the
// capture line are left out; a slider behind a listed unit on its line carries AttackerXRay.
uint8_t ListLegalWhiteAttackers(const TChessboard* position, int file, int rank, uint8_t* list);

// ---- Search steps ------------------------------------------------------------------------------
// The white moves that guard the square: the guard list of the search (one definition).
uint8_t ListWhiteMovesGuardingSquare(TChessboard* position, int file, int rank, TMove* out);
inline uint8_t CollectWhiteMovesOntoSquare(TChessboard* position, int file, int rank, TMove* out) {
  return ListWhiteMovesGuardingSquare(position, file, rank, out);
}

// ---- Sorting and pruning ----------------------------------------------------------------------
bool AreWhiteBishopsOnBothColours(const TChessboard* position);
// Black pawns on the file from rank + 1 up to the 7th rank, and on the neighbouring files
// from rank + 2 up to the 7th rank.
uint8_t CountBlackPawnsObstructing(const TChessboard* position, int file, int rank);
// A black pawn stands on the square's file or a neighbouring file from the next rank up to
// the 7th; false for a square on the 7th rank or above.
bool HasBlackPawnAheadOfSquare(const TChessboard* position, int file, int rank);
// Black figures of one kind watched by SH_DONTLETFIGUREUNBLOCK and still held in place: at the
// root (or with the kind's root count 0) the root count, below it a recount of the followed
// figures.
uint8_t CountActiveUnblockGuardQueens(TChessboard* position);
uint8_t CountActiveUnblockGuardRooks(TChessboard* position);
uint8_t CountActiveUnblockGuardBishops(TChessboard* position);
uint8_t CountActiveUnblockGuardKnights(TChessboard* position);
// The position's guard entries holding a black rook or queen, plus the work area's base.
uint8_t CountGuardLineMovers(const TChessboard* position);
// Writes one legal move of the white piece on square into record (zeroed when it has none);
// true when there is one.
bool FindLegalMoveOfWhitePiece(TChessboard* position, TMove* record, uint8_t square);

// ---- Search-node tests ------------------------------------------------------------------------
// IsSquareAttackedByWhitePawn: search/PositionProbes.h.
// The white piece on a can take on b without setting a black pawn on the 2nd rank free
// to promote.
bool DoesWhiteCaptureKeepPromotionGuard(TChessboard* position, uint8_t a, uint8_t b);
// The white pawn on the 7th rank still promotes after the black move.
bool DoesWhitePawnStillPromoteAfter(TChessboard* position, const TMove& blackMove, uint8_t pawnSquare);
// An empty 8th-rank square with a white pawn below it: with the pawn lifted no unpinned white
// man but the king attacks it, and Black attacks it with exactly one man (pinned men and men
// behind others count).
bool IsPromotionSquareHeldBySingleBlackFigure(TChessboard* position, uint8_t square);
// The heuristic still holds with only the guard entries of mask (bit k: entry k) as guards.
bool TestHeuristicWithGuardSubset(TChessboard* position, uint8_t mask, int mode, const void* context);
// Takes guard entry k out when it is a rook whose guard the heuristic does not need; true when removed.
bool TryRemoveRookGuard(TChessboard* position, int k);
// The square of the key figure of the record, searched beyond its two recorded squares; a value
// with the top bit set when it is not found.
uint8_t LocateKeyFigure(const TChessboard* position, const TSpecialHeuristicRecord* record);
// A black knight, bishop, rook or queen, not pinned itself, pins a white man against the white
// king or can move to a square from which it attacks the white king along a clear line.
bool CanBlackPieceCheckOrPinWhiteKing(const TChessboard* position);
// Black to move: after the black move (and a white pass, or the capture of a checking pawn by a
// white pawn) a black piece can check or pin the white king; true when the move leaves no mate.
bool DoesBlackMoveCreateCheckOrPin(TChessboard* position, const TMove& move);
// Removes the moves that start on from and end within one king step of square; new count.
uint8_t RemoveMovesNearSquare(TMove* moves, uint8_t count, uint8_t from, uint8_t square);
// The piece making the move attacks square from its destination.
bool WouldMoveAttackSquare(const TChessboard* position, const TMove& move, uint8_t square);

// ---- Move trials ---------------------------------------------------------------------------------
// The white move checks the black king, directly or by discovery (queen moves only directly),
// judged on the board before the move.
bool DoesWhiteMoveGiveCheck(const TChessboard* position, const TMove& move);
// White attacks the square once the move is played; the position is unchanged.
bool IsSquareAttackedByWhiteAfterMove(const TChessboard* position, int file, int rank, const TMove& move);

// ---- Heuristics and solvers ------------------------------------------------------------------------
// The unmasked white piece on x has one black attacker C; the white piece on p can deal with
// it (take it, or block its line to x) without leaving a pin.
bool CanWhitePieceAnswerSoleCapturer(TChessboard* position, uint8_t p, uint8_t x);
// White not in check: the white piece on square has a legal move after which it attacks a
// square next to the black king that it does not attack now.
bool CanWhitePieceMoveToAttackBlackKingZone(TChessboard* position, uint8_t square);
// The piece on the move's from square is the only piece between a white slider and the
// black king's zone, and the move leaves that line.
bool DoesMoveUnmaskWhiteLineOnBlackKingZone(const TChessboard* position, const TMove& move);
// The white piece on (file, rank) is the only white piece covering some square next to the
// black king that Black does not occupy.
bool IsSoleGuardOfBlackKingNeighbour(const TChessboard* position, int file, int rank);
// Moves of black pieces (pinned pieces and pieces that already attack the square left out)
// after which the moved piece attacks the square; the count.
uint8_t ListBlackMovesAttackingSquare(TChessboard* position, int file, int rank, TMove* out);

// ---- Search control -----------------------------------------------------------------------------------
// A shortest king route over the usable squares, start square first, written into route
// (64 squares); the number of squares in it, or 0 when there is none.
int FindShortestKingWalk(int fromFile, int fromRank, int toFile, int toRank, const bool* usable, uint8_t* route);

// ---- White-move filter ----------------------------------------------------------------------------------
// The white pawn on (file, rank) runs to promotion unhindered.
bool CanWhitePawnRunToPromotion(TChessboard* position, int file, int rank);

// ---- King march ------------------------------------------------------------------------------
// The black figure on square has a legal move after which White has no mate in one (with White
// to move, asked after a white pass; false when White is in check then).
bool CanBlackPieceMoveWithoutMate(TChessboard* position, uint8_t square);
// A white knight, bishop, rook or queen on the 1st rank under a black 2nd-rank pawn that a
// black pawn beside and behind it protects.
bool IsWhitePieceBlockedOnFirstRank(const TChessboard* position);
// White to move with at least ten plies left: the white king can walk to the black king while
// Black stays passive (Black keeps a heavy figure but no checking move, at most one figure with a
// safe move, White has at most two active figures). With flag set SH_DONTLETFIGUREUNBLOCK must be on.
bool CanWhiteKingMarchToBlackKing(TChessboard* position, uint8_t flag);
// More than three plies left: a white move (the forcing moves for depth above 1, else every
// pseudo-legal move) leaves Black exactly one defence (near the king for depth below 2), after
// which the king march holds (flag 1) or, depth not 0, the same search one level lower does.
bool HasForcedLineToKingMarch(TChessboard* position, uint8_t depth);

// Position tests of the search that the make-move routines, the mate-in-one tests and
// the tactical evaluations of the chess rules call. Some still have temporary bodies
// (search/pending.cpp) that never claim a proof.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// ---- Material and pawn tests ---------------------------------------------------
// White is down to pawns and at most one knight or bishop against a black king that is
// not boxed in by its own pieces.
bool IsWeakWhiteMaterial(const TChessboard* position);
// The first two white bishops in square order stand on one square colour.
bool AreWhiteBishopsOnSameColour(const TChessboard* position);
// Rebuilds the tracked white squares from the board and sets the valid flag.
void UpdateTrackedWhiteSquares(TChessboard* position);
// All white pawns stand on one edge file (true without white pawns).
bool AreWhitePawnsOnOneEdgeFile(const TChessboard* position);
// A black pawn stands on the file (ranks 2 to 7).
bool HasBlackPawnOnFile(const TChessboard* position, int file);
// A white pawn has a capture (en passant included).
bool CanWhitePawnCapture(const TChessboard* position);
// King and pawn against king: the black king holds the draw.
bool IsKingPawnVersusKingDraw(const TChessboard* position);
// King, bishop and rook pawn against king: the bishop does not control the corner and the
// black king reaches it.
bool IsWrongBishopRookPawnDraw(const TChessboard* position);
// No white pawn promotes before the black king catches it.
bool AreWhitePawnsTooSlowToPromote(const TChessboard* position);
// A test on the black pawns ahead of the white pawn on pawnSquare.
bool HasBlackPawnLeverAgainstRookPawn(const TChessboard* position, uint8_t pawnSquare);

// ---- Single-queen mate ---------------------------------------------------------
// May take the lone white knight or bishop off the board (square emptied, counter
// lowered); returns its code and writes its square, or returns 0.
PieceCode LiftLoneWhiteMinorPiece(TChessboard* position, uint8_t* square);
// Tries to switch SH_SINGLEQUEENMATE on; returns whether the bit is set.
bool TryEnableSingleQueenMate(TChessboard* position);
// Fills the two square lists of the single-queen mate (both cleared first).
void FillSingleQueenMateSquares(TChessboard* position, TSquareList* squares, TSquareList* exits);

// ---- Captures, pins and checks -------------------------------------------------
// A white queen (or, without queens, rook) other than the one on excludedSquare is en prise.
bool IsWhiteQueenOrRookEnPrise(const TChessboard* position, uint8_t excludedSquare);
// With the black king lifted, the most valuable undefended white piece next to it:
// pair[0] its value, pair[1] its square; {0, 255} when none.
void FindBestUndefendedCaptureForBlackKing(TChessboard* position, uint8_t pair[2]);
// The white slider that checks the black king by discovery once the white pawn has captured
// en passant; 255 when none.
uint8_t FindDiscoveredCheckerAfterPawnMove(TChessboard* position, const TMove& move);
// The white piece on square has at least one legal move (simplified rules).
bool HasWhitePieceLegalMove(TChessboard* position, uint8_t square);
// The black move just made interposed a piece that White wins.
bool IsInterposedPieceLost(TChessboard* position);
// The square of a white pawn on the seventh rank with a legal promotion; 0 when none.
uint8_t FindWhitePawnWithLegalPromotion(TChessboard* position);
// A white pawn free to capture stands diagonally below the square.
bool IsSquareAttackedByWhitePawn(const TChessboard* position, int file, int rank);
// Worth and gain of a black pawn promotion: pair[0] 1 when worth playing, pair[1] the gain.
void EvaluateBlackPromotion(TChessboard* position, uint8_t pair[2], int fromFile, int fromRank, int toFile, int toRank);
// Black to move: a black piece can give check or pins a white piece against the white king.
bool HasBlackCheckOrPin(TChessboard* position);
// After the move (played on a copy), the piece on attackerSquare attacks target.
bool DoesPieceAttackSquareAfterMove(const TChessboard* position, int target, int attackerSquare, const TMove& move);
// The black figure on (file, rank) attacks a free square next to the black king.
bool DoesBlackPieceGuardKingZone(const TChessboard* position, int file, int rank);
bool DoesBlackPieceGuardKingZoneAfterMove(const TChessboard* position, int file, int rank, const TMove& move);
// FindUnpinnedBlackPieceAttacker with squares a and b emptied for the call.
bool HasUnpinnedBlackAttackerWithSquaresLifted(TChessboard* position, int file, int rank, uint8_t* result, uint8_t a,
                                               uint8_t b);
// Squares of the white men that can legally capture on (file, rank) without Black winning the
// capturer back at once (no unpinned black piece retakes; next to the black king a second
// white attacker is needed); a capture that uncovers a check stays only next to the black king
// on a square no other white man covers. White in check and the target not the checker: at
// most the king. Room for 48 squares; returns the count.
uint8_t ListLegalWhiteCapturers(TChessboard* position, int file, int rank, uint8_t* out);
// The legal white moves onto square (a pawn reaching the eighth rank as a knight).
uint8_t ListWhiteMovesOntoSquareWithKnightPromotion(TChessboard* position, uint8_t square, TMove* out);
// A white pawn on the sixth or seventh rank promotes unhindered.
bool CanWhitePawnPromote(TChessboard* position);
// White wins the black piece on s through its alignment with the black king.
bool CanWhiteWinPieceByPin(TChessboard* position, uint8_t s, uint8_t flag);
// A safe white check after which the black king has no flight next to a.
bool HasWhiteCheckDrivingKingFromSquare(TChessboard* position, uint8_t a, uint8_t b);
// After the white move (restored afterwards) Black can take the moved man on destination
// without allowing a quick mate.
bool IsWhiteFigureLostAfterMove(TChessboard* position, uint8_t destination, const TMove& move);

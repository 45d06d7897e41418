// Lifted-piece tests and tests on Black's units for the white-move sorter.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Some square of files first..last and ranks 0..lastRank is safe for White to occupy.
bool HasWhiteSafeSquareInBox(TChessboard* position, int firstFile, int lastFile, int lastRank);
// Bishop moves from target to a free square of its colour next to the black king: 0 when the
// target is one, 1 for an open diagonal to one, else the shortest step count, 255 none.
uint8_t BishopStepsToBlackKingZone(const TChessboard* position, uint8_t target);
// With the piece on square lifted, the white king's route starts on that square.
bool DoesPieceBlockWhiteKingRoute(TChessboard* position, uint8_t square);
bool CanWhitePawnPromoteWithoutPiece(TChessboard* position, uint8_t square);
uint8_t BishopStepsToBlackKingZoneWithoutPiece(TChessboard* position, uint8_t lifted, uint8_t target);
bool HasWhiteSafeSquareInBoxWithoutPiece(TChessboard* position, int firstFile, int lastFile, int lastRank,
                                         uint8_t lifted);
// A move of the white piece on square after which the white king has a route; the move in *out.
bool FindPieceMoveOpeningKingRoute(TChessboard* position, uint8_t square, TMove* out);

// The black unit on square came from a black pawn within the last few moves of the line.
bool IsRecentlyPromotedBlackPiece(const TChessboard* position, uint8_t square);
// An undefended selected guard figure of SH_DONTLETFIGUREUNBLOCK stands at most a king step
// from square.
bool IsUndefendedGuardFigureNear(const TChessboard* position, uint8_t square);
// A black pawn next to the black king keeps a good move.
bool HasGoodPawnMoveNextToBlackKing(TChessboard* position);
// The black unit on square has a move that is not refuted at once.
bool DoesBlackUnitKeepGoodMove(TChessboard* position, uint8_t square);
// White can win some black unit at once (Black to move: after a black pass).
bool CanWhiteWinSomeBlackUnit(TChessboard* position);

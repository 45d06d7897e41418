// Threat tests after a black pass, the safe-reply test, and small position tests used by the
// white candidate categories. Every test answers 1 (true) or 0 and leaves the position as it
// was; scratch copies go into the board-stack slots after the tested position's.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/predicates/PromotionLoss.h"
#include "search/predicates/StalemateProbes.h"

// Black to move: Black not in check, and after a black pass White mates in one ...
// ... or forces mate within 3 plies (the search capped at 3 plies).
uint8_t ThreatensMateInTwo(TChessboard* position);
// ... or forces mate within 5 plies (capped at 5).
uint8_t ThreatensMateInThree(TChessboard* position);
// ... or the 5-ply solver finds a mate at the pass position's plies.
uint8_t ThreatensMateInFewMoves(TChessboard* position);
// ... or the 7-ply solver finds one.
uint8_t ThreatensShortMate(TChessboard* position);
// ... or a quicker mate of at most nine plies is found.
uint8_t ThreatensMateUpToFive(TChessboard* position);
// ... or the figure mate-in-one probe holds at the pass position.
uint8_t ThreatensFigureMateInOne(TChessboard* position);

// Black has a reply that is not refuted at once (mate in one, the moved figure hanging, the
// queen lost on an opened diagonal). With White to move, White passes first.
uint8_t HasBlackSafeReply(TChessboard* position);
// The white piece on square alone stops a black pawn on the second rank from promoting.
uint8_t IsSoleStopperOfBlackPromotion(TChessboard* position, uint8_t square);

// Black to move and not in check: exactly one legal black move.
bool HasBlackSingleLegalMove(TChessboard* position);
// A black queen on square with at most two queen-move squares.
bool IsCrampedBlackQueen(const TChessboard* position, uint8_t square);
// Pseudo-legal white captures onto target (pawn captures onto the eighth rank as four
// promotions, en passant of a pawn that has just double-stepped); written from out, count back.
uint8_t GenerateWhiteCapturesOntoSquare(const TChessboard* position, TMove* out, uint8_t target);
// White to move: some white move is made and then threatens mate in one.
bool HasWhiteMoveThreateningMate(TChessboard* position);
// A white pawn on the seventh rank can legally reach the eighth (push or capture).
bool HasWhitePromotionMove(TChessboard* position);
// Black to move: Black has a legal move.
bool HasBlackLegalMove(TChessboard* position);

// Counts and small tests of the black king's neighbourhood for the heuristics selection and
// relaxation. The king's neighbours are visited in the king-step order (file, rank):
// (-1,-1), (-1,0), (-1,+1), (0,+1), (+1,+1), (+1,0), (+1,-1), (0,-1).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// White units other than pawns (the king included) within four files and ranks of the black king.
uint8_t CountWhiteUnitsWithinFourOfBlackKing(const TChessboard* position);
// White pawns on files bx-2..bx+2 and ranks by-2 (by-3 with the king on the 5th rank, not below
// the 2nd rank) up to by+1 (not above the 7th).
uint8_t CountWhitePawnsAroundBlackKingDeep(const TChessboard* position);
// Squares at king distance 2 from the black king without a black man that White does not attack.
uint8_t CountFreeSquaresAtDistanceTwoFromBlackKing(const TChessboard* position);
// The set (emptied first) gets the first white man that is the only attacker (any entry counts,
// pinned or x-ray) of a square next to the black king and that Black can win; a queen with a
// safe check is skipped. Returns the set.
TSquareSet* FindCapturableSoleGuardOfBlackKingZone(TChessboard* position, TSquareSet* set);
// The set (emptied first) gets the white men other than pawns (the king included) that attack a
// square next to the black king directly and unpinned; the line form only bishops, rooks, queens.
TSquareSet* CollectFreeBlackKingZoneGuards(const TChessboard* position, TSquareSet* set);
TSquareSet* CollectFreeBlackKingZoneLineGuards(const TChessboard* position, TSquareSet* set);
// Black can take one of the men on the squares of the set at once.
bool CanBlackCaptureListedPiece(const TChessboard* position, const TSquareSet* set);
// Distinct black rooks among the unpinned black attackers (x-rays included) of the squares next
// to the white king.
uint8_t CountBlackRooksNearWhiteKing(const TChessboard* position);
// The pawn wall in front of the black king, or a white bishop held by the white king that blocks
// the king against its own pawn.
bool IsBlackKingPawnWallOrBishopBlock(TChessboard* position);

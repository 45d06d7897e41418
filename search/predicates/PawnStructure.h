// Pawn structure tests: figures frozen below defended black pawns, the pawn-pair cage of the
// black king, pawns in a box, the pawns that guard or can take on a square. Read-only.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// AreWhiteFiguresBlockedByDefendedPawns is declared with the search's position tests.

// White has only pawns and its king; the black king on the 8th rank (not a- or h-file) with
// white pawns on the 6th rank beside its file, the four squares above them empty and none
// attacked by a black man other than the king.
bool IsBlackKingHeldByPawnPairOn6th(const TChessboard* position);
// A white pawn stands in the box (bounds included).
bool HasWhitePawnInBox(const TChessboard* position, int firstFile, int firstRank, int lastFile, int lastRank);
// A black pawn stands on the files firstFile..lastFile from firstRank up to the 7th rank.
bool HasBlackPawnInBox(const PieceCode board[64], int firstFile, int firstRank, int lastFile);
// A white pawn directly below (file, rank) with no white man beside it on its rank and no black
// man beside (file, rank) on its rank. rank is at least 1.
bool HasLoneWhitePawnBelow(const PieceCode board[64], int file, int rank);
// The white pawn down-left, else down-right, of (file, rank) that is not in excluded (null: none
// excluded); 255 when there is none.
uint8_t FindWhitePawnGuardingSquare(const TChessboard* position, int file, int rank, const TSquareSet* excluded);
// A white pawn may take the black man on square (en passant included), pins and check obeyed.
bool CanWhitePawnCaptureOn(const TChessboard* position, uint8_t square);
// Black bears on (file, rank) with a pawn free to capture there (else a bishop diagonally below)
// and no free white pawn, bishop or knight defends it.
bool CanBlackWinSquareFromPawnOrBishop(const TChessboard* position, int file, int rank);

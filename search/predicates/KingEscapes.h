// How many escapes the black king really has when White is assumed to keep it surrounded, and
// whether White still holds it with a double check.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move. The black king's flights; above limit, the ways White still holds the king:
// 3 when one white rook or queen closes a line of three flights (or the flights run into a
// corner), a recount with the black neighbours White wins taken off, and with mode 1 (or 255
// after a pressure test holds) 0 when every flight leaves the king at most limit flights of its
// own or White can follow it. Mode 0 is the plain count. The position is restored exactly.
uint8_t CountBlackKingEscapes(TChessboard* position, uint8_t limit, uint8_t mode);
// The same with rim flights counting half, the pressure tests always made (used with three or
// more white queens).
uint8_t CountWeightedBlackKingEscapes(TChessboard* position, uint8_t limit, uint8_t unused);
// White has a legal double check after which the black king has at most two flights: a white
// man alone between a white slider and the black king moves and checks by itself. Uses the
// board-stack slot of the position's remaining plies.
bool HasWhiteRestrictingDoubleCheck(TChessboard* position, uint8_t unused);

// A corner square among the squares together with two squares next to a corner, or one such
// square and another rim square next to it.
bool DoFlightsRunIntoCorner(const uint8_t* squares, int count);
// Black can take a white queen at once (the rooks when White has no queen), the one on skip
// left out.
bool IsWhiteHeavyPieceHanging(TChessboard* position, uint8_t skip);
// A square next to (file, rank) that no black piece attacks is attacked by two or more white
// men (x-rays counted), one of them the tracked white queen.
bool CanWhiteQueenJoinNextToSquare(TChessboard* position, int file, int rank);

// A white queen checks the black king (off the rim) from two squares away along its rank or
// file, where Black cannot take it, the gap beside the king empty and of the gap, the square
// behind the king and the two squares beside the gap at most one (Strict: none) attacked by White.
bool HasQueenDistanceTwoCheck(TChessboard* position);
bool HasQueenDistanceTwoCheckStrict(TChessboard* position);

// Some legal white move onto square (a pawn reaching the last rank as a knight) leaves a white
// pawn that promotes; false without a white pawn on the 7th or 8th rank. Uses the board stack.
bool CanWhiteCaptureCheckerThenPromote(TChessboard* position, uint8_t square);
// A free white pawn takes a black unit next to the black king and opens the line of a white rook
// or queen beside the king towards the king's rank or file.
bool DoesPawnCaptureNearBlackKingOpenLine(TChessboard* position);
// Unpinned black pieces other than pawns guarding the squares around the black king, each
// square counted apart.
uint8_t CountBlackPieceGuardsAroundBlackKing(const TChessboard* position);

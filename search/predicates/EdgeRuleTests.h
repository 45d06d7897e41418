// Board tests of the edge rules: white pieces bearing on the black king's surroundings, a bare
// king kept on the rim, the king's two-step escapes and a black piece won by White's lone queen.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The man on square (either colour) bears on the black king's surroundings: a bishop within two
// king steps, or whose diagonal toward the king reaches a square next to it before any man; a
// rook within one step, or on a neighbouring rank (file) whose line toward the king reaches
// such a square first; a queen by either rule; a knight within three king steps and five
// squares of file and rank distance together.
bool DoesPieceBearOnBlackKingZone(const TChessboard* position, uint8_t square);
// White queens, then rooks, bearing on the black king's surroundings.
uint8_t CountWhiteHeavyPiecesBearingOnBlackKing(const TChessboard* position);
// White bishops, then knights, bearing on the black king's surroundings.
uint8_t CountWhiteMinorsBearingOnBlackKing(const TChessboard* position);
// White to move: some legal white move leaves every square next to the black king inside the
// b..g files and 2..7 ranks held by a black man or attacked by White (each move made on the
// board-stack child slot).
bool CanWhiteConfineBlackKingToEdge(TChessboard* position);
// With the black king lifted: the squares two king steps away, free of black units and not
// attacked by White, that a flight square of the king touches (each counted once).
uint8_t CountBlackKingTwoStepEscapes(TChessboard* position);
// White's only queen wins the black piece on (file, rank): by taking it where Black cannot take
// back, or by a checking fork from a square that sees both it and the black king.
bool CanWhiteQueenWinBlackPiece(TChessboard* position, int file, int rank);
// With the man on emptied lifted: the 8th-rank square of file has no black guard other than the
// king that White could not remove at once (none, or a single one White takes at once).
bool IsBackRankSquareFreeOfLastingBlackGuardWithout(TChessboard* position, int file, uint8_t emptied);

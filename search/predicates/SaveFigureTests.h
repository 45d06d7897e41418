// Tests of the rule that keeps White's queen or last rook: how nearly Black is out of moves,
// how fast a white pawn queens, whether the register already holds a mate, and whether White
// regains the lost figure into a known win.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: 1 when Black has at most one legal move (0 moves out of check: 0, stalemate);
// 2 when it has exactly two, both pawn moves, with its king on the rim and without a flight;
// else 0.
uint8_t IsBlackAlmostMoveless(TChessboard* position);
// White to move after Black's reply: the same measure after White's answer. A reply that took
// a rook or queen is answered by each legal recapture (a pawn queens); in check by each
// evasion; otherwise White passes. The first non-zero measure is returned. Uses the board
// stack slots of the position's remaining plies and of one ply less.
uint8_t IsBlackAlmostMovelessAfterWhiteAnswer(TChessboard* position);
// The temporary register holds a mate for the position under its heuristics (a proven mate
// within the remaining plies); false where the board bytes are not an exact key.
bool IsMateStoredInTemporaryRegister(TChessboard* position);
// The fewest white moves in which a white pawn on the 5th to 7th rank queens unhindered (a
// clear and uncontrolled path, Black's heavy pieces absent or held as guards); with deep, a
// pawn may first take a black man safely. -1 when none qualifies. Black to move: after
// Black's pass (or first legal evasion; 1 when Black is mated). Uses the board stack.
int8_t EvaluateWhitePawnRace(TChessboard* position, bool deep);
// The same after the white king has taken the black man on square (the reply's destination),
// when that is safe and Black has no other figure; -1 otherwise.
int8_t EvaluatePawnRaceAfterKingCapture(TChessboard* position, uint8_t square);
// With at most seven men and two plies or more left: some legal white move onto the
// destination of Black's last move leads to a position each of whose black replies the
// temporary register knows to be mated in the plies left.
bool CanWhiteRecaptureIntoKnownWin(TChessboard* position);

// White moves that create a threat (mate in one or two, or a squeeze that leaves the black king
// at most one flight), the tests built on that list, and two small probes: a mate-in-one threat
// behind a black pass, and a black reply that guards a square.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Material of one side from the counters: knight and bishop 3, rook 5, queen 9, pawn 1.
int CountMaterial(const uint8_t* counts, bool white);
// Before a white capture: White has a rook or queen, Black a queen and at most four figures, and
// White could take a black queen (the check on the white king respected).
bool CouldWhiteTakeBlackQueen(TChessboard* position);

// White to move: the legal white moves (evasions in check) that threaten mate in one (the moved
// man capturable, or a black queen White could take before) or in two, or, with more than two
// plies left and White ahead in material, squeeze the black king to at most one flight (one
// only after winning a figure or stopping a promotion) without leaving a piece en prise, Black
// keeping a safe reply exactly when the king keeps a flight. In generation order; the count.
uint8_t ListWhiteThreatMoves(TChessboard* position, int unused, TMove* out);
// A threat move whose man Black cannot take, or that mates.
bool HasSafeOrMatingThreatMove(TChessboard* position);
// A threat move whose man Black cannot take (in double check: standing away from the black king
// or covered; in single check: the checker cannot be taken).
bool HasWhiteThreatMoveWithUncapturableMan(TChessboard* position);
// Black to move and not in check: after a black pass White mates in one (in check: false).
bool ThreatensMateInOneAfterPass(TChessboard* position);
// Black to move: a reply, before the first one landing on stop, ends White's mating chances,
// leaves guarded attacked by an unpinned black man, or lets the moved man guard it next move.
bool CanBlackReplyGuardSquare(TChessboard* position, uint8_t guarded, uint8_t stop);
// White to move: the threat moves after which Black, in check, cannot escape, or, not in check,
// cannot take the moved man and has only its king left with a move that escapes a mate in one.
// Copied in order to out; the count.
uint8_t ListWhiteMovesLeavingOnlyBlackKingMobile(TChessboard* position, TMove* out);
// The undefended black pawn P first met upward from square (up to the 7th rank) blocks a white
// rook's way: with a white rook put on P for the test, the rook checks and Black cannot escape,
// or a threat move then wins outright. P's square, or 0. The position is restored.
uint8_t TryRookOnBlockingPawnSquare(TChessboard* position, uint8_t square);

// Short recursive probes of the search nodes.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black survives White's checking attack for n plies: White's quiet moves are searched on, its
// checks count as refuted only when Black can take the checking man (or the king steps next to
// an undefended checker); a stalemate counts as surviving.
bool CanBlackSurviveCheckingAttack(TChessboard* position, uint8_t plies);

// Plays the (legal) move in place, for either colour, and answers whether Black then has a
// checking or safe move (all black figures); the record is restored.
bool PlayMoveAndTestBlackCounterplay(TChessboard* position, const TMove& move);
// White to move: a safe discovered check, or a threat move whose man Black cannot take.
bool HasWhiteForcingContinuation(TChessboard* position);
// White to move: a 7th-rank pawn promotes safely now, or some candidate (6th-rank pawn moves,
// forcing moves, then quiet captures) leaves a safe promotion after every legal black reply
// (or mates). A reply that ends White's mating chances rejects the candidate.
bool CanWhiteForceSafePromotion(TChessboard* position);
// White to move after White's move W and Black's reply R, SH_DONTLETFIGUREUNBLOCK on: W (not a
// capture, R not onto its square, White without a safe discovered check or threat) left a
// black pawn above W's origin that now lets a guarded black figure out. Black men White can take
// now must have been takeable before W already.
bool DoesWhiteMoveLetGuardedPawnUnblock(TChessboard* position);

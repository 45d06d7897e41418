// Probes of single forcing ideas after a black reply (White to move): a white move that leaves
// Black only the take-back of its last move (a look-ahead, no proof), and mate by quiet threats
// against a boxed-in king (a proof when true).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A white move after which every black reply is illegal, the take-back of Black's last move to
// a new position, or a second piece stepping onto the vacated square while no black figure can
// avoid a mate in one; written to out[0]. The OrMate form also accepts replies White mates in
// one. The count written (0 or 1).
uint8_t FindMoveForcingTakeBack(TChessboard* position, TMove* out);
uint8_t FindMoveForcingTakeBackOrMate(TChessboard* position, TMove* out);
bool CanForceTakeBack(TChessboard* position);
bool CanForceTakeBackOrMate(TChessboard* position);

// White to move: quiet white moves that leave the black king no flight and the black rooks and
// queens no move, threaten mate in one and leave Black a single parry, followed until the mate;
// depth (0xFFFF: only the remaining plies) bounds the line.
bool HasMateByQuietThreats(TChessboard* position, uint16_t depth);

// Black to move: 0 a reply leaves White unable to mate, two replies avoid White's mate in one,
// or stalemate; 1 exactly one reply avoids it (in *reply); 2 none does.
uint8_t FindSingleReplyAvoidingMateInOne(TChessboard* position, TMove* reply);

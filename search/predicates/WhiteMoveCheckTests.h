// Quick tests of one white move made without playing it: direct checks, checks by promotion or
// discovery, and a cheap legality pretest.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The moved white man checks the black king from its destination (castling: the castled rook;
// a promotion: the new piece; en passant: also by discovery). Other discoveries are not counted.
bool DoesWhiteMoveGiveDirectCheck(TChessboard* position, const TMove& move);
// The promoted piece checks from the destination, or the move uncovers a white line piece onto
// the black king (en passant: either pawn's square).
bool DoesWhiteMoveCheckByPromotionOrDiscovery(TChessboard* position, const TMove& move);
// White not in check: 1 the move is playable, 0 it is not, -1 undecided (castling, en passant).
// King steps are judged with the king still on its square; other men by the pin-freedom rule.
int8_t PretestWhiteMoveLegality(const TChessboard* position, const TMove& move);

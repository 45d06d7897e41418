// Small tests on the position after a black reply (White to move) shared by the sorter's global
// rules and scoring rules. Each reads the position and leaves it as it was.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "search/predicates/MateImpossible.h"

// White promotes to a queen next to the black king's file (a capture on rank 8, or a push when
// the king stands on rank 7) and the new queen cannot be taken.
bool HasSafePromotionNextToBlackKing(TChessboard* position);
// A white queen can make supported contact with the black king.
bool CanWhiteQueenMakeSupportedContact(TChessboard* position);
// White has a legal capture of the black unit on square (en passant of a pawn that has just
// double-stepped included).
bool CanWhiteLegallyCaptureOn(TChessboard* position, uint8_t square);
// White, in a single check by a distant black line piece, can put a unit between the checker
// and its king (the king itself never blocks). False in double check, with the checker next to
// the king, and for a knight's check.
bool CanWhiteBlockCheck(TChessboard* position);

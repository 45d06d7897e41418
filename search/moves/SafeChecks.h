// Safe checks: checks after which Black cannot take the checking piece back.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// In-place members: the legal checking moves judged on the board without copying.
bool HasSafeCheckByPiece(TChessboard* position, uint8_t square);
bool HasWhiteSafeCheckInPlace(TChessboard* position);
// Child members: each checking move made with MakeWhiteMove on the child slot.
uint8_t ListSafeChecksByPiece(TChessboard* position, uint8_t square, TMove* out);
bool HasWhiteSafeCheckNoRepetition(TChessboard* position);
// HasWhiteSafeCheckNoRepetition without the repetition rule.
bool HasWhiteSafeCheck(TChessboard* position);
// The piece gives check with some move, or stands behind one white piece that can step aside.
bool CanPieceGiveCheck(TChessboard* position, uint8_t square);

// The same routines under their second names.
inline bool HasWhiteSafeDiscoveredCheck(TChessboard* position) { return HasWhiteSafeCheckInPlace(position); }
inline bool HasWhiteSafeDiscoveredCheckFull(TChessboard* position) { return HasWhiteSafeCheckNoRepetition(position); }

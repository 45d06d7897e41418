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
// The steps of the child members, for the figure probes of the search: a one-square king move
// that uncovers no check; the child made by a checking move to `to` holds a check whose
// checker Black cannot take (the king only an unprotected neighbour); the child repeats a
// position of the line through reversible moves, at a ply count where that counts.
bool IsPassiveKingStep(const TChessboard* position, const TMove& move);
bool IsSafeCheckChild(TChessboard* child, uint8_t to);
// The legal white move leaves its man safe: Black cannot take it on its destination, nor take
// the slider it uncovers onto the black king when the man itself gives no check.
bool IsWhiteMoveSafeInPlace(TChessboard* position, const TMove& move);
bool RepeatsLinePosition(const TChessboard* child);

// White promotions to a queen that give check.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The white pawn on the 7th rank promotes to a queen with check: a push whose check needs the
// new queen safe or protected, or a capture with any check.
bool CanWhitePawnPromoteWithCheck(TChessboard* position, uint8_t square);
bool CanSomeWhitePawnPromoteWithCheck(TChessboard* position);
// The white pawn move from (fromFile, fromRank) onto the eighth rank: legal, checking (by the
// new queen or by discovery) and the new queen not to be taken: no unpinned black figure
// attacks it (unless the check is by discovery) and the black king cannot take it unguarded.
// With White in check the move must also answer the check (interposing against a checker that
// is pinned against its own king off the promotion square).
bool IsSafeCheckingPromotion(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// The same for positions where White is not in check.
bool IsSafeCheckingPromotionOutOfCheck(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);

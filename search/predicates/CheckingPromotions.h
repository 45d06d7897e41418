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

// The single promotion moves (from and to squares; always to a queen). Legality is the full
// legality of the move.
// White: the move is legal and the new queen cannot be taken at once (by an unpinned black
// piece unless the move uncovers a check; by the black king unless White covers the square).
bool IsWhitePromotionSafe(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// The same, and the promotion checks the black king (uncovered or by the new queen).
bool DoesWhitePromotionGiveSafeCheck(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
// As above with only the pin of the pawn looked at, not a check on the white king.
bool DoesWhitePromotionGiveSafeCheckOutOfCheck(TChessboard* position, int fromFile, int fromRank, int toFile,
                                               int toRank);
// Black: the legal promotion's new queen checks the white king, no unpinned white piece attacks
// it and the white king cannot take it.
bool DoesBlackPromotionGiveSafeCheck(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);

// Scans of the white pawns on the 7th rank (a7 to h7; push, then the captures left and right).
// Two contracts share the name HasWhitePawnSafePromotion: the black-reply sorter's keep-the-queen
// scan lives at global scope; the node tests' scan of single safe promotions lives here.
namespace nodetests {
bool HasWhitePawnSafePromotion(TChessboard* position);
}  // namespace nodetests
// The square of the first pawn with a safe checking promotion; 0 when none.
uint8_t FindWhitePawnWithCheckingPromotion(TChessboard* position);
uint8_t FindCheckingPromotionPawnOutOfCheck(TChessboard* position);
// FindWhitePawnWithCheckingPromotion after the (legal) move played in place; restored after.
uint8_t FindCheckingPromotionAfterMove(TChessboard* position, const TMove& move);
// The black pawn on square promotes (push, then captures toward the a- and h-file) with a safe check.
bool CanBlackPawnPromoteWithCheck(TChessboard* position, uint8_t square);
bool CanSomeBlackPawnPromoteWithCheck(TChessboard* position);

// Captures on the square by the men of one colour other than the king, pinned men left out;
// none when that side is in check and the square does not hold the checker. A pawn capture
// onto the last rank carries 16 in its flag byte. out needs AttackerListCapacity room.
uint8_t ListWhiteCapturesOnSquare(const TChessboard* position, uint8_t square, TMove* out);
uint8_t ListBlackCapturesOnSquare(const TChessboard* position, uint8_t square, TMove* out);
// More than two plies left and a white pawn on the 7th rank: some legal white capture on the
// square after which every legal black recapture there leaves White a safe promotion (and none
// leaves White unable to mate).
bool CanWhiteCaptureKeepingSafePromotion(TChessboard* position, uint8_t square);

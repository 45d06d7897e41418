// Short solves of a search step: a white move that leaves Black one given escape, and the black
// replies that escape White's quick mates.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

// White to move: White mates within three plies, asked of the position itself or, with more
// plies left, of a copy capped at three plies in its child slot (same parent).
bool IsMateWithinThreePlies(TChessboard* position);
// White to move: a legal white move mates at once, or leaves Black exactly one reply that
// escapes the quick mates, and that reply goes from `from` to `to`.
bool HasWhiteMoveLeavingOnlyGivenEscape(TChessboard* position, uint8_t from, uint8_t to);
// Black to move: removes from the list (in place, order kept) the replies that are refused, give
// up the mate, or after which White mates quickly; returns the number left.
uint8_t CountUnsolvedBlackReplies(TChessboard* position, TMove* replies, uint8_t count);
// A line from an ancestor `ancestor` (Black to move) down to `position`: White had a quick mate
// after a black pass in the ancestor. The board-stack slots of the line are used for the probe
// and hold the line again on return.
bool DidWhiteThreatenQuickMateBefore(TChessboard* position, TChessboard* ancestor);
// Black to move: every legal reply (the pass in one-colour play) leaves White a mate in one with
// one ply left, else a mate in two on a copy capped at three plies. False when a reply gives up
// the mate or escapes; with no legal reply, true only in check.
bool AreAllBlackRepliesQuicklyMated(TChessboard* position);

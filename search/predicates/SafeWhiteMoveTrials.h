// Move trials of the heuristics tests and the sorters: the white moves Black cannot answer by
// taking the moved unit (or a discovering checker), and Black's single defence.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// The pseudo-legal white moves (castling included; a king step only when it discovers check)
// that are legal and after which neither the moved unit nor a discovering checker can be taken
// at once. With Black to move White's moves are listed after a black pass; with Black in check
// no pass exists and the list is empty. The count.
uint8_t ListUncapturableWhiteMoves(TChessboard* position, TMove* out);
// The same leaving out, with White to move, the moves that repeat an earlier position of the
// line over reversible moves (within the stipulation); after Black's pass no repetition rule.
uint8_t ListUncapturableWhiteMovesNoRepeat(TChessboard* position, TMove* out);

// Black to move: 1 when Black has exactly one defence (written to *out), 2 when Black has none
// while in check or with a legal reply, 0 when more than one, when the king has more than one
// flight (two with an excluded square), when Black has no legal move out of check, or when a
// reply ends White's mating chances. Replies onto excluded (255: none) are not looked at.
uint8_t FindSingleBlackDefence(TChessboard* position, TMove* out, uint8_t excluded);
// White to move: a capture (units from a1 up, each unit's captures in order) that is legal,
// whose capturing unit Black cannot take back at once, and after which every black reply allows
// a short mate. On success the capture goes to the work area's m_FoundMove.
bool FindSafeCaptureWithShortMate(TChessboard* position);

// Quick verdicts on a position with Black to move, without a search: whether a position's
// castling and en-passant state follows from its board (needed by every board-keyed look-up),
// replies known as mated in the temporary register, the only reply that avoids the short mates,
// and the replies' mate lengths in the precalculated data.
#pragma once
#include <cstdint>
#include <vector>

#include "board/Chessboard.h"
#include "board/Move.h"

// The position's castling and en-passant state is the one its 64 squares suggest.
bool RightsFollowFromBoard(const TChessboard* position);
// White to move: a mate within two moves (with one ply left a mate in one), on a copy limited to
// 3 plies when more are left.
bool MateInTwoMovesTest(TChessboard* position);
// White to move: the temporary register records a mate for the position.
bool IsKnownMateInRegister(TChessboard* position);
// Black to move: after the reply the temporary register records a mate.
bool IsReplyKnownMated(TChessboard* position, const TMove& reply);
// Black to move: the only reply after which no short mate is found (written to out): 1; 0
// when none or more than one.
uint8_t FindOnlyReplyPreventingShortMate(TChessboard* position, TMove* out);
// Black to move, from the temporary register and small mate tests: 0 when a reply is known to
// escape (every such reply listed), 1 with the longest-resisting replies listed, 254 when no
// verdict is possible (2 plies or fewer, a reply after which White cannot mate, a reply whose
// rights do not follow from its board, a reply without a quick mate, or ambiguous lengths).
uint8_t AnalyseRepliesWithTemporaryRegister(TChessboard* position, std::vector<TPlayedMove>* list, bool allDefences);
// Black to move: the mate length after the best defence by the precalculated data: 0 when a
// reply escapes (it is listed), -1 when undecided, else the longest length (its reply listed;
// with allDefences every reply mated later than the position's plies follows).
int16_t AnalyseRepliesWithGlobalRegister(TChessboard* position, std::vector<TPlayedMove>* list, bool allDefences);

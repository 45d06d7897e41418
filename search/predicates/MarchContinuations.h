// The continuation tests of the king march: after a counted black reply (White to move), does
// White still win? White wins by a mate at the remaining depth, by a capture that Black cannot
// answer, or by a move after which Black has no safe reply. Winning white king steps are added
// to deps (may be null; without it the test stops at the first winning move).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

struct TSpecialHeuristicRecord;
struct TSquareSet;

// With the capture phase; a checking black pawn the king may take is tested with the square
// test of the inner march.
uint8_t DoesWhiteWinAfterMarchReply(TChessboard* position, const TMove& reply, TSquareSet* deps,
                                    TSpecialHeuristicRecord* record);
// The same for the inner march.
uint8_t DoesWhiteWinAfterMarchReplyInner(TChessboard* position, const TMove& reply, TSquareSet* deps,
                                         TSpecialHeuristicRecord* record);
// With the capture phase; a checking pawn is tested with the full square test.
uint8_t DoesWhiteWinAfterMarchReplyMode1(TChessboard* position, const TMove& reply, TSquareSet* deps,
                                         TSpecialHeuristicRecord* record);
// Without the capture phase, with the short safe-reply test.
uint8_t DoesWhiteWinAfterMarchReplyMode0(TChessboard* position, const TMove& reply, TSquareSet* deps,
                                         TSpecialHeuristicRecord* record);
// The shortest: mate within three plies, no capture phase, the short safe-reply test.
uint8_t DoesWhiteWinAfterMarchReplyLast(TChessboard* position, const TMove& reply, TSquareSet* deps,
                                        TSpecialHeuristicRecord* record);

// Black to move after a white move that followed the black reply `reply`: 1 when Black has a
// reply (other than taking `reply` back) that escapes the mate tests, 0 when every reply loses.
uint8_t HasBlackSafeReplyAfterMarchMove(TChessboard* position, const TMove& reply);
// The same with mate tests of at most three plies.
uint8_t HasBlackSafeReplyAfterMarchMoveShort(TChessboard* position, const TMove& reply);

// Black to move: every legal reply but the quiet moves of the key figure (and harmless pawn
// steps) allows a quick mate. Under the sea-snake heuristic the work area's own record names
// the key figure.
bool AreRepliesMatedIgnoringKeyFigure(TChessboard* position, TSpecialHeuristicRecord* record);

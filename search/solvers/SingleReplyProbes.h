// Single-reply mate probes: lines in which every white move leaves Black at most one reply that
// escapes immediate defeat, followed a few plies deep. True proves a forced mate within the
// position's remaining plies; false proves nothing. Nothing is filed in the register.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Safe white moves only (cap 7); an escape that takes the moved piece is not followed.
bool HasSafeSingleReplyMate(TChessboard* position);
bool HasSafeSingleReplyMateAtDepth(TChessboard* position, uint16_t depth);
// Also unsafe captures when White keeps a queen and the black king has at most one flight (cap 7).
bool HasSingleReplyMateWithSacrifices(TChessboard* position);
bool HasSingleReplyMateWithSacrificesAtDepth(TChessboard* position, uint16_t depth);
// Every legal white move (cap 5).
bool HasSingleReplyMate(TChessboard* position);
bool HasSingleReplyMateAtDepth(TChessboard* position, uint16_t depth);

// The white move is safe: a discovered check whose checker no black piece can take, or a move
// to a square that no unpinned black piece attacks and, next to the black king, that White
// covers with the piece and the king lifted.
bool IsSafeWhiteProbeMove(TChessboard* position, const TMove& move);

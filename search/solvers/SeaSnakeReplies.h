// Sea-snake reply tests after White escaped a check (Black to move): whether Black has a reply
// that White cannot punish by a quick mate or the pursuit of the checking piece.
#pragma once

#include "board/Chessboard.h"

// White's evasion took the checking piece.
bool HasBlackReplyAfterCheckerCapture(TChessboard* position);
// Any other evasion.
bool HasBlackReplyAfterCheckEvasion(TChessboard* position);

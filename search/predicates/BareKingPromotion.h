// Promotion tests of the kings-near rule: a white pawn that queens against a bare black king,
// and a safe queen promotion from the 7th rank for White's lone queen.
#pragma once

#include "board/Chessboard.h"

// White has two or more figures and a pawn, Black only its king, and some white pawn needs at
// most (remaining plies + 1) / 2 moves to the 8th rank (blockers and the king not looked at).
bool CanWhitePawnPromoteAgainstBareKing(const TChessboard* position);
// The same against a bare king, or against one black unit that some legal white capture takes
// first (each capture made on a copy in the board-stack slot of the remaining plies).
bool CanWhiteWinBareKingByPromotion(TChessboard* position);
// A white pawn on the 7th rank promotes to a queen that Black cannot win at once: in check only
// by taking the checker on the 8th rank; else by the push or by a capture on the 8th rank.
bool HasSafeSeventhRankQueenPromotion(TChessboard* position);

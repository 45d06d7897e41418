// Promotion tests: whether a black figure was born by promotion on the line; whether a white
// pawn queens against a bare black king, a 7th-rank pawn queens where Black cannot simply win
// the new queen, or one queens with check or a threat of mate.
#pragma once

#include "board/Chessboard.h"

// White has two or more figures and a pawn, Black only its king, and some white pawn needs at
// most (remaining plies + 1) / 2 moves to the 8th rank (blockers and the king not looked at).
bool CanWhitePawnPromoteAgainstBareKing(const TChessboard* position);
// The same against a bare king, or against one black unit that some legal white capture takes
// first (each capture made on a copy in the board-stack slot of the remaining plies).
bool CanWhiteWinBareKingByPromotion(TChessboard* position);
// A white pawn on the 7th rank promotes to a queen that Black cannot win at once: in check only
// by taking the checker on the 8th rank; else by the push (with check, a discovered check, a new
// queen Black has no answer against, or at most two plies left) or by a capture on the 8th rank.
bool HasSafeSeventhRankQueenPromotion(TChessboard* position);
// White has queened on this line and still has a queen, or a 7th-rank pawn promotes safely.
bool IsWhitePromotionInSight(TChessboard* position);
// A 7th-rank pawn that promotes safely has a queen promotion Black cannot take that checks or
// threatens mate in one (each made on the board-stack child slot); false with fewer than 2 plies.
bool HasForcingWhitePromotion(TChessboard* position);
// The black figure on square arose from a black pawn's promotion on the current line (the
// line is followed back past the root only when the problem lets lines go beyond it).
bool IsBlackFigureFromPromotion(const TChessboard* position, uint8_t square);

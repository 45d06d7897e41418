// Who can take what around one white move.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/Move.h"

// White to move: the man of move could be taken on arrival (its own square left empty) and the
// move uncovers no check on the black king. Not capturable when no black piece attacks the
// destination and the black king is farther than one step, or White covers it.
bool IsMovedWhitePieceCapturable(TChessboard* position, const TMove& move);
// White to move, not in check: the white man on square can legally take the only unpinned
// black guard of target (pinned guards do not count), or step between that guard and target.
bool CanWhitePieceRemoveSoleBlackGuard(TChessboard* position, uint8_t square, uint8_t target);
// CanBlackCaptureLastMovedWhiteFigure is declared with the position tests (search/PositionTests.h).

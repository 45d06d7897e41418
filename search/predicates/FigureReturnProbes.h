// Bounded forced-mate probes in which one black figure is tracked: a black reply that brings
// it back onto its home square ends that line as won for White.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// White to move: White forces mate within the ply budget (the position's own plies bound the
// depth), a line counting as won once the figure on `tracked` returns to `home` (either 255:
// none). A take of a freshly promoted black piece that Black cannot retake earns six plies; a
// moved figure left hanging costs four.
bool CanMateBeforeFigureReturns(TChessboard* position, uint16_t budget, uint8_t tracked, uint8_t home);
// The same with a safe queen promotion earning six plies as well, and the take of a promoted
// piece earning them only where White's attack was already running before the promotion.
bool CanMateBeforeFigureReturnsWithPromotions(TChessboard* position, uint16_t budget, uint8_t tracked, uint8_t home);

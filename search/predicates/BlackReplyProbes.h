// Probes that play Black's moves on child copies and judge them by quick tests: a saving reply
// other than a given one, a unit's escape from mate in one, sound moves of a unit, and the
// number of units with sound moves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Black to move: a legal reply (other than excluded, packed from * 256 + to) after which White
// can no longer force mate, White has no mate in one and no check, or a checking reply escapes
// mate within three plies; a reply onto the excluded move's square must also keep an escape.
bool HasBlackSavingReplyExcept(TChessboard* position, uint16_t excluded);
// Black to move: one of the unit's legal moves leaves White no mate in one (or no mate at all).
bool CanBlackPieceEscapeMateInOne(TChessboard* position, uint8_t square);
// Black to move: the unit has a legal move that is not refuted at once (the moved man won, the
// queen won on an opened diagonal, mate in one; strict: also the moved man en prise), and a
// straight pawn step must also be safe enough; with capturesOnly only captures count.
bool HasBlackPieceSoundMove(TChessboard* position, uint8_t square, bool capturesOnly);
bool HasBlackPieceSoundMoveStrict(TChessboard* position, uint8_t square, bool capturesOnly);
// The black units (king included) with a move not refuted at once; with White to move after a
// white pass, the unit giving the check White passed in counting at once. Their squares go to
// the set when given.
uint8_t CountBlackPiecesWithSoundMoves(TChessboard* position, TSquareSet* set);

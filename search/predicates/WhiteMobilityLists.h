// White men with a useful move, the white counterparts of the black mobility counts (with
// Black to move they are taken after a black pass), and the smallest black mobility a white
// move can leave.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// A square list: 64 squares and the count in the byte after them; squares are appended once.
// A move is useful when it is legal, leaves the black king without a flight when he had none,
// does not leave the moved man en prise, and does not lose a moved pawn. After a black pass out
// of a single check the checking man counts without a move test. Black to move and in check:
// nothing can be listed (0).
//
// Every white man; a man whose advance a guard figure holds back is left out, as is a man whose
// only move goes onto a held guard square, and a pawn push under a black pawn that cannot
// capture is dropped when that pawn is defended by a pawn, stands next to a black bishop, or is
// not attacked by White.
uint8_t ListMobileWhiteMen(TChessboard* position, int unused, uint8_t* list);
// The white men but the pawns. In check only the king is looked at: after its first legal move
// the plain list is taken, the king's new square replaced by its old one.
uint8_t ListMobileWhitePieces(TChessboard* position, int unused, uint8_t* list);
// The same list without the in-check branch.
uint8_t CountMobileWhitePiecesPlain(TChessboard* position, int unused, uint8_t* list);
// White to move: over White's legal moves that give no check and do not stalemate Black, the
// smallest count of black men with a tolerant safe move (0 when Black can only move unsafely);
// the black figure count plus one when no move qualifies.
uint8_t GetMinBlackMobilityAfterWhiteMove(TChessboard* position);

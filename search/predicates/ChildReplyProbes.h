// Short probes that play one or two plies on child copies and ask the shallow mate tests.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Black to move: 1 when exactly one legal reply escapes a mate in one (and the queen mate after
// a bishop move), written to reply; 2 when none escapes (mate, or every reply mated); 0 on
// stalemate, on two escapes, or at a reply after which White can no longer force mate.
uint8_t FindSingleBlackReplyAvoidingMate(TChessboard* position, TMove* reply);
// Black to move: the piece on square has a legal move (captures only: onto occupied squares or
// en passant) after which White has no mate in one, or cannot force mate at all.
bool CanBlackPieceMoveAvoidingMateInOne(TChessboard* position, uint8_t square, bool capturesOnly);
// Black to move: the piece's legal moves that neither lose it, nor lose the black queen on an
// opened diagonal, nor allow mate in one (or after which White cannot force mate).
uint8_t CountSafeMovesOfBlackFigureWithBlackToMove(TChessboard* position, uint8_t square);
// White to move: the move is legal and the quicker-mate search mates after every legal black
// reply (a promoting reply searched with the promoted-piece heuristics exchanged for the king
// surrounding one); the move mates at once; false on stalemate.
bool DoesWhiteMoveForceQuickerMate(TChessboard* position, const TMove& move);
// White to move: the checking move mates, or (more than one ply left, the checker not to be
// taken unless the check is double) Black is mated after every reply; the move is recorded as
// the work area's found mating move.
bool DoesWhiteCheckForceMate(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);

// White moves under the restrictions of the search, and single-move mate trials.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Applies the white move on a child copy (the parent's child slot, m_pParent set) under the
// rules and the search's restrictions; sets the check squares and counts the ply. False when
// the move is illegal or not allowed; the copy is then not used.
bool ApplyRestrictedWhiteMove(TChessboard* child, TMove* move);

// Full trials: the move is copied into the child slot, applied with ApplyRestrictedWhiteMove,
// and mates when Black is then in check without a legal reply.
bool IsMatingWhiteMove(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool IsRestrictedWhiteMoveMate(TChessboard* position, uint8_t from, uint8_t to);
bool IsRestrictedWhiteMoveMate(TChessboard* position, uint8_t from, uint8_t to, uint8_t flags);
// Castling: the king from e1 to destination (g1 or c1).
bool IsRestrictedWhiteMoveMate(TChessboard* position, uint8_t destination);

// Piece forms for a move that gives direct check from its destination with White not in
// check: a capture is a full trial, a quiet move is judged in place (no restrictions) and
// undone.
bool IsMatingWhiteRookMove(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool IsMatingWhiteBishopMove(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool IsMatingWhiteKnightMove(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);

// The mate tests that record the mating move in the work area's m_FoundMove (flag byte 0). The
// general form plays the move under the search's restrictions on a child copy; the piece forms
// take a move of their kind that checks from its destination, judge a capture as the general
// form does and a quiet move in place (no restrictions; a man pinned to the white king may not
// leave the pin line), leaving the position as it was.
bool IsRestrictedWhiteMoveMate(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool IsRestrictedRookMoveMate(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool IsRestrictedBishopMoveMate(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);
bool IsRestrictedKnightMoveMate(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank);

// A position after a white move: positive when White threatens mate in one (Black not in
// check passes on the next board-stack slot).
int8_t ThreatensMateInOne(TChessboard* position);

// White candidate moves of the search: appenders of tactical kinds, the forcing legal
// evasions, and the plausibility and legality tests of single moves.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Each appender takes the count n of moves already in the list and returns the new count; a
// move already among the first n entries is not appended again.

// White in check: the legal evasions that give check or leave a legal white promotion.
uint8_t AddLegalWhiteEvasions(TChessboard* position, uint8_t n, TMove* list);
// Pawn moves from the sixth rank onto a safe seventh-rank square that threaten to promote
// with check.
uint8_t CollectWhitePawnMovesFromSixthRank(TChessboard* position, uint8_t n, TMove* list);
// The attacked rear piece of a battery aimed at the black king retreats along its line.
uint8_t AddWhiteBatteryRearMoves(TChessboard* position, uint8_t n, TMove* list);
// A white piece steps where two black sliders meet and cuts one off from the king zone.
uint8_t AddWhiteInterferenceMoves(TChessboard* position, uint8_t n, TMove* list);
// The move fits the piece on the from-square (castling only with its right).
bool IsMovePlausible(const TChessboard* position, const TMove& move);
// The white bishop, rook, queen or knight on from may move to to (pins respected).
bool CanWhitePieceMoveTo(const TChessboard* position, uint8_t from, uint8_t to);

// The same routine under its second name.
inline uint8_t AddWhiteDiscoveredChecks(TChessboard* position, uint8_t n, TMove* list) {
  return AddWhiteBatteryRearMoves(position, n, list);
}

// The builders of the candidate stages: stage 0 (the legal checking moves), stage 3, and any
// stage 0 to 12 by number.
uint8_t GenerateWhiteCandidatesAtStage0(TChessboard* position, TMove* out);
uint8_t GenerateWhiteCandidatesAtStage3(TChessboard* position, TMove* out);
uint8_t GenerateWhiteCandidates(TChessboard* position, uint8_t stage, TMove* out);

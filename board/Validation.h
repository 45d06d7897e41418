// Position validation (derived fields of a set-up position) and line-history tests.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// Derives king squares, piece counters, tracked white squares and both check squares from the
// 64 squares, and clears the line's capture-log counts (bits 2-5 of m_nOneColourPlay); with
// resetFlags also m_shFlags and m_nHeur. Throws ChessException for an unknown piece code, a
// pawn on the first or last rank, a wrong number of kings, a side with more than 8 pawns or
// more than 16 units, or both kings attacked; the fields
// derived until then keep their values.
void ValidatePosition(TChessboard* board, bool resetFlags);
// The same, clearing the capture-log counts only when the position has no parent.
void ValidatePositionKeepingCaptureLog(TChessboard* board, bool resetFlags);
// The same two procedures answering false instead of throwing.
bool CheckPositionValid(TChessboard* board, bool resetFlags);
bool CheckPositionValidKeepingCaptureLog(TChessboard* board, bool resetFlags);

// "e4" or "E4" -> 28; further characters are not looked at. Throws ChessException
// "Error in String2Square() <text>" otherwise.
uint8_t String2Square(const std::string& text);

// The position repeats an earlier one of the line (up to black material lost meanwhile) after
// at least n white moves, all checks, among them a knight move and a capture.
bool IsRepetition(const TChessboard* position, int16_t n);
// The black piece on square came from a black promotion on the current line.
bool IsPromotedBlackPiece(const TChessboard* position, uint8_t square);

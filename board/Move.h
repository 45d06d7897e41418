// Move lists, comparisons and the text form of a move.
#pragma once
#include <string>
#include <vector>

#include "board/Chessboard.h"

// "e4" for square 28.
inline std::string SquareName(int square) {
  return std::string{static_cast<char>('a' + FileOf(square)), static_cast<char>('1' + RankOf(square))};
}

inline bool SameMove(const TMove& a, const TMove& b) {
  return a.from == b.from && a.to == b.to && a.Promotion() == b.Promotion();
}
inline bool DifferentMove(const TMove& a, const TMove& b) { return !SameMove(a, b); }

// Comparators over byte 3 (the sort score).
inline int CompareMoveScores(const TMove& a, const TMove& b) { return int(int8_t(a.score)) - int(int8_t(b.score)); }
inline int CompareMoveScoresUnsigned(const TMove& a, const TMove& b) { return int(a.score) - int(b.score); }
inline bool IsMoveScoreLess(const TMove& a, const TMove& b) { return int8_t(a.score) < int8_t(b.score); }

// A move with one value byte, used by the move sorters.
struct TMoveWithValue {
  TMove m_Move;
  uint8_t m_nValue;
};
static_assert(sizeof(TMoveWithValue) == 5);
inline TMoveWithValue* MakeMoveScorePair(TMoveWithValue* result, const TMove& move, uint8_t value) {
  result->m_Move = move;
  result->m_nValue = value;
  return result;
}

// A growable move list; with the unique flag set, duplicates are kept out.
struct TNextMoveList {
  std::vector<TMove> m_vecMoves;
  bool m_bUnique = false;
};
void PushMoveIfNew(TNextMoveList* list, const TMove& move);
// The problem record's name for the same list.
using TMoveVector = TNextMoveList;

struct TPlayedMove {
  TMove m_Move;
  std::string m_strText;
};

// Text of a move ("e2-e4", "Ng1:f3", "e7-e8Q", "0-0", "-" for a pass) into a
// buffer of at least 8 bytes; pieceCode is the moving piece (its kind only).
char* FormatMove(const TMove& move, char* buffer, PieceCode pieceCode, bool capture);
// Text of position->m_LastMove with the piece and capture taken from the parent.
char* FormatLastMove(const TChessboard* position, char* buffer);
TPlayedMove LastMoveText(const TChessboard* position);
std::string MoveText(const TMove& move, PieceCode pieceCode, bool capture);

// Fills move from its full text form; throws ChessException on malformed text.
TMove* ParseFullMoveText(TMove* move, const std::string& text, bool whiteToMove);

// Coordinate form: e2e4, e7e8q (castling as the king's move).
std::string MoveToCoordinates(const TMove& move);

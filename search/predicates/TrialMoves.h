// The techniques of the position tests that look at the position after one move or with one
// man off the board: the trial move in place, the lifted man, the pass on a child copy and the
// capped child copy, and the black capture rule. The in-place forms are scope guards: the
// whole record is written back when the scope ends, also when an unwind passes through.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/TempMove.h"

// Plays the move on the record itself (en passant, promotion with a queen for flags 0,
// castling rook, counters, tracked squares, king squares, last move); true when the mover's
// king is not attacked afterwards. Only a legal move recomputes the check squares. The caller
// saves and restores the record (TTrialMoveScope does both).
bool PlayTrialMoveInPlace(TChessboard* position, const TMove& move);

// Saves the whole record, plays the move in place, restores the record on scope exit.
class TTrialMoveScope {
 public:
  TTrialMoveScope(TChessboard* position, const TMove& move) : m_Saved(position) { m_bLegal = PlayTrialMoveInPlace(position, move); }
  bool Legal() const { return m_bLegal; }

 private:
  RestoreSavedPosition m_Saved;
  bool m_bLegal;
};

// One man lifted for a sub-test, with the counters and tracked squares kept current as a
// capture would (a king: only its square). Put back exactly on scope exit.
class TLiftedManScope {
 public:
  TLiftedManScope(TChessboard* position, uint8_t square) { LiftPiece(&m_Record, position, square); }
  ~TLiftedManScope() { RestoreLiftedPiece(&m_Record); }
  TLiftedManScope(const TLiftedManScope&) = delete;
  TLiftedManScope& operator=(const TLiftedManScope&) = delete;
  PieceCode Code() const { return m_Record.m_nCode; }

 private:
  TLiftedPiece m_Record;
};

// Only the square is emptied (no counter upkeep); put back on scope exit.
class TLiftedSquareScope {
 public:
  TLiftedSquareScope(TChessboard* position, uint8_t square)
      : m_pPosition(position), m_nSquare(square), m_nCode(position->m_aBoard[square]) {
    position->m_aBoard[square] = Empty;
  }
  ~TLiftedSquareScope() { m_pPosition->m_aBoard[m_nSquare] = m_nCode; }
  TLiftedSquareScope(const TLiftedSquareScope&) = delete;
  TLiftedSquareScope& operator=(const TLiftedSquareScope&) = delete;
  PieceCode Code() const { return m_nCode; }

 private:
  TChessboard* m_pPosition;
  uint8_t m_nSquare;
  PieceCode m_nCode;
};

// The pass of the side to move on a child copy (board-stack slot of the position's plies):
// the move from its king's square to itself, one ply less, the new ply's work-area value
// cleared, the other side's check square from the parent. The refusing form returns null when
// the passing side is in check; the check-mode form passes anyway (IsCheckModePass then holds).
TChessboard* PassOnChildCopy(const TChessboard* position);
TChessboard* PassOnChildCopyInCheck(const TChessboard* position);
// The position was reached by a pass made while the passing side was in check.
bool IsCheckModePass(const TChessboard* position);

// A child copy whose remaining plies are capped (the side to move kept): for the short probes
// that must not look deeper than `plies`.
TChessboard* CappedChildCopy(const TChessboard* position, uint16_t plies);

// The relabelled copy: swaps the colours of a board and turns it top to bottom (rank r to rank
// 7 - r); only the 64 board bytes change.
void MirrorBoardColours(PieceCode board[64]);
// Mirrors a copy's board and derives its king squares, counters, tracked squares and check
// squares anew; false when the result is no valid position.
bool SwapColoursInPlace(TChessboard* copy);

// The black capture rule: Black can take the white man on the square (the black king where
// White does not cover it, an unpinned black man, or a legal en-passant capture); in check
// from another man only the king's capture counts.
bool CanBlackTakeUnitOn(TChessboard* position, uint8_t square);
// The white king stands next to square and Black does not attack it with the king lifted.
bool CanWhiteKingTakeOn(TChessboard* position, uint8_t square);

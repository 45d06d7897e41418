// In-place temporary moves and lifted pieces with consistent counters and tracked squares.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// Bookkeeping of one piece leaving or arriving on a square. Removing does not
// clear the board byte; adding writes it (and a king's coordinates).
void RemovePieceBookkeeping(TChessboard* position, PieceCode code, uint8_t square);
void AddPieceBookkeeping(TChessboard* position, PieceCode code, uint8_t square);

// One piece moved in place and taken back. No legality, no castling rook, no
// en-passant capture, no plies or flags.
struct TTempMove {
  TChessboard* m_pPosition;
  PieceCode m_nMovingCode;
  PieceCode m_nPlacedCode;
  PieceCode m_nCapturedCode;
  uint8_t m_nFrom;
  uint8_t m_nTo;
  uint8_t m_nTrackedFlag;
  // The tracked squares as they were, written back by Undo so that the record
  // is restored byte for byte (the bookkeeping may reorder the entries).
  uint8_t m_aSavedTracked[8];

  static TTempMove* Apply(TTempMove* record, TChessboard* position, uint8_t from, uint8_t to, uint8_t promotionKind);
  static void Undo(TTempMove* record);
};

struct TLiftedPiece {
  TChessboard* m_pPosition;
  PieceCode m_nCode;
  uint8_t m_nSquare;
  uint8_t m_aSavedTracked[8];
};

// Empties square and removes its piece from the bookkeeping (a king keeps its
// coordinates). RestoreLiftedPiece puts it back exactly.
TLiftedPiece* LiftPiece(TLiftedPiece* record, TChessboard* position, uint8_t square);
void RestoreLiftedPiece(TLiftedPiece* record);

#include "board/TempMove.h"

#include <cstring>

namespace {

// First tracked entry of a white bishop, rook or knight; -1 otherwise.
int TrackedSlotOf(PieceCode code) {
  switch (code) {
    case WR: return TrkRook1;
    case WB: return TrkBishop1;
    case WN: return TrkKnight1;
    default: return -1;
  }
}

}  // namespace

void RemovePieceBookkeeping(TChessboard* position, PieceCode code, uint8_t square) {
  const int index = CounterIndexOf(code);
  if (index < 0) return;
  uint8_t& counter = position->m_aCounts[index];
  const int slot = TrackedSlotOf(code);
  if (slot >= 0 && counter > 1 && position->m_aTracked[TrkValid] && position->m_aTracked[slot] == square)
    position->m_aTracked[slot] = position->m_aTracked[slot + 1];
  if (counter) --counter;
}

void AddPieceBookkeeping(TChessboard* position, PieceCode code, uint8_t square) {
  position->m_aBoard[square] = code;
  if (KindOf(code) == KindKing) {
    if (IsWhitePiece(code)) {
      position->m_nWhiteKingFile = static_cast<uint8_t>(FileOf(square));
      position->m_nWhiteKingRank = static_cast<uint8_t>(RankOf(square));
    } else {
      position->m_nBlackKingFile = static_cast<uint8_t>(FileOf(square));
      position->m_nBlackKingRank = static_cast<uint8_t>(RankOf(square));
    }
    return;
  }
  const int index = CounterIndexOf(code);
  if (index < 0) return;
  uint8_t& counter = position->m_aCounts[index];
  const int slot = TrackedSlotOf(code);
  if (slot >= 0) {
    if (position->m_aTracked[TrkValid] && counter < 2)
      position->m_aTracked[slot + counter] = square;
    else
      position->m_aTracked[TrkValid] = 0;
  } else if (code == WQ) {
    if (position->m_aTracked[TrkValid] && counter == 0)
      position->m_aTracked[TrkQueen] = square;
    else
      position->m_aTracked[TrkValid] = 0;
  }
  ++counter;
}

TTempMove* TTempMove::Apply(TTempMove* record, TChessboard* position, uint8_t from, uint8_t to, uint8_t promotionKind) {
  record->m_pPosition = position;
  record->m_nCapturedCode = position->m_aBoard[to];
  record->m_nMovingCode = position->m_aBoard[from];
  record->m_nPlacedCode = record->m_nMovingCode;
  record->m_nFrom = from;
  record->m_nTo = to;
  record->m_nTrackedFlag = position->m_aTracked[TrkValid];
  std::memcpy(record->m_aSavedTracked, position->m_aTracked, sizeof record->m_aSavedTracked);
  position->m_aBoard[from] = Empty;

  const PieceCode moving = record->m_nMovingCode;
  if (KindOf(moving) == KindKing) {
    if (record->m_nCapturedCode) {
      position->m_aBoard[to] = Empty;
      RemovePieceBookkeeping(position, record->m_nCapturedCode, to);
    }
    AddPieceBookkeeping(position, moving, to);
    return record;
  }
  RemovePieceBookkeeping(position, moving, from);
  if (record->m_nCapturedCode) RemovePieceBookkeeping(position, record->m_nCapturedCode, to);
  const uint8_t kind = promotionKind & PromotionMask;
  if (moving == WP && RankOf(to) == 7)
    record->m_nPlacedCode = kind ? static_cast<PieceCode>(WhiteBit | kind) : WQ;
  else if (moving == BP && RankOf(to) == 0)
    record->m_nPlacedCode = kind ? static_cast<PieceCode>(BlackBit | kind) : BQ;
  AddPieceBookkeeping(position, record->m_nPlacedCode, to);
  return record;
}

void TTempMove::Undo(TTempMove* record) {
  TChessboard* position = record->m_pPosition;
  const uint8_t from = record->m_nFrom, to = record->m_nTo;
  if (KindOf(record->m_nMovingCode) == KindKing) {
    if (record->m_nCapturedCode)
      AddPieceBookkeeping(position, record->m_nCapturedCode, to);
    else
      position->m_aBoard[to] = Empty;
    AddPieceBookkeeping(position, record->m_nMovingCode, from);
  } else {
    position->m_aBoard[to] = Empty;
    RemovePieceBookkeeping(position, record->m_nPlacedCode, to);
    if (record->m_nCapturedCode) AddPieceBookkeeping(position, record->m_nCapturedCode, to);
    AddPieceBookkeeping(position, record->m_nMovingCode, from);
  }
  std::memcpy(position->m_aTracked, record->m_aSavedTracked, sizeof record->m_aSavedTracked);
}

TLiftedPiece* LiftPiece(TLiftedPiece* record, TChessboard* position, uint8_t square) {
  record->m_pPosition = position;
  record->m_nCode = position->m_aBoard[square];
  record->m_nSquare = square;
  std::memcpy(record->m_aSavedTracked, position->m_aTracked, sizeof record->m_aSavedTracked);
  position->m_aBoard[square] = Empty;
  RemovePieceBookkeeping(position, record->m_nCode, square);
  return record;
}

void RestoreLiftedPiece(TLiftedPiece* record) {
  if (record->m_nCode) AddPieceBookkeeping(record->m_pPosition, record->m_nCode, record->m_nSquare);
  std::memcpy(record->m_pPosition->m_aTracked, record->m_aSavedTracked, sizeof record->m_aSavedTracked);
}

#include "search/predicates/PawnStructure.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/predicates/BlockedWhitePieces.h"
#include "search/predicates/LinesAndPins.h"

bool AreWhiteFiguresBlockedByDefendedPawns(const TChessboard* p) {
  const bool queens = p->m_aCounts[CntWhiteQueens] != 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c) || c == WQ || (c == WP && !queens)) continue;
    if (s >= 48) return false;
    const uint8_t front = s + 8;
    if ((p->m_aBoard[front] & ~0x20) != BP) return false;
    uint8_t list[AttackerListCapacity];
    const uint8_t n = ListUnpinnedBlackAttackers(p, FileOf(front), RankOf(front), list);
    bool defended = false;
    for (int i = 0; i < n && !defended; ++i) {
      const uint8_t a = list[i] & AttackerSquareMask;
      const PieceCode d = p->m_aBoard[a];
      if (KindOf(d) == KindKing) continue;
      defended = KindOf(d) != KindPawn || IsSquareDefendedByBlackFigure(p, FileOf(a), RankOf(a));
    }
    if (!defended) return false;
  }
  return true;
}

bool IsBlackKingHeldByPawnPairOn6th(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteQueens] || c[CntWhiteRooks] || c[CntWhiteBishops] || c[CntWhiteKnights]) return false;
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || RankOf(bk) != 7 || FileOf(bk) == 0 || FileOf(bk) == 7) return false;
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(bk) + side;
    if (p->At(f, 5) != WP) return false;
    for (int r = 6; r <= 7; ++r)
      if (p->At(f, r) != Empty || IsSquareAttackedByBlackPieces(p, f, r)) return false;
  }
  return true;
}

bool HasWhitePawnInBox(const TChessboard* p, int firstFile, int firstRank, int lastFile, int lastRank) {
  const int pawns = p->m_aCounts[CntWhitePawns];
  if (pawns == 0) return false;
  if (pawns == 1) {
    for (int s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == WP)
        return FileOf(s) >= firstFile && FileOf(s) <= lastFile && RankOf(s) >= firstRank && RankOf(s) <= lastRank;
    return false;
  }
  for (int f = firstFile < 0 ? 0 : firstFile; f <= lastFile && f < 8; ++f)
    for (int r = firstRank < 0 ? 0 : firstRank; r <= lastRank && r < 8; ++r)
      if (p->At(f, r) == WP) return true;
  return false;
}

bool HasBlackPawnInBox(const PieceCode board[64], int firstFile, int firstRank, int lastFile) {
  for (int r = firstRank < 0 ? 0 : firstRank; r <= 6; ++r)
    for (int f = firstFile < 0 ? 0 : firstFile; f <= lastFile && f < 8; ++f)
      if ((board[SquareOf(f, r)] & ~0x20) == BP) return true;
  return false;
}

bool HasLoneWhitePawnBelow(const PieceCode board[64], int file, int rank) {
  if (rank < 1 || board[SquareOf(file, rank - 1)] != WP) return false;
  for (int side = -1; side <= 1; side += 2) {
    const int f = file + side;
    if (f < 0 || f > 7) continue;
    if (IsWhitePiece(board[SquareOf(f, rank - 1)]) || IsBlackPiece(board[SquareOf(f, rank)])) return false;
  }
  return true;
}

uint8_t FindWhitePawnGuardingSquare(const TChessboard* p, int file, int rank, const TSquareSet* excluded) {
  if (rank <= 0) return NoSquare;
  for (int side = -1; side <= 1; side += 2) {
    const int f = file + side;
    if (f < 0 || f > 7) continue;
    const uint8_t s = SquareOf(f, rank - 1);
    if (p->m_aBoard[s] == WP && !(excluded && IsSquareInSet(excluded, s))) return s;
  }
  return NoSquare;
}

bool CanWhitePawnCaptureOn(const TChessboard* p, uint8_t square) {
  if (square < 16 || square >= 64) return false;
  if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != square) return false;
  const int file = FileOf(square), rank = RankOf(square);
  for (int side = -1; side <= 1; side += 2) {
    const int f = file + side;
    if (f < 0 || f > 7) continue;
    const uint8_t s = SquareOf(f, rank - 1);
    if (p->m_aBoard[s] == WP && IsMoveFreeOfPin(p, true, s, square)) return true;
  }
  if (rank == 4 && p->m_aBoard[square] == BP && p->m_pParent && p->m_LastMove.to == square &&
      p->m_LastMove.from == square + 16) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const uint8_t s = SquareOf(f, rank);
      if (p->m_aBoard[s] == WP && IsMoveFreeOfPin(p, true, s, static_cast<uint8_t>(square + 8))) return true;
    }
  }
  return false;
}

bool CanBlackWinSquareFromPawnOrBishop(const TChessboard* p, int file, int rank) {
  const bool undefended = !IsSquareAttackedByWhitePawn(p, file, rank) && !IsSquareAttackedByFreeWhiteBishop(p, file, rank) &&
                          !IsSquareAttackedByFreeWhiteKnight(p, file, rank);
  const uint8_t target = SquareOf(file, rank);
  if (rank < 6 && p->m_aCounts[CntBlackPawns]) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const uint8_t s = SquareOf(f, rank + 1);
      if ((p->m_aBoard[s] & ~0x20) == BP && IsMoveFreeOfPin(p, false, s, target)) return undefended;
    }
  }
  if (rank > 0) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = file + side;
      if (f >= 0 && f <= 7 && p->At(f, rank - 1) == BB) return undefended;
    }
  }
  return false;
}

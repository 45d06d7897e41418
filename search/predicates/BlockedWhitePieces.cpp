#include "search/predicates/BlockedWhitePieces.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/predicates/LinesAndPins.h"

namespace {

bool IsEdge(int f, int r) { return f == 0 || f == 7 || r == 0 || r == 7; }

// Shared by the two blocked tests; kingBlocks: the white king's square holds the piece in.
bool IsBlocked(TChessboard* p, uint8_t s, bool kingBlocks) {
  const PieceCode c = p->m_aBoard[s];
  const auto blocks = [&](int f, int r) {
    const PieceCode d = p->At(f, r);
    return IsWhitePiece(d) && (kingBlocks || d != WK);
  };
  const int x = FileOf(s), y = RankOf(s);
  if (c == WN) {
    const TKnightOffsets& jumps = KnightOffsetTable[s];
    for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
      const int t = s + jumps.m_aOffsets[i];
      if (!blocks(FileOf(t), RankOf(t))) return false;
    }
    return true;
  }
  if (!IsWhitePiece(c) || (c != WR && c != WB && c != WQ)) return true;
  if (c & KindRook) {
    if ((x > 0 && !blocks(x - 1, y)) || (x < 7 && !blocks(x + 1, y)) || (y > 0 && !blocks(x, y - 1)) ||
        (y < 7 && !blocks(x, y + 1)))
      return false;
  }
  if (!(c & KindBishop) || c == WR) return true;
  constexpr int8_t steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& d : steps) {
    const int f = x + d[0], r = y + d[1];
    if (!IsOnBoard(f, r) || blocks(f, r)) continue;
    const uint8_t bk = p->BlackKingSquare();
    const bool nextToKing = bk < 64 && std::abs(FileOf(bk) - f) <= 1 && std::abs(RankOf(bk) - r) <= 1;
    if (!IsEdge(f, r) || !nextToKing) return false;
    if (IsSquareCoveredByWhiteIgnoring(p, f, r, s)) return false;
  }
  return true;
}

}  // namespace

bool IsWhitePieceBlockedByOwnPieces(TChessboard* p, uint8_t s) { return s >= 64 || IsBlocked(p, s, false); }
bool IsWhitePieceBlockedByOwnUnits(TChessboard* p, uint8_t s) { return s >= 64 || IsBlocked(p, s, true); }

bool HasKnightJumpSafeFromBlackPawns(const TChessboard* p, int file, int rank) {
  if (IsPinnedAgainstWhiteKing(p, file, rank)) return false;
  const int n = SquareOf(file, rank);
  const TKnightOffsets& jumps = KnightOffsetTable[n];
  for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
    const int d = n + jumps.m_aOffsets[i];
    if (IsWhitePiece(p->m_aBoard[d])) continue;
    const int f = FileOf(d), r = RankOf(d);
    bool safe = r >= 6 || p->m_aCounts[CntBlackPawns] == 0;
    if (!safe) {
      safe = true;
      for (int side = -1; side <= 1 && safe; side += 2) {
        if (f + side < 0 || f + side > 7) continue;
        const uint8_t pawn = SquareOf(f + side, r + 1);
        if ((p->m_aBoard[pawn] & ~0x20) == BP && IsMoveFreeOfPin(p, false, pawn, static_cast<uint8_t>(d))) safe = false;
      }
    }
    if (safe) return true;
  }
  return false;
}

bool IsSquareAttackedByFreeWhiteKnight(const TChessboard* p, int file, int rank) {
  if (!p->m_aCounts[CntWhiteKnights]) return false;
  const int s = SquareOf(file, rank);
  const uint8_t king = p->WhiteKingSquare();
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
    const int n = s + jumps.m_aOffsets[i];
    if (p->m_aBoard[n] != WN) continue;
    if (king >= 64 || !AreOnOneLine(n, king) || !IsPinnedAgainstWhiteKing(p, FileOf(n), RankOf(n))) return true;
  }
  return false;
}

bool IsSquareAttackedByFreeWhiteBishop(const TChessboard* p, int file, int rank) {
  if (!p->m_aCounts[CntWhiteBishops]) return false;
  const uint8_t target = SquareOf(file, rank);
  constexpr int8_t steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& d : steps) {
    const uint8_t s = FirstPieceOnRay(p, file, rank, d[0], d[1]);
    if (s != NoSquare && p->m_aBoard[s] == WB && IsMoveFreeOfPin(p, true, s, target)) return true;
  }
  return false;
}

bool IsSquareDefendedByBlackFigure(const TChessboard* p, int file, int rank) {
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListUnpinnedBlackAttackers(p, file, rank, list);
  for (int i = 0; i < n; ++i) {
    const uint8_t s = list[i] & AttackerSquareMask;
    const PieceCode c = p->m_aBoard[s];
    if (KindOf(c) == KindKing) continue;
    if (KindOf(c) != KindPawn) return true;
    // A defending pawn stands one rank higher, so the chain ends at the top of the board.
    if (RankOf(s) > rank && IsSquareDefendedByBlackFigure(p, FileOf(s), RankOf(s))) return true;
  }
  return false;
}

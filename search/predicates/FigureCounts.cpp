#include "search/predicates/FigureCounts.h"

#include "problems/WorkArea.h"

#include <cstdlib>

#include "board/AttackerLists.h"

namespace {

bool IsBlackPawnCode(PieceCode c) { return (c & ~0x20) == BP; }

// Black pawns on squares 8 up to last (inclusive).
uint8_t CountBlackPawnsFrom2ndRankTo(const TChessboard* p, int last) {
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPawnCode(p->m_aBoard[s])) continue;
    if (s > last) break;
    if (s >= 8) ++n;
  }
  return static_cast<uint8_t>(n);
}

uint8_t CountNeighboursNotOwn(const PieceCode board[64], uint8_t s, bool diagonal) {
  if (s >= 64) return 0;
  const PieceCode colour = board[s] & (WhiteBit | BlackBit);
  int n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      if ((df && dr) != diagonal) continue;
      const int f = FileOf(s) + df, r = RankOf(s) + dr;
      if (!IsOnBoard(f, r)) continue;
      if (!colour || !(board[SquareOf(f, r)] & colour)) ++n;
    }
  return static_cast<uint8_t>(n);
}

}  // namespace

uint8_t CountAdvancedBlackPawns(const TChessboard* p, bool wider) { return CountBlackPawnsFrom2ndRankTo(p, wider ? 23 : 15); }
uint8_t CountBlackPawnsOn2ndRank(const TChessboard* p) { return CountBlackPawnsFrom2ndRankTo(p, 15); }
uint8_t CountBlackPawnsUpToRank(const TChessboard* p, int rank) {
  return rank < 1 ? 0 : CountBlackPawnsFrom2ndRankTo(p, 8 * (rank > 7 ? 7 : rank) + 7);
}

uint8_t CountFreeBlackPawnsOn2ndRank(const TChessboard* p) {
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPawnCode(p->m_aBoard[s])) continue;
    if (s > 15) break;
    if (s < 8) continue;
    const PieceCode below = p->m_aBoard[s - 8];
    const bool figureBelow = (FileOf(s) > 0 && IsWhitePiece(p->m_aBoard[s - 9]) && KindOf(p->m_aBoard[s - 9]) != KindPawn) ||
                             (FileOf(s) < 7 && IsWhitePiece(p->m_aBoard[s - 7]) && KindOf(p->m_aBoard[s - 7]) != KindPawn);
    if (below == Empty || below == BK || figureBelow) ++n;
  }
  return static_cast<uint8_t>(n);
}

uint8_t CountWhiteFiguresWithinThreeOfBlackKing(const TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (IsWhitePiece(c) && KindOf(c) != KindPawn && std::abs(FileOf(s) - FileOf(king)) <= 3 &&
        std::abs(RankOf(s) - RankOf(king)) <= 3)
      ++n;
  }
  return static_cast<uint8_t>(n);
}

uint8_t CountWhiteFiguresNearBlackKing(const TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  bool seen[64] = {};
  int n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(king) + df, r = RankOf(king) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      uint8_t list[AttackerListCapacity];
      const uint8_t k = ListUnpinnedWhitePieceAttackers(p, f, r, list);
      for (int i = 0; i < k; ++i) {
        const uint8_t s = list[i] & AttackerSquareMask;
        if (KindOf(p->m_aBoard[s]) == KindPawn || seen[s]) continue;
        seen[s] = true;
        ++n;
      }
    }
  return static_cast<uint8_t>(n);
}

uint8_t ListBlackFiguresReachingKingZone(const TChessboard* p, TSquareSet* set) {
  ClearSquareSet(set);
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(king) + df, r = RankOf(king) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      uint8_t list[AttackerListCapacity];
      const uint8_t k = ListUnpinnedBlackPieceAttackers(p, f, r, list);
      for (int i = 0; i < k; ++i) {
        const uint8_t s = list[i] & AttackerSquareMask;
        if (KindOf(p->m_aBoard[s]) == KindKing) continue;
        if (!IsSquareInSet(set, s) && set->m_nCount < TSquareSet::Capacity) AddSquareToSet(set, s);
      }
    }
  return set->m_nCount;
}

uint8_t CountOrthogonalNeighboursNotOwn(const PieceCode board[64], uint8_t s) { return CountNeighboursNotOwn(board, s, false); }
uint8_t CountDiagonalNeighboursNotOwn(const PieceCode board[64], uint8_t s) { return CountNeighboursNotOwn(board, s, true); }

uint8_t CountUnrecordedBlackPieces(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const int pieces = c[CntBlackBishops] + c[CntBlackRooks] + c[CntBlackQueens] + c[CntBlackKnights];
  const int recorded = p->m_pWorkArea ? p->m_pWorkArea->m_nRecordedBlackFigureCount : 0;
  return static_cast<uint8_t>(pieces - recorded);
}

#include "search/sorters/SorterBasics.h"

#include <algorithm>

#include "board/HeuristicBits.h"
#include "board/Legality.h"
#include "problems/WorkArea.h"
#include "search/moves/CandidateCategories.h"
#include "search/moves/MakeMove.h"

const uint8_t EdgeDistanceTable[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  //
    0, 1, 1, 1, 1, 1, 1, 0,  //
    0, 1, 2, 2, 2, 2, 1, 0,  //
    0, 1, 2, 3, 3, 2, 1, 0,  //
    0, 1, 2, 3, 3, 2, 1, 0,  //
    0, 1, 2, 2, 2, 2, 1, 0,  //
    0, 1, 1, 1, 1, 1, 1, 0,  //
    0, 0, 0, 0, 0, 0, 0, 0,
};
const uint8_t LineEdgeDistance[8] = {0, 1, 2, 3, 3, 2, 1, 0};

uint8_t FirstSquareOf(const TChessboard* p, PieceCode code) {
  if (p->m_aTracked[TrkValid]) {
    int slot = -1;
    if (code == WR) slot = TrkRook1;
    else if (code == WB) slot = TrkBishop1;
    else if (code == WN) slot = TrkKnight1;
    else if (code == WQ) slot = TrkQueen;
    if (slot >= 0) {
      const int index = CounterIndexOf(code);
      return p->m_aCounts[index] ? p->m_aTracked[slot] : NoSquare;
    }
  }
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == code) return static_cast<uint8_t>(s);
  return NoSquare;
}

uint8_t BlackUnitsAroundKing(const TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  if (k == NoSquare) return 0;
  uint8_t n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(p->At(f, r))) ++n;
    }
  return n;
}

TChessboard* MakeWhiteChild(TChessboard* p, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  return MakeWhiteMove(child, move) ? child : nullptr;
}

bool DoesLegalWhiteMoveGiveCheck(TChessboard* p, const TMove& move) {
  const TChessboard* child = MakeWhiteChild(p, move);
  return child && child->m_nBlackCheck != NoSquare;
}

bool IsMovedWhitePieceSafe(TChessboard* child, uint8_t square) { return !IsWhitePieceCapturable(child, square); }

bool IsMovedBlackPieceSafe(TChessboard* p, uint8_t s) {
  if (IsBlackPieceCapturable(p, s)) return false;
  if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != s) return true;
  // A black pawn that has just made its double step may be taken en passant.
  if (p->m_aBoard[s] != BP || RankOf(s) != 4 || p->m_LastMove.to != s || p->m_LastMove.from != s + 16) return true;
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(s) + side;
    if (!IsOnBoard(f, 4) || p->At(f, 4) != WP) continue;
    if (!IsWhiteEnPassantIllegal(p, MakeMove(SquareOf(f, 4), static_cast<uint8_t>(s + 8), 0, 0))) return false;
  }
  return true;
}

uint8_t GetLongestEqualScoreRun(const TMove* moves, int count) {
  if (count < 2) return 1;
  int best = 1, run = 1;
  for (int i = 1; i < count; ++i) {
    run = moves[i].score == moves[i - 1].score ? run + 1 : 1;
    best = std::max(best, run);
  }
  return static_cast<uint8_t>(best);
}

uint8_t CountLeadingEqualScores(const TMove* moves, int count) {
  int n = 1;
  while (n < count && moves[n].score == moves[0].score) ++n;
  return static_cast<uint8_t>(n);
}

uint8_t FindOnlyQueenPromotionMove(const TChessboard* p, const TMove* moves, int count) {
  bool pawnOnSeventh = false;
  for (int f = 0; f < 8; ++f) pawnOnSeventh = pawnOnSeventh || p->At(f, 6) == WP;
  if (!pawnOnSeventh) return NoSquare;
  uint8_t found = NoSquare;
  for (int i = 0; i < count; ++i) {
    if (moves[i].Promotion() != KindQueen) continue;
    if (found != NoSquare) return NoSquare;
    found = static_cast<uint8_t>(i);
  }
  return found;
}

bool HasBlackRookOrQueenOnSquares(const TChessboard* p, int count, const uint8_t* squares) {
  for (int i = 0; i < count; ++i)
    if (squares[i] < 64 && (p->m_aBoard[squares[i]] & (BlackBit | KindRook)) == (BlackBit | KindRook)) return true;
  return false;
}

uint8_t FindFirstBlackPieceOnLongDiagonal(const TChessboard* p, uint8_t square) {
  const bool main = FileOf(square) == RankOf(square);
  for (int i = 0; i < 8; ++i) {
    const int s = main ? 9 * i : 7 * (i + 1);
    if (IsBlackPiece(p->m_aBoard[s])) return static_cast<uint8_t>(s);
  }
  return NoSquare;
}

uint8_t ClampToInnerLine(int line) {
  static const uint8_t inner[8] = {1, 1, 2, 3, 4, 5, 6, 6};
  return inner[line & 7];
}

bool IsKingEdgeHeuristicActive(const TChessboard* p, bool withAssert) {
  return (p->m_nHeur & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE)) ||
         (withAssert && (p->m_nHeur & SH_ASSERTBLACKKINGSURROUNDED));
}

bool IsOnLongDiagonal(uint8_t s) { return s < 64 && (FileOf(s) == RankOf(s) || FileOf(s) + RankOf(s) == 7); }

int8_t CompareOptionalSquares(uint8_t a, uint8_t b) {
  if (a == NoSquare) return b == NoSquare ? 0 : 6;
  if (b == NoSquare) return -6;
  return static_cast<int8_t>(static_cast<uint8_t>(a - b));
}

uint8_t CountEmptySquaresAlongKingDirection(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64 || s >= 64) return 0;
  const int df = (FileOf(k) > FileOf(s)) - (FileOf(k) < FileOf(s));
  const int dr = (RankOf(k) > RankOf(s)) - (RankOf(k) < RankOf(s));
  if (!df && !dr) return 0;
  int n = 0;
  for (int sign = 1; sign >= -1; sign -= 2)
    for (int f = FileOf(s) + sign * df, r = RankOf(s) + sign * dr; IsOnBoard(f, r) && p->At(f, r) == Empty;
         f += sign * df, r += sign * dr)
      ++n;
  return static_cast<uint8_t>(n);
}

uint16_t FindWhiteRookSwap(const TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  if (!parent || !parent->m_pParent || !parent->m_pParent->m_pParent) return 0;
  const TMove m1 = parent->m_LastMove, m2 = parent->m_pParent->m_pParent->m_LastMove;
  if (p->m_aBoard[m1.to] != WR || p->m_aBoard[m2.to] != WR || m1.from == m1.to || m2.from == m2.to) return 0;
  const bool rank1 = RankOf(m1.from) == RankOf(m1.to), rank2 = RankOf(m2.from) == RankOf(m2.to);
  bool swapped;
  if (rank1) swapped = rank2 && FileOf(m1.from) == FileOf(m2.to) && FileOf(m2.from) == FileOf(m1.to);
  else swapped = !rank2 && RankOf(m1.from) == RankOf(m2.to) && RankOf(m2.from) == RankOf(m1.to);
  return swapped ? static_cast<uint16_t>(m1.to | (m2.to << 8)) : 0;
}

bool WasBlackPawnMovedRecently(const TChessboard* p) {
  const TChessboard* at = p->WhiteToMove() ? p : p->m_pParent;
  for (int i = 0; i < 2 && at && at->m_pParent; ++i) {
    if (at->m_pParent->m_aBoard[at->m_LastMove.from] == BP) return true;
    at = at->m_pParent->m_pParent;
  }
  return false;
}

bool IsPieceMovedBackBeside(const TChessboard* p) {
  const TChessboard* grand = p->m_pParent ? p->m_pParent->m_pParent : nullptr;
  if (!grand || !grand->m_pParent) return false;
  const TMove last = p->m_LastMove, before = grand->m_LastMove;
  return last.from == before.to && KingDistance(last.to, before.from) == 1;
}

bool IsWhiteKingTriangulation(const TChessboard* p) {
  const TMove m = p->m_LastMove;
  if (m.to >= 64 || p->m_aBoard[m.to] != WK) return false;
  const TChessboard* two = p->m_pParent ? p->m_pParent->m_pParent : nullptr;
  const TChessboard* four = two && two->m_pParent ? two->m_pParent->m_pParent : nullptr;
  if (!two || !four) return false;
  const TMove m2 = two->m_LastMove, m4 = four->m_LastMove;
  return m2.to == m.from && KingDistance(m2.from, m.to) == 1 && m4.from == m.to && m4.to == m2.from;
}

uint8_t FindMostValuableUnblockGuard(const TChessboard* p) {
  if (!(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) || !p->m_pWorkArea) return NoSquare;
  const int n = std::min<int>(p->m_pWorkArea->m_nUnblockGuardCount, 8);
  uint8_t best = NoSquare;
  for (int i = 0; i < n; ++i) {
    const uint8_t s = p->m_aUnblockGuards[i];
    if (s >= 64) continue;
    if (best == NoSquare || PieceValue(p->m_aBoard[s]) > PieceValue(p->m_aBoard[best])) best = s;
  }
  return best;
}

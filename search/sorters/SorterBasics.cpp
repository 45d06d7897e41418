#include "search/sorters/SorterBasics.h"

#include <algorithm>

#include "board/Legality.h"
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

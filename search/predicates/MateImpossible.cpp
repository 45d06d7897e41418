#include "search/predicates/MateImpossible.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/Evasions.h"
#include "board/Pins.h"
#include "search/PositionProbes.h"

namespace {

bool IsBlackFigure(PieceCode c) {
  const PieceCode k = KindOf(c);
  return IsBlackPiece(c) && k != KindKing && k != KindPawn;
}

int BlackFigureCount(const TChessboard* p) {
  return p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackBishops] +
         p->m_aCounts[CntBlackKnights];
}

template <typename Pred>
int CountWithin(const TChessboard* p, int r, Pred pred) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  int n = 0;
  for (int s = 0; s < 64; ++s)
    if (s != bk && KingDistance(s, bk) <= r && pred(s, p->m_aBoard[s])) ++n;
  return n;
}

}  // namespace

uint8_t CountBlackFiguresNextToBlackKing(const TChessboard* p) {
  if (BlackFigureCount(p) == 0) return 0;
  return static_cast<uint8_t>(CountWithin(p, 1, [](int, PieceCode c) { return IsBlackFigure(c); }));
}

uint8_t CountBlackUnitsNextToBlackKing(const TChessboard* p) {
  if (BlackFigureCount(p) == 0 && p->m_aCounts[CntBlackPawns] == 0) return 0;
  return static_cast<uint8_t>(
      CountWithin(p, 1, [](int, PieceCode c) { return IsBlackPiece(c) && KindOf(c) != KindKing; }));
}

bool IsBlackUnitWithin(const TChessboard* p, int r) {
  return CountWithin(p, r, [](int, PieceCode c) { return IsBlackPiece(c) && KindOf(c) != KindKing; }) > 0;
}

int CountWhitePawnsWithin(const TChessboard* p, int r) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  int low = std::max(RankOf(bk) - r, 0);
  if (low == 2) low = 1;
  const int high = std::min(RankOf(bk) + r, 7);
  int n = 0;
  for (int s = 8 * low; s < 8 * (high + 1); ++s)
    if (p->m_aBoard[s] == WP && std::abs(FileOf(s) - FileOf(bk)) <= r) ++n;
  return n;
}

int CountBlackPawnsWithin(const TChessboard* p, int r) {
  return CountWithin(p, r, [](int, PieceCode c) { return KindOf(c) == KindPawn && IsBlackPiece(c); });
}

bool IsWhitePawnWithinPromotionReach(const TChessboard* p, int moves) {
  const int lowest = std::max(1, 7 - moves);
  for (int s = 8 * lowest; s < 56; ++s)
    if (p->m_aBoard[s] == WP) return true;
  return false;
}

bool AreBlackFiguresBoxedIn(const TChessboard* p, TSquareList*) {
  static constexpr int kDiag[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  static constexpr int kOrth[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  static constexpr int kJump[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  auto held = [&](int f, int r) {
    if (!IsOnBoard(f, r)) return true;
    const PieceCode c = p->At(f, r);
    return IsBlackPiece(c) && KindOf(c) != KindKing;
  };
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackFigure(c)) continue;
    const int f = FileOf(s), r = RankOf(s);
    const PieceCode k = KindOf(c);
    if (k == KindKnight) {
      for (const auto& d : kJump)
        if (!held(f + d[0], r + d[1])) return false;
      continue;
    }
    if (k == KindBishop || k == KindQueen)
      for (const auto& d : kDiag)
        if (!held(f + d[0], r + d[1])) return false;
    if (k == KindRook || k == KindQueen)
      for (const auto& d : kOrth)
        if (!held(f + d[0], r + d[1])) return false;
  }
  return true;
}

bool HasBoxedInBlackFigureMoved(const TChessboard* p) {
  const uint8_t to = p->m_LastMove.to;
  if (to >= 64 || !IsBlackFigure(p->m_aBoard[to])) return false;
  if (BlackFigureCount(p) == 0) return true;
  return AreBlackFiguresBoxedIn(p);
}

bool IsBlackQueenTrappedOnSquare(TChessboard* p, int square) {
  static constexpr int kLines[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (const auto& d : kLines) {
    for (int f = FileOf(square) + d[0], r = RankOf(square) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
      const PieceCode c = p->At(f, r);
      if (IsBlackPiece(c)) break;
      if (!IsSquareAttackedByWhitePawn(p, f, r) &&
          (!IsSquareAttackedByWhite(p, f, r) || IsSquareAttackedByBlackIgnoring(p, f, r, square)))
        return false;
      if (IsWhitePiece(c)) break;
    }
  }
  return true;
}

bool CanWhiteParryCheckWithoutKingMove(TChessboard* p) {
  if (p->m_nWhiteCheck == NoSquare || p->m_nWhiteCheck == DoubleCheck) return false;
  const uint8_t wk = p->WhiteKingSquare();
  TMove moves[MaxMoves];
  const int n = GenerateWhiteEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    if (moves[i].from == wk) continue;
    if (IsFreeOfPinForMove(p, moves[i].from, moves[i].to, true)) return true;
  }
  return false;
}

#include "search/predicates/PromotionLoss.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RuleServices.h"
#include "search/PositionTests.h"
#include "search/predicates/LinesAndPins.h"

namespace {

struct TStep {
  int8_t df, dr;
};



// The first man on each ray from (file, rank) that is a `code` not frozen for the step.
bool FirstSliderOnRays(const TChessboard* p, int file, int rank, const TStep* rays, int count, PieceCode code, bool white) {
  const uint8_t target = SquareOf(file, rank);
  for (int i = 0; i < count; ++i) {
    const uint8_t s = FirstPieceOnRay(p, file, rank, rays[i].df, rays[i].dr);
    if (s != NoSquare && p->m_aBoard[s] == code && IsMoveFreeOfPin(p, white, s, target)) return true;
  }
  return false;
}

constexpr TStep kBishopRays[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// The effective number of attackers in a list (x-ray men count when not flagged pinned and no
// man between them and the square is frozen by a pin for its step toward it).
int EffectiveCount(const TChessboard* p, const uint8_t* list, int n, uint8_t target, bool white) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (list[i] & AttackerPinned) continue;
    const uint8_t s = list[i] & AttackerSquareMask;
    if (!(list[i] & AttackerXRay)) {
      ++count;
      continue;
    }
    bool free = true;
    const int df = Sign(FileOf(target) - FileOf(s)), dr = Sign(RankOf(target) - RankOf(s));
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; free && SquareOf(f, r) != target; f += df, r += dr) {
      const uint8_t between = SquareOf(f, r);
      if (p->m_aBoard[between] != Empty) free = IsMoveFreeOfPin(p, white, between, target);
    }
    if (free) ++count;
  }
  return count;
}

// White, to move in the parent, can take the black man on f (255: nothing to take, false).
bool ParentCanTake(const TChessboard* parent, uint8_t f) {
  if (!parent || f >= 64) return false;
  TChessboard* q = const_cast<TChessboard*>(parent);
  const uint8_t king = q->WhiteKingSquare();
  const bool byKing = king < 64 && KingDistance(king, f) == 1 && !IsSquareAttackedByBlackIgnoring(q, FileOf(f), RankOf(f), king);
  const uint8_t checker = q->m_nWhiteCheck;
  const bool compatible = checker == NoSquare || checker == f ||
                          (checker < 64 && king < 64 && IsSquareBetween(f, checker, king));
  if (!compatible) return byKing;
  if (byKing) return true;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedWhitePieceAttacker(q, FileOf(f), RankOf(f), &attacker)) return true;
  if (RankOf(f) == 4 && q->m_aBoard[f] == BP && q->m_pParent && q->WhiteToMove() && q->m_LastMove.to == f &&
      q->m_LastMove.from == f + 16) {
    for (int side = -1; side <= 1; side += 2) {
      const int file = FileOf(f) + side;
      if (file < 0 || file > 7) continue;
      const uint8_t from = SquareOf(file, 4);
      if (q->m_aBoard[from] == WP && !IsWhiteEnPassantIllegal(q, MakeMove(from, static_cast<uint8_t>(f + 8)))) return true;
    }
  }
  return false;
}

}  // namespace

uint8_t IsSquareAttackedByUnfrozenBlackKnight(const TChessboard* p, int file, int rank) {
  if (!p->m_aCounts[CntBlackKnights]) return 0;
  const int s = SquareOf(file, rank);
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
    const int n = s + jumps.m_aOffsets[i];
    if (p->m_aBoard[n] == BN && !IsBlackFigureFrozenByPin(p, FileOf(n), RankOf(n))) return 1;
  }
  return 0;
}

uint8_t IsSquareAttackedByUnfrozenBlackBishop(const TChessboard* p, int file, int rank) {
  return p->m_aCounts[CntBlackBishops] && FirstSliderOnRays(p, file, rank, kBishopRays, 4, BB, false) ? 1 : 0;
}

uint8_t IsSquareAttackedByUnfrozenBlackRook(const TChessboard* p, int file, int rank) {
  constexpr TStep rays[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  return p->m_aCounts[CntBlackRooks] && FirstSliderOnRays(p, file, rank, rays, 4, BR, false) ? 1 : 0;
}

uint8_t IsSquareAttackedByUnfrozenBlackQueen(const TChessboard* p, int file, int rank) {
  constexpr TStep rays[8] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  return p->m_aCounts[CntBlackQueens] && FirstSliderOnRays(p, file, rank, rays, 8, BQ, false) ? 1 : 0;
}

uint8_t FindUnpinnedWhiteAttacker(const TChessboard* p, int file, int rank, uint8_t* out) {
  const uint8_t target = SquareOf(file, rank);
  const uint8_t king = p->WhiteKingSquare();
  const auto hit = [out](uint8_t s) {
    *out = s;
    return uint8_t{1};
  };
  if (king < 64 && KingDistance(king, target) == 1) return hit(king);
  if (p->m_aCounts[CntWhitePawns] && rank >= 2) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const uint8_t s = SquareOf(f, rank - 1);
      if (p->m_aBoard[s] == WP && IsMoveFreeOfPin(p, true, s, target)) return hit(s);
    }
  }
  if (p->m_aCounts[CntWhiteKnights]) {
    const auto free = [&](uint8_t s) { return !IsPinnedAgainstWhiteKing(p, FileOf(s), RankOf(s)); };
    if (p->m_aTracked[TrkValid] == 1) {
      for (int i = 0; i < 2 && i < p->m_aCounts[CntWhiteKnights]; ++i) {
        const uint8_t s = p->m_aTracked[TrkKnight1 + i];
        if (s >= 64 || p->m_aBoard[s] != WN) continue;
        const int d = std::abs(FileOf(s) - file) * std::abs(RankOf(s) - rank);
        if (d == 2 && free(s)) return hit(s);
      }
    } else {
      const TKnightOffsets& jumps = KnightOffsetTable[target];
      for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
        const uint8_t s = static_cast<uint8_t>(target + jumps.m_aOffsets[i]);
        if (p->m_aBoard[s] == WN && free(s)) return hit(s);
      }
    }
  }
  const int queens = p->m_aCounts[CntWhiteQueens];
  if (p->m_aCounts[CntWhiteBishops] + queens) {
    constexpr TStep rays[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const TStep& d : rays) {
      const uint8_t s = FirstPieceOnRay(p, file, rank, d.df, d.dr);
      if (s != NoSquare && IsWhiteDiagonalMover(p->m_aBoard[s]) && IsMoveFreeOfPin(p, true, s, target)) return hit(s);
    }
  }
  if (p->m_aCounts[CntWhiteRooks] + queens) {
    constexpr TStep rays[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const TStep& d : rays) {
      const uint8_t s = FirstPieceOnRay(p, file, rank, d.df, d.dr);
      if (s != NoSquare && IsWhiteLineMover(p->m_aBoard[s]) && IsMoveFreeOfPin(p, true, s, target)) return hit(s);
    }
  }
  return 0;
}

uint8_t IsPromotedPieceLost(TChessboard* p) {
  const uint8_t t = p->m_LastMove.to;
  const uint8_t bk = p->BlackKingSquare();
  if (t >= 64 || bk >= 64) return 0;
  const bool kingNext = KingDistance(bk, t) == 1;
  const uint8_t checker = p->m_nBlackCheck;
  if (checker != NoSquare && checker != t)
    return kingNext && !IsSquareCoveredByWhiteIgnoring(p, FileOf(t), RankOf(t), bk) ? 1 : 0;
  uint8_t black[AttackerListCapacity], white[AttackerListCapacity];
  const int nb = ListBlackPieceAttackersWithXRays(p, FileOf(t), RankOf(t), black);
  const int b = EffectiveCount(p, black, nb, t, false);
  if (b > 1) return 1;
  const int nw = ListWhitePieceAttackersWithXRays(p, FileOf(t), RankOf(t), white);
  const uint8_t wk = p->WhiteKingSquare();
  const int whiteKingNext = wk < 64 && KingDistance(wk, t) == 1 ? 1 : 0;
  // The first plain black attacker; 255 when every entry is flagged, and then nothing can be
  // taken in the parent.
  uint8_t first = NoSquare;
  for (int i = 0; i < nb && first == NoSquare; ++i)
    if (!(black[i] & (AttackerPinned | AttackerXRay))) first = black[i] & AttackerSquareMask;
  const TChessboard* parent = p->m_pParent;
  if (kingNext) {
    if (nw + whiteKingNext <= 1 || b == 0) return 1;
    if (EffectiveCount(p, white, nw, t, true) + whiteKingNext < 2) return 1;
    if (ParentCanTake(parent, first)) return 1;
    if (first == NoSquare || !AreOnOneLine(first, t)) return IsAnotherWhitePieceHanging(p);
    return parent && CanWhiteInterposeOnAttackLine(const_cast<TChessboard*>(parent), first, t) ? 1 : IsAnotherWhitePieceHanging(p);
  }
  uint8_t defender = NoSquare;
  const bool defended = nb <= 1 ? FindUnpinnedWhiteAttacker(p, FileOf(t), RankOf(t), &defender) != 0
                                : FindUnpinnedWhitePieceAttacker(p, FileOf(t), RankOf(t), &defender);
  if (!defended) return 1;
  if (ParentCanTake(parent, first)) return 1;
  const PieceCode mover = first < 64 ? p->m_aBoard[first] : Empty;
  if (mover == BB || mover == BR || mover == BQ)
    return parent && CanWhiteInterposeOnSliderLine(const_cast<TChessboard*>(parent), first, t) ? 1 : IsAnotherWhitePieceHanging(p);
  return IsAnotherWhitePieceHanging(p);
}

#include "search/predicates/MaterialAtRisk.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Exchange.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/PromotionLoss.h"

namespace {

// Class of a man by its kind: king 5, queen 4, rook 3, bishop and knight 2, pawn 1.
uint8_t PieceClass(PieceCode c) {
  switch (KindOf(c)) {
    case KindKing: return 5;
    case KindQueen: return 4;
    case KindRook: return 3;
    case KindBishop:
    case KindKnight: return 2;
    case KindPawn: return 1;
    default: return 0;
  }
}

void SetThreatened(TChessboard* p, uint8_t square) {
  if (p->m_pWorkArea) p->m_pWorkArea->m_nThreatenedSquare = square;
}

// A black pawn diagonally above s that may take it as far as a pin goes (the left one first).
bool IsTakenByFreeBlackPawn(const TChessboard* p, uint8_t s) {
  if (!p->m_aCounts[CntBlackPawns] || RankOf(s) >= 6) return false;
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(s) + side;
    if (f < 0 || f > 7) continue;
    const uint8_t from = SquareOf(f, RankOf(s) + 1);
    if (p->m_aBoard[from] == BP && !IsBlackPiecePinnedOffLine(p, from, s)) return true;
  }
  return false;
}

bool IsDefendedByWhite(const TChessboard* p, uint8_t s) { return IsSquareAttackedByWhite(p, FileOf(s), RankOf(s)); }

bool IsNextToBlackKing(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->BlackKingSquare();
  return k < 64 && KingDistance(k, s) == 1;
}

uint8_t FigureCount(const TChessboard* p, bool white) {
  const int b = white ? 0 : 1;
  return static_cast<uint8_t>(p->m_aCounts[CntWhiteKnights + b] + p->m_aCounts[CntWhiteBishops + b] +
                              p->m_aCounts[CntWhiteRooks + b] + p->m_aCounts[CntWhiteQueens + b]);
}

// At least v: the lone major when it is worth more, else v with no square recorded.
uint8_t AtLeast(TChessboard* p, int v) {
  if (v < 0) v = 0;
  const uint8_t lone = ValueOfHangingLoneWhiteMajor(p);
  if (lone > v) return lone;
  SetThreatened(p, NoSquare);
  return static_cast<uint8_t>(v);
}

uint8_t LoneMajor(TChessboard* p) { return ValueOfHangingLoneWhiteMajor(p); }

uint8_t AfterPawnMove(TChessboard* p, uint8_t d) {
  const int file = FileOf(d), rank = RankOf(d);
  uint8_t black[AttackerListCapacity], white[AttackerListCapacity];
  const uint8_t nb = ListUnpinnedBlackAttackersWithXRays(p, file, rank, black);
  if (nb) {
    const uint8_t nw = ListUnpinnedWhiteAttackersWithXRays(p, file, rank, white);
    if (nw == 0) return AtLeast(p, 1);
    if (nw == 1 && nb > 1) {
      const uint8_t least = FindLeastValuableAttacker(p, nb, black);
      if (least < 64 && KindOf(p->m_aBoard[least]) == KindPawn) return AtLeast(p, 1);
    }
  }
  const TMove& last = p->m_LastMove;
  if (last.from < 64 && RankOf(last.from) == 1 && rank == 3 && FileOf(last.from) == file) {
    const uint8_t passed = SquareOf(file, 2);
    for (int side = -1; side <= 1; side += 2) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const uint8_t from = SquareOf(f, 3);
      if (p->m_aBoard[from] == BP && !IsBlackEnPassantIllegal(p, MakeMove(from, passed)) && !IsDefendedByWhite(p, passed))
        return AtLeast(p, 1);
    }
  }
  return LoneMajor(p);
}

uint8_t AfterQueenMove(TChessboard* p, uint8_t d, bool promotion) {
  const int file = FileOf(d), rank = RankOf(d);
  if (promotion && (p->m_aCounts[CntWhitePawns] || FigureCount(p, true) > 1) && FigureCount(p, false) == 1) {
    uint8_t black[AttackerListCapacity], white[AttackerListCapacity];
    const uint8_t nb = ListBlackAttackersWithXRays(p, file, rank, black);
    if (nb) {
      const uint8_t nw = nb == 1 ? ListUnpinnedWhiteAttackers(p, file, rank, white)
                                 : ListUnpinnedWhitePieceAttackers(p, file, rank, white);
      if (nw == 0) return 9;
    }
    return LoneMajor(p);
  }
  if (IsTakenByFreeBlackPawn(p, d)) return 9;
  if (IsSquareAttackedByUnfrozenBlackKnight(p, file, rank) || IsSquareAttackedByUnfrozenBlackBishop(p, file, rank))
    return 9;
  if (IsSquareAttackedByUnfrozenBlackRook(p, file, rank)) return IsDefendedByWhite(p, d) ? AtLeast(p, 4) : 9;
  if (IsSquareAttackedByUnfrozenBlackQueen(p, file, rank)) {
    uint8_t defender = NoSquare;
    if (!FindUnpinnedWhiteAttacker(p, file, rank, &defender)) return 9;
    uint8_t black[AttackerListCapacity];
    if (p->m_aBoard[defender] == WQ && ListBlackAttackersWithXRays(p, file, rank, black) >= 2) return 9;
  }
  return !IsNextToBlackKing(p, d) || IsDefendedByWhite(p, d) ? 0 : 9;
}

uint8_t AfterRookMove(TChessboard* p, uint8_t d) {
  const int file = FileOf(d), rank = RankOf(d);
  if (IsTakenByFreeBlackPawn(p, d)) return AtLeast(p, 5);
  if (IsSquareAttackedByUnfrozenBlackKnight(p, file, rank) || IsSquareAttackedByUnfrozenBlackBishop(p, file, rank))
    return AtLeast(p, 2);
  uint8_t black[AttackerListCapacity];
  const uint8_t n = ListUnpinnedBlackAttackers(p, file, rank, black);
  if (n == 0) return LoneMajor(p);
  if (n > 1 && IsDefendedByWhite(p, d)) return LoneMajor(p);
  if (n == 1 && IsSquareCoveredByWhiteIgnoring(p, file, rank, black[0] & AttackerSquareMask)) return LoneMajor(p);
  // A king capture that uncovers a black piece may cost Black more than the rook; no loss then.
  return AtLeast(p, 5 - ValueExposedByBlackKingStepTo(p, file, rank));
}

uint8_t AfterOtherMove(TChessboard* p, uint8_t d, uint8_t exchangeFlag) {
  const int file = FileOf(d), rank = RankOf(d);
  const uint8_t value = PieceValue(p->m_aBoard[d]);
  if (IsTakenByFreeBlackPawn(p, d)) return AtLeast(p, 3);
  TExchangeLists lists{};
  lists.m_pBoard = p->m_aBoard;
  lists.m_nSecond = ListBlackAttackersWithXRays(p, file, rank, lists.m_aSecond);
  if (lists.m_nSecond == 0) return LoneMajor(p);
  lists.m_nFirst = ListWhiteAttackersWithXRays(p, file, rank, lists.m_aFirst);
  if (lists.m_nFirst == 0) return AtLeast(p, 3);
  const uint8_t v = lists.TakeSecondRecapturer();
  int e = 0, w = -1;
  if (v != 0) {
    w = lists.FirstSideGain(v);
    e = value - w;
    if (e < 0) e = 0;
  }
  if (e == 0 && w == value && exchangeFlag) return AtLeast(p, value - 1);
  return AtLeast(p, e);
}

}  // namespace

uint8_t ValueOfHangingLoneWhiteMajor(TChessboard* p) {
  PieceCode major;
  uint8_t value;
  if (p->m_aCounts[CntWhiteQueens] == 1) {
    major = WQ;
    value = 9;
  } else if (p->m_aCounts[CntWhiteQueens] == 0 && p->m_aCounts[CntWhiteRooks] == 1) {
    major = WR;
    value = 5;
  } else {
    return 0;
  }
  uint8_t s = NoSquare;
  for (uint8_t i = 0; i < 64 && s == NoSquare; ++i)
    if (p->m_aBoard[i] == major) s = i;
  if (s == NoSquare || s == p->m_LastMove.to) return 0;
  if (p->m_nBlackCheck != NoSquare && p->m_nBlackCheck != s) return 0;
  bool hanging = IsTakenByFreeBlackPawn(p, s);
  if (!hanging) {
    uint8_t attacker = NoSquare;
    hanging = FindUnpinnedBlackAttacker(p, FileOf(s), RankOf(s), &attacker) && !IsDefendedByWhite(p, s);
  }
  if (!hanging) return 0;
  SetThreatened(p, s);
  return value;
}

uint8_t ValueExposedByBlackKingStep(const TChessboard* p) {
  const TMove& last = p->m_LastMove;
  if (last.from >= 64 || last.to >= 64 || p->m_aBoard[last.to] != BK) return 0;
  if (IsEdgeSquare(last.from) || !IsEdgeSquare(last.to)) return 0;
  uint8_t best = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(last.from) + df, r = RankOf(last.from) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const uint8_t s = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[s];
      if (!IsBlackPiece(c) || KindOf(c) == KindPawn || KindOf(c) == KindKing) continue;
      if (KingDistance(s, last.to) <= 1 || !IsSquareAttackedByWhite(p, f, r) || IsSquareAttackedByBlackPieces(p, f, r))
        continue;
      if (PieceValue(c) > best) best = PieceValue(c);
    }
  return best;
}

uint8_t ValueExposedByBlackKingStepTo(TChessboard* p, int file, int rank) {
  const uint8_t s = SquareOf(file, rank);
  const uint8_t k = p->BlackKingSquare();
  if (!IsEdgeSquare(s) || k >= 64 || KingDistance(k, s) != 1 || IsSquareAttackedByBlackPieces(p, file, rank)) return 0;
  TChessboard* child = CopyToChildSlot(p);
  if (MakeBlackMove(child, MakeMove(k, s)) == BlackMoveRefused) return 0;
  return ValueExposedByBlackKingStep(child);
}

uint8_t EstimateMaterialLossOfWhiteMove(TChessboard* p, uint8_t exchangeFlag) {
  SetThreatened(p, NoSquare);
  const uint8_t d = p->m_LastMove.to;
  if (d >= 64 || !IsWhitePiece(p->m_aBoard[d])) return 0;
  const PieceCode mover = p->m_aBoard[d];
  const uint8_t check = p->m_nBlackCheck;
  if (check == DoubleCheck) return 0;
  if (check != NoSquare && check != d) {
    if (!IsNextToBlackKing(p, d) || IsDefendedByWhite(p, d)) return 0;
    const bool minor = KindOf(mover) == KindBishop || KindOf(mover) == KindKnight;
    const bool noHeavy = !p->m_aCounts[CntWhiteQueens] && !p->m_aCounts[CntBlackQueens] &&
                         !p->m_aCounts[CntWhiteRooks] && !p->m_aCounts[CntBlackRooks];
    return minor && noHeavy ? 3 : PieceClass(mover);
  }
  const bool promotion = p->m_LastMove.Promotion() != 0 && !p->m_LastMove.IsPass();
  switch (KindOf(mover)) {
    case KindPawn: return AfterPawnMove(p, d);
    case KindRook:
      if (!promotion) return AfterRookMove(p, d);
      return AfterQueenMove(p, d, true);
    case KindQueen: return AfterQueenMove(p, d, promotion);
    default: return promotion ? AfterQueenMove(p, d, true) : AfterOtherMove(p, d, exchangeFlag);
  }
}

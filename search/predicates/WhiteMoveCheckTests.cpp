#include "search/predicates/WhiteMoveCheckTests.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/RayGeometry.h"
#include "board/Legality.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool IsKnightJump(int a, int b) { return std::abs(FileOf(a) - FileOf(b)) * std::abs(RankOf(a) - RankOf(b)) == 2; }

// A man of the kind on d checks the black king on k (the path judged on the board as it is).
bool ChecksFrom(const TChessboard* p, PieceCode kind, int d, int k) {
  if (kind == KindKnight) return IsKnightJump(d, k);
  int df, dr;
  if (!raygeo::LineStepTowards(d, k, &df, &dr)) return false;
  const bool diagonal = df != 0 && dr != 0;
  if (diagonal ? !(kind & KindBishop) : !(kind & KindRook)) return false;
  return IsOnLineAndClear(p, d, k);
}

// The castled rook checks: along the first rank when the black king stands there, else up the
// rook's file; the squares between empty once king and rook stand on their new squares.
bool DoesWhiteCastlingGiveCheck(const TChessboard* p, const TMove& m, int k) {
  TChessboard after = *p;
  const int rookFrom = m.to > m.from ? m.from + 3 : m.from - 4, rookTo = m.to > m.from ? m.from + 1 : m.from - 1;
  if (rookFrom < 0 || rookFrom >= 64) return false;
  after.m_aBoard[m.to] = after.m_aBoard[m.from];
  after.m_aBoard[m.from] = Empty;
  after.m_aBoard[rookTo] = after.m_aBoard[rookFrom];
  after.m_aBoard[rookFrom] = Empty;
  if (RankOf(k) != RankOf(rookTo) && FileOf(k) != FileOf(rookTo)) return false;
  return IsOnLineAndClear(&after, rookTo, k);
}

bool DoesWhiteEnPassantGiveCheck(const TChessboard* p, const TMove& m, int k) {
  if ((FileOf(m.to) > 0 && m.to + 7 == k) || (FileOf(m.to) < 7 && m.to + 9 == k)) return true;
  return DoesMoveUncoverBlackKing(p, m);
}

}  // namespace

bool DoesWhiteMoveCheckByPromotionOrDiscovery(TChessboard* p, const TMove& m) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || m.from >= 64 || m.to >= 64) return false;
  const PieceCode promoted = m.Promotion();
  if (promoted == KindBishop || promoted == KindRook || promoted == KindQueen || promoted == KindKnight) {
    TLiftedManScope lifted(p, m.from);
    if (ChecksFrom(p, promoted, m.to, k)) return true;
  }
  if (p->m_aBoard[m.from] == WP && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty)
    return DoesMoveUncoverBlackKing(p, m);
  int df, dr;
  if (!raygeo::LineStepTowards(k, m.from, &df, &dr) || !IsOnLineAndClear(p, m.from, k)) return false;
  int tf, tr;
  if (m.to == k || (raygeo::LineStepTowards(k, m.to, &tf, &tr) && tf == df && tr == dr)) return false;
  if (raygeo::LineStepTowards(m.from, m.to, &tf, &tr) && ((tf == df && tr == dr) || (tf == -df && tr == -dr))) return false;
  const bool diagonal = df != 0 && dr != 0;
  for (int f = FileOf(m.from) + df, r = RankOf(m.from) + dr; IsOnBoard(f, r); f += df, r += dr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    return diagonal ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c);
  }
  return false;
}

bool DoesWhiteMoveGiveDirectCheck(TChessboard* p, const TMove& m) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || m.from >= 64 || m.to >= 64) return false;
  const PieceCode code = p->m_aBoard[m.from];
  switch (KindOf(code)) {
    case KindKing:
      return std::abs(FileOf(m.to) - FileOf(m.from)) >= 2 && DoesWhiteCastlingGiveCheck(p, m, k);
    case KindPawn:
      if (RankOf(m.to) == 7) return DoesWhiteMoveCheckByPromotionOrDiscovery(p, m);
      if (RankOf(m.to) + 1 == RankOf(k) && std::abs(FileOf(m.to) - FileOf(k)) == 1) return true;
      if (FileOf(m.to) != FileOf(m.from) && p->m_aBoard[m.to] == Empty) return DoesWhiteEnPassantGiveCheck(p, m, k);
      return false;
    case KindBishop:
    case KindRook:
    case KindQueen:
    case KindKnight:
      return ChecksFrom(p, KindOf(code), m.to, k);
    default:
      return false;
  }
}

int8_t PretestWhiteMoveLegality(const TChessboard* p, const TMove& m) {
  if (m.from >= 64 || m.to >= 64) return 0;
  const PieceCode code = p->m_aBoard[m.from];
  if (code == WK) {
    if (std::abs(FileOf(m.to) - FileOf(m.from)) >= 2) return -1;
    return IsSquareAttackedByBlack(p, FileOf(m.to), RankOf(m.to)) ? 0 : 1;
  }
  if (code == WP && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty) return -1;
  return IsMoveFreeOfPin(p, true, m.from, m.to) ? 1 : 0;
}

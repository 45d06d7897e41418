#include "search/predicates/MoveAttackTests.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/RayGeometry.h"
#include "search/predicates/DiscoveredLines.h"
#include "search/predicates/TrialMoves.h"

namespace {

// The unit steps from a to b when they share a rank or file (orthogonal) or a diagonal.
bool LineSteps(int a, int b, int* df, int* dr, bool* diagonal) {
  if (!raygeo::LineStepTowards(a, b, df, dr)) return false;
  *diagonal = *df != 0 && *dr != 0;
  return true;
}

bool IsKnightJump(int a, int b) {
  const int fd = std::abs(FileOf(a) - FileOf(b)), rd = std::abs(RankOf(a) - RankOf(b));
  return (fd == 1 && rd == 2) || (fd == 2 && rd == 1);
}

// A slider of the kind (rook bit, bishop bit) on `to` sees a along a clear line.
bool SliderSees(const TChessboard* p, PieceCode kind, int to, int a, int ignored = -1) {
  if (to == a) return true;
  int df, dr;
  bool diagonal;
  if (!LineSteps(to, a, &df, &dr, &diagonal)) return false;
  if (diagonal ? !(kind & KindBishop) : !(kind & KindRook)) return false;
  return IsPathClearIgnoring(p, to, a, ignored);
}

PieceCode MovedKind(const TChessboard* p, const TMove& m, bool promotes) {
  const PieceCode kind = KindOf(p->m_aBoard[m.from]);
  if (kind != KindPawn || !promotes) return kind;
  return m.Promotion() ? m.Promotion() : KindQueen;
}

}  // namespace

bool DoesWhiteMoveAttackSquare(TChessboard* p, const TMove& m, uint8_t a) {
  if (m.from >= 64 || m.to >= 64 || a >= 64) return false;
  const PieceCode code = p->m_aBoard[m.from];
  if (m.from == a && code != WP) return true;
  int df, dr;
  bool diagonal;
  if (code != WQ && LineSteps(a, m.from, &df, &dr, &diagonal) && IsPathClear(p, a, m.from)) {
    int tdf = 0, tdr = 0;
    bool tdiagonal;
    const bool staysOnLine = m.to == a || (LineSteps(a, m.to, &tdf, &tdr, &tdiagonal) &&
                                           ((tdf == df && tdr == dr) || (tdf == -df && tdr == -dr)));
    if (!staysOnLine) {
      for (int f = FileOf(m.from) + df, r = RankOf(m.from) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = p->At(f, r);
        if (c == Empty) continue;
        if (diagonal ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c)) return true;
        break;
      }
    }
  }
  const PieceCode kind = MovedKind(p, m, RankOf(m.to) == 7);
  TLiftedManScope lifted(p, m.from);
  switch (kind) {
    case KindKing:
      return KingDistance(m.to, a) <= 1 && !IsSquareAttackedByBlack(p, FileOf(a), RankOf(a));
    case KindPawn:
      return (FileOf(m.to) > 0 && m.to + 7 == a) || (FileOf(m.to) < 7 && m.to + 9 == a);
    case KindKnight:
      return IsKnightJump(m.to, a);
    default:
      return SliderSees(p, kind, m.to, a);
  }
}

bool DoesBlackMoveAttackSquare(TChessboard* p, const TMove& m, uint8_t a) {
  if (m.from >= 64 || m.to >= 64 || a >= 64) return false;
  const PieceCode code = p->m_aBoard[m.from];
  const PieceCode kind = MovedKind(p, m, RankOf(m.from) <= 1);
  bool attacks = false;
  switch (kind) {
    case KindKing:
      if (std::abs(FileOf(m.to) - FileOf(m.from)) == 2) {
        const int rook = FileOf(m.to) == 2 ? SquareOf(3, 7) : SquareOf(5, 7);
        if (a == rook) return true;
        if (FileOf(a) == FileOf(rook) || RankOf(a) == 7) return IsPathClear(p, rook, a);
        return false;
      }
      attacks = KingDistance(m.to, a) == 1;
      break;
    case KindPawn:
      attacks = RankOf(a) == RankOf(m.to) - 1 && std::abs(FileOf(a) - FileOf(m.to)) == 1;
      break;
    case KindKnight:
      attacks = IsKnightJump(m.to, a);
      break;
    default:
      attacks = SliderSees(p, kind, m.to, a, m.from);
  }
  if (attacks) return true;
  return code != BQ && DoesBlackMoveDiscoverAttack(p, m, a);
}

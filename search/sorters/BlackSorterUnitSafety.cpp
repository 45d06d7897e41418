#include "search/sorters/BlackSorterUnitSafety.h"

#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/Pins.h"
#include "search/SmallTests.h"
#include "search/predicates/CapturesAndExchange.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool NextToBlackKing(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->BlackKingSquare();
  return k < 64 && KingDistance(k, s) == 1;
}

int ValueOn(const TChessboard* p, uint8_t s) { return s < 64 ? PieceValue(p->m_aBoard[s]) : 0; }

int CountDirect(const uint8_t* list, int n) {
  int d = 0;
  for (int i = 0; i < n; ++i) d += list[i] < 64 ? 1 : 0;
  return d;
}

}  // namespace

bool CanWhiteWinUnitOn(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  const int f = FileOf(s), r = RankOf(s);
  const int v = PieceValue(p->m_aBoard[s]);
  // In check from elsewhere only the white king can take, and only on an unguarded square.
  if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != s) {
    const uint8_t wk = p->WhiteKingSquare();
    return wk < 64 && KingDistance(wk, s) == 1 && !IsSquareAttackedByBlackIgnoring(p, f, r, wk);
  }
  uint8_t white[AttackerListCapacity];
  uint8_t n = ListWhiteAttackersWithXRays(p, f, r, white);
  if (p->m_nHeur & SH_SWEEPINGWHITEROOK) n = KeepOnlyWhiteRooks(p, white, n);
  if (n == 0) return false;
  const uint8_t a = FindLeastValuableAttacker(p, n, white);
  if (a >= 64) return false;
  const int va = ValueOn(p, a);
  if (va < v) return true;

  int t = 0;
  int vd = 0;
  if (KindOf(p->m_aBoard[a]) == KindKing) {
    if (NextToBlackKing(p, s)) return false;
    uint8_t found = NoSquare;
    if (FindBlackCapturerWithSquareEmptied(p, static_cast<int8_t>(f), static_cast<int8_t>(r), &found, a)) return false;
  } else {
    uint8_t black[AttackerListCapacity];
    if (n == 1)
      t = ListBlackCapturersWithSquareEmptied(p, static_cast<int8_t>(f), static_cast<int8_t>(r), black, a);
    else
      t = ListUnpinnedBlackPieceAttackers(p, f, r, black);
    if (t > 0) {
      const uint8_t d = t == 1 ? black[0] : FindLeastValuableAttacker(p, t, black);
      vd = ValueOn(p, static_cast<uint8_t>(d & AttackerSquareMask));
      if (d == NoSquare) vd = 0;
    }
  }
  if (t == 0) return !(n == 1 && NextToBlackKing(p, s));

  const int direct = CountDirect(white, n);
  if (n >= 2 && direct >= 2) {
    const uint8_t a2 = FindLeastValuableAttackerExcept(p, n, white, a);
    if (a2 < 64 && ValueOn(p, a2) < vd) return true;
  }
  if (t == 1 && direct >= 2 && vd >= va) return !NextToBlackKing(p, s) || direct >= 3;
  return false;
}

bool CanBlackRetakeOn(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  const int f = FileOf(s), r = RankOf(s);
  const uint8_t bk = p->BlackKingSquare();
  if (bk < 64 && KingDistance(bk, s) == 1 && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) return true;
  uint8_t found = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, f, r, &found)) return true;
  // En passant of a white pawn that has just double-stepped.
  const TMove& last = p->m_LastMove;
  if (p->m_aBoard[s] == WP && r == 3 && last.to == s && last.from == s - 16 && p->m_shPliesLeft % 2 == 0) {
    for (int side : {-1, 1}) {
      const int nf = f + side;
      if (nf < 0 || nf > 7 || p->m_aBoard[SquareOf(nf, r)] != BP) continue;
      const TMove capture = MakeMove(SquareOf(nf, r), static_cast<uint8_t>(s - 8));
      if (!IsBlackEnPassantIllegal(p, capture)) return true;
    }
  }
  return false;
}

bool CanOnlyWhiteKingTakeUnit(TChessboard* p, uint8_t s) {
  const uint8_t wk = p->WhiteKingSquare();
  if (s >= 64 || wk >= 64 || KingDistance(wk, s) != 1) return false;
  const int f = FileOf(s), r = RankOf(s);
  if (IsSquareAttackedByBlack(p, f, r) || IsSquareAttackedByWhitePieces(p, f, r)) return false;
  TTrialMoveScope trial(p, MakeMove(wk, s));
  return trial.Legal();
}

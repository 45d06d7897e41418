#include "search/predicates/DiscoveredLines.h"

#include <cstdlib>

#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool SameDiagonal(int a, int b) { return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b)); }

uint8_t LineMover(const TChessboard* p, bool white, int s, int sf, int sr) {
  return white ? FindWhiteLineMoverOnRay(p, FileOf(s), RankOf(s), sf, sr) : FindBlackLineMoverOnRay(p, FileOf(s), RankOf(s), sf, sr);
}
uint8_t DiagonalMover(const TChessboard* p, bool white, int s, int sf, int sr) {
  return white ? FindWhiteDiagonalMoverOnRay(p, FileOf(s), RankOf(s), sf, sr)
               : FindBlackDiagonalMoverOnRay(p, FileOf(s), RankOf(s), sf, sr);
}

// Steps of the en-passant discovery: the taken pawn's diagonal, the rank of both pawns, the
// capturing pawn's file or rank, then its diagonal.
uint8_t UncoveredByEnPassant(TChessboard* p, const TMove& m, int t, bool white) {
  const int f = m.from, to = m.to;
  const int v = SquareOf(FileOf(to), RankOf(f));
  auto outward = [t](int s, int* sf, int* sr) {
    *sf = Sign(FileOf(s) - FileOf(t));
    *sr = Sign(RankOf(s) - RankOf(t));
  };
  int sf = 0, sr = 0;
  if (v != t && SameDiagonal(v, t) && IsPathClear(p, v, t)) {
    outward(v, &sf, &sr);
    const uint8_t s = DiagonalMover(p, white, v, sf, sr);
    if (s != NoSquare) return s;
  }
  if (RankOf(f) == RankOf(t) && f != t) {
    TLiftedSquareScope lift(p, static_cast<uint8_t>(f));
    uint8_t s = NoSquare;
    if (v == t) {
      s = LineMover(p, white, v, Sign(FileOf(f) - FileOf(v)), 0);
    } else if (IsPathClear(p, v, t)) {
      outward(v, &sf, &sr);
      s = LineMover(p, white, v, sf, sr);
    }
    if (s != NoSquare) return s;
  }
  if ((FileOf(f) == FileOf(t) || RankOf(f) == RankOf(t)) && f != t) {
    TLiftedSquareScope lift(p, static_cast<uint8_t>(v));
    if (IsPathClear(p, f, t)) {
      outward(f, &sf, &sr);
      const uint8_t s = LineMover(p, white, f, sf, sr);
      if (s != NoSquare) return s;
    }
  }
  if (SameDiagonal(f, t) && !SameDiagonal(to, t) && IsPathClear(p, f, t)) {
    outward(f, &sf, &sr);
    return DiagonalMover(p, white, f, sf, sr);
  }
  return NoSquare;
}

}  // namespace

uint8_t FindWhiteSliderUncoveredByEnPassant(TChessboard* p, const TMove& m, uint8_t target) {
  return target > 63 ? NoSquare : UncoveredByEnPassant(p, m, target, true);
}

uint8_t FindBlackSliderUncoveredByEnPassant(TChessboard* p, const TMove& m, uint8_t target) {
  return target > 63 ? NoSquare : UncoveredByEnPassant(p, m, target, false);
}

bool DoesBlackMoveDiscoverAttack(TChessboard* p, const TMove& m, uint8_t a) {
  const int o = m.from;
  if (p->m_aBoard[o] == BP && FileOf(o) != FileOf(m.to) && p->m_aBoard[m.to] == Empty)
    return FindBlackSliderUncoveredByEnPassant(p, m, a) != NoSquare;
  if (o == a || a > 63 || !AreOnOneLine(o, a) || !IsPathClear(p, o, a)) return false;
  const int sf = Sign(FileOf(o) - FileOf(a)), sr = Sign(RankOf(o) - RankOf(a));
  return sf && sr ? IsBlackDiagonalSliderInDirection(p, FileOf(o), RankOf(o), sf, sr)
                  : IsBlackLineSliderInDirection(p, FileOf(o), RankOf(o), sf, sr);
}

#include "search/predicates/DiscoveryTests.h"

#include <cstdlib>

#include "board/Lines.h"
#include "board/MoveGen.h"

namespace {

// The slider behind x seen from target, with the path from x to target clear.
uint8_t SliderBehind(const TChessboard* p, int x, int target) {
  if (x == target || !AreOnOneLine(x, target) || !IsPathClear(p, x, target)) return NoSquare;
  const int sf = Sign(FileOf(x) - FileOf(target)), sr = Sign(RankOf(x) - RankOf(target));
  return (sf && sr) ? FindWhiteDiagonalMoverOnRay(p, FileOf(x), RankOf(x), sf, sr)
                    : FindWhiteLineMoverOnRay(p, FileOf(x), RankOf(x), sf, sr);
}

}  // namespace

uint8_t FindWhiteDiscoveringSlider(const TChessboard* p, const TMove& m, uint8_t target) {
  if (m.from >= 64 || target >= 64) return NoSquare;
  const bool enPassant = p->m_aBoard[m.from] == WP && FileOf(m.to) != FileOf(m.from) && p->m_aBoard[m.to] == Empty;
  if (!enPassant) return SliderBehind(p, m.from, target);
  // Both the capturer's and the captured pawn's squares open.
  TChessboard copy = *p;
  const int taken = m.to - 8;
  copy.m_aBoard[m.from] = Empty;
  if (taken >= 0) copy.m_aBoard[taken] = Empty;
  const uint8_t a = SliderBehind(&copy, m.from, target);
  if (a != NoSquare) return a;
  return taken >= 0 && taken != target ? SliderBehind(&copy, taken, target) : NoSquare;
}

bool DoesWhiteMoveDiscoverAttack(const TChessboard* p, const TMove& m, uint8_t target) {
  return FindWhiteDiscoveringSlider(p, m, target) != NoSquare;
}

bool IsWhiteBishopBehindMarkedSquare(const TChessboard* p, const uint8_t* list, int length) {
  for (int i = 0; i < length; ++i) {
    if ((list[i] & 0xC0) != 0x40) continue;
    const uint8_t s = list[i] & 0x3F;
    const PieceCode c = p->m_aBoard[s];
    const uint8_t king = IsWhitePiece(c) ? p->WhiteKingSquare() : p->BlackKingSquare();
    if (king >= 64 || king == s) continue;
    const int df = FileOf(s) - FileOf(king), dr = RankOf(s) - RankOf(king);
    if (std::abs(df) != std::abs(dr)) continue;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = FileOf(s) + sf, r = RankOf(s) + sr; IsOnBoard(f, r); f += sf, r += sr) {
      const PieceCode d = p->At(f, r);
      if (d != Empty) return d == WB;
    }
    return false;
  }
  return false;
}

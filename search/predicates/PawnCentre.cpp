#include "search/predicates/PawnCentre.h"

#include "board/Pins.h"

namespace {

// The black pawn on (f, r) may capture towards file f + side one rank lower.
bool AttacksToward(const TChessboard* p, int f, int r, int side) {
  if (!IsOnBoard(f, r) || !IsOnBoard(f + side, r - 1)) return false;
  const PieceCode c = p->At(f, r);
  if (c != BP && c != (BP | 0x20)) return false;
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64) return true;
  const int df = FileOf(k) - f, dr = RankOf(k) - r;
  const bool sharesLine = df == 0 || dr == 0 || df == dr || df == -dr;
  if (!sharesLine) return true;
  // The king on the capture diagonal itself: a pin keeps the capture.
  if ((df == dr || df == -dr) && df * -1 == dr * side) return true;
  return !IsPinnedAgainstBlackKing(p, f, r);
}

// A point for the target square (file, rank): the pawn up-left first, then the one up-right.
int Point(const TChessboard* p, int file, int rank) {
  return AttacksToward(p, file - 1, rank + 1, 1) || AttacksToward(p, file + 1, rank + 1, -1) ? 1 : 0;
}

}  // namespace

bool DoBlackPawnsControlCentre(const TChessboard* p) {
  if (!p->m_aCounts[CntBlackPawns]) return false;
  const int central = Point(p, 3, 4) + Point(p, 4, 4) + Point(p, 4, 3) + Point(p, 3, 3);
  if (central < 3) return false;
  if (central == 4) return true;
  const int extra = Point(p, 2, 3) + Point(p, 2, 4) + Point(p, 5, 3) + Point(p, 5, 4);
  return central + extra > 4;
}

#include "search/predicates/RookQueenEscapes.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/Pins.h"
#include "search/PositionProbes.h"
#include "search/predicates/TrialMoves.h"

namespace {

int StepFile(uint16_t packed) { return static_cast<int8_t>(packed & 0xFF); }
int StepRank(uint16_t packed) { return static_cast<int8_t>(packed >> 8); }

// White covers the square and no unpinned black man defends it (the man on first lifted).
bool IsHeldByWhite(TChessboard* p, uint8_t first, int f, int r) {
  TLiftedSquareScope lifted(p, first);
  if (!IsSquareCoveredByWhite(p, f, r)) return false;
  uint8_t attackers[32];
  return ListUnpinnedBlackAttackers(p, f, r, attackers) == 0;
}

// First-square tests shared by both pieces; -1 when the far test decides.
int NearTest(TChessboard* p, uint8_t first, int f, int r, bool rook) {
  if (!IsOnBoard(f, r)) return 0;
  const PieceCode c = p->m_aBoard[SquareOf(f, r)];
  if (IsBlackPiece(c)) return 0;
  if (c == Empty) return -1;
  if (rook ? c >= 0x48 : c == WQ) return 1;
  if (IsSquareAttackedByWhitePawn(p, f, r)) return 0;
  if (IsHeldByWhite(p, first, f, r)) return 0;
  return -1;
}

bool QueenFarTest(TChessboard* p, uint8_t first, int df, int dr) {
  for (int f = FileOf(first) + 2 * df, r = RankOf(first) + 2 * dr; IsOnBoard(f, r); f += df, r += dr) {
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (IsBlackPiece(c)) return false;
    if (c == WQ) return true;
    {
      TLiftedSquareScope lifted(p, first);
      if (!IsSquareCoveredByWhite(p, f, r)) return true;
      if (IsSquareAttackedByBlackPieces(p, f, r) && FindLeastValuableWhitePieceAttacker(p, f, r) == WQ) return true;
    }
    if (c != Empty) return false;
  }
  return false;
}

}  // namespace

uint8_t CountRookEscapeDirections(TChessboard* position, uint8_t first, uint16_t excluded) {
  const int xf = StepFile(excluded), xr = StepRank(excluded);
  uint8_t count = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((!df && !dr) || (df && dr) || (df == xf && dr == xr)) continue;
      const int near = NearTest(position, first, FileOf(first) + df, RankOf(first) + dr, true);
      if (near >= 0) {
        count += static_cast<uint8_t>(near);
        continue;
      }
      // Far test: the square two steps out on the board and free of black men.
      const int f = FileOf(first) + 2 * df, r = RankOf(first) + 2 * dr;
      if (IsOnBoard(f, r) && !IsBlackPiece(position->m_aBoard[SquareOf(f, r)])) ++count;
    }
  return count;
}

uint8_t CountQueenEscapeDirections(TChessboard* position, uint8_t first, uint16_t excluded) {
  const int xf = StepFile(excluded), xr = StepRank(excluded);
  uint8_t count = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((!df && !dr) || (df == xf && dr == xr) || (df == -xf && dr == -xr)) continue;
      const int near = NearTest(position, first, FileOf(first) + df, RankOf(first) + dr, false);
      if (near >= 0) {
        count += static_cast<uint8_t>(near);
        continue;
      }
      if (QueenFarTest(position, first, df, dr)) ++count;
    }
  return count;
}

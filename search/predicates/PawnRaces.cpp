#include "search/predicates/PawnRaces.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "board/Pins.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/SearchServices.h"

namespace {

// The white pawn on d may capture onto t as far as a pin goes.
bool PawnCaptureAvailable(const TChessboard* p, int d, int t) { return IsFreeOfPinForMove(p, d, t, true); }

// With the pawn on d taken off, the piece on a can take on t.
bool CatchesOn(TChessboard* p, uint8_t a, int d, int t) {
  const PieceCode pawn = p->m_aBoard[d];
  p->m_aBoard[d] = Empty;
  const bool caught = CanPieceCaptureOn(p, static_cast<uint8_t>(t), a);
  p->m_aBoard[d] = pawn;
  return caught;
}

}  // namespace

bool CanPieceCatchWhitePawnAdvance(TChessboard* p, uint8_t a) {
  if (!p->m_aCounts[CntWhitePawns] || a >= 64) return false;
  for (int d = 40; d < 64; ++d) {
    if (p->m_aBoard[d] != WP || d + 8 >= 64) continue;
    const int f = FileOf(d);
    const bool left = f > 0 && IsBlackPiece(p->m_aBoard[d + 7]);
    const bool right = f < 7 && IsBlackPiece(p->m_aBoard[d + 9]);
    const bool available = (left && PawnCaptureAvailable(p, d, d + 7)) || (right && PawnCaptureAvailable(p, d, d + 9));
    if (available) {
      // Each capture: the piece takes on the capture square, and Black covers the pawn's other moves.
      for (const int side : {7, 9}) {
        const bool exists = side == 7 ? left : right;
        if (!exists || a == d + side) continue;
        if (!CatchesOn(p, a, d, d + side)) continue;
        const int other = side == 7 ? d + 9 : d + 7;
        const bool otherExists = side == 7 ? right : left;
        if (otherExists && !CanBlackCaptureOnWithout(p, FileOf(other), RankOf(other), static_cast<uint8_t>(d))) continue;
        if (p->m_aBoard[d + 8] == Empty && !CanBlackCaptureOnWithout(p, FileOf(d + 8), RankOf(d + 8), static_cast<uint8_t>(d)))
          continue;
        return true;
      }
      continue;
    }
    if (p->m_aBoard[d + 8] != Empty) continue;
    if (CatchesOn(p, a, d, d + 8)) return true;
    if (RankOf(d) == 5 && p->m_aBoard[d + 16] == Empty && CatchesOn(p, a, d, d + 16)) return true;
  }
  return false;
}

uint8_t FindMostPromisingWhitePawn(TChessboard* p) {
  int best = -1;
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WP) best = std::max(best, std::max(RankOf(s), 2));
  if (best < 0) return NoSquare;
  uint8_t candidates[64];
  int n = 0;
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WP && std::max(RankOf(s), 2) == best) candidates[n++] = static_cast<uint8_t>(s);
  if (n == 1) return candidates[0];
  const int k = p->BlackKingSquare();
  int bestScore = -1;
  uint8_t result = NoSquare;
  for (int i = 0; i < n; ++i) {
    const int c = candidates[i];
    int score = 0;
    for (int r = RankOf(c) + 1; r < 8; ++r) {
      const int q = SquareOf(FileOf(c), r);
      if (IsSquareAttackedByBlackPieces(p, FileOf(q), r) ||
          (k < 64 && KingDistance(k, q) <= 1 && !IsSquareAttackedByWhite(p, FileOf(q), r)))
        score += 4;
      if (IsBlackPiece(p->m_aBoard[q])) score += 2;
      if (IsWhitePiece(p->m_aBoard[q])) score += 1;
    }
    if (bestScore < 0 || score <= bestScore) {
      bestScore = score;
      result = static_cast<uint8_t>(c);
    }
  }
  return result;
}

bool CanWhitePawnPromoteInTime(TChessboard* p) {
  if (!p->m_aCounts[CntWhitePawns]) return false;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    if (CanWhitePawnRunToPromotion(p, FileOf(s), RankOf(s)) && p->m_shPliesLeft / 2 + 1 >= 7 - RankOf(s)) return true;
  }
  return false;
}

uint8_t CountBlackPawnsAbleToPromote(const TChessboard* p) {
  uint8_t count = 0;
  for (int s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s);
    if (p->m_aBoard[s - 8] == Empty || (f > 0 && IsWhitePiece(p->m_aBoard[s - 9])) ||
        (f < 7 && IsWhitePiece(p->m_aBoard[s - 7])))
      ++count;
  }
  return count;
}

namespace {

// The pawn race with at most maxFree black figures not held as unblock guards for the quick
// verdict of the opening steps.
bool PawnUnstoppable(TChessboard* p, uint8_t a, int maxFree) {
  if (a >= 64 || RankOf(a) >= 7) return false;
  const int f = FileOf(a), r = RankOf(a);
  const uint8_t* c = p->m_aCounts;
  const int movesLeft = (p->m_shPliesLeft + 1) / 2;
  const int steps = 7 - r;
  if (r == 6) {
    if (p->m_aBoard[a + 8] == Empty && !IsSquareAttackedByBlack(p, f, 7)) return true;
    for (const int side : {-1, 1}) {
      if (!IsOnBoard(f + side, 7)) continue;
      if (IsBlackPiece(p->At(f + side, 7)) && !IsSquareAttackedByBlack(p, f + side, 7)) return true;
    }
  }
  const int k = p->BlackKingSquare();
  const int kf = k < 64 ? FileOf(k) : 0, kr = k < 64 ? RankOf(k) : 0;
  const int freeDefenders = (c[CntBlackQueens] - CountActiveUnblockGuardQueens(p)) +
                            (c[CntBlackRooks] - CountActiveUnblockGuardRooks(p)) +
                            (c[CntBlackBishops] - CountActiveUnblockGuardBishops(p)) +
                            (c[CntBlackKnights] - CountActiveUnblockGuardKnights(p));
  if (freeDefenders <= maxFree && !HasBlackPawnAheadOfSquare(p, f, r) && k < 64) {
    if (kr < r) {
      if (movesLeft >= steps) return true;
    } else {
      const int whiteFigures = c[CntWhiteKnights] + c[CntWhiteBishops] + c[CntWhiteRooks] + c[CntWhiteQueens];
      const int w = p->WhiteKingSquare();
      if (whiteFigures > 0 && w < 64 && KingDistance(w, a) < ((p->m_shPliesLeft + 1) & ~1) / 3) {
        const int counted = (kr > r && std::abs(kf - f) <= 1) ? (p->m_shPliesLeft + 1) / 4 : movesLeft;
        if (counted >= steps) return true;
      }
    }
  }
  if (c[CntBlackRooks] || c[CntBlackBishops] || c[CntBlackQueens] || c[CntBlackKnights] >= 2) return false;
  const int u = std::max(0, 7 - std::min(movesLeft, 127) / 2);
  const int limit = (k < 64 && std::abs(kf - f) <= 1 && kr > r) ? u + 1 : u;
  if (r < limit) return false;
  if (!HasBlackPawnAheadOfSquare(p, f, r)) return true;
  const int whiteFigures = c[CntWhiteKnights] + c[CntWhiteBishops] + c[CntWhiteRooks] + c[CntWhiteQueens];
  if (whiteFigures <= 1) return false;
  if (c[CntBlackKnights] || c[CntBlackBishops] || c[CntBlackRooks] || c[CntBlackQueens]) return false;
  if (r < u + 2) return false;
  if (f >= 2 && f <= 5 && CountBlackPawnsObstructing(p, f, r) <= 1) return true;
  const int heavy = c[CntWhiteKnights] + c[CntWhiteRooks] + c[CntWhiteQueens];
  if (heavy >= 2) return true;
  if (heavy == 0) return false;
  if (!c[CntWhiteBishops]) return false;
  if (c[CntWhiteBishops] >= 2 && AreWhiteBishopsOnBothColours(p)) return true;
  int bishop = -1;
  if (p->m_aTracked[TrkValid] == 1 && p->m_aTracked[TrkBishop1] < 64) {
    bishop = p->m_aTracked[TrkBishop1];
  } else {
    for (int s = 0; s < 64 && bishop < 0; ++s)
      if (p->m_aBoard[s] == WB) bishop = s;
  }
  if (bishop < 0) return false;
  for (int s = 8 * r; s < 64; ++s)
    if (p->m_aBoard[s] == BP && std::abs(FileOf(s) - f) <= 1 && SquareColour(s) != SquareColour(bishop)) return false;
  return true;
}

}  // namespace

bool IsWhitePawnUnstoppable(TChessboard* p, uint8_t a) { return PawnUnstoppable(p, a, 0); }

bool IsWhitePawnUnstoppableAgainstOneFigure(TChessboard* p, uint8_t a) { return PawnUnstoppable(p, a, 1); }

bool CanBlackContestFileAbove(const TChessboard* p, int file, int rank, uint8_t exclude) {
  if (!IsOnBoard(file, rank)) return false;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  for (int i = rank + 1; i < 8; ++i) {
    if (i > rank + 1 && IsBlackPiece(p->At(file, i))) return true;
    uint8_t list[AttackerListCapacity];
    const int n = IsSquareAttackedByWhite(p, file, i) ? ListUnpinnedBlackPieceAttackers(p, file, i, list)
                                                      : ListUnpinnedBlackAttackers(p, file, i, list);
    for (int j = 0; j < n; ++j) {
      const uint8_t s = list[j] & AttackerSquareMask;
      if (s != exclude && !(wa && IsSquareInList(&wa->m_IgnoredBlackFigures, s))) return true;
    }
  }
  return false;
}

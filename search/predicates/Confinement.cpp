// Trapped white rook, shut-in white bishop and the target lists of one piece.
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/predicates/Mobility.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "board/TempMove.h"
#include "search/PositionTests.h"

namespace {

bool Closed(const TChessboard* p, int square) { return IsSquareClosedByPawns(p, FileOf(square), RankOf(square)); }

// A black pawn on (nf - 1, nr + 1) or (nf + 1, nr + 1) may capture on n.
bool IsPawnGuarded(const TChessboard* p, int n) {
  const int nf = FileOf(n), nr = RankOf(n);
  if (nr > 5 || p->m_aCounts[CntBlackPawns] == 0) return false;
  for (int side = -1; side <= 1; side += 2) {
    if (nf + side < 0 || nf + side > 7) continue;
    const int g = n + 8 + side;
    if (p->m_aBoard[g] == BP && !IsBlackPiecePinnedOffLine(p, static_cast<uint8_t>(g), static_cast<uint8_t>(n))) return true;
  }
  return false;
}

bool IsFirmlyGuarded(const TChessboard* p, int n) {
  if (!IsPawnGuarded(p, n)) return false;
  const int nf = FileOf(n), nr = RankOf(n);
  if (nf > 0 && nf < 7 && p->m_aBoard[n + 7] == BP && p->m_aBoard[n + 9] == BP) return true;
  if (nf > 0 && p->m_aBoard[n + 7] == BP && IsBlackPawnFirmlyGuarded(p, nf - 1, nr + 1)) return true;
  if (nf < 7 && p->m_aBoard[n + 9] == BP && IsBlackPawnFirmlyGuarded(p, nf + 1, nr + 1)) return true;
  return false;
}

// The black pawn on n can be taken back by Black after a capture (king or unpinned piece).
bool IsBlackPawnDefended(TChessboard* p, int n) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return false;
  const int f = FileOf(n), r = RankOf(n);
  const int c = p->m_nBlackCheck;
  const int d = KingDistance(bk, n);
  if (c == 255 || c == n) {
    if (d <= 1 && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) return true;
    uint8_t found;
    return FindUnpinnedBlackPieceAttacker(p, f, r, &found);
  }
  return d == 1 && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk);
}

// One line of the rook: true when it gives a way out.
bool RookLineHasWayOut(TChessboard* p, int square, int df, int dr) {
  int f = FileOf(square) + df, r = RankOf(square) + dr;
  if (!IsOnBoard(f, r)) return false;
  for (;;) {
    const int n = SquareOf(f, r);
    if (Closed(p, n)) {
      if (p->m_aBoard[n] != Empty) return false;
      for (f += df, r += dr; IsOnBoard(f, r); f += df, r += dr) {
        const int m = SquareOf(f, r);
        const PieceCode c = p->m_aBoard[m];
        if (!Closed(p, m) && (!IsWhitePiece(c) || CanWhitePieceGetFree(p, f, r))) return true;
        if (c != Empty) return false;
      }
      return false;
    }
    const PieceCode c = p->m_aBoard[n];
    if (c == BP) {
      uint8_t list[32];
      if (IsBlackPawnDefended(p, n) && ListUnpinnedWhitePieceAttackers(p, f, r, list) < 2) return false;
    } else if ((c == BB || c == BN) && IsPawnGuarded(p, n)) {
      return false;
    }
    if (IsPawnGuarded(p, n)) {
      if (!IsFirmlyGuarded(p, n)) return true;
      f += df, r += dr;
      if (!IsOnBoard(f, r)) return false;
      continue;
    }
    if (c == WK && r == 0 && p->m_aBoard[n + 8] == BP && IsSquareAttackedByBlackPieces(p, f, r + 1)) {
      uint8_t found;
      if (!FindUnpinnedWhitePieceAttacker(p, f, r + 1, &found)) return false;
    }
    return true;
  }
}

bool BishopShutIn(TChessboard* p, uint8_t s, int depth) {
  const int sf = FileOf(s), sr = RankOf(s);
  for (int df = -1; df <= 1; df += 2)
    for (int dr = -1; dr <= 1; dr += 2) {
      const int nf = sf + df, nr = sr + dr;
      if (!IsOnBoard(nf, nr)) continue;
      const int n = SquareOf(nf, nr);
      if (Closed(p, n)) {
        for (int f = nf, r = nr; IsOnBoard(f, r); f += df, r += dr) {
          const int q = SquareOf(f, r);
          if (!Closed(p, q)) {
            if (!IsWhitePiece(p->m_aBoard[q]) || CanWhitePieceGetFree(p, f, r)) return false;
            break;
          }
          if (p->m_aBoard[q] != Empty) break;
        }
        continue;
      }
      if (IsCornerSquare(n)) continue;
      if (SquareRingTable[n] > 0) return false;
      const int mf = (nf == 0 || nf == 7) ? nf - df : nf + df;
      const int mr = (nr == 0 || nr == 7) ? nr - dr : nr + dr;
      if (!IsOnBoard(mf, mr) || Closed(p, SquareOf(mf, mr))) continue;
      if (SquareRingTable[SquareOf(mf, mr)] > 0) return false;
      if (depth >= 8) continue;
      TTempMove trial;
      TTempMove::Apply(&trial, p, s, static_cast<uint8_t>(n), 0);
      const bool inner = BishopShutIn(p, static_cast<uint8_t>(n), depth + 1);
      TTempMove::Undo(&trial);
      if (!inner) return false;
    }
  return true;
}

template <bool WhiteTargets>
uint8_t TargetsOfPiece(const TChessboard* p, uint8_t square, uint8_t* out) {
  const PieceCode code = p->m_aBoard[square];
  const bool white = (code & WhiteBit) != 0;
  auto isTarget = [](PieceCode c) { return WhiteTargets ? (c & WhiteBit) != 0 : IsBlackPiece(c) && c >= BB; };
  auto pinnedFor = [&](int t) {
    return white ? IsWhitePiecePinnedOffLine(p, square, static_cast<uint8_t>(t))
                 : IsBlackPiecePinnedOffLine(p, square, static_cast<uint8_t>(t));
  };
  uint8_t n = 0;
  const int f = FileOf(square);
  auto put = [&](int t, bool pinned) { out[n++] = static_cast<uint8_t>(t | (pinned ? 0x40 : 0)); };
  switch (KindOf(code)) {
    case KindPawn: {
      const int first = white ? square + 7 : square - 9, second = white ? square + 9 : square - 7;
      if (first >= 0 && first < 64 && f > 0 && isTarget(p->m_aBoard[first])) put(first, pinnedFor(first));
      if (second >= 0 && second < 64 && f < 7 && isTarget(p->m_aBoard[second])) put(second, pinnedFor(second));
      return n;
    }
    case KindKnight: {
      const TKnightOffsets& jumps = KnightOffsetTable[square];
      int pinned = -1;
      for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
        const int t = square + jumps.m_aOffsets[i];
        if (!isTarget(p->m_aBoard[t])) continue;
        if (pinned < 0)
          pinned = (white ? IsShieldingWhiteKing(p, f, RankOf(square)) : IsBlackFigureFrozenByPin(p, f, RankOf(square))) ? 1 : 0;
        put(t, pinned == 1);
      }
      return n;
    }
    case KindBishop:
    case KindRook:
    case KindQueen: {
      constexpr TDirection lines[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      constexpr TDirection diagonals[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
      for (int part = 0; part < 2; ++part) {
        if (part == 0 && !(code & KindRook)) continue;
        if (part == 1 && !(code & KindBishop)) continue;
        for (const TDirection& d : part == 0 ? lines : diagonals) {
          const uint8_t t = FirstPieceOnRay(p, f, RankOf(square), d.df, d.dr);
          if (t != NoSquare && isTarget(p->m_aBoard[t])) put(t, pinnedFor(t));
        }
      }
      return n;
    }
    default: {
      constexpr int steps[8] = {-9, -1, 7, -8, 8, -7, 1, 9};
      for (int step : steps) {
        const int t = square + step;
        const int tf = f + (step == -9 || step == -1 || step == 7 ? -1 : step == -8 || step == 8 ? 0 : 1);
        if (t < 0 || t > 63 || tf < 0 || tf > 7) continue;
        if (isTarget(p->m_aBoard[t])) put(t, false);
      }
      return n;
    }
  }
}

}  // namespace

bool IsWhiteRookTrapped(TChessboard* p, uint8_t square) {
  constexpr TDirection order[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const TDirection& d : order)
    if (RookLineHasWayOut(p, square, d.df, d.dr)) return false;
  return true;
}

bool IsWhiteBishopShutIn(TChessboard* p, uint8_t square) { return BishopShutIn(p, square, 0); }

uint8_t ListWhiteTargetsOfPiece(const TChessboard* p, uint8_t square, uint8_t* out) {
  return TargetsOfPiece<true>(p, square, out);
}

uint8_t ListBlackFigureTargetsOfPiece(const TChessboard* p, uint8_t square, uint8_t* out) {
  return TargetsOfPiece<false>(p, square, out);
}

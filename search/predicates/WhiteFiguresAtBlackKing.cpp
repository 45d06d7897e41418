#include "search/predicates/WhiteFiguresAtBlackKing.h"

#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteLinePieces.h"

namespace {

void Put(TMove* out, uint8_t& n, int from, int to) {
  out[n++] = TMove{static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0, 0};
}

// A white pawn can push onto the empty square t (single step, or the double step onto the 4th
// rank with the square between empty); its origin, or -1.
int PawnPushOrigin(const TChessboard* p, int t, bool doubleStep) {
  if (p->m_aBoard[t] != Empty || RankOf(t) < 2) return -1;
  if (p->m_aBoard[t - 8] == WP) return t - 8;
  if (doubleStep && RankOf(t) == 3 && p->m_aBoard[t - 8] == Empty && p->m_aBoard[t - 16] == WP) return t - 16;
  return -1;
}

}  // namespace

uint8_t ListWhitePawnChecks(const TChessboard* p, TMove* out) {
  uint8_t n = 0;
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || RankOf(bk) < 3) return 0;
  const int bx = FileOf(bk), by = RankOf(bk);
  const uint8_t checker = p->m_nWhiteCheck;
  if (checker == DoubleCheck) return 0;
  const bool doubleStep = by == 4;
  if (checker == NoSquare) {
    for (int side = -1; side <= 1; side += 2) {
      if (bx + side < 0 || bx + side > 7) continue;
      const uint8_t t = SquareOf(bx + side, by - 1);
      if (IsBlackPiece(p->m_aBoard[t])) {
        const int froms[2] = {bx, bx + 2 * side};
        for (int f : froms) {
          if (f < 0 || f > 7) continue;
          const uint8_t s = SquareOf(f, by - 2);
          if (p->m_aBoard[s] == WP && IsMoveFreeOfPin(p, true, s, t)) Put(out, n, s, t);
        }
      } else if (p->m_aBoard[t] == Empty) {
        const int s = PawnPushOrigin(p, t, doubleStep);
        if (s >= 0 && IsMoveFreeOfPin(p, true, static_cast<uint8_t>(s), t)) Put(out, n, s, t);
      }
    }
    return n;
  }
  const uint8_t left = bx > 0 ? SquareOf(bx - 1, by - 1) : NoSquare, right = bx < 7 ? SquareOf(bx + 1, by - 1) : NoSquare;
  if ((checker == left || checker == right) && IsSquareAttackedByWhitePawn(p, FileOf(checker), RankOf(checker))) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(checker) + side;
      if (f < 0 || f > 7) continue;
      const uint8_t s = SquareOf(f, RankOf(checker) - 1);
      if (p->m_aBoard[s] == WP && IsMoveFreeOfPin(p, true, s, checker)) Put(out, n, s, checker);
    }
  }
  const PieceCode c = p->m_aBoard[checker];
  const uint8_t wk = p->WhiteKingSquare();
  if ((c == BB || c == BR || c == BQ) && wk < 64 && KingDistance(checker, wk) > 1) {
    for (uint8_t t : {left, right}) {
      if (t == NoSquare) continue;
      if (p->m_aBoard[t] != Empty) {
        if (t == right) break;  // an occupied right-hand square ends the list
        continue;
      }
      const int s = PawnPushOrigin(p, t, doubleStep);
      if (s >= 0 && IsSquareBetween(t, checker, wk) && IsMoveFreeOfPin(p, true, static_cast<uint8_t>(s), t)) Put(out, n, s, t);
    }
  }
  return n;
}

bool HasWhiteRookBesideBlackKing(TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64 || p->m_aCounts[CntWhiteRooks] == 0) return false;
  const int bx = FileOf(king), by = RankOf(king);
  uint8_t rooks[10];
  int count = 0;
  if (p->m_aTracked[TrkValid] == 1) {
    for (int i = 0; i < 2 && i < p->m_aCounts[CntWhiteRooks]; ++i)
      if (p->m_aTracked[TrkRook1 + i] < 64) rooks[count++] = p->m_aTracked[TrkRook1 + i];
  } else {
    for (uint8_t s = 0; s < 64 && count < 10; ++s)
      if (p->m_aBoard[s] == WR) rooks[count++] = s;
  }
  for (int i = 0; i < count; ++i) {
    const uint8_t s = rooks[i];
    const int x = FileOf(s), y = RankOf(s);
    if (KingDistance(s, king) == 1) {
      if (!p->WhiteToMove() && IsWhiteUnitCapturable(p, s)) continue;
      if (x == bx || y == by) return true;
    }
    for (int axis = 0; axis < 2; ++axis) {
      const int across = axis == 0 ? x - bx : y - by;
      if (std::abs(across) != 1) continue;
      const int from = axis == 0 ? y : x, kingLine = axis == 0 ? by : bx;
      const int d = Sign(kingLine - from);
      if (d == 0) continue;
      const int t = kingLine + d >= 0 && kingLine + d <= 7 ? kingLine + d : kingLine;
      for (int v = from + d; v >= 0 && v <= 7; v += d) {
        if (v == t) return true;
        if ((axis == 0 ? p->At(x, v) : p->At(v, y)) != Empty) break;
      }
    }
  }
  return false;
}

uint8_t CanRookReachBlackKingZone(const TChessboard* p, uint8_t square) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64 || square >= 64) return 0;
  const int bx = FileOf(king), by = RankOf(king), x = FileOf(square), y = RankOf(square);
  if (std::abs(x - bx) <= 1) {
    if (y == by) return 2;
    const int d = Sign(by - y);
    for (int r = y + d; r >= 0 && r <= 7; r += d) {
      if (std::abs(r - by) <= 1) return 1;
      if (p->At(x, r) != Empty) break;
    }
  }
  if (std::abs(y - by) > 1) return 0;
  const int d = Sign(bx - x);
  if (d == 0) return 0;
  for (int f = x + d; f >= 0 && f <= 7; f += d) {
    if (std::abs(f - bx) <= 1) return 1;
    if (p->At(f, y) != Empty) return 0;
  }
  return 0;
}

uint8_t FindSoleGuardSquareNearBlackKing(TChessboard* p, uint8_t square, TSquareSet* set) {
  ClearSquareSet(set);
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || square >= 64) return 0;
  const PieceCode c = p->m_aBoard[square];
  const auto sole = [&](uint8_t t) {
    if (t >= 64 || t == square || KingDistance(t, bk) != 1 || IsBlackPiece(p->m_aBoard[t])) return false;
    if (IsSquareCoveredByWhiteIgnoring(p, FileOf(t), RankOf(t), square)) return false;
    AddSquareToSet(set, t);
    return true;
  };
  const int df = FileOf(bk) - FileOf(square), dr = RankOf(bk) - RankOf(square);
  switch (c) {
    case WK: {
      if (KingDistance(square, bk) != 2) return 0;
      TSquareSet common{};
      const uint8_t n = GetCommonNeighbourSquares(square, bk, &common);
      for (int i = 0; i < n; ++i)
        if (sole(common.m_aSquares[i])) return 1;
      return 0;
    }
    case WR:
    case WB:
    case WQ:
      for (int f = -1; f <= 1; ++f)
        for (int r = -1; r <= 1; ++r) {
          const int tf = FileOf(bk) + f, tr = RankOf(bk) + r;
          if ((!f && !r) || !IsOnBoard(tf, tr)) continue;
          const uint8_t t = SquareOf(tf, tr);
          const int sf = tf - FileOf(square), sr = tr - RankOf(square);
          const bool straight = (sf == 0) != (sr == 0), diagonal = sf && std::abs(sf) == std::abs(sr);
          if (!((c != WB && straight) || (c != WR && diagonal)) || !IsPathClear(p, square, t)) continue;
          if (sole(t)) return 1;
        }
      return 0;
    case WN: {
      if (std::abs(df) + std::abs(dr) > 5) return 0;
      const TKnightOffsets& jumps = KnightOffsetTable[square];
      for (int i = 0; i < jumps.m_nCount && i < 8; ++i)
        if (sole(static_cast<uint8_t>(square + jumps.m_aOffsets[i]))) return 1;
      return 0;
    }
    case WP: {
      if (dr < 0 || dr > 2 || std::abs(df) > 2 || RankOf(square) == 7) return 0;
      for (int side = -1; side <= 1; side += 2) {
        const int f = FileOf(square) + side;
        if (f < 0 || f > 7 || std::abs(f - FileOf(bk)) != 1) continue;
        if (sole(SquareOf(f, RankOf(square) + 1))) return 1;
      }
      return 0;
    }
    default: return 0;
  }
}

bool IsWhiteQueenLost(TChessboard* p, uint8_t* out) {
  *out = 0;
  if (p->m_aCounts[CntWhiteQueens] == 0) return false;
  uint8_t q = NoSquare;
  if (p->m_aTracked[TrkValid] == 1) {
    q = p->m_aTracked[TrkQueen];
  } else if (p->m_aCounts[CntWhiteQueens] == 1) {
    for (uint8_t s = 0; s < 64 && q == NoSquare; ++s)
      if (p->m_aBoard[s] == WQ) q = s;
  }
  if (q >= 64 || p->m_aBoard[q] != WQ) return false;
  uint8_t attackers[AttackerListCapacity];
  const int n = ListBlackAttackersWithXRays(p, FileOf(q), RankOf(q), attackers);
  if (n == 0) return false;
  const uint8_t checker = p->m_nWhiteCheck;
  if (checker == DoubleCheck) return true;
  if (checker == NoSquare) {
    TMove moves[PieceMoveCapacity];
    uint8_t k = GenerateWhitePieceMoves(p, q, moves);
    k = FilterPinnedWhitePieceMoves(p, moves, k);
    if (k == 0) return true;
    const uint8_t bk = p->BlackKingSquare();
    TLiftedManScope lifted(p, q);
    for (int i = 0; i < k; ++i) {
      const uint8_t t = moves[i].to;
      uint8_t attacker = NoSquare;
      if (FindUnpinnedBlackPieceAttacker(p, FileOf(t), RankOf(t), &attacker)) continue;
      // The black king takes on a square next to it that White does not cover.
      if (bk < 64 && KingDistance(bk, t) == 1 && !IsSquareAttackedByWhite(p, FileOf(t), RankOf(t))) continue;
      return false;
    }
    return true;
  }
  if (!AreOnOneLine(q, checker) || !IsPathClear(p, q, checker)) return true;
  uint8_t list[AttackerListCapacity];
  const int d = ListBlackAttackersWithXRays(p, FileOf(checker), RankOf(checker), list);
  const int w = ListWhiteAttackersWithXRays(p, FileOf(checker), RankOf(checker), list);
  if (d == 0) return false;
  if (n == 1 && (attackers[0] & AttackerSquareMask) == checker) {
    if (w > 1) return false;
    *out = 1;
    return true;
  }
  if (w <= d) return true;
  return n > 1;
}

bool HasWhiteKingFlightSquare(const TChessboard* p) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk >= 64) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(wk) + df, r = RankOf(wk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || IsWhitePiece(p->At(f, r))) continue;
      if (!IsSquareAttackedByBlack(p, f, r)) return true;
    }
  return false;
}

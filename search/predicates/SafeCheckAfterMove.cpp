#include "search/predicates/SafeCheckAfterMove.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/moves/Trials.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"
#include "search/sorters/SorterPositionTests.h"

namespace {

struct TCheckProbe {
  TChessboard* p;
  uint8_t s;  // the black figure
  int k;      // the white king

  bool Safe(int d) const { return !CanWhiteCaptureOnWithout(p, FileOf(d), RankOf(d), s); }
  bool Free(int d) const { return IsMoveFreeOfPin(p, false, s, static_cast<uint8_t>(d)); }
  bool FreeAndSafe(int d) const { return Free(d) && Safe(d); }
  bool HasBlack(int d) const { return p->m_aBoard[d] != Empty && !IsWhitePiece(p->m_aBoard[d]); }
  bool HasWhite(int d) const { return IsWhitePiece(p->m_aBoard[d]); }

  // The men strictly between s and the king on their common line; the last one seen in *one.
  int MenBetween(int* one) const {
    const int df = Sign(FileOf(k) - FileOf(s)), dr = Sign(RankOf(k) - RankOf(s));
    int n = 0;
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != k; f += df, r += dr)
      if (p->m_aBoard[SquareOf(f, r)] != Empty) {
        ++n;
        *one = SquareOf(f, r);
      }
    return n;
  }

  bool PawnChecks() const;
  bool BishopChecks() const;
  bool RookChecks() const;
  bool KnightChecks() const;
  bool DiscoveredCheck() const;
  bool EnPassantOrCastlingCheck() const;
};

bool TCheckProbe::PawnChecks() const {
  const int f = FileOf(s), r = RankOf(s), kf = FileOf(k), kr = RankOf(k);
  if (r == 1) {
    const int targets[3] = {f, f - 1, f + 1};
    for (int i = 0; i < 3; ++i) {
      const int tf = targets[i];
      if (tf < 0 || tf > 7) continue;
      const int d = SquareOf(tf, 0);
      if (i == 0 ? p->m_aBoard[d] != Empty : !HasWhite(d)) continue;
      if (AreOnOneLine(d, k) && IsPathClearIgnoring(p, d, k, s) && FreeAndSafe(d)) return true;
    }
    if (kr == 1 || kr == 2)
      for (int i = 0; i < 3; ++i) {
        const int tf = targets[i];
        if (tf < 0 || tf > 7) continue;
        const int d = SquareOf(tf, 0);
        if (i == 0 ? p->m_aBoard[d] != Empty : !HasWhite(d)) continue;
        if (std::abs(kf - tf) * std::abs(kr) == 2 && FreeAndSafe(d)) return true;
      }
    return false;
  }
  if (kr == r - 2) {
    const int push = SquareOf(f, r - 1);
    if (p->m_aBoard[push] == Empty && std::abs(kf - f) == 1 && FreeAndSafe(push)) return true;
    if (f > 0 && HasWhite(SquareOf(f - 1, r - 1)) && (kf == f || kf == f - 2) && FreeAndSafe(SquareOf(f - 1, r - 1)))
      return true;
    if (f < 7 && HasWhite(SquareOf(f + 1, r - 1)) && (kf == f || kf == f + 2) && FreeAndSafe(SquareOf(f + 1, r - 1)))
      return true;
    return false;
  }
  if (r == 6 && kr == 3 && p->m_aBoard[SquareOf(f, 5)] == Empty && p->m_aBoard[SquareOf(f, 4)] == Empty &&
      std::abs(kf - f) == 1 && FreeAndSafe(SquareOf(f, 4)))
    return true;
  return false;
}

bool TCheckProbe::BishopChecks() const {
  const int f = FileOf(s), r = RankOf(s), kf = FileOf(k), kr = RankOf(k);
  if (std::abs(kf - f) == std::abs(kr - r)) {
    int one = -1;
    const int n = MenBetween(&one);
    return n == 1 && HasWhite(one) && FreeAndSafe(one);
  }
  if (((f + r) & 1) != ((kf + kr) & 1)) return false;
  // Where the a1-h8 diagonal of one meets the h1-a8 diagonal of the other.
  const int meets[2][2] = {{(f - r + kf + kr) / 2, (kf + kr - f + r) / 2}, {(kf - kr + f + r) / 2, (f + r - kf + kr) / 2}};
  for (const auto& m : meets) {
    if (!IsOnBoard(m[0], m[1])) continue;
    const int d = SquareOf(m[0], m[1]);
    if (d == s || d == k || HasBlack(d)) continue;
    if (IsPathClear(p, s, d) && IsPathClear(p, k, d) && FreeAndSafe(d)) return true;
  }
  return false;
}

bool TCheckProbe::RookChecks() const {
  const int f = FileOf(s), r = RankOf(s), kf = FileOf(k), kr = RankOf(k);
  if (f == kf || r == kr) {
    int one = -1;
    const int n = MenBetween(&one);
    return n == 1 && HasWhite(one) && FreeAndSafe(one);
  }
  for (const int d : {SquareOf(f, kr), SquareOf(kf, r)}) {
    if (HasBlack(d)) continue;
    if (IsPathClear(p, d, k) && IsPathClear(p, d, s) && FreeAndSafe(d)) return true;
  }
  return false;
}

bool TCheckProbe::KnightChecks() const {
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  for (int i = 0; i < jumps.m_nCount; ++i) {
    const int d = s + jumps.m_aOffsets[i];
    const int df = std::abs(FileOf(d) - FileOf(k)), dr = std::abs(RankOf(d) - RankOf(k));
    if (df * dr != 2 || HasBlack(d) || !Free(d)) continue;
    if (df <= 1 && dr <= 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(d), RankOf(d), k)) continue;
    uint8_t taker = NoSquare;
    if (FindUnpinnedWhitePieceAttacker(p, FileOf(d), RankOf(d), &taker)) continue;
    return true;
  }
  return false;
}

bool TCheckProbe::DiscoveredCheck() const {
  if (!IsOnLineAndClear(p, s, k)) return false;
  const int f = FileOf(s), r = RankOf(s);
  const int df = Sign(f - FileOf(k)), dr = Sign(r - RankOf(k));
  const bool diagonal = df && dr;
  const uint8_t u = diagonal ? FindBlackDiagonalMoverOnRay(p, f, r, df, dr) : FindBlackLineMoverOnRay(p, f, r, df, dr);
  if (u == NoSquare || !CanBlackPieceMoveOffLine(p, f, r, df, dr)) return false;
  const int uf = FileOf(u), ur = RankOf(u);
  const bool kingTakes = std::abs(uf - FileOf(k)) <= 1 && std::abs(ur - RankOf(k)) <= 1 &&
                         !IsSquareAttackedByBlackIgnoring(p, uf, ur, k);
  uint8_t taker = NoSquare;
  if (!kingTakes && !FindUnpinnedWhitePieceAttacker(p, uf, ur, &taker)) return true;
  if (diagonal) return HasSafeBlackMoveOffLine(p, s, df, dr, u);
  TMove moves[MaxMoves];
  const uint8_t n = ListBlackPieceMovesOffLine(p, f, r, df, dr, moves);
  for (uint8_t i = 0; i < n; ++i)
    if (!CanWhiteCaptureAfterBlackMove(p, u, moves[i])) return true;
  return false;
}

bool TCheckProbe::EnPassantOrCastlingCheck() const {
  const PieceCode c = p->m_aBoard[s];
  const int f = FileOf(s), r = RankOf(s);
  if (c == BP && r == 3 && p->m_pParent) {
    const TMove& last = p->m_LastMove;
    if (p->m_aBoard[last.to] == WP && RankOf(last.from) == 1 && RankOf(last.to) == 3 && FileOf(last.from) == FileOf(last.to) &&
        std::abs(FileOf(last.to) - f) == 1 && DoesEnPassantDiscoverCheck(p, f, r) &&
        !WouldBePinnedAgainstBlackKing(p, last.to, s, static_cast<uint8_t>(SquareOf(FileOf(last.to), 2))))
      return true;
  }
  constexpr int e8 = 60, f8 = 61, g8 = 62, b8 = 57, c8 = 58, d8 = 59;
  if (c != BK || s != e8 || p->m_nBlackCheck != NoSquare) return false;
  const PieceCode* b = p->m_aBoard;
  const bool shortOk = HasCastlingRight(p, false, true) && b[f8] == Empty && b[g8] == Empty &&
                       !IsSquareAttackedByWhite(p, 5, 7) && !IsSquareAttackedByWhite(p, 6, 7);
  const bool longOk = HasCastlingRight(p, false, false) && b[b8] == Empty && b[c8] == Empty && b[d8] == Empty &&
                      !IsSquareAttackedByWhite(p, 2, 7) && !IsSquareAttackedByWhite(p, 3, 7);
  if (RankOf(k) == 7) return IsPathClear(p, e8, k) && (shortOk || longOk);
  if (FileOf(k) == 3) return longOk && IsPathClear(p, k, d8);
  if (FileOf(k) == 5) return shortOk && IsPathClear(p, k, f8);
  return false;
}

}  // namespace

bool CanBlackFigureGiveSafeCheckAfterWhiteMove(TChessboard* position, uint8_t square, const TMove& move) {
  if (square >= 64) return false;
  TTrialMoveScope trial(position, move);
  TChessboard* p = position;
  const PieceCode c = p->m_aBoard[square];
  const int k = p->WhiteKingSquare();
  if (c == Empty || IsWhitePiece(c) || k == NoSquare) return false;
  const TCheckProbe probe{p, square, k};
  switch (KindOf(c)) {
    case KindQueen: return CanBlackQueenGiveSafeCheck(p, square);
    case KindPawn:
      if (probe.PawnChecks()) return true;
      break;
    case KindBishop:
      if (probe.BishopChecks()) return true;
      break;
    case KindRook:
      if (probe.RookChecks()) return true;
      break;
    case KindKnight:
      if (probe.KnightChecks()) return true;
      break;
    default: break;
  }
  return probe.DiscoveredCheck() || probe.EnPassantOrCastlingCheck();
}

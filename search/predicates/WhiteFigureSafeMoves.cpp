#include "search/predicates/WhiteFigureSafeMoves.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool PinAllows(const TChessboard* p, uint8_t s, uint8_t t) {
  const uint8_t k = p->WhiteKingSquare();
  if (k >= 64 || !AreOnOneLine(s, k)) return true;
  if (IsEdgeSquare(s)) {
    const bool edgeFile = (FileOf(s) == 0 || FileOf(s) == 7) && FileOf(k) == FileOf(s);
    const bool edgeRank = (RankOf(s) == 0 || RankOf(s) == 7) && RankOf(k) == RankOf(s);
    if (!edgeFile && !edgeRank) return true;
  }
  if (AreSquaresCollinear(k, s, t)) return true;
  return !IsPinnedAgainstWhiteKing(p, FileOf(s), RankOf(s));
}

// Value of the least valuable unflagged entry; a side without one counts its king (10).
uint8_t LeastValue(const TChessboard* p, const uint8_t* list, int n) {
  uint8_t best = 10;
  bool found = false;
  for (int i = 0; i < n; ++i) {
    if (list[i] & (AttackerPinned | AttackerXRay)) continue;
    const uint8_t v = PieceValue(p->m_aBoard[list[i] & AttackerSquareMask]);
    if (!found || v < best) best = v;
    found = true;
  }
  return best;
}

// A free black pawn guards t (1st to 6th rank): it stands diagonally above and is not pinned off
// the capture's diagonal.
bool IsGuardedByFreeBlackPawn(const TChessboard* p, uint8_t t) {
  if (RankOf(t) > 5 || !p->m_aCounts[CntBlackPawns]) return false;
  const uint8_t k = p->BlackKingSquare();
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(t) + side;
    if (f < 0 || f > 7) continue;
    const uint8_t b = SquareOf(f, RankOf(t) + 1);
    if (p->m_aBoard[b] != BP) continue;
    if (!IsPinnedAgainstBlackKing(p, f, RankOf(b)) || (k < 64 && AreSquaresCollinear(k, b, t))) return true;
  }
  return false;
}

enum class TExchange { Safe, Unsafe, NoDefender };

// The exchange rule for the figure from `from` (worth mover) going to t. liftMover lifts it while
// White's list is built (the sliders are lifted for their whole test already).
TExchange JudgeExchange(TChessboard* p, uint8_t from, uint8_t t, uint8_t mover, bool liftMover) {
  const int f = FileOf(t), r = RankOf(t);
  uint8_t black[AttackerListCapacity], white[AttackerListCapacity];
  const int nb = ListUnpinnedBlackPieceAttackers(p, f, r, black);
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  const int B = nb + (bk < 64 && KingDistance(bk, t) == 1 ? 1 : 0);
  if (B == 0) return TExchange::Safe;
  int nw;
  if (liftMover) {
    TLiftedManScope lifted(p, from);
    nw = ListUnpinnedWhitePieceAttackers(p, f, r, white);
  } else {
    nw = ListUnpinnedWhitePieceAttackers(p, f, r, white);
  }
  const int W = nw + (wk < 64 && KingDistance(wk, t) == 1 ? 1 : 0);
  if (W == 0) return TExchange::NoDefender;
  if (nb == 0 && nw >= 1) return TExchange::Safe;
  const uint8_t captured = PieceValue(p->m_aBoard[t]);
  return LeastValue(p, white, nw) + mover < LeastValue(p, black, nb) + captured ? TExchange::Safe : TExchange::Unsafe;
}

bool PawnHasSafeMove(TChessboard* p, uint8_t s) {
  const int f = FileOf(s), r = RankOf(s);
  if (r >= 7) return false;
  for (int side = -1; side <= 1; side += 2) {
    if (f + side < 0 || f + side > 7) continue;
    const uint8_t t = SquareOf(f + side, r + 1);
    if (IsBlackPiece(p->m_aBoard[t]) && PinAllows(p, s, t)) return true;
  }
  const uint8_t ahead = SquareOf(f, r + 1);
  if (p->m_aBoard[ahead] == Empty && PinAllows(p, s, ahead)) {
    uint8_t black[AttackerListCapacity], white[AttackerListCapacity];
    int n, m;
    {
      TLiftedManScope lifted(p, s);
      n = ListUnpinnedBlackAttackersWithXRays(p, f, r + 1, black);
      m = n ? ListUnpinnedWhiteAttackersWithXRays(p, f, r + 1, white) : 0;
    }
    if (n == 0) return true;
    if (m > 0 && (n == 1 || LeastValue(p, white, m) + 1 < LeastValue(p, black, n))) return true;
  }
  if (r == 4) {
    const TMove& last = p->m_LastMove;
    for (int side = -1; side <= 1; side += 2) {
      const int bf = f + side;
      if (bf < 0 || bf > 7) continue;
      const uint8_t victim = SquareOf(bf, 4), target = SquareOf(bf, 5);
      if (p->m_aBoard[victim] != BP || last.to != victim || last.from != SquareOf(bf, 6)) continue;
      if (PinAllows(p, s, target) && !DoesWhiteEnPassantOpenLine(p, MakeMove(s, target))) return true;
    }
  }
  return false;
}

bool KnightHasSafeMove(TChessboard* p, uint8_t s) {
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  bool pinChecked = false;
  for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
    const uint8_t t = static_cast<uint8_t>(s + jumps.m_aOffsets[i]);
    if (!pinChecked) {
      if (!PinAllows(p, s, t)) return false;
      pinChecked = true;
    }
    const PieceCode c = p->m_aBoard[t];
    if (IsWhitePiece(c)) continue;
    if (c == BB || c == BR || c == BQ || c == BN) return true;
    if (IsGuardedByFreeBlackPawn(p, t)) continue;
    if (JudgeExchange(p, s, t, 3, true) == TExchange::Safe) return true;
  }
  return false;
}

bool IsSafeCaptureAtOnce(PieceCode mover, PieceCode victim) {
  switch (KindOf(mover)) {
    case KindBishop: return victim == BB || victim == BR || victim == BQ || victim == BN;
    case KindRook: return victim == BR || victim == BQ || victim == BN;
    case KindQueen: return victim == BQ;
    default: return false;
  }
}

bool SliderHasSafeMove(TChessboard* p, uint8_t s) {
  const PieceCode mover = p->m_aBoard[s];
  const bool lines = KindOf(mover) != KindBishop, diagonals = KindOf(mover) != KindRook;
  static constexpr int8_t dirs[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  bool allowed[8];
  for (int d = 0; d < 8; ++d) {
    const bool diagonal = dirs[d][0] && dirs[d][1];
    const int f = FileOf(s) + dirs[d][0], r = RankOf(s) + dirs[d][1];
    allowed[d] = (diagonal ? diagonals : lines) && IsOnBoard(f, r) && PinAllows(p, s, SquareOf(f, r));
  }
  const uint8_t value = PieceValue(mover);
  TLiftedManScope lifted(p, s);
  for (int d = 0; d < 8; ++d) {
    if (!allowed[d]) continue;
    for (int f = FileOf(s) + dirs[d][0], r = RankOf(s) + dirs[d][1]; IsOnBoard(f, r); f += dirs[d][0], r += dirs[d][1]) {
      const uint8_t t = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[t];
      if (IsWhitePiece(c)) break;
      if (IsSafeCaptureAtOnce(mover, c)) return true;
      if (IsGuardedByFreeBlackPawn(p, t)) break;
      const TExchange e = JudgeExchange(p, s, t, value, false);
      if (e == TExchange::Safe) return true;
      if (e == TExchange::NoDefender || c != Empty) break;
    }
  }
  return false;
}

// The move from o to t uncovers a check on the black king.
bool UncoversBlackKing(const TChessboard* p, uint8_t o, uint8_t t) {
  if (p->m_aBoard[o] == WP && FileOf(o) != FileOf(t) && p->m_aBoard[t] == Empty)
    return DoesMoveUncoverBlackKing(p, MakeMove(o, t));
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64 || !AreOnOneLine(o, k)) return false;
  const int df = Sign(FileOf(k) - FileOf(o)), dr = Sign(RankOf(k) - RankOf(o));
  for (int f = FileOf(o) + df, r = RankOf(o) + dr; SquareOf(f, r) != k; f += df, r += dr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  if (AreSquaresCollinear(k, o, t)) return false;
  if (df == 0 || dr == 0) {
    const uint8_t behind = FindWhiteLineMoverOnRay(p, FileOf(o), RankOf(o), -df, -dr);
    return behind != NoSquare;
  }
  return IsWhiteDiagonalMoverOnRay(p, FileOf(o), RankOf(o), -df, -dr);
}

enum class TLossKind { Queen, Rook, Minor, Pawn };

bool WouldBeLost(TChessboard* p, int of, int orank, int tf, int tr, TLossKind kind) {
  const uint8_t o = SquareOf(of, orank), t = SquareOf(tf, tr);
  if (kind != TLossKind::Queen && UncoversBlackKing(p, o, t)) {
    const uint8_t k = p->BlackKingSquare();
    if (k >= 64 || KingDistance(k, t) != 1) return false;
    TLiftedSquareScope lifted(p, o);
    return !IsSquareCoveredByWhite(p, tf, tr);
  }
  TLiftedSquareScope lifted(p, o);
  uint8_t list[AttackerListCapacity];
  const int n = ListUnpinnedBlackAttackers(p, tf, tr, list);
  for (int i = 0; i < n; ++i) {
    const uint8_t a = list[i] & AttackerSquareMask;
    const PieceCode c = p->m_aBoard[a];
    if (c == BK) {
      if (!IsSquareCoveredByWhite(p, tf, tr)) return true;
      continue;
    }
    bool atOnce;
    switch (kind) {
      case TLossKind::Queen: atOnce = c != BQ; break;
      case TLossKind::Rook: atOnce = c == BP || c == BN || c == BB; break;
      case TLossKind::Minor: atOnce = c == BP; break;
      default: atOnce = false; break;
    }
    if (atOnce) return true;
    // The origin goes back for the recapture test, which lifts it itself.
    PieceCode saved = lifted.Code();
    p->m_aBoard[o] = saved;
    const bool back = CanWhiteRecaptureOn(p, tf, tr, o, a);
    p->m_aBoard[o] = Empty;
    if (!back) return true;
  }
  return false;
}

// The line from c to k (exclusive), visited from c's side.
template <typename Visit>
bool AnySquareBetween(uint8_t c, uint8_t k, Visit visit) {
  const int df = Sign(FileOf(k) - FileOf(c)), dr = Sign(RankOf(k) - RankOf(c));
  for (int f = FileOf(c) + df, r = RankOf(c) + dr; SquareOf(f, r) != k; f += df, r += dr)
    if (visit(static_cast<uint8_t>(SquareOf(f, r)))) return true;
  return false;
}

bool ClearLine(const TChessboard* p, uint8_t a, uint8_t b, bool diagonal) {
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  if (a == b) return false;
  if (diagonal ? std::abs(df) != std::abs(dr) : (df != 0 && dr != 0)) return false;
  return AnySquareBetween(a, b, [&](uint8_t q) { return p->m_aBoard[q] != Empty; }) == false;
}

bool IsSlider(PieceCode c) { return c == BB || c == BR || c == BQ; }

}  // namespace

bool IsWhiteMoveAllowedByPin(const TChessboard* p, uint8_t s, uint8_t t) { return PinAllows(p, s, t); }

bool CanWhiteRecaptureOn(TChessboard* p, int file, int rank, uint8_t left, uint8_t capturer) {
  const uint8_t t = SquareOf(file, rank);
  const uint8_t savedCheck = p->m_nWhiteCheck;
  TLiftedManScope liftedFigure(p, left);
  TLiftedManScope liftedCapturer(p, capturer);
  if (p->m_nWhiteCheck == capturer) p->m_nWhiteCheck = NoSquare;
  bool back = false;
  const uint8_t wk = p->WhiteKingSquare();
  if (wk < 64 && KingDistance(wk, t) == 1 && !IsSquareAttackedByBlackIgnoring(p, file, rank, wk)) back = true;
  uint8_t attacker = NoSquare;
  if (!back && FindUnpinnedWhitePieceAttacker(p, file, rank, &attacker)) back = true;
  const TMove& last = p->m_LastMove;
  if (!back && p->m_aBoard[t] == BP && rank == 4 && last.to == t && last.from == t + 16) {
    for (int side = -1; side <= 1 && !back; side += 2) {
      const int f = file + side;
      if (f < 0 || f > 7) continue;
      const uint8_t from = SquareOf(f, 4);
      if (p->m_aBoard[from] == WP && !IsWhiteEnPassantIllegal(p, MakeMove(from, static_cast<uint8_t>(t + 8)))) back = true;
    }
  }
  p->m_nWhiteCheck = savedCheck;
  return back;
}

bool WouldWhiteQueenBeLostOn(TChessboard* p, int of, int orank, int tf, int tr) {
  return WouldBeLost(p, of, orank, tf, tr, TLossKind::Queen);
}
bool WouldWhiteRookBeLostOn(TChessboard* p, int of, int orank, int tf, int tr) {
  return WouldBeLost(p, of, orank, tf, tr, TLossKind::Rook);
}
bool WouldWhiteMinorBeLostOn(TChessboard* p, int of, int orank, int tf, int tr) {
  return WouldBeLost(p, of, orank, tf, tr, TLossKind::Minor);
}
bool WouldWhitePawnBeLostOn(TChessboard* p, int of, int orank, int tf, int tr) {
  return WouldBeLost(p, of, orank, tf, tr, TLossKind::Pawn);
}

bool HasWhiteFigureSafeMove(TChessboard* p, uint8_t s) {
  if (s >= 64 || p->m_nWhiteCheck == DoubleCheck) return false;
  if (p->m_nWhiteCheck < 64) return HasWhiteFigureSafeEvasion(p, s);
  switch (p->m_aBoard[s]) {
    case WP: return PawnHasSafeMove(p, s);
    case WN: return KnightHasSafeMove(p, s);
    case WB:
    case WR:
    case WQ: return SliderHasSafeMove(p, s);
    default: return false;
  }
}

bool HasWhiteFigureSafeEvasion(TChessboard* p, uint8_t s) {
  const uint8_t c = p->m_nWhiteCheck, k = p->WhiteKingSquare();
  if (s >= 64 || c >= 64 || k >= 64) return false;
  const PieceCode checker = p->m_aBoard[c];
  const bool interposable = IsSlider(checker) && KingDistance(c, k) > 1;
  const auto recaptureFree = [&] { return !CanBlackCaptureOnWithout(p, FileOf(c), RankOf(c), s); };
  switch (p->m_aBoard[s]) {
    case WP: {
      if (RankOf(c) == RankOf(s) + 1 && std::abs(FileOf(c) - FileOf(s)) == 1 && PinAllows(p, s, c)) return true;
      if (!interposable) return false;
      return AnySquareBetween(c, k, [&](uint8_t q) {
        if (FileOf(q) != FileOf(s)) return false;
        const bool single = RankOf(q) == RankOf(s) + 1;
        const bool twice = RankOf(s) == 1 && RankOf(q) == 3 && p->m_aBoard[s + 8] == Empty;
        return (single || twice) && PinAllows(p, s, q) && !WouldWhitePawnBeLostOn(p, FileOf(s), RankOf(s), FileOf(q), RankOf(q));
      });
    }
    case WN: {
      const auto jump = [&](uint8_t q) {
        const int df = std::abs(FileOf(q) - FileOf(s)), dr = std::abs(RankOf(q) - RankOf(s));
        return (df == 1 && dr == 2) || (df == 2 && dr == 1);
      };
      if (jump(c) && PinAllows(p, s, c)) {
        if (checker == BB || checker == BR || checker == BQ || checker == BN) return true;
        if (recaptureFree()) return true;
      }
      if (!interposable) return false;
      return AnySquareBetween(c, k, [&](uint8_t q) {
        return jump(q) && PinAllows(p, s, q) && !WouldWhiteMinorBeLostOn(p, FileOf(s), RankOf(s), FileOf(q), RankOf(q));
      });
    }
    case WB:
    case WR:
    case WQ: {
      const PieceCode mover = p->m_aBoard[s];
      const auto reaches = [&](uint8_t q) {
        const bool diag = mover != WR && ClearLine(p, s, q, true);
        const bool line = mover != WB && ClearLine(p, s, q, false);
        return diag || line;
      };
      if (reaches(c) && PinAllows(p, s, c)) {
        bool atOnce;
        if (mover == WB) atOnce = checker == BB || checker == BR || checker == BQ || checker == BN;
        else if (mover == WR) atOnce = checker == BR || checker == BQ;
        else atOnce = checker == BQ;
        if (atOnce || recaptureFree()) return true;
      }
      if (!interposable || (mover == WQ && checker != BQ)) return false;
      return AnySquareBetween(c, k, [&](uint8_t q) {
        if (!reaches(q) || !PinAllows(p, s, q)) return false;
        const int of = FileOf(s), orank = RankOf(s), qf = FileOf(q), qr = RankOf(q);
        if (mover == WB) return !WouldWhiteMinorBeLostOn(p, of, orank, qf, qr);
        if (mover == WR) return !WouldWhiteRookBeLostOn(p, of, orank, qf, qr);
        return !WouldWhiteQueenBeLostOn(p, of, orank, qf, qr);
      });
    }
    default: return false;
  }
}

#include "search/predicates/CaptureOnSquareTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Blockers.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"
#include "search/PositionProbes.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

bool IsSoleAttackerOfSquare(const TChessboard* p, uint8_t target, uint8_t man) {
  if (target >= 64 || man >= 64 || target == man) return false;
  const PieceCode c = p->m_aBoard[man];
  if (c == Empty) return false;
  const bool white = IsWhitePiece(c);
  const int tf = FileOf(target), tr = RankOf(target);
  const int df = tf - FileOf(man), dr = tr - RankOf(man);
  if (KindOf(c) == KindKing) {
    if (std::abs(df) > 1 || std::abs(dr) > 1) return false;
    TChessboard* q = const_cast<TChessboard*>(p);  // the king is lifted for the call only
    if (white ? IsSquareAttackedByBlackIgnoring(q, tf, tr, man) : IsSquareCoveredByWhiteIgnoring(q, tf, tr, man)) return false;
  } else if (KindOf(c) == KindPawn) {
    if (std::abs(df) != 1 || dr != (white ? 1 : -1)) return false;
  } else if (!DoesPieceAttackSquare(p, target, man)) {
    return false;
  }
  if (KindOf(c) != KindKing && !IsMoveFreeOfPin(p, white, man, target)) return false;
  uint8_t list[AttackerListCapacity];
  const uint8_t n = white ? ListUnpinnedWhiteAttackers(p, tf, tr, list) : ListUnpinnedBlackAttackers(p, tf, tr, list);
  for (int i = 0; i < n; ++i)
    if ((list[i] & AttackerSquareMask) != man) return false;
  return true;
}

bool CanBothWhitePawnsCaptureOn(const TChessboard* p, int file, int rank) {
  if (file <= 0 || file >= 7 || rank <= 0 || rank > 7) return false;
  const uint8_t target = SquareOf(file, rank);
  for (int side = -1; side <= 1; side += 2) {
    const uint8_t s = SquareOf(file + side, rank - 1);
    if (p->m_aBoard[s] != WP || !IsMoveFreeOfPin(p, true, s, target)) return false;
  }
  return true;
}

uint8_t CountBlackInterpositions(TChessboard* p, uint8_t a, uint8_t b) {
  if (a >= 64 || b >= 64) return 0;
  int count = 0;
  if (p->m_nBlackCheck == NoSquare) {
    const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
    const int fd = std::abs(FileOf(b) - FileOf(a)), rd = std::abs(RankOf(b) - RankOf(a));
    if (fd != 0 && rd != 0 && fd != rd) return 0;  // no common line
    const int steps = std::max(fd, rd);
    uint8_t pairs[2 * BlockerPairCapacity];
    // The blocker lists read empty squares only: an occupied square between takes no blocker.
    for (int i = 1; i < steps; ++i) {
      const int f = FileOf(a) + i * df, r = RankOf(a) + i * dr;
      if (p->At(f, r) == Empty) count += ListBlackBlockerPairs(p, f, r, pairs);
    }
    return static_cast<uint8_t>(count);
  }
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (!IsSquareBetween(m.to, a, b)) continue;
    if (KindOf(p->m_aBoard[m.from]) == KindKing) {
      if (!IsSquareCoveredByWhiteIgnoring(p, FileOf(m.to), RankOf(m.to), m.from)) ++count;
    } else if (IsMoveFreeOfPin(p, false, m.from, m.to)) {
      ++count;
    }
  }
  return static_cast<uint8_t>(count);
}

uint8_t DoesBlackMoveDropPromotionGuard(TChessboard* p, const TMove& move, uint8_t pawn) {
  if (pawn >= 56) return 0;
  const uint8_t o = move.from, d = move.to, q = static_cast<uint8_t>(pawn + 8);
  if (d == q || o == p->BlackKingSquare() || o == q || p->m_aBoard[q] != Empty) return 0;
  const PieceCode mover = p->m_aBoard[o];
  if (!IsBlackPiece(mover)) return 0;
  // The pawn is lifted for every test below: after its push the lines through its square open.
  TLiftedSquareScope lifted(p, pawn);
  if (!DoesPieceAttackSquare(p, q, o)) return 0;
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListUnpinnedBlackPieceAttackersWithXRays(p, FileOf(q), RankOf(q), list);
  for (int i = 0; i < n; ++i)
    if ((list[i] & AttackerSquareMask) != o) return 0;
  const uint8_t k = p->BlackKingSquare();
  if (k < 64 && std::abs(FileOf(k) - FileOf(q)) <= 1 && std::abs(RankOf(k) - RankOf(q)) <= 1 &&
      !IsSquareCoveredByWhite(p, FileOf(q), RankOf(q)))
    return 0;
  // Does the man still guard q from d, with o emptied?
  TLiftedSquareScope moved(p, o);
  const bool diagonal = raygeo::SharesDiagonal(d, q) && IsPathClear(p, d, q);
  const bool onLine = raygeo::SharesStraightLine(d, q) && IsPathClear(p, d, q);  // q's file or the eighth rank
  switch (KindOf(mover)) {
    case KindBishop: return diagonal ? 0 : 1;
    case KindRook: return onLine ? 0 : 1;
    case KindQueen: return diagonal || onLine ? 0 : 1;
    case KindKnight: return 1;
    default: return 0;
  }
}

namespace {

bool IsFigure(PieceCode c) { return KindOf(c) >= KindBishop; }

// Black can take the white man on s (not by the king unless next to it and uncovered):
// the king, a black pawn from above, or the attacker-list rule.
bool CanBlackTakeWhiteMan(TChessboard* p, uint8_t s) {
  const int f = FileOf(s), r = RankOf(s);
  const uint8_t bk = p->BlackKingSquare();
  if (bk < 64 && KingDistance(bk, s) == 1 && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) return true;
  if (r <= 5 && p->m_aCounts[CntBlackPawns]) {
    for (int side = -1; side <= 1; side += 2) {
      if (!IsOnBoard(f + side, r + 1) || p->At(f + side, r + 1) != BP) continue;
      if (IsFreeOfPinForMove(p, SquareOf(f + side, r + 1), s, false)) return true;
    }
  }
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListBlackPieceAttackersWithXRays(p, f, r, list);
  if (!n) return false;
  int direct = 0;
  uint8_t attacker = NoSquare;
  for (int i = 0; i < n; ++i)
    if (!(list[i] & (AttackerPinned | AttackerXRay))) {
      ++direct;
      attacker = list[i] & AttackerSquareMask;
    }
  uint8_t defender = NoSquare;
  if (direct == 1) {
    const uint8_t wk = p->WhiteKingSquare();
    if (wk < 64 && KingDistance(wk, s) == 1 && n == 1) return false;
    const TLiftedManScope lifted(p, attacker);
    return !FindUnpinnedWhitePieceAttacker(p, f, r, &defender);
  }
  return !FindUnpinnedWhitePieceAttacker(p, f, r, &defender);
}

// The checking white pawn has just double-stepped and a black pawn beside it takes it en
// passant legally, landing where White cannot take the capturer back.
bool CanBlackTakeCheckingPawnEnPassant(TChessboard* p, uint8_t s) {
  if (p->m_aBoard[s] != WP || RankOf(s) != 3 || !p->m_pParent || p->m_LastMove.to != s || p->m_LastMove.to - p->m_LastMove.from != 16)
    return false;
  const int f = FileOf(s);
  const uint8_t landing = static_cast<uint8_t>(s - 8);
  for (int side = -1; side <= 1; side += 2) {
    if (f + side < 0 || f + side > 7 || p->m_aBoard[s + side] != BP) continue;
    if (IsBlackEnPassantIllegal(p, MakeMove(static_cast<uint8_t>(s + side), landing))) continue;
    if (!IsSquareAttackedByWhite(p, FileOf(landing), RankOf(landing))) return true;
  }
  return false;
}

}  // namespace

void FindBestBlackCaptureOfWhitePiece(TChessboard* p, uint8_t out[2]) {
  const uint8_t check = p->m_nBlackCheck;
  if (p->WhiteToMove() || check == NoSquare) {
    const uint8_t bk = p->BlackKingSquare();
    uint8_t value = 0, square = NoSquare;
    for (uint8_t s = 0; s < 64; ++s) {
      const PieceCode c = p->m_aBoard[s];
      if (!IsWhitePiece(c) || !IsFigure(c) || PieceValue(c) <= value) continue;
      bool candidate;
      if (check == NoSquare || check == s)
        candidate = CanBlackTakeWhiteMan(p, s);
      else
        candidate = bk < 64 && KingDistance(bk, s) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), bk);
      if (candidate) {
        value = PieceValue(c);
        square = s;
      }
    }
    out[0] = value;
    out[1] = square;
    return;
  }
  uint8_t pair[2] = {0, NoSquare};
  FindBestUndefendedCaptureForBlackKing(p, pair);
  out[0] = pair[0];
  out[1] = pair[1];
  if (check == DoubleCheck || check >= 64 || pair[0] >= PieceValue(p->m_aBoard[check])) return;
  if (CanBlackTakeWhiteMan(p, check) || CanBlackTakeCheckingPawnEnPassant(p, check)) {
    out[0] = PieceValue(p->m_aBoard[check]);
    out[1] = check;
  }
}

void EvaluateBlackPawnCapture(TChessboard* p, uint8_t out[2], int pf, int pr, int tf, int tr) {
  out[0] = out[1] = 0;
  const uint8_t pawn = SquareOf(pf, pr), t = SquareOf(tf, tr);
  if (p->m_nBlackCheck != NoSquare && p->m_nBlackCheck != t) return;
  if (!IsFreeOfPinForMove(p, pawn, t, false)) return;
  const TLiftedManScope lifted(p, pawn);
  uint8_t piece = NoSquare;
  const bool pieceTakes = FindUnpinnedWhitePieceAttacker(p, tf, tr, &piece);
  const uint8_t wk = p->WhiteKingSquare();
  const bool kingTakes = wk < 64 && KingDistance(wk, t) == 1 && !IsSquareAttackedByBlack(p, tf, tr);
  uint8_t further[AttackerListCapacity];
  const uint8_t n = ListUnpinnedBlackPieceAttackers(p, tf, tr, further);
  if (!pieceTakes && !kingTakes) {
    out[0] = 1;
    out[1] = 8;
    return;
  }
  if (pieceTakes != kingTakes) {
    const uint8_t bk = p->BlackKingSquare();
    if (n || (bk < 64 && KingDistance(bk, t) == 1)) {
      out[0] = 1;
      out[1] = kingTakes ? 8 : static_cast<uint8_t>(PieceValue(p->m_aBoard[piece]) - 1);
    }
    return;
  }
  if (!n) return;
  int w = 99;
  for (int i = 0; i < n; ++i) w = std::min<int>(w, PieceValue(p->m_aBoard[further[i] & AttackerSquareMask]));
  const int v = PieceValue(p->m_aBoard[piece]);
  if (w < v) {
    out[0] = 1;
    out[1] = static_cast<uint8_t>(v - w - 1);
  }
}

bool CanBlackPieceWinWhitePiece(TChessboard* p, uint8_t square) {
  const PieceCode attacker = p->m_aBoard[square];
  if (!IsBlackPiece(attacker) || !IsFigure(attacker)) return false;
  const int f = FileOf(square), r = RankOf(square);
  auto wins = [&](uint8_t t) {
    const PieceCode target = p->m_aBoard[t];
    if (!IsWhitePiece(target) || !IsFigure(target) || !IsFreeOfPinForMove(p, square, t, false)) return false;
    const bool minor = attacker == BB || attacker == BN;
    if (minor && (target == WR || target == WQ || target == WN)) return true;
    if (target == WQ && attacker == BR) return true;
    return !CanWhiteCaptureOnWithout(p, FileOf(t), RankOf(t), square);
  };
  if (attacker == BN) {
    const TKnightOffsets& jumps = KnightOffsetTable[square];
    for (int i = 0; i < jumps.m_nCount; ++i)
      if (wins(static_cast<uint8_t>(square + jumps.m_aOffsets[i]))) return true;
    return false;
  }
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const bool diagonal = df && dr;
      if ((diagonal && !IsBlackDiagonalMover(attacker)) || (!diagonal && !IsBlackLineMover(attacker))) continue;
      const uint8_t t = FirstPieceOnRay(p, f, r, df, dr);
      if (t != NoSquare && wins(t)) return true;
    }
  return false;
}

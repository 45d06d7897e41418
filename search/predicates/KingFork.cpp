#include "search/predicates/KingFork.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/PositionProbes.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/moves/GuardingMoves.h"
#include "search/moves/Trials.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/SingleMoveChecks.h"
#include "search/predicates/TrialMoves.h"
#include "search/sorters/SorterPositionTests.h"

namespace {

// Every legal black move (evasions in check).
uint8_t ListLegalBlackMoves(TChessboard* p, TMove* out) {
  if (p->m_nBlackCheck != NoSquare) return FilterLegalBlackMoves(p, out, GenerateBlackEvasions(p, out));
  uint8_t n = 0;
  for (int s = 0; s < 64 && n < MaxMoves - 32; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TMove moves[64];
    const uint8_t k = FilterLegalBlackMoves(p, moves, GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves));
    for (uint8_t i = 0; i < k; ++i) out[n++] = moves[i];
  }
  return n;
}

bool IsPromotionTarget(const TChessboard* p, uint8_t s) {
  return RankOf(s) == 7 && !IsBlackPiece(p->m_aBoard[s]) && p->m_aBoard[s - 8] == WP;
}

bool SafeFrom(TChessboard* p, uint8_t from, uint8_t to) { return !CanWhiteCaptureOnWithout(p, FileOf(to), RankOf(to), from); }

// The black figure on t may go to s as far as its pin goes.
bool Legal(const TChessboard* p, uint8_t t, uint8_t s) { return IsMoveFreeOfPin(p, false, t, s); }

bool PathEmpty(const TChessboard* p, int a, int b) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  return true;
}

bool OnDiagonal(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == dr || df == -dr);
}
bool OnStraight(int a, int b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }

// The single man between a and b on their line, or 255 (none, or more than one).
int SingleManBetween(const TChessboard* p, int a, int b) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  int found = NoSquare;
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr) {
    if (p->m_aBoard[SquareOf(f, r)] == Empty) continue;
    if (found != NoSquare) return NoSquare;
    found = SquareOf(f, r);
  }
  return found;
}

// A check by the bishop or rook on t from square s: s on the board, no black man there, the
// path from t and the line from s to the king empty, the move legal and safe.
bool SliderChecksFrom(TChessboard* p, uint8_t t, int s, int king, bool diagonal) {
  if (s < 0 || s >= 64 || s == t || IsBlackPiece(p->m_aBoard[s])) return false;
  if (diagonal ? !(OnDiagonal(t, s) && OnDiagonal(s, king)) : !(OnStraight(t, s) && OnStraight(s, king))) return false;
  if (!PathEmpty(p, t, s) || !PathEmpty(p, s, king)) return false;
  return Legal(p, t, static_cast<uint8_t>(s)) && SafeFrom(p, t, static_cast<uint8_t>(s));
}

bool HasSafeFigureCheck(TChessboard* p, uint8_t t) {
  const int king = p->WhiteKingSquare();
  const int kind = KindOf(p->m_aBoard[t]);
  if (kind == KindQueen) return CanBlackQueenGiveSafeCheck(p, t);
  if (kind == KindKnight) {
    static constexpr int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    if (IsPinnedAgainstBlackKing(p, FileOf(t), RankOf(t))) return false;
    for (const auto& j : jumps) {
      const int f = FileOf(t) + j[0], r = RankOf(t) + j[1];
      if (!IsOnBoard(f, r)) continue;
      const int s = SquareOf(f, r);
      const int kf = std::abs(FileOf(king) - f), kr = std::abs(RankOf(king) - r);
      if (IsBlackPiece(p->m_aBoard[s]) || !((kf == 1 && kr == 2) || (kf == 2 && kr == 1))) continue;
      const bool kingTakes = KingDistance(king, s) == 1 && !IsSquareAttackedByBlackIgnoring(p, f, r, king);
      uint8_t attacker = NoSquare;
      if (!kingTakes && !FindUnpinnedWhitePieceAttacker(p, f, r, &attacker)) return true;
    }
    return false;
  }
  const bool diagonal = kind == KindBishop;
  if (!diagonal && kind != KindRook) return false;
  if (diagonal ? OnDiagonal(t, king) : OnStraight(t, king)) {
    const int x = SingleManBetween(p, t, king);
    if (x != NoSquare && IsWhitePiece(p->m_aBoard[x]) && Legal(p, t, static_cast<uint8_t>(x)) &&
        SafeFrom(p, t, static_cast<uint8_t>(x)))
      return true;
  }
  if (diagonal) {
    if (((FileOf(t) + RankOf(t)) & 1) != ((FileOf(king) + RankOf(king)) & 1)) return false;
    // Where a diagonal through t crosses one through the king: sums and differences of
    // file and rank meet.
    const int tSum = FileOf(t) + RankOf(t), tDiff = FileOf(t) - RankOf(t);
    const int kSum = FileOf(king) + RankOf(king), kDiff = FileOf(king) - RankOf(king);
    const int crossings[2][2] = {{(tSum + kDiff) / 2, (tSum - kDiff) / 2}, {(kSum + tDiff) / 2, (kSum - tDiff) / 2}};
    for (const auto& c : crossings)
      if (IsOnBoard(c[0], c[1]) && SliderChecksFrom(p, t, SquareOf(c[0], c[1]), king, true)) return true;
    return false;
  }
  return SliderChecksFrom(p, t, SquareOf(FileOf(t), RankOf(king)), king, false) ||
         SliderChecksFrom(p, t, SquareOf(FileOf(king), RankOf(t)), king, false);
}

// T on t leaves a line between the white king and a black slider beyond it: a check White
// cannot end by taking the slider.
bool HasSafeDiscoveredCheck(TChessboard* p, uint8_t t) {
  const int king = p->WhiteKingSquare();
  const bool diagonal = OnDiagonal(t, king);
  if (!diagonal && !OnStraight(t, king)) return false;
  if (!PathEmpty(p, king, t)) return false;
  const int dx = Sign(FileOf(t) - FileOf(king)), dy = Sign(RankOf(t) - RankOf(king));
  const uint8_t slider = FirstPieceOnRay(p, FileOf(t), RankOf(t), dx, dy);
  if (slider == NoSquare) return false;
  const PieceCode c = p->m_aBoard[slider];
  const bool fits = diagonal ? (c == BB || c == BQ) : (c == BR || c == BQ);
  if (!fits || !CanBlackPieceMoveOffLine(p, FileOf(t), RankOf(t), dx, dy)) return false;
  const int sf = FileOf(slider), sr = RankOf(slider);
  bool whiteTakes;
  if (KingDistance(king, slider) == 1) {
    whiteTakes = !IsSquareAttackedByBlackIgnoring(p, sf, sr, king);
  } else {
    uint8_t attacker = NoSquare;
    whiteTakes = FindUnpinnedWhitePieceAttacker(p, sf, sr, &attacker);
  }
  if (!whiteTakes) return true;
  TMove moves[MaxMoves];
  const uint8_t n = ListBlackPieceMovesOffLine(p, FileOf(t), RankOf(t), dx, dy, moves);
  for (uint8_t i = 0; i < n; ++i)
    if (!CanWhiteCaptureAfterBlackMove(p, slider, moves[i])) return true;
  return false;
}

bool AnySafeGuard(TChessboard* p, const TMove* moves, uint8_t n) {
  for (uint8_t i = 0; i < n; ++i)
    if (SafeFrom(p, moves[i].from, moves[i].to)) return true;
  return false;
}

}  // namespace

uint8_t ListBlackCapturesOn(TChessboard* p, uint8_t square, TMove* out) {
  if (square >= 64 || !IsWhitePiece(p->m_aBoard[square])) return 0;
  TMove all[MaxMoves];
  const uint8_t n = ListLegalBlackMoves(p, all);
  uint8_t k = 0;
  for (uint8_t i = 0; i < n; ++i)
    if (all[i].to == square) out[k++] = all[i];
  return k;
}

uint8_t ListBlackMovesGuardingBoth(TChessboard* p, uint8_t a, uint8_t b, TMove* out) {
  TMove all[MaxMoves];
  const uint8_t n = ListLegalBlackMoves(p, all);
  uint8_t k = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const uint8_t first = pass ? b : a, second = pass ? a : b;
    for (uint8_t i = 0; i < n; ++i) {
      const TMove& m = all[i];
      if (m.from == a || m.from == b) continue;
      if (WouldBlackMoveAttackSquare(p, first, m) && WouldBlackMoveAttackSquare(p, second, m)) out[k++] = m;
    }
  }
  return k;
}

bool CanBlackMeetKingFork(TChessboard* p, uint8_t count, const uint8_t* targets) {
  if (count != 2 || p->WhiteKingSquare() == NoSquare || p->BlackKingSquare() == NoSquare) return false;
  uint8_t figures[2], promotions[2];
  int nf = 0, np = 0;
  for (int i = 0; i < 2; ++i) {
    if (targets[i] >= 64) return false;
    if (IsPromotionTarget(p, targets[i])) promotions[np++] = targets[i];
    else figures[nf++] = targets[i];
  }
  TMove moves[MaxMoves];
  if (nf == 2) {
    for (int i = 0; i < 2; ++i) {
      const uint8_t from = figures[i], other = figures[1 - i];
      const uint8_t n = ListBlackMovesGuardingSquare(p, from, other, moves);
      for (uint8_t j = 0; j < n; ++j)
        if (!CanWhiteCaptureOnWithout(p, FileOf(moves[j].to), RankOf(moves[j].to), from)) return true;
    }
    return AnySafeGuard(p, moves, ListBlackMovesGuardingBoth(p, figures[0], figures[1], moves));
  }
  if (np == 2) return false;
  const uint8_t t = figures[0], promotion = promotions[0];
  const bool queen = KindOf(p->m_aBoard[t]) == KindQueen;
  if (HasSafeFigureCheck(p, t)) return true;
  if (!queen && HasSafeDiscoveredCheck(p, t)) return true;
  // The pawn about to promote, when Black can win it.
  const uint8_t w = static_cast<uint8_t>(promotion - 8);
  const int king = p->WhiteKingSquare();
  uint8_t list[AttackerListCapacity];
  if (p->m_aBoard[w] == WP && !IsSquareAttackedByWhitePawn(p, FileOf(w), RankOf(w)) &&
      ListUnpinnedWhitePieceAttackers(p, FileOf(w), RankOf(w), list) == 0 &&
      (KingDistance(king, w) != 1 || ListBlackAttackersWithXRays(p, FileOf(w), RankOf(w), list) > 1)) {
    const uint8_t n = ListBlackCapturesOn(p, w, moves);
    for (uint8_t i = 0; i < n; ++i)
      if (moves[i].from == t || IsSquareAttackedByBlackAfterMove(p, FileOf(t), RankOf(t), moves[i])) return true;
  }
  if (AnySafeGuard(p, moves, ListBlackMovesGuardingBoth(p, t, promotion, moves))) return true;
  const uint8_t n = ListLegalBlackMoves(p, moves);
  for (uint8_t i = 0; i < n; ++i)
    if (SafeFrom(p, moves[i].from, moves[i].to) && WouldBlackMoveAttackSquareWithout(p, t, moves[i], static_cast<uint8_t>(king)))
      return true;
  return false;
}

bool PlayMoveAndTestForkDefence(TChessboard* p, uint8_t count, const uint8_t* targets, const TMove& kingMove) {
  TTrialMoveScope trial(p, kingMove);
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || IsSquareAttackedByWhite(p, FileOf(bk), RankOf(bk))) return false;
  return CanBlackMeetKingFork(p, count, targets);
}

namespace {

using AttackerLister = uint8_t (*)(const TChessboard*, int, int, uint8_t*);

// The king's step forks: undefended black figures the king does not attack yet, and empty
// promotion squares above a white pawn with a single black attacker (listed by lister).
bool ForksBlackTargets(TChessboard* p, const TMove& kingMove, AttackerLister lister) {
  const int king = p->WhiteKingSquare();
  const int d = kingMove.to;
  if (king == NoSquare || d >= 64) return false;
  uint8_t targets[16];
  uint8_t n = 0;
  {
    TLiftedSquareScope lifted(p, static_cast<uint8_t>(king));
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(d) + df, r = RankOf(d) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r)) continue;
        const uint8_t s = static_cast<uint8_t>(SquareOf(f, r));
        const PieceCode c = p->m_aBoard[s];
        const int kind = KindOf(c);
        if (IsBlackPiece(c) && (kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight)) {
          if (KingDistance(king, s) != 1 && !IsSquareAttackedByBlack(p, f, r)) targets[n++] = s;
        } else if (c == Empty && r == 7 && p->m_aBoard[s - 8] == WP) {
          uint8_t list[AttackerListCapacity];
          if (lister(p, f, r, list) == 1) targets[n++] = s;
        }
      }
  }
  if (n < 2) return false;
  if (n >= (p->m_aCounts[CntBlackQueens] ? 4 : 3)) return true;
  return !PlayMoveAndTestForkDefence(p, n, targets, kingMove);
}

}  // namespace

bool DoesWhiteKingMoveForkBlackTargets(TChessboard* p, const TMove& kingMove) {
  return ForksBlackTargets(p, kingMove, ListBlackAttackersWithXRays);
}

bool IsWhiteKingForkOnSquare(TChessboard* p, int file, int rank) {
  const uint8_t king = p->WhiteKingSquare();
  if (king >= 64 || !IsOnBoard(file, rank)) return false;
  return ForksBlackTargets(p, MakeMove(king, static_cast<uint8_t>(SquareOf(file, rank))), ListUnpinnedBlackAttackersWithXRays);
}

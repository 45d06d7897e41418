#include "search/moves/BlackCheckingMoves.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"

namespace {

// Writes into the caller's list of MaxMoves entries and never beyond it.
struct TWriter {
  TMove* out;
  int n;
  void Put(int from, int to, uint8_t flags = 0) {
    if (n >= MaxMoves) return;
    out[n].from = static_cast<uint8_t>(from);
    out[n].to = static_cast<uint8_t>(to);
    out[n].flags = flags;
    ++n;
  }
};

bool OnDiagonal(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == dr || df == -dr);
}

void KingChecks(const TChessboard* p, int sq, int wk, TWriter& w) {
  if (sq != 60 || p->m_nBlackCheck != NoSquare) return;
  if (p->m_aBoard[63] == BR && p->m_aBoard[61] == Empty && p->m_aBoard[62] == Empty && IsCastlingSquareUnmoved(p, 60) &&
      IsCastlingSquareUnmoved(p, 63) && FileOf(wk) == 5 && IsPathClear(p, 61, wk) && !IsSquareAttackedByWhite(p, 5, 7) &&
      !IsSquareAttackedByWhite(p, 6, 7))
    w.Put(60, 62);
  if (p->m_aBoard[56] == BR && p->m_aBoard[57] == Empty && p->m_aBoard[58] == Empty && p->m_aBoard[59] == Empty &&
      IsCastlingSquareUnmoved(p, 60) && IsCastlingSquareUnmoved(p, 56) && FileOf(wk) == 3 && IsPathClear(p, 59, wk) &&
      !IsSquareAttackedByWhite(p, 3, 7) && !IsSquareAttackedByWhite(p, 2, 7))
    w.Put(60, 58);
}

void PawnChecks(const TChessboard* p, int sq, int wk, TWriter& w) {
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(wk), kr = RankOf(wk);
  // The white pawn that has just made its double step beside this pawn (below the root only).
  int t = -1;
  if (r == 3 && p->m_pParent) {
    const TMove& last = p->m_LastMove;
    if (last.to - last.from == 16 && p->m_aBoard[last.to] == WP && RankOf(last.to) == 3 && std::abs(FileOf(last.to) - f) == 1)
      t = last.to;
  }
  if (t >= 0 && (OnDiagonal(t, wk) || kr == 3)) {
    const int sf = Sign(FileOf(t) - kf), sr = Sign(RankOf(t) - kr);
    const uint8_t s = FirstPieceOnRay(p, kf, kr, sf, sr, sq, t);
    if (s != NoSquare) {
      const PieceCode c = p->m_aBoard[s];
      if (sf && sr ? IsBlackDiagonalMover(c) : IsBlackLineMover(c)) w.Put(sq, t - 8);
    }
  }
  if (r - kr == 2) {
    const int df = kf - f;
    if (std::abs(df) == 1 && p->m_aBoard[sq - 8] == Empty) {
      w.Put(sq, sq - 8);
    } else {
      if (df == 0) {
        if (f > 0 && IsWhitePiece(p->m_aBoard[sq - 9])) w.Put(sq, sq - 9);
        if (f < 7 && IsWhitePiece(p->m_aBoard[sq - 7])) w.Put(sq, sq - 7);
      } else if (std::abs(df) == 2) {
        const int target = sq - 8 + Sign(df);
        if (IsWhitePiece(p->m_aBoard[target])) w.Put(sq, target);
      }
      if (t >= 0) {
        if (t == sq + 1 && (kf == f || kf == f + 2)) w.Put(sq, sq - 7);
        if (t == sq - 1 && (kf == f || kf == f - 2)) w.Put(sq, sq - 9);
      }
    }
  }
  if (r == 6 && kr == 3 && std::abs(kf - f) == 1 && p->m_aBoard[sq - 8] == Empty && p->m_aBoard[sq - 16] == Empty)
    w.Put(sq, sq - 16);
  if (r == 1) {
    int dests[3];
    int nd = 0;
    if (p->m_aBoard[sq - 8] == Empty) dests[nd++] = sq - 8;
    if (f < 7 && IsWhitePiece(p->m_aBoard[sq - 7])) dests[nd++] = sq - 7;
    if (f > 0 && IsWhitePiece(p->m_aBoard[sq - 9])) dests[nd++] = sq - 9;
    for (int i = 0; i < nd; ++i) {
      const int d = dests[i];
      const bool rook = (kr == 0 || FileOf(d) == kf) && d != wk && IsPathClearIgnoring(p, d, wk, sq);
      const bool bishop = OnDiagonal(d, wk) && IsPathClearIgnoring(p, d, wk, sq);
      if (rook || bishop) w.Put(sq, d, KindQueen);
      if (rook) w.Put(sq, d, KindRook);
      if (bishop) w.Put(sq, d, KindBishop);
      if (std::abs(FileOf(d) - kf) * kr == 2) w.Put(sq, d, KindKnight);
    }
  }
}

void BishopChecks(const TChessboard* p, int sq, int wk, TWriter& w) {
  if (SquareColour(sq) != SquareColour(wk)) return;
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(wk), kr = RankOf(wk);
  if (OnDiagonal(sq, wk)) {
    const uint8_t s = FirstPieceOnRay(p, f, r, Sign(kf - f), Sign(kr - r));
    if (s != NoSquare && s != wk && IsWhitePiece(p->m_aBoard[s]) && IsPathClear(p, s, wk)) w.Put(sq, s);
    return;
  }
  TDirection dirs[2];
  if (std::abs(f - kf) < std::abs(r - kr)) {
    dirs[0] = {-1, static_cast<int8_t>(Sign(kr - r))};
    dirs[1] = {1, static_cast<int8_t>(Sign(kr - r))};
  } else {
    dirs[0] = {static_cast<int8_t>(Sign(kf - f)), -1};
    dirs[1] = {static_cast<int8_t>(Sign(kf - f)), 1};
  }
  for (const TDirection& d : dirs) {
    for (int cf = f + d.df, cr = r + d.dr; IsOnBoard(cf, cr); cf += d.df, cr += d.dr) {
      const int s = SquareOf(cf, cr);
      const PieceCode c = p->m_aBoard[s];
      if (IsBlackPiece(c)) break;
      if (OnDiagonal(s, wk)) {
        if (IsPathClear(p, s, wk)) w.Put(sq, s);
        break;
      }
      if (c != Empty) break;
    }
  }
}

void RookChecks(const TChessboard* p, int sq, int wk, TWriter& w) {
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(wk), kr = RankOf(wk);
  if (f == kf || r == kr) {
    const uint8_t s = FirstPieceOnRay(p, f, r, Sign(kf - f), Sign(kr - r));
    if (s != NoSquare && s != wk && IsWhitePiece(p->m_aBoard[s]) && IsPathClear(p, s, wk)) w.Put(sq, s);
    return;
  }
  const int candidates[2] = {SquareOf(f, kr), SquareOf(kf, r)};
  for (int c : candidates)
    if (IsPathClear(p, sq, c) && IsPathClear(p, c, wk) && !IsBlackPiece(p->m_aBoard[c])) w.Put(sq, c);
}

void QueenChecks(const TChessboard* p, int sq, int wk, TWriter& w) {
  constexpr TDirection order[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  for (const TDirection& d : order) {
    for (int f = FileOf(sq) + d.df, r = RankOf(sq) + d.dr; IsOnBoard(f, r); f += d.df, r += d.dr) {
      const int s = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[s];
      if (IsBlackPiece(c) || s == wk) break;
      if (AreOnOneLine(s, wk) && IsPathClear(p, s, wk)) w.Put(sq, s);
      if (c != Empty) break;
    }
  }
}

void KnightChecks(const TChessboard* p, int sq, int wk, TWriter& w) {
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(wk), kr = RankOf(wk);
  const int a = std::abs(kf - f), b = std::abs(kr - r), sf = Sign(kf - f), sr = Sign(kr - r);
  int targets[2][2];
  int nt = 0;
  auto add = [&](int tf, int tr) {
    targets[nt][0] = tf;
    targets[nt][1] = tr;
    ++nt;
  };
  if (a == 0 && b == 2) add(f + 2, r + sr), add(f - 2, r + sr);
  else if (a == 2 && b == 0) add(f + sf, r + 2), add(f + sf, r - 2);
  else if (a == 1 && b == 1) add(f + 2 * sf, r - sr), add(f - sf, r + 2 * sr);
  else if (a == 0 && b == 4) add(f + 1, r + 2 * sr), add(f - 1, r + 2 * sr);
  else if (a == 4 && b == 0) add(f + 2 * sf, r + 1), add(f + 2 * sf, r - 1);
  else if (a == 1 && b == 3) add(f + 2 * sf, r + sr), add(f - sf, r + 2 * sr);
  else if (a == 3 && b == 1) add(f + 2 * sf, r - sr), add(f + sf, r + 2 * sr);
  else if (a == 3 && b == 3) add(f + sf, r + 2 * sr), add(f + 2 * sf, r + sr);
  else if (a == 2 && b == 4) add(f + sf, r + 2 * sr);
  else if (a == 4 && b == 2) add(f + 2 * sf, r + sr);
  for (int i = 0; i < nt; ++i) {
    const int tf = targets[i][0], tr = targets[i][1];
    if (IsOnBoard(tf, tr) && !IsBlackPiece(p->At(tf, tr))) w.Put(sq, SquareOf(tf, tr));
  }
}

// A king or pawn move from sq that stays on its line through the white king (castling along
// the king's rank excepted: the castled rook checks).
bool StaysOnLine(int sq, int wk, const TMove& m, bool king) {
  const int f = FileOf(sq), r = RankOf(sq), tf = FileOf(m.to), tr = RankOf(m.to);
  if (f == FileOf(wk)) return tf == f;
  if (r == RankOf(wk)) return tr == r && !(king && std::abs(tf - f) == 2);
  return OnDiagonal(m.to, sq) && OnDiagonal(m.to, wk);
}

// Moves of the figure on sq that uncover a check by a black slider behind it.
void DiscoveredChecks(const TChessboard* p, int sq, int wk, TWriter& w) {
  if (!AreOnOneLine(sq, wk) || !IsPathClear(p, sq, wk)) return;
  const int f = FileOf(sq), r = RankOf(sq), dx = Sign(f - FileOf(wk)), dy = Sign(r - RankOf(wk));
  const bool diagonal = dx != 0 && dy != 0;
  const PieceCode code = p->m_aBoard[sq];
  // A figure that moves along the line itself keeps it closed.
  if (code == (diagonal ? BB : BR)) return;
  const bool slider = diagonal ? IsBlackDiagonalSliderInDirection(p, f, r, dx, dy)
                               : IsBlackLineSliderInDirection(p, f, r, dx, dy);
  if (!slider) return;
  TMove moves[MaxMoves];
  uint8_t n = 0;
  switch (code) {
    case BK: n = GenerateBlackKingMoves(p, f, r, moves); break;
    case BP: n = GenerateBlackPawnMoves(p, f, r, moves); break;
    case BB: n = GenerateBlackDiagonalMoves(p, static_cast<uint8_t>(sq), moves); break;
    case BR: n = GenerateBlackLineMoves(p, static_cast<uint8_t>(sq), moves); break;
    case BN: n = GenerateBlackKnightMoves(p, f, r, moves); break;
    default: return;
  }
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if ((code == BK || code == BP) && StaysOnLine(sq, wk, m, code == BK)) continue;
    w.Put(m.from, m.to, m.flags);
  }
}

void FigureChecks(const TChessboard* p, int sq, int wk, TWriter& w) {
  const PieceCode code = p->m_aBoard[sq];
  switch (code) {
    case BK: KingChecks(p, sq, wk, w); break;
    case BP: PawnChecks(p, sq, wk, w); break;
    case BB: BishopChecks(p, sq, wk, w); break;
    case BR: RookChecks(p, sq, wk, w); break;
    case BQ: QueenChecks(p, sq, wk, w); break;
    case BN: KnightChecks(p, sq, wk, w); break;
    default: return;
  }
  if (code != BQ) DiscoveredChecks(p, sq, wk, w);
}

// The evasion m (Black in check) gives check, judged on the unchanged board.
bool DoesEvasionCheck(const TChessboard* p, const TMove& m, int wk) {
  const PieceCode moving = p->m_aBoard[m.from];
  const int kf = FileOf(wk), kr = RankOf(wk);
  const bool enPassant = moving == BP && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
  if (enPassant) {
    // The captured pawn and the capturing pawn both leave their squares.
    const int captured = m.to + 8;
    for (int s : {int(m.from), captured}) {
      if (!AreOnOneLine(s, wk)) continue;
      const int dx = Sign(FileOf(s) - kf), dy = Sign(RankOf(s) - kr);
      const uint8_t first = FirstPieceOnRay(p, kf, kr, dx, dy, m.from, captured);
      if (first == NoSquare || !(dx && dy ? IsBlackDiagonalMover(p->m_aBoard[first]) : IsBlackLineMover(p->m_aBoard[first])))
        continue;
      // The capturing pawn lands on m.to, which may close the line again.
      const bool closed = AreOnOneLine(m.to, wk) && Sign(FileOf(m.to) - kf) == dx && Sign(RankOf(m.to) - kr) == dy &&
                          std::max(std::abs(FileOf(m.to) - kf), std::abs(RankOf(m.to) - kr)) <
                              std::max(std::abs(FileOf(first) - kf), std::abs(RankOf(first) - kr));
      if (!closed) return true;
    }
  } else if (AreOnOneLine(m.from, wk) && IsPathClear(p, m.from, wk)) {
    const int f = FileOf(m.from), r = RankOf(m.from), dx = Sign(f - kf), dy = Sign(r - kr);
    if (dx == 0 || dy == 0) {
      if (IsBlackLineSliderInDirection(p, f, r, dx, dy) && !(FileOf(m.to) == kf && f == kf) && !(RankOf(m.to) == kr && r == kr))
        return true;
    } else if (IsBlackDiagonalSliderInDirection(p, f, r, dx, dy) && !(OnDiagonal(m.to, m.from) && OnDiagonal(m.to, wk))) {
      return true;
    }
  }
  uint8_t kind = KindOf(moving);
  if (m.flags & 0x1F) kind = m.flags & 0x1F;
  const int tf = FileOf(m.to), tr = RankOf(m.to);
  const bool clear = m.to != wk && IsPathClear(p, m.to, wk);
  switch (kind) {
    case KindPawn: return tr == kr + 1 && std::abs(tf - kf) == 1;
    case KindBishop: return OnDiagonal(m.to, wk) && clear;
    case KindRook: return (tf == kf || tr == kr) && m.to != wk && clear;
    case KindQueen: return AreOnOneLine(m.to, wk) && clear;
    case KindKnight: return std::abs(tf - kf) * std::abs(tr - kr) == 2;
    default: return false;
  }
}

}  // namespace

uint8_t GenerateBlackCheckingMoves(const TChessboard* p, TMove* out) {
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare) return 0;
  if (p->m_nBlackCheck != NoSquare) {
    TMove evasions[MaxMoves];
    const uint8_t n = GenerateBlackEvasions(p, evasions);
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (DoesEvasionCheck(p, evasions[i], wk)) out[k++] = evasions[i];
    return static_cast<uint8_t>(k);
  }
  TWriter w{out, 0};
  for (int sq = 0; sq < 64; ++sq)
    if (IsBlackPiece(p->m_aBoard[sq])) FigureChecks(p, sq, wk, w);
  return static_cast<uint8_t>(w.n);
}

uint8_t GenerateBlackFigureCheckingMoves(const TChessboard* p, uint8_t square, TMove* out) {
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare || square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return 0;
  TWriter w{out, 0};
  FigureChecks(p, square, wk, w);
  return static_cast<uint8_t>(w.n);
}

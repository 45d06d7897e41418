#include "board/CheckingMoves.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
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
  // Appends unless an equal move is among entries [start, n).
  void PutUnique(int start, int from, int to, uint8_t flags = 0) {
    const TMove m = MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to), flags);
    for (int i = start; i < n; ++i)
      if (SameMove(out[i], m)) return;
    Put(from, to, flags);
  }
};

bool OnDiagonal(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == dr || df == -dr);
}

void KingChecks(const TChessboard* p, int sq, int bk, TWriter& w) {
  if (sq != 4 || p->m_nWhiteCheck != 255) return;
  if (p->m_aBoard[7] == WR && p->m_aBoard[5] == Empty && p->m_aBoard[6] == Empty && IsCastlingSquareUnmoved(p, 4) &&
      IsCastlingSquareUnmoved(p, 7) && FileOf(bk) == 5 && IsPathClear(p, 5, bk) && !IsSquareAttackedByBlack(p, 6, 0) &&
      !IsSquareAttackedByBlack(p, 5, 0))
    w.Put(4, 6);
  if (p->m_aBoard[0] == WR && p->m_aBoard[1] == Empty && p->m_aBoard[2] == Empty && p->m_aBoard[3] == Empty &&
      IsCastlingSquareUnmoved(p, 4) && IsCastlingSquareUnmoved(p, 0) && FileOf(bk) == 3 && IsPathClear(p, 3, bk) &&
      !IsSquareAttackedByBlack(p, 3, 0) && !IsSquareAttackedByBlack(p, 2, 0))
    w.Put(4, 2);
}

void PawnChecks(const TChessboard* p, int sq, int bk, TWriter& w) {
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(bk), kr = RankOf(bk);
  const int start = w.n;
  // The black pawn that has just made its double step beside this pawn (below the root only).
  int t = -1;
  if (r == 4 && p->m_pParent) {
    const TMove& last = p->m_LastMove;
    if (last.from - last.to == 16 && p->m_aBoard[last.to] == BP && RankOf(last.to) == 4 && std::abs(FileOf(last.to) - f) == 1)
      t = last.to;
  }
  if (t >= 0 && (OnDiagonal(t, bk) || kr == 4)) {
    const int sf = Sign(FileOf(t) - kf), sr = Sign(RankOf(t) - kr);
    const uint8_t s = FirstPieceOnRay(p, kf, kr, sf, sr, sq, t);
    if (s != NoSquare) {
      const PieceCode c = p->m_aBoard[s];
      if (sf && sr ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c)) w.Put(sq, t + 8);
    }
  }
  if (kr - r == 2) {
    const int df = kf - f;
    if (std::abs(df) == 1) {
      if (p->m_aBoard[sq + 8] == Empty) w.Put(sq, sq + 8);
    } else if (std::abs(df) == 2) {
      const int target = sq + 8 + Sign(df);
      if (IsBlackPiece(p->m_aBoard[target]) && target != bk) w.Put(sq, target);
    } else if (df == 0) {
      if (f > 0 && IsBlackPiece(p->m_aBoard[sq + 7])) w.Put(sq, sq + 7);
      if (f < 7 && IsBlackPiece(p->m_aBoard[sq + 9])) w.Put(sq, sq + 9);
    }
    if (t >= 0) {
      if (t == sq + 1 && (kf == f || kf == f + 2)) w.PutUnique(start, sq, sq + 9);
      if (t == sq - 1 && (kf == f || kf == f - 2)) w.PutUnique(start, sq, sq + 7);
    }
  }
  if (r == 1 && kr - r == 3 && std::abs(kf - f) == 1 && p->m_aBoard[sq + 8] == Empty && p->m_aBoard[sq + 16] == Empty)
    w.Put(sq, sq + 16);
  if (r == 6) {
    int dests[3];
    int nd = 0;
    if (p->m_aBoard[sq + 8] == Empty) dests[nd++] = sq + 8;
    if (f < 7 && IsBlackPiece(p->m_aBoard[sq + 9]) && sq + 9 != bk) dests[nd++] = sq + 9;
    if (f > 0 && IsBlackPiece(p->m_aBoard[sq + 7]) && sq + 7 != bk) dests[nd++] = sq + 7;
    for (int i = 0; i < nd; ++i) {
      const int d = dests[i];
      const bool rook = (kr == 7 || FileOf(d) == kf) && d != bk && IsPathClearIgnoring(p, d, bk, sq);
      const bool bishop = OnDiagonal(d, bk) && IsPathClearIgnoring(p, d, bk, sq);
      if (rook || bishop) w.Put(sq, d, KindQueen);
      if (rook) w.Put(sq, d, KindRook);
      if (bishop) w.Put(sq, d, KindBishop);
      if (std::abs(7 - kr) * std::abs(FileOf(d) - kf) == 2) w.Put(sq, d, KindKnight);
    }
  }
}

void BishopChecks(const TChessboard* p, int sq, int bk, TWriter& w) {
  if (SquareColour(sq) != SquareColour(bk)) return;
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(bk), kr = RankOf(bk);
  if (OnDiagonal(sq, bk)) {
    const uint8_t s = FirstPieceOnRay(p, f, r, Sign(kf - f), Sign(kr - r));
    if (s != NoSquare && s != bk && IsBlackPiece(p->m_aBoard[s]) && IsPathClear(p, s, bk)) w.Put(sq, s);
    return;
  }
  TDirection dirs[2];
  if (std::abs(kf - f) > std::abs(kr - r)) {
    dirs[0] = {static_cast<int8_t>(Sign(kf - f)), -1};
    dirs[1] = {static_cast<int8_t>(Sign(kf - f)), 1};
  } else {
    dirs[0] = {-1, static_cast<int8_t>(Sign(kr - r))};
    dirs[1] = {1, static_cast<int8_t>(Sign(kr - r))};
  }
  for (const TDirection& d : dirs) {
    for (int cf = f + d.df, cr = r + d.dr; IsOnBoard(cf, cr); cf += d.df, cr += d.dr) {
      const int s = SquareOf(cf, cr);
      const PieceCode c = p->m_aBoard[s];
      if (IsWhitePiece(c)) break;
      if (OnDiagonal(s, bk)) {
        if (IsPathClear(p, s, bk)) w.Put(sq, s);
        break;
      }
      if (c != Empty) break;
    }
  }
}

void RookChecks(const TChessboard* p, int sq, int bk, TWriter& w) {
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(bk), kr = RankOf(bk);
  if (f == kf || r == kr) {
    const uint8_t s = FirstPieceOnRay(p, f, r, Sign(kf - f), Sign(kr - r));
    if (s != NoSquare && s != bk && IsBlackPiece(p->m_aBoard[s]) && IsPathClear(p, s, bk)) w.Put(sq, s);
    return;
  }
  const int candidates[2] = {SquareOf(f, kr), SquareOf(kf, r)};
  for (int c : candidates)
    if (IsPathClear(p, sq, c) && IsPathClear(p, c, bk) && !IsWhitePiece(p->m_aBoard[c])) w.Put(sq, c);
}

void QueenChecks(const TChessboard* p, int sq, int bk, TWriter& w) {
  constexpr TDirection order[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  for (const TDirection& d : order) {
    for (int f = FileOf(sq) + d.df, r = RankOf(sq) + d.dr; IsOnBoard(f, r); f += d.df, r += d.dr) {
      const int s = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[s];
      if (IsWhitePiece(c) || s == bk) break;
      if (AreOnOneLine(s, bk) && IsPathClear(p, s, bk)) w.Put(sq, s);
      if (c != Empty) break;
    }
  }
}

void KnightChecks(const TChessboard* p, int sq, int bk, TWriter& w) {
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(bk), kr = RankOf(bk);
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
    if (IsOnBoard(tf, tr) && !IsWhitePiece(p->At(tf, tr))) w.Put(sq, SquareOf(tf, tr));
  }
}

// Moves of the piece on sq that uncover a check by a white slider behind it.
void DiscoveredChecks(const TChessboard* p, int sq, int bk, int directStart, TWriter& w) {
  if (!AreOnOneLine(sq, bk) || !IsPathClear(p, sq, bk)) return;
  const int f = FileOf(sq), r = RankOf(sq), kf = FileOf(bk), kr = RankOf(bk);
  if (!IsWhiteSliderInDirection(p, f, r, Sign(f - kf), Sign(r - kr))) return;
  const PieceCode code = p->m_aBoard[sq];
  TMove moves[32];
  uint8_t n = 0;
  switch (code) {
    case WK: n = GenerateWhiteKingMovesOffBlackKingLines(p, f, r, moves); break;
    case WP: n = GenerateWhitePawnMovesOffBlackKingLines(p, f, r, moves); break;
    case WB: n = GenerateWhiteDiagonalMoves(p, static_cast<uint8_t>(sq), moves); break;
    case WR: n = GenerateWhiteLineMoves(p, static_cast<uint8_t>(sq), moves); break;
    case WN: n = GenerateWhiteKnightMoves(p, f, r, moves); break;
    default: return;
  }
  const int directEnd = w.n;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (code == WK || code == WP) {
      const int tf = FileOf(m.to), tr = RankOf(m.to);
      if (f == kf) {
        if (tf == kf) continue;
      } else if (r == kr) {
        if (tr == kr && !(code == WK && std::abs(tf - f) == 2)) continue;
      } else if (OnDiagonal(m.to, sq) && OnDiagonal(m.to, bk)) {
        continue;
      }
    }
    bool duplicate = false;
    for (int j = directStart; j < directEnd && !duplicate; ++j) duplicate = SameMove(w.out[j], m);
    if (!duplicate) w.Put(m.from, m.to, m.flags);
  }
}

}  // namespace

namespace {

// The direct checks of the white figure on sq, then its discovered checks (queens excepted).
void FigureChecks(const TChessboard* p, int sq, int bk, TWriter& w) {
  const PieceCode code = p->m_aBoard[sq];
  const int start = w.n;
  switch (code) {
    case WK: KingChecks(p, sq, bk, w); break;
    case WP: PawnChecks(p, sq, bk, w); break;
    case WB: BishopChecks(p, sq, bk, w); break;
    case WR: RookChecks(p, sq, bk, w); break;
    case WQ: QueenChecks(p, sq, bk, w); break;
    case WN: KnightChecks(p, sq, bk, w); break;
    default: return;
  }
  if (code != WQ) DiscoveredChecks(p, sq, bk, start, w);
}

}  // namespace

uint8_t GenerateWhiteCheckingMoves(const TChessboard* p, TMove* out) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare) return 0;
  TWriter w{out, 0};
  for (int sq = 0; sq < 64; ++sq)
    if (IsWhitePiece(p->m_aBoard[sq])) FigureChecks(p, sq, bk, w);
  return static_cast<uint8_t>(w.n);
}

uint8_t GenerateWhiteFigureCheckingMoves(const TChessboard* p, uint8_t square, TMove* out) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || square >= 64 || !IsWhitePiece(p->m_aBoard[square])) return 0;
  TWriter w{out, 0};
  FigureChecks(p, square, bk, w);
  return static_cast<uint8_t>(w.n);
}

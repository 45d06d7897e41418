#include "search/moves/GuardingMoves.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "search/predicates/Mobility.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/moves/Trials.h"
#include "board/LineGeometry.h"

namespace {

constexpr int Sgn(int v) { return (v > 0) - (v < 0); }

bool OnDiagonal(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == dr || df == -dr);
}
bool OnLine(int a, int b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }

// Writes into the caller's list, never beyond `capacity` entries.
struct TWriter {
  TMove* out;
  int n;
  int capacity;
  void Put(int from, int to, uint8_t flags = 0) {
    if (n >= capacity) return;
    out[n].from = static_cast<uint8_t>(from);
    out[n].to = static_cast<uint8_t>(to);
    out[n].flags = flags;
    ++n;
  }
  void PutWhole(const TMove& m) {
    if (n < capacity) out[n++] = m;
  }
};

// The guards of one side (White true) onto the target t.
template <bool White>
struct TGuards {
  TChessboard* p;
  int t;
  TWriter& w;

  static bool Own(PieceCode c) { return White ? IsWhitePiece(c) : IsBlackPiece(c); }
  static bool Enemy(PieceCode c) { return White ? IsBlackPiece(c) : IsWhitePiece(c); }
  static bool OwnLineMover(PieceCode c) { return White ? IsWhiteLineMover(c) : IsBlackLineMover(c); }
  static bool OwnDiagonalMover(PieceCode c) { return White ? IsWhiteDiagonalMover(c) : IsBlackDiagonalMover(c); }
  int OwnKing() const { return White ? p->WhiteKingSquare() : p->BlackKingSquare(); }
  bool EnemyAttacks(int s) const {
    return White ? IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)) : IsSquareAttackedByWhite(p, FileOf(s), RankOf(s));
  }
  bool OwnCount(int line, int diagonal) const {
    const uint8_t* c = p->m_aCounts;
    const int queens = c[White ? CntWhiteQueens : CntBlackQueens];
    return queens + line * c[White ? CntWhiteRooks : CntBlackRooks] + diagonal * c[White ? CntWhiteBishops : CntBlackBishops] > 0;
  }

  // The pin rule: a move of a figure on a line of its king that leaves the line is dropped
  // when the figure is pinned.
  bool PinAllows(int s, int df, int dr) const {
    const int k = OwnKing();
    if (k == NoSquare || !(OnLine(s, k) || OnDiagonal(s, k))) return true;
    const int f = FileOf(s), r = RankOf(s), kf = FileOf(k), kr = RankOf(k);
    if (df * (r - kr) == dr * (f - kf)) return true;
    return White ? !IsPinnedAgainstWhiteKing(p, f, r) : !IsPinnedAgainstBlackKing(p, f, r);
  }
  bool PinAllowsMove(int s, int to) const { return PinAllows(s, FileOf(to) - FileOf(s), RankOf(to) - RankOf(s)); }

  // Every square strictly between a and b (on one line or diagonal) is empty, `ignored`
  // counted as empty.
  bool Clear(int a, int b, int ignored = -1) const { return ignored < 0 ? IsPathClear(p, a, b) : IsPathClearIgnoring(p, a, b, ignored); }

  // The promotions of the pawn on s onto q whose new piece attacks t.
  void Promotions(int s, int q) {
    const int df = std::abs(FileOf(q) - FileOf(t)), dr = std::abs(RankOf(q) - RankOf(t));
    if (df * dr == 2) {
      w.Put(s, q, KindKnight);
      return;
    }
    if (q == t || !Clear(q, t, s)) return;
    if (OnLine(q, t)) {
      w.Put(s, q, KindQueen);
      w.Put(s, q, KindRook);
    } else if (OnDiagonal(q, t)) {
      w.Put(s, q, KindQueen);
      w.Put(s, q, KindBishop);
    }
  }

  void KingGuards(int s) {
    if (KingDistance(s, t) == 2) {
      TSquareSet common;
      GetCommonNeighbourSquares(static_cast<uint8_t>(s), static_cast<uint8_t>(t), &common);
      for (int i = 0; i < common.m_nCount; ++i) {
        const int n = common.m_aSquares[i];
        if (!Own(p->m_aBoard[n]) && !EnemyAttacks(n)) w.Put(s, n);
      }
    }
    const int home = White ? 4 : 60, rank = White ? 0 : 7;
    const int tf = FileOf(t), tr = RankOf(t);
    if (s != home || !(tr == rank || tf == 3 || tf == 5)) return;
    const PieceCode rook = White ? WR : BR;
    const TChessboard* root = RootPositionOf(p);
    // Kingside: the rook lands on f, queenside on d; it must then attack t.
    struct TSide {
      int rookFrom, to, rookTo, between[3], betweenCount, tested[2], file;
    };
    const TSide sides[2] = {{home + 3, home + 2, home + 1, {home + 1, home + 2, 0}, 2, {home + 1, home + 2}, 5},
                            {home - 4, home - 2, home - 1, {home - 3, home - 2, home - 1}, 3, {home - 1, home - 2}, 3}};
    for (const TSide& side : sides) {
      if (p->m_aBoard[side.rookFrom] != rook) continue;
      bool empty = true;
      for (int i = 0; i < side.betweenCount; ++i) empty &= p->m_aBoard[side.between[i]] == Empty;
      if (!empty || !(tr == rank || tf == side.file)) continue;
      if (root->m_aBoard[side.rookFrom] != rook || root->m_aBoard[home] != p->m_aBoard[home]) continue;
      if (!IsCastlingSquareUnmoved(p, static_cast<uint8_t>(home)) || !IsCastlingSquareUnmoved(p, static_cast<uint8_t>(side.rookFrom)))
        continue;
      if (EnemyAttacks(side.tested[0]) || EnemyAttacks(side.tested[1])) continue;
      // The rook's walk toward t with the king's square emptied.
      const PieceCode king = p->m_aBoard[home];
      p->m_aBoard[home] = Empty;
      const bool reached = side.rookTo == t || (OnLine(side.rookTo, t) && Clear(side.rookTo, t));
      p->m_aBoard[home] = king;
      if (reached) w.Put(home, side.to);
    }
  }

  void PawnGuards(int s) {
    const int f = FileOf(s), r = RankOf(s), tf = FileOf(t), tr = RankOf(t);
    const int up = White ? 8 : -8, ahead = White ? tr - r : r - tr;
    if ((White ? tr >= 3 : tr <= 4) && std::abs(tf - f) <= 2) {
      const int adf = std::abs(tf - f);
      if (adf == 2) {
        const int m = SquareOf((f + tf) / 2, r + (White ? 1 : -1));
        if (ahead == 2 && Enemy(p->m_aBoard[m]) && PinAllowsMove(s, m)) w.Put(s, m);
      } else if (adf == 1) {
        const int start = White ? 1 : 6, doubleTarget = White ? 4 : 3;
        if (ahead == 2 && p->m_aBoard[s + up] == Empty) {
          if (PinAllowsMove(s, s + up)) w.Put(s, s + up);
        } else if (r == start && tr == doubleTarget && p->m_aBoard[s + up] == Empty && p->m_aBoard[s + 2 * up] == Empty) {
          if (PinAllowsMove(s, s + 2 * up)) w.Put(s, s + 2 * up);
        }
      } else if (ahead == 2) {
        const int left = s + up - 1, right = s + up + 1;
        if (f > 0 && Enemy(p->m_aBoard[left]) && PinAllowsMove(s, left)) w.Put(s, left);
        if (f < 7 && Enemy(p->m_aBoard[right]) && PinAllowsMove(s, right)) w.Put(s, right);
      }
    }
    if (r == (White ? 6 : 1)) {
      const int push = s + up;
      int squares[3], n = 0;
      if (p->m_aBoard[push] == Empty) squares[n++] = push;
      if (f > 0 && Enemy(p->m_aBoard[push - 1])) squares[n++] = push - 1;
      if (f < 7 && Enemy(p->m_aBoard[push + 1])) squares[n++] = push + 1;
      for (int i = 0; i < n; ++i)
        if (squares[i] != t && PinAllowsMove(s, squares[i])) Promotions(s, squares[i]);
    }
  }

  // A walk from s in (df, dr): stops at an own figure (not written) or the edge, after an
  // enemy one. `write` decides for each square reached.
  template <typename F>
  void Walk(int s, int df, int dr, F write) {
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r); f += df, r += dr) {
      const int q = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[q];
      if (Own(c)) break;
      write(q);
      if (c != Empty) break;
    }
  }

  void BishopGuards(int s) {
    for (int df : {-1, 1})
      for (int dr : {-1, 1}) {
        if (!PinAllows(s, df, dr)) continue;
        Walk(s, df, dr, [&](int q) {
          if ((q == t || OnDiagonal(q, t)) && (q == t || Clear(q, t))) w.Put(s, q);
        });
      }
  }

  void RookGuards(int s) {
    const int f = FileOf(s), r = RankOf(s), tf = FileOf(t), tr = RankOf(t);
    if (f == tf || r == tr) {
      int between = 0, last = -1;
      const int df = Sgn(tf - f), dr = Sgn(tr - r);
      for (int q = s + df + 8 * dr; q != t; q += df + 8 * dr)
        if (p->m_aBoard[q] != Empty) ++between, last = q;
      if (between == 1 && Enemy(p->m_aBoard[last]) && PinAllowsMove(s, last)) w.Put(s, last);
      return;
    }
    const int c1 = SquareOf(tf, r), c2 = SquareOf(f, tr);
    if (PinAllows(s, Sgn(tf - f), 0) && Clear(s, c1) && Clear(c1, t) && !Own(p->m_aBoard[c1])) w.Put(s, c1);
    if (PinAllows(s, 0, Sgn(tr - r)) && Clear(s, c2) && Clear(c2, t) && !Own(p->m_aBoard[c2])) w.Put(s, c2);
  }

  void QueenGuards(int s) {
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        if ((!df && !dr) || !PinAllows(s, df, dr)) continue;
        Walk(s, df, dr, [&](int q) {
          if (q == t || ((OnLine(q, t) || OnDiagonal(q, t)) && Clear(q, t))) w.Put(s, q);
        });
      }
  }

  void KnightGuards(int s) {
    static constexpr int jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    for (const auto& j : jumps) {
      const int f = FileOf(s) + j[0], r = RankOf(s) + j[1];
      if (!IsOnBoard(f, r)) continue;
      const int d = SquareOf(f, r);
      if (std::abs(f - FileOf(t)) * std::abs(r - RankOf(t)) == 2 && !Own(p->m_aBoard[d]) && PinAllows(s, j[0], j[1]))
        w.Put(s, d);
    }
  }

  // The first figure beyond s, going away from t, is a slider of the side along that line.
  bool SliderBehind(int s, bool diagonal) const {
    const uint8_t q = FirstPieceOnRay(p, FileOf(s), RankOf(s), Sgn(FileOf(s) - FileOf(t)), Sgn(RankOf(s) - RankOf(t)));
    if (q == NoSquare) return false;
    return diagonal ? OwnDiagonalMover(p->m_aBoard[q]) : OwnLineMover(p->m_aBoard[q]);
  }

  void DiscoveredGuards(int s) {
    const PieceCode code = p->m_aBoard[s];
    const uint8_t kind = KindOf(code);
    const bool line = OnLine(s, t), diagonal = OnDiagonal(s, t);
    if (!(line || diagonal) || !Clear(s, t)) return;
    if (kind == KindQueen) return;
    if (kind == KindRook || kind == KindBishop) {
      // A rook opens a diagonal, a bishop a line; each then lists every move of its own.
      if (kind == KindRook ? !diagonal || !OwnCount(0, 1) : !line || !OwnCount(1, 0)) return;
      if (!SliderBehind(s, diagonal)) return;
      if (kind == KindRook) {
        for (const auto& d : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
          if (PinAllows(s, d.first, d.second)) Walk(s, d.first, d.second, [&](int q) { w.Put(s, q); });
      } else {
        for (int df : {-1, 1})
          for (int dr : {-1, 1})
            if (PinAllows(s, df, dr)) Walk(s, df, dr, [&](int q) { w.Put(s, q); });
      }
      return;
    }
    if (!OwnCount(line ? 1 : 0, diagonal ? 1 : 0) || !SliderBehind(s, diagonal)) return;
    TMove moves[MaxMoves];
    const uint8_t n = White ? GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves)
                            : GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    const int k = OwnKing();
    for (int i = 0; i < n; ++i) {
      const TMove& m = moves[i];
      bool leaves;
      if (FileOf(s) == FileOf(t)) leaves = FileOf(m.to) != FileOf(t);
      else if (RankOf(s) == RankOf(t)) leaves = RankOf(m.to) != RankOf(t);
      else leaves = !IsSquareBetween(m.to, static_cast<uint8_t>(s), static_cast<uint8_t>(t));
      if (!leaves) continue;
      if (s == k) {
        const bool covered = White ? IsSquareAttackedByBlackIgnoring(p, FileOf(m.to), RankOf(m.to), k)
                                   : IsSquareCoveredByWhiteIgnoring(p, FileOf(m.to), RankOf(m.to), k);
        if (covered) continue;
      } else if (!PinAllowsMove(s, m.to)) {
        continue;
      }
      w.PutWhole(m);
    }
  }

  // After the move (played on a copy) the side attacks t: onto t, t protected by another
  // figure; elsewhere, the moving figure attacks t or its leaving opened a slider's line.
  bool GuardsInCheck(const TMove& m) const {
    TChessboard after = *p;
    PlayTrialMove(&after, m);
    if (m.to == t)
      return White ? IsSquareAttackedByWhite(&after, FileOf(t), RankOf(t)) : IsSquareAttackedByBlack(&after, FileOf(t), RankOf(t));
    if (DoesPieceAttackSquare(&after, t, m.to)) return true;
    if (!(OnLine(m.from, t) || OnDiagonal(m.from, t))) return false;
    const int df = Sgn(FileOf(m.from) - FileOf(t)), dr = Sgn(RankOf(m.from) - RankOf(t));
    const uint8_t q = FirstPieceOnRay(&after, FileOf(t), RankOf(t), df, dr);
    if (q == NoSquare || q == m.to) return false;
    // The slider stands beyond the square the figure left.
    if (std::max(std::abs(FileOf(q) - FileOf(t)), std::abs(RankOf(q) - RankOf(t))) <=
        std::max(std::abs(FileOf(m.from) - FileOf(t)), std::abs(RankOf(m.from) - RankOf(t))))
      return false;
    return df && dr ? OwnDiagonalMover(after.m_aBoard[q]) : OwnLineMover(after.m_aBoard[q]);
  }

  void Figure(int s) {
    const uint8_t check = White ? p->m_nWhiteCheck : p->m_nBlackCheck;
    if (check != NoSquare) {
      TMove moves[MaxMoves];
      uint8_t n = White ? GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves)
                        : GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
      n = White ? FilterLegalWhiteMoves(p, moves, n) : FilterLegalBlackMoves(p, moves, n);
      for (int i = 0; i < n; ++i)
        if (GuardsInCheck(moves[i])) w.PutWhole(moves[i]);
      return;
    }
    switch (KindOf(p->m_aBoard[s])) {
      case KindKing: KingGuards(s); break;
      case KindPawn: PawnGuards(s); break;
      case KindBishop: BishopGuards(s); break;
      case KindRook: RookGuards(s); break;
      case KindQueen: QueenGuards(s); break;
      case KindKnight: KnightGuards(s); break;
      default: return;
    }
    DiscoveredGuards(s);
  }
};

// The white pawn is examined although it may shield its king: it can push on the king's
// file, or it stands diagonally in front of the king where a capture keeps the line.
bool IsPawnExemptFromShieldTest(const TChessboard* p, int s) {
  const int k = p->WhiteKingSquare();
  if (k == NoSquare) return false;
  if (FileOf(s) == FileOf(k) && s + 8 < 64 && p->m_aBoard[s + 8] == Empty) return true;
  if (FileOf(k) > 0 && s == k + 7 && (FileOf(k) == 1 || (k + 14 < 64 && IsBlackPiece(p->m_aBoard[k + 14])))) return true;
  if (FileOf(k) < 7 && s == k + 9 && (FileOf(k) == 6 || (k + 18 < 64 && IsBlackPiece(p->m_aBoard[k + 18])))) return true;
  return false;
}

}  // namespace

uint8_t ListBlackMovesGuardingSquare(TChessboard* p, uint8_t square, uint8_t target, TMove* out) {
  if (square >= 64 || target >= 64 || !IsBlackPiece(p->m_aBoard[square])) return 0;
  TWriter w{out, 0, MaxMoves};
  TGuards<false>{p, target, w}.Figure(square);
  return static_cast<uint8_t>(w.n);
}

bool CanBlackFigureGuardSquare(TChessboard* p, uint8_t square, uint8_t target, TMove* buffer) {
  return ListBlackMovesGuardingSquare(p, square, target, buffer) != 0;
}

uint8_t ListWhiteMovesGuardingSquare(TChessboard* p, int file, int rank, TMove* out) {
  const int t = SquareOf(file, rank);
  TWriter w{out, 0, MaxMoves};
  for (int s = 0; s < 64 && w.n < MaxMoves; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c) || s == t) continue;
    if (c != WK && !(c == WP && IsPawnExemptFromShieldTest(p, s)) && IsShieldingWhiteKing(p, FileOf(s), RankOf(s))) continue;
    TGuards<true>{p, t, w}.Figure(s);
  }
  return static_cast<uint8_t>(w.n);
}

bool CanWhiteFigureGuardBlackKingZone(TChessboard* p, uint8_t square) {
  const int k = p->BlackKingSquare();
  if (square >= 64 || k == NoSquare || !IsWhitePiece(p->m_aBoard[square])) return false;
  if (p->m_aBoard[square] == WP && RankOf(square) >= RankOf(k)) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      TMove list[MaxMoves];
      TWriter w{list, 0, MaxMoves};
      TGuards<true>{p, SquareOf(f, r), w}.Figure(square);
      if (w.n) return true;
    }
  return false;
}

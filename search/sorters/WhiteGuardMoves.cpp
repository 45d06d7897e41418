#include "search/sorters/WhiteGuardMoves.h"

#include <cstdlib>
#include <initializer_list>

#include "board/LineGeometry.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/SearchServices.h"
#include "search/predicates/Mobility.h"

namespace {

int Sign(int x) { return (x > 0) - (x < 0); }
bool OnBoard(int f, int r) { return f >= 0 && f < 8 && r >= 0 && r < 8; }
bool OnEdge(int f, int r) { return f == 0 || f == 7 || r == 0 || r == 7; }

struct TGuard {
  TChessboard* p;
  int tf, tr;
  uint8_t t;
  int kf, kr;
  bool king;

  PieceCode At(int f, int r) const { return p->m_aBoard[SquareOf(f, r)]; }

  // A move of the unit on (f, r) in direction (df, dr) keeps a pin against the white king.
  bool PassesPin(int f, int r, int df, int dr) const {
    if (!king) return true;
    const int ef = f - kf, er = r - kr;
    if (!(ef == 0 || er == 0 || std::abs(ef) == std::abs(er))) return true;
    // On the edge a pinning piece would stand off the board, unless the king shares that edge.
    const bool unitEdge = OnEdge(f, r), kingEdge = OnEdge(kf, kr);
    if (unitEdge && !kingEdge) return true;
    if (unitEdge && kingEdge) {
      const bool together = (f == 0 && kf == 0) || (f == 7 && kf == 7) || (r == 0 && kr == 0) || (r == 7 && kr == 7);
      if (!together) return true;
    }
    if (!IsPinnedAgainstWhiteKing(p, f, r)) return true;
    return df * er == dr * ef;
  }

  // Every square strictly between (af, ar) and (bf, br), which share a line, is empty.
  bool ClearBetween(int af, int ar, int bf, int br) const {
    const int df = Sign(bf - af), dr = Sign(br - ar);
    for (int f = af + df, r = ar + dr; f != bf || r != br; f += df, r += dr)
      if (At(f, r) != Empty) return false;
    return true;
  }

  bool AttacksStraight(int f, int r) const { return (f == tf || r == tr) && ClearBetween(f, r, tf, tr); }
  bool AttacksDiagonal(int f, int r) const {
    return std::abs(f - tf) == std::abs(r - tr) && f != tf && ClearBetween(f, r, tf, tr);
  }

  bool Walk(int f, int r, bool straight, bool diagonal) const {
    static constexpr int Dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int d = straight ? 0 : 4; d < (diagonal ? 8 : 4); ++d) {
      const int df = Dirs[d][0], dr = Dirs[d][1];
      if (!PassesPin(f, r, df, dr)) continue;
      for (int sf = f + df, sr = r + dr; OnBoard(sf, sr); sf += df, sr += dr) {
        const PieceCode c = At(sf, sr);
        if (IsWhitePiece(c)) break;
        if (sf == tf && sr == tr) return true;
        if (straight && AttacksStraight(sf, sr)) return true;
        if (diagonal && AttacksDiagonal(sf, sr)) return true;
        if (c != Empty) break;
      }
    }
    return false;
  }

  // The rook reaches a square of T's line along its own rank or file.
  bool RookRoute(int f, int r, int xf, int xr) const {
    if (IsWhitePiece(At(xf, xr))) return false;
    if (!PassesPin(f, r, Sign(xf - f), Sign(xr - r))) return false;
    return ClearBetween(f, r, xf, xr) && ClearBetween(xf, xr, tf, tr);
  }

  bool Rook(int f, int r) const {
    if (f != tf && r != tr) return RookRoute(f, r, tf, r) || RookRoute(f, r, f, tr);
    // One black unit between the rook and T: taking it opens the line.
    const int df = Sign(tf - f), dr = Sign(tr - r);
    int units = 0, bf = -1, br = -1;
    for (int sf = f + df, sr = r + dr; sf != tf || sr != tr; sf += df, sr += dr)
      if (At(sf, sr) != Empty) {
        ++units;
        bf = sf;
        br = sr;
      }
    return units == 1 && IsBlackPiece(At(bf, br)) && PassesPin(f, r, df, dr);
  }

  bool Knight(int f, int r) const {
    static constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : Jumps) {
      const int df = f + j[0], dr = r + j[1];
      if (!OnBoard(df, dr) || IsWhitePiece(At(df, dr))) continue;
      if (std::abs(df - tf) * std::abs(dr - tr) == 2 && PassesPin(f, r, j[0], j[1])) return true;
    }
    return false;
  }

  // A piece promoted on (df, 7) would attack T, the pawn's square (f, r) taken as empty.
  bool PromotedAttacks(int f, int r, int df) const {
    const int dr = 7;
    if (std::abs(df - tf) * std::abs(dr - tr) == 2) return true;
    if (!(df == tf || dr == tr || std::abs(df - tf) == std::abs(dr - tr))) return false;
    const int sf = Sign(tf - df), sr = Sign(tr - dr);
    for (int x = df + sf, y = dr + sr; x != tf || y != tr; x += sf, y += sr)
      if (At(x, y) != Empty && !(x == f && y == r)) return false;
    return true;
  }

  bool Pawn(int f, int r) const {
    if (tr >= 3) {
      const int adf = std::abs(tf - f), rise = tr - r;
      if (adf == 2 && rise == 2) {
        const int cf = (tf + f) / 2;
        if (IsBlackPiece(At(cf, r + 1)) && PassesPin(f, r, Sign(cf - f), 1)) return true;
      }
      if (adf == 1 && rise == 2 && At(f, r + 1) == Empty && PassesPin(f, r, 0, 1)) return true;
      if (adf == 1 && r == 1 && rise == 3 && At(f, 2) == Empty && At(f, 3) == Empty && PassesPin(f, r, 0, 1))
        return true;
      if (adf == 0 && rise == 2) {
        if (f != 0 && IsBlackPiece(At(f - 1, r + 1)) && PassesPin(f, r, -1, 1)) return true;
        if (f != 7 && IsBlackPiece(At(f + 1, r + 1)) && PassesPin(f, r, 1, 1)) return true;
      }
    }
    if (r == 6) {
      for (int side : {0, -1, 1}) {
        const int df = f + side;
        if (df < 0 || df > 7 || (df == tf && tr == 7)) continue;
        const PieceCode c = At(df, 7);
        if (side == 0 ? c != Empty : !IsBlackPiece(c)) continue;
        if (PassesPin(f, r, side, 1) && PromotedAttacks(f, r, df)) return true;
      }
    }
    return false;
  }

  // The unit on (f, r) stands between T and a white line piece and can leave the line.
  bool Uncovers(int f, int r, PieceCode kind) const {
    const int ef = f - tf, er = r - tr;
    const bool straight = ef == 0 || er == 0;
    const bool diagonal = std::abs(ef) == std::abs(er);
    if (!straight && !diagonal) return false;
    if (!ClearBetween(f, r, tf, tr)) return false;
    const uint8_t* c = p->m_aCounts;
    const bool lineMovers = c[CntWhiteRooks] + c[CntWhiteQueens] > 0;
    const bool diagonalMovers = c[CntWhiteBishops] + c[CntWhiteQueens] > 0;
    const int sf = Sign(ef), sr = Sign(er);
    if (kind == KindRook) {
      if (!diagonal || !diagonalMovers || !IsWhiteDiagonalMoverOnRay(p, f, r, sf, sr)) return false;
      static constexpr int Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& s : Steps)
        if (OnBoard(f + s[0], r + s[1]) && !IsWhitePiece(At(f + s[0], r + s[1])) && PassesPin(f, r, s[0], s[1]))
          return true;
      return false;
    }
    if (kind == KindBishop) {
      if (!straight || !lineMovers || !IsWhiteLineMoverOnRay(p, f, r, sf, sr)) return false;
      static constexpr int Steps[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
      for (const auto& s : Steps)
        if (OnBoard(f + s[0], r + s[1]) && !IsWhitePiece(At(f + s[0], r + s[1])) && PassesPin(f, r, s[0], s[1]))
          return true;
      return false;
    }
    if (kind != KindPawn && kind != KindKnight) return false;
    if (straight ? !(lineMovers && IsWhiteLineMoverOnRay(p, f, r, sf, sr))
                 : !(diagonalMovers && IsWhiteDiagonalMoverOnRay(p, f, r, sf, sr)))
      return false;
    TMove moves[MaxMoves];
    const uint8_t n = GenerateWhitePieceMoves(p, SquareOf(f, r), moves);
    for (uint8_t i = 0; i < n; ++i) {
      const int mf = FileOf(moves[i].to), mr = RankOf(moves[i].to);
      bool leaves;
      if (ef == 0)
        leaves = mf != f;
      else if (er == 0)
        leaves = mr != r;
      else
        leaves = !IsSquareBetween(moves[i].to, SquareOf(f, r), t);
      if (leaves && PassesPin(f, r, Sign(mf - f), Sign(mr - r))) return true;
    }
    return false;
  }

  // A pinned unit that may still move: a pawn that can push or take along its pin line.
  bool PawnMovesAlongPin(uint8_t s) const {
    if (!king) return false;
    const int ks = SquareOf(kf, kr);
    if (FileOf(s) == kf) return s + 8 < 64 && p->m_aBoard[s + 8] == Empty;
    if (s == ks + 7 && kf != 0) return kf == 1 || (s + 7 < 64 && IsBlackPiece(p->m_aBoard[s + 7]));
    if (s == ks + 9 && kf != 7) return kf == 6 || (s + 9 < 64 && IsBlackPiece(p->m_aBoard[s + 9]));
    return false;
  }
};

}  // namespace

bool CanWhitePieceMoveToGuardSquare(TChessboard* position, int file, int rank) {
  if (!OnBoard(file, rank)) return false;
  TGuard g{position, file, rank, SquareOf(file, rank), 0, 0, false};
  const uint8_t wk = position->WhiteKingSquare();
  if (wk < 64) {
    g.king = true;
    g.kf = FileOf(wk);
    g.kr = RankOf(wk);
  }
  const bool inCheck = position->m_nWhiteCheck != NoSquare;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = position->m_aBoard[s];
    if (!IsWhitePiece(c) || s == g.t) continue;
    const PieceCode kind = KindOf(c);
    if (kind == KindKing) continue;
    const int f = FileOf(s), r = RankOf(s);
    if (IsShieldingWhiteKing(position, f, r) && !(kind == KindPawn && g.PawnMovesAlongPin(s))) continue;
    if (inCheck) {
      TMove moves[MaxMoves];
      const uint8_t n = FilterLegalWhiteMoves(position, moves, GenerateWhitePieceMoves(position, s, moves));
      for (uint8_t i = 0; i < n; ++i) {
        const bool counts = moves[i].to == g.t ? IsSquareAttackedByWhiteAfterMove(position, file, rank, moves[i])
                                               : WouldMoveAttackSquare(position, moves[i], g.t);
        if (counts) return true;
      }
      continue;
    }
    bool direct = false;
    switch (kind) {
      case KindQueen: direct = g.Walk(f, r, true, true); break;
      case KindBishop: direct = g.Walk(f, r, false, true); break;
      case KindRook: direct = g.Rook(f, r); break;
      case KindKnight: direct = g.Knight(f, r); break;
      case KindPawn: direct = g.Pawn(f, r); break;
      default: break;
    }
    if (direct || g.Uncovers(f, r, kind)) return true;
  }
  return false;
}

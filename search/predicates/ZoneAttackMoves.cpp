#include "search/predicates/ZoneAttackMoves.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/SearchServices.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/predicates/LinesAndPins.h"

namespace {

bool IsBlackMan(PieceCode c) { return c != Empty && !IsWhitePiece(c); }
bool IsKnightJump(int a, int b) { return std::abs(FileOf(a) - FileOf(b)) * std::abs(RankOf(a) - RankOf(b)) == 2; }
bool IsOrthogonal(int a, int b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }
bool IsDiagonal(int a, int b) {
  return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b));
}

struct TZoneProbe {
  TChessboard* p;
  uint8_t s;

  bool Free(int to) const { return IsMoveFreeOfPin(p, true, s, static_cast<uint8_t>(to)); }
  // The line from d to o is clear with the man's own square counted as empty.
  bool Clear(int d, int o) const { return IsPathClearIgnoring(p, d, o, s); }

  bool KingReaches(int o) const;
  bool CastlingReaches(int o) const;
  bool PawnReaches(int o) const;
  bool KnightReaches(int o) const;
  bool SliderReaches(int o, bool diagonal, bool orthogonal) const;
  bool RookReaches(int o) const;
  bool Unmasks(int o) const;
};

bool TZoneProbe::KingReaches(int o) const {
  if (KingDistance(s, o) == 2) {
    TSquareSet set;
    const uint8_t n = GetCommonNeighbourSquares(s, static_cast<uint8_t>(o), &set);
    for (uint8_t i = 0; i < n; ++i) {
      const int c = set.m_aSquares[i];
      if (!IsWhitePiece(p->m_aBoard[c]) && !IsSquareAttackedByBlack(p, FileOf(c), RankOf(c))) return true;
    }
  }
  return CastlingReaches(o);
}

bool TZoneProbe::CastlingReaches(int o) const {
  constexpr int e1 = 4, f1 = 5, g1 = 6, h1 = 7, d1 = 3, c1 = 2, b1 = 1, a1 = 0;
  if (s != e1 || !IsHomeSquareUnmoved(p, e1, WK)) return false;
  const PieceCode* b = p->m_aBoard;
  const auto reaches = [&](int rookTo) {
    const PieceCode saved = p->m_aBoard[e1];
    p->m_aBoard[e1] = Empty;
    const bool clear = IsOrthogonal(rookTo, o) && IsPathClear(p, rookTo, o);
    p->m_aBoard[e1] = saved;
    return clear;
  };
  if ((RankOf(o) == 0 || FileOf(o) == 5) && b[h1] == WR && b[f1] == Empty && b[g1] == Empty && IsHomeSquareUnmoved(p, h1, WR) &&
      !IsSquareAttackedByBlack(p, 5, 0) && !IsSquareAttackedByBlack(p, 6, 0) && reaches(f1))
    return true;
  return (RankOf(o) == 0 || FileOf(o) == 3) && b[a1] == WR && b[b1] == Empty && b[c1] == Empty && b[d1] == Empty &&
         IsHomeSquareUnmoved(p, a1, WR) && !IsSquareAttackedByBlack(p, 3, 0) && !IsSquareAttackedByBlack(p, 2, 0) && reaches(d1);
}

bool TZoneProbe::PawnReaches(int o) const {
  const int f = FileOf(s), r = RankOf(s), of = FileOf(o), orank = RankOf(o);
  if (orank > 2 && std::abs(of - f) <= 2 && r < 6) {
    const int up = SquareOf(f, r + 1);
    if (orank == r + 2 && std::abs(of - f) == 2) {
      const int mid = SquareOf(f + Sign(of - f), r + 1);
      if (IsBlackMan(p->m_aBoard[mid]) && p->m_aBoard[mid] != BK && Free(mid)) return true;
    }
    if (orank == r + 2 && of == f)
      for (const int side : {-1, 1}) {
        if (f + side < 0 || f + side > 7) continue;
        const int t = SquareOf(f + side, r + 1);
        if (IsBlackMan(p->m_aBoard[t]) && p->m_aBoard[t] != BK && Free(t)) return true;
      }
    if (std::abs(of - f) == 1 && orank == r + 2 && p->m_aBoard[up] == Empty && Free(up)) return true;
    if (std::abs(of - f) == 1 && orank == 4 && r == 1 && p->m_aBoard[up] == Empty && p->m_aBoard[SquareOf(f, 3)] == Empty &&
        Free(SquareOf(f, 3)))
      return true;
  }
  if (r != 6) return false;
  for (const int side : {0, -1, 1}) {
    if (f + side < 0 || f + side > 7) continue;
    const int t = SquareOf(f + side, 7);
    const bool can = side == 0 ? p->m_aBoard[t] == Empty : IsBlackMan(p->m_aBoard[t]) && p->m_aBoard[t] != BK;
    if (can && t != o && Free(t) && DoesPromotedPieceAttackSquare(p, f, r, f + side, 7, of, orank)) return true;
  }
  return false;
}

bool TZoneProbe::KnightReaches(int o) const {
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  for (int i = 0; i < jumps.m_nCount; ++i) {
    const int d = s + jumps.m_aOffsets[i];
    if (!IsWhitePiece(p->m_aBoard[d]) && IsKnightJump(d, o) && Free(d)) return true;
  }
  return false;
}

// Landing squares along the man's own lines from which it sees o along a clear line.
bool TZoneProbe::SliderReaches(int o, bool diagonal, bool orthogonal) const {
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      if ((df && dr) ? !diagonal : !orthogonal) continue;
      for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const int d = SquareOf(f, r);
        if (IsWhitePiece(p->m_aBoard[d])) break;
        const bool sees = (diagonal && IsDiagonal(d, o)) || (orthogonal && IsOrthogonal(d, o));
        if (sees && Free(d) && Clear(d, o)) return true;
        if (p->m_aBoard[d] != Empty) break;
      }
    }
  return false;
}

bool TZoneProbe::RookReaches(int o) const {
  if (IsOrthogonal(s, o)) {
    const int df = Sign(FileOf(o) - FileOf(s)), dr = Sign(RankOf(o) - RankOf(s));
    int men = 0, first = -1;
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != o; f += df, r += dr)
      if (p->m_aBoard[SquareOf(f, r)] != Empty && men++ == 0) first = SquareOf(f, r);
    if (men == 1 && IsBlackMan(p->m_aBoard[first]) && p->m_aBoard[first] != BK && Free(first)) return true;
  }
  for (const int d : {SquareOf(FileOf(o), RankOf(s)), SquareOf(FileOf(s), RankOf(o))}) {
    if (d == s || d == o || IsWhitePiece(p->m_aBoard[d]) || p->m_aBoard[d] == BK) continue;
    if (IsPathClear(p, s, d) && Free(d) && Clear(d, o)) return true;
  }
  return false;
}

bool TZoneProbe::Unmasks(int o) const {
  const uint8_t kind = KindOf(p->m_aBoard[s]);
  if (kind == KindQueen || !IsOnLineAndClear(p, s, o)) return false;
  const int df = Sign(FileOf(s) - FileOf(o)), dr = Sign(RankOf(s) - RankOf(o));
  const bool diagonal = df && dr;
  const bool behind = diagonal ? IsWhiteDiagonalMoverOnRay(p, FileOf(s), RankOf(s), df, dr)
                               : IsWhiteLineMoverOnRay(p, FileOf(s), RankOf(s), df, dr);
  if (!behind) return false;
  if (kind == KindKing || kind == KindPawn || kind == KindKnight) {
    TMove moves[MaxMoves];
    const uint8_t n = GenerateWhitePieceMoves(p, s, moves);
    for (uint8_t i = 0; i < n; ++i) {
      const int d = moves[i].to;
      if (diagonal ? IsSquareBetween(static_cast<uint8_t>(d), s, static_cast<uint8_t>(o)) : AreSquaresCollinear(o, s, d)) continue;
      if (kind == KindKing ? IsSquareAttackedByBlackIgnoring(p, FileOf(d), RankOf(d), s) : !Free(d)) continue;
      return true;
    }
    return false;
  }
  // A bishop leaves a rank or file by a diagonal step, a rook a diagonal by a straight step.
  if ((kind == KindBishop) == diagonal) return false;
  for (int sf = -1; sf <= 1; ++sf)
    for (int sr = -1; sr <= 1; ++sr) {
      if ((!sf && !sr) || (kind == KindBishop ? !(sf && sr) : (sf && sr))) continue;
      const int f = FileOf(s) + sf, r = RankOf(s) + sr;
      if (IsOnBoard(f, r) && !IsWhitePiece(p->m_aBoard[SquareOf(f, r)]) && Free(SquareOf(f, r))) return true;
    }
  return false;
}

}  // namespace

bool DoesPromotedPieceAttackSquare(const TChessboard* p, int pawnFile, int pawnRank, int promotionFile, int promotionRank,
                                   int targetFile, int targetRank) {
  const int d = SquareOf(promotionFile, promotionRank), t = SquareOf(targetFile, targetRank);
  if (d == t) return false;
  return IsKnightJump(d, t) || (AreOnOneLine(d, t) && IsPathClearIgnoring(p, d, t, SquareOf(pawnFile, pawnRank)));
}

bool CanWhitePieceNewlyAttackBlackKingZone(TChessboard* p, uint8_t square) {
  const int bk = p->BlackKingSquare();
  if (square >= 64 || bk == NoSquare || !IsWhitePiece(p->m_aBoard[square])) return false;
  const TZoneProbe probe{p, square};
  const uint8_t kind = KindOf(p->m_aBoard[square]);
  const bool inCheck = p->m_nWhiteCheck != NoSquare;
  TMove legal[MaxMoves];
  uint8_t legalCount = 0;
  if (inCheck) legalCount = FilterLegalWhiteMoves(p, legal, GenerateWhitePieceMoves(p, square, legal));
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const int o = SquareOf(f, r);
      if (o == square || DoesPieceAttackSquare(p, o, square)) continue;
      if (inCheck) {
        for (uint8_t i = 0; i < legalCount; ++i) {
          const TMove& m = legal[i];
          if (m.to == o ? IsSquareAttackedByWhiteAfterMove(p, f, r, m) : WouldMoveAttackSquare(p, m, static_cast<uint8_t>(o)))
            return true;
        }
        continue;
      }
      bool reaches = false;
      switch (kind) {
        case KindKing: reaches = probe.KingReaches(o); break;
        case KindPawn: reaches = probe.PawnReaches(o); break;
        case KindKnight: reaches = probe.KnightReaches(o); break;
        case KindBishop: reaches = probe.SliderReaches(o, true, false); break;
        case KindRook: reaches = probe.RookReaches(o); break;
        case KindQueen: reaches = probe.SliderReaches(o, true, true); break;
        default: break;
      }
      if (reaches || probe.Unmasks(o)) return true;
    }
  return false;
}

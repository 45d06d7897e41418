#include "search/predicates/MovesOntoSquare.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RuleServices.h"
#include "search/predicates/AttackAfterMove.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/Mobility.h"

namespace {

struct TStep {
  int8_t df, dr;
};

// Knight jumps in the order of the square offsets -17, -15, -10, -6, +6, +10, +15, +17.
constexpr TStep kKnightJumps[8] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};

constexpr uint8_t PromoQ = KindQueen, PromoR = KindRook, PromoB = KindBishop, PromoN = KindKnight;
constexpr uint8_t kPromotionsQRBN[4] = {PromoQ, PromoR, PromoB, PromoN};
constexpr uint8_t kPromotionsQNRB[4] = {PromoQ, PromoN, PromoR, PromoB};

inline void Put(TMove* out, uint8_t& n, int from, int to, uint8_t flags = 0) {
  out[n++] = TMove{static_cast<uint8_t>(from), static_cast<uint8_t>(to), flags, 0};
}

// A pawn move onto t: four promotions on the last rank, else one plain move.
inline void PutPawn(TMove* out, uint8_t& n, int from, int to, const uint8_t (&kinds)[4]) {
  if (RankOf(to) == 7 || RankOf(to) == 0) {
    for (uint8_t k : kinds) Put(out, n, from, to, k);
  } else {
    Put(out, n, from, to);
  }
}

// The first occupied square from (f, r) in the direction, the start left out; 255 none.
uint8_t FirstOnRay(const TChessboard* p, int f, int r, int df, int dr) {
  for (f += df, r += dr; IsOnBoard(f, r); f += df, r += dr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return SquareOf(f, r);
  return NoSquare;
}

bool KingStepApart(int a, int b) {
  if (a >= 64 || b >= 64 || a == b) return false;
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}

// Whether the figure on from with a clear line to t (queen: any line, bishop: diagonal, rook:
// rank or file) reaches t.
bool SlidesTo(const TChessboard* p, int from, int t, bool straight, bool diagonal) {
  if (from >= 64 || from == t) return false;
  const int df = FileOf(t) - FileOf(from), dr = RankOf(t) - RankOf(from);
  const bool onStraight = df == 0 || dr == 0;
  const bool onDiagonal = df == dr || df == -dr;
  if (!((straight && onStraight) || (diagonal && onDiagonal))) return false;
  return IsPathClear(p, from, t);
}

// The tracked line and diagonal movers in the order queen, bishops, rooks: squares that hold
// the tracked figure (each count caps the entries read).
template <class Visit>
void ForTrackedSliders(const TChessboard* p, Visit visit) {
  const uint8_t* tr = p->m_aTracked;
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteQueens] && tr[TrkQueen] < 64 && p->m_aBoard[tr[TrkQueen]] == WQ) visit(tr[TrkQueen], true, true);
  for (int i = 0; i < 2 && i < c[CntWhiteBishops]; ++i)
    if (tr[TrkBishop1 + i] < 64 && p->m_aBoard[tr[TrkBishop1 + i]] == WB) visit(tr[TrkBishop1 + i], false, true);
  for (int i = 0; i < 2 && i < c[CntWhiteRooks]; ++i)
    if (tr[TrkRook1 + i] < 64 && p->m_aBoard[tr[TrkRook1 + i]] == WR) visit(tr[TrkRook1 + i], true, false);
}

// The white king may step onto t: one step away and t unattacked with the king lifted.
bool WhiteKingMayStepOnto(TChessboard* p, int t) {
  const uint8_t king = p->WhiteKingSquare();
  if (!KingStepApart(king, t)) return false;
  return !IsSquareAttackedByBlackIgnoring(p, FileOf(t), RankOf(t), king);
}

bool BlackKingMayStepOnto(TChessboard* p, int t) {
  const uint8_t king = p->BlackKingSquare();
  if (!KingStepApart(king, t)) return false;
  return !IsSquareCoveredByWhiteIgnoring(p, FileOf(t), RankOf(t), king);
}

// The check short cut: true when only the king may go onto t (double check, or single check
// with t neither the checker's square nor between the checker and the king).
bool OnlyKingOnto(uint8_t checker, uint8_t king, uint8_t t) {
  if (checker == NoSquare) return false;
  if (checker == DoubleCheck || checker >= 64) return true;
  return t != checker && !IsSquareBetween(t, king, checker);
}

// ---- Pseudo-legal lists of either side -----------------------------------------------------

template <bool White>
uint8_t ListMovesOntoSquare(const TChessboard* p, uint8_t t, TMove* out) {
  uint8_t n = 0;
  if (t >= 64) return 0;
  const uint8_t king = White ? p->WhiteKingSquare() : p->BlackKingSquare();
  const uint8_t checker = White ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (OnlyKingOnto(checker, king, t)) {
    if (KingStepApart(king, t)) Put(out, n, king, t);
    return n;
  }
  const int f = FileOf(t), r = RankOf(t);
  const PieceCode knight = White ? WN : BN;
  if (p->m_aCounts[White ? CntWhiteKnights : CntBlackKnights]) {
    for (const TStep& j : kKnightJumps) {
      const int jf = f + j.df, jr = r + j.dr;
      if (IsOnBoard(jf, jr) && p->m_aBoard[SquareOf(jf, jr)] == knight) Put(out, n, SquareOf(jf, jr), t);
    }
  }
  if (White && p->m_aTracked[TrkValid] == 1) {
    ForTrackedSliders(p, [&](uint8_t s, bool straight, bool diagonal) {
      if (SlidesTo(p, s, t, straight, diagonal)) Put(out, n, s, t);
    });
  } else {
    const int queens = p->m_aCounts[White ? CntWhiteQueens : CntBlackQueens];
    if (p->m_aCounts[White ? CntWhiteBishops : CntBlackBishops] + queens) {
      constexpr TStep diagonals[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
      for (const TStep& d : diagonals) {
        const uint8_t s = FirstOnRay(p, f, r, d.df, d.dr);
        if (s != NoSquare && (White ? IsWhiteDiagonalMover(p->m_aBoard[s]) : IsBlackDiagonalMover(p->m_aBoard[s])))
          Put(out, n, s, t);
      }
    }
    if (p->m_aCounts[White ? CntWhiteRooks : CntBlackRooks] + queens) {
      constexpr TStep lines[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const TStep& d : lines) {
        const uint8_t s = FirstOnRay(p, f, r, d.df, d.dr);
        if (s != NoSquare && (White ? IsWhiteLineMover(p->m_aBoard[s]) : IsBlackLineMover(p->m_aBoard[s])))
          Put(out, n, s, t);
      }
    }
  }
  const int fwd = White ? 8 : -8;
  const bool pawnRanks = White ? r >= 2 : r <= 5;
  if (pawnRanks && p->m_aCounts[White ? CntWhitePawns : CntBlackPawns]) {
    const PieceCode pawn = White ? WP : BP;
    const int below = t - fwd;
    if (p->m_aBoard[t] == Empty) {
      if (p->m_aBoard[below] == pawn) {
        PutPawn(out, n, below, t, kPromotionsQRBN);
      } else if (r == (White ? 3 : 4) && p->m_aBoard[below] == Empty && p->m_aBoard[below - fwd] == pawn) {
        Put(out, n, below - fwd, t);
      } else if (r == (White ? 5 : 2) && p->m_aBoard[below] == (White ? BP : WP) && IsPawnJustDoubleStepped(p, below)) {
        for (int side = -1; side <= 1; side += 2)
          if (f + side >= 0 && f + side <= 7 && (p->m_aBoard[below + side] & ~0x20) == pawn) Put(out, n, below + side, t);
      }
    } else if (White ? IsBlackPiece(p->m_aBoard[t]) : IsWhitePiece(p->m_aBoard[t])) {
      for (int side = -1; side <= 1; side += 2)
        if (f + side >= 0 && f + side <= 7 && (p->m_aBoard[below + side] & ~0x20) == pawn)
          PutPawn(out, n, below + side, t, kPromotionsQRBN);
    }
  }
  if (KingStepApart(king, t)) Put(out, n, king, t);
  return n;
}

// The pseudo-legal white moves onto t: pawn captures, en passant behind a black pawn on t,
// then knights and sliders (scanned from t, or the tracked figures), the king last.
uint8_t GenerateWhiteMovesOntoSquareImpl(const TChessboard* p, TMove* out, uint8_t t, bool tracked) {
  uint8_t n = 0;
  if (t >= 64) return 0;
  const int f = FileOf(t), r = RankOf(t);
  if (r >= 2 && p->m_aCounts[CntWhitePawns]) {
    if (f > 0 && p->m_aBoard[t - 9] == WP) PutPawn(out, n, t - 9, t, kPromotionsQNRB);
    if (f < 7 && p->m_aBoard[t - 7] == WP) PutPawn(out, n, t - 7, t, kPromotionsQNRB);
  }
  if (r == 4 && p->m_aBoard[t] == BP && IsPawnJustDoubleStepped(p, t)) {
    if (f > 0 && p->m_aBoard[t - 1] == WP) Put(out, n, t - 1, t + 8);
    if (f < 7 && p->m_aBoard[t + 1] == WP) Put(out, n, t + 1, t + 8);
  }
  if (tracked) {
    const uint8_t* tr = p->m_aTracked;
    const uint8_t* c = p->m_aCounts;
    for (int i = 0; i < 2 && i < c[CntWhiteKnights]; ++i) {
      const uint8_t s = tr[TrkKnight1 + i];
      if (s >= 64 || p->m_aBoard[s] != WN) continue;
      const int df = FileOf(s) - f, dr = RankOf(s) - r;
      if (df * dr == 2 || df * dr == -2) Put(out, n, s, t);
    }
    if (c[CntWhiteQueens] && tr[TrkQueen] < 64 && p->m_aBoard[tr[TrkQueen]] == WQ && SlidesTo(p, tr[TrkQueen], t, true, true))
      Put(out, n, tr[TrkQueen], t);
    for (int i = 0; i < 2 && i < c[CntWhiteRooks]; ++i) {
      const uint8_t s = tr[TrkRook1 + i];
      if (s < 64 && p->m_aBoard[s] == WR && SlidesTo(p, s, t, true, false)) Put(out, n, s, t);
    }
    for (int i = 0; i < 2 && i < c[CntWhiteBishops]; ++i) {
      const uint8_t s = tr[TrkBishop1 + i];
      if (s < 64 && p->m_aBoard[s] == WB && SlidesTo(p, s, t, false, true)) Put(out, n, s, t);
    }
  } else {
    if (p->m_aCounts[CntWhiteKnights]) {
      for (const TStep& j : kKnightJumps) {
        const int jf = f + j.df, jr = r + j.dr;
        if (IsOnBoard(jf, jr) && p->m_aBoard[SquareOf(jf, jr)] == WN) Put(out, n, SquareOf(jf, jr), t);
      }
    }
    const int queens = p->m_aCounts[CntWhiteQueens];
    if (p->m_aCounts[CntWhiteBishops] + queens) {
      constexpr TStep diagonals[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
      for (const TStep& d : diagonals) {
        const uint8_t s = FirstOnRay(p, f, r, d.df, d.dr);
        if (s != NoSquare && IsWhiteDiagonalMover(p->m_aBoard[s])) Put(out, n, s, t);
      }
    }
    if (p->m_aCounts[CntWhiteRooks] + queens) {
      constexpr TStep lines[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const TStep& d : lines) {
        const uint8_t s = FirstOnRay(p, f, r, d.df, d.dr);
        if (s != NoSquare && IsWhiteLineMover(p->m_aBoard[s])) Put(out, n, s, t);
      }
    }
  }
  const uint8_t king = p->WhiteKingSquare();
  if (KingStepApart(king, t)) Put(out, n, king, t);
  return n;
}

}  // namespace

uint8_t ListLegalWhiteMovesToSquare(TChessboard* p, uint8_t t, TMove* out) {
  uint8_t n = 0;
  if (t >= 64) return 0;
  const uint8_t king = p->WhiteKingSquare();
  if (OnlyKingOnto(p->m_nWhiteCheck, king, t)) {
    if (WhiteKingMayStepOnto(p, t)) Put(out, n, king, t);
    return n;
  }
  const int f = FileOf(t), r = RankOf(t);
  const auto free = [&](int from) { return IsMoveFreeOfPin(p, true, static_cast<uint8_t>(from), t); };
  if (p->m_aCounts[CntWhiteKnights]) {
    for (const TStep& j : kKnightJumps) {
      const int jf = f + j.df, jr = r + j.dr;
      if (IsOnBoard(jf, jr) && p->m_aBoard[SquareOf(jf, jr)] == WN && !IsShieldingWhiteKing(p, jf, jr))
        Put(out, n, SquareOf(jf, jr), t);
    }
  }
  if (p->m_aTracked[TrkValid] == 1) {
    ForTrackedSliders(p, [&](uint8_t s, bool straight, bool diagonal) {
      if (SlidesTo(p, s, t, straight, diagonal) && free(s)) Put(out, n, s, t);
    });
  } else {
    const int queens = p->m_aCounts[CntWhiteQueens];
    if (p->m_aCounts[CntWhiteBishops] + queens) {
      constexpr TStep diagonals[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
      for (const TStep& d : diagonals) {
        const uint8_t s = FirstOnRay(p, f, r, d.df, d.dr);
        if (s != NoSquare && IsWhiteDiagonalMover(p->m_aBoard[s]) && free(s)) Put(out, n, s, t);
      }
    }
    if (p->m_aCounts[CntWhiteRooks] + queens) {
      constexpr TStep lines[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const TStep& d : lines) {
        const uint8_t s = FirstOnRay(p, f, r, d.df, d.dr);
        if (s != NoSquare && IsWhiteLineMover(p->m_aBoard[s]) && free(s)) Put(out, n, s, t);
      }
    }
  }
  if (r >= 2 && p->m_aCounts[CntWhitePawns]) {
    const int below = t - 8;
    if (p->m_aBoard[t] == Empty) {
      if (p->m_aBoard[below] == WP) {
        if (free(below)) PutPawn(out, n, below, t, kPromotionsQRBN);
      } else if (r == 3 && p->m_aBoard[below] == Empty && p->m_aBoard[below - 8] == WP) {
        if (free(below - 8)) Put(out, n, below - 8, t);
      } else if (r == 5 && p->m_aBoard[below] == BP && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(below))) {
        for (int side = -1; side <= 1; side += 2) {
          const int from = below + side;
          if (f + side < 0 || f + side > 7 || p->m_aBoard[from] != WP) continue;
          if (!WouldBePinnedAgainstWhiteKing(p, static_cast<uint8_t>(below), static_cast<uint8_t>(from), t))
            Put(out, n, from, t);
        }
      }
    } else if (IsBlackPiece(p->m_aBoard[t])) {
      for (int side = -1; side <= 1; side += 2) {
        const int from = below + side;
        if (f + side >= 0 && f + side <= 7 && p->m_aBoard[from] == WP && free(from))
          PutPawn(out, n, from, t, kPromotionsQRBN);
      }
    }
  }
  if (WhiteKingMayStepOnto(p, t)) Put(out, n, king, t);
  return n;
}

uint8_t GenerateWhiteMovesOntoSquare(const TChessboard* p, TMove* out, uint8_t t) {
  return GenerateWhiteMovesOntoSquareImpl(p, out, t, false);
}

uint8_t GenerateWhiteMovesOntoSquareTracked(const TChessboard* p, TMove* out, uint8_t t) {
  return GenerateWhiteMovesOntoSquareImpl(p, out, t, true);
}

uint8_t ListWhiteMovesOntoSquare(const TChessboard* p, uint8_t t, TMove* out) { return ListMovesOntoSquare<true>(p, t, out); }

uint8_t ListBlackMovesOntoSquare(const TChessboard* p, uint8_t t, TMove* out) { return ListMovesOntoSquare<false>(p, t, out); }

uint8_t ListLegalBlackMovesOntoSquare(TChessboard* p, uint8_t t, TMove* out) {
  uint8_t n = 0;
  if (t >= 64) return 0;
  const uint8_t king = p->BlackKingSquare();
  if (OnlyKingOnto(p->m_nBlackCheck, king, t)) {
    if (BlackKingMayStepOnto(p, t)) Put(out, n, king, t);
    return n;
  }
  const int f = FileOf(t), r = RankOf(t);
  const auto free = [&](int from) { return IsMoveFreeOfPin(p, false, static_cast<uint8_t>(from), t); };
  if (p->m_aCounts[CntBlackKnights]) {
    for (const TStep& j : kKnightJumps) {
      const int jf = f + j.df, jr = r + j.dr;
      if (IsOnBoard(jf, jr) && p->m_aBoard[SquareOf(jf, jr)] == BN && !IsBlackFigureFrozenByPin(p, jf, jr))
        Put(out, n, SquareOf(jf, jr), t);
    }
  }
  const int queens = p->m_aCounts[CntBlackQueens];
  if (p->m_aCounts[CntBlackBishops] + queens) {
    constexpr TStep diagonals[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const TStep& d : diagonals) {
      const uint8_t s = FirstOnRay(p, f, r, d.df, d.dr);
      if (s != NoSquare && IsBlackDiagonalMover(p->m_aBoard[s]) && free(s)) Put(out, n, s, t);
    }
  }
  if (p->m_aCounts[CntBlackRooks] + queens) {
    constexpr TStep lines[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const TStep& d : lines) {
      const uint8_t s = FirstOnRay(p, f, r, d.df, d.dr);
      if (s != NoSquare && IsBlackLineMover(p->m_aBoard[s]) && free(s)) Put(out, n, s, t);
    }
  }
  if (r <= 5 && p->m_aCounts[CntBlackPawns]) {
    const int above = t + 8;
    if (p->m_aBoard[t] == Empty) {
      if (p->m_aBoard[above] == BP) {
        if (free(above)) PutPawn(out, n, above, t, kPromotionsQRBN);
      } else if (r == 4 && p->m_aBoard[above] == Empty && p->m_aBoard[above + 8] == BP) {
        if (free(above + 8)) Put(out, n, above + 8, t);
      } else if (r == 2 && p->m_aBoard[above] == WP && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(above))) {
        for (int side = -1; side <= 1; side += 2) {
          const int from = above + side;
          if (f + side < 0 || f + side > 7 || (p->m_aBoard[from] & ~0x20) != BP) continue;
          if (!WouldBePinnedAgainstBlackKing(p, static_cast<uint8_t>(above), static_cast<uint8_t>(from), t))
            Put(out, n, from, t);
        }
      }
    } else if (IsWhitePiece(p->m_aBoard[t])) {
      for (int side = -1; side <= 1; side += 2) {
        const int from = above + side;
        if (f + side >= 0 && f + side <= 7 && (p->m_aBoard[from] & ~0x20) == BP && free(from))
          PutPawn(out, n, from, t, kPromotionsQRBN);
      }
    }
  }
  if (BlackKingMayStepOnto(p, t)) Put(out, n, king, t);
  return n;
}

namespace {

template <bool White>
uint8_t ListCapturesWithKnightPromotion(const TChessboard* p, uint8_t t, TMove* out) {
  uint8_t n = 0;
  if (t >= 64) return 0;
  const uint8_t checker = White ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (checker != NoSquare && checker != t) return 0;
  uint8_t list[AttackerListCapacity];
  const uint8_t k = White ? ListUnpinnedWhitePieceAttackers(p, FileOf(t), RankOf(t), list)
                          : ListUnpinnedBlackPieceAttackers(p, FileOf(t), RankOf(t), list);
  for (int i = 0; i < k; ++i) {
    const uint8_t s = list[i] & AttackerSquareMask;
    if (!IsMoveFreeOfPin(p, White, s, t)) continue;
    const bool promotes = KindOf(p->m_aBoard[s]) == KindPawn && RankOf(t) == (White ? 7 : 0);
    Put(out, n, s, t, promotes ? PromoN : 0);
  }
  return n;
}

}  // namespace

uint8_t ListWhiteCapturesOfSquareWithKnightPromotion(const TChessboard* p, uint8_t t, TMove* out) {
  return ListCapturesWithKnightPromotion<true>(p, t, out);
}

uint8_t ListBlackCapturesOfSquareWithKnightPromotion(const TChessboard* p, uint8_t t, TMove* out) {
  return ListCapturesWithKnightPromotion<false>(p, t, out);
}

uint8_t ListKnightChecksOnWhiteKing(const TChessboard* p, int f, int r, TMove* out) {
  uint8_t n = 0;
  const uint8_t king = p->WhiteKingSquare();
  if (king >= 64 || !IsOnBoard(f, r)) return 0;
  const int kf = FileOf(king), kr = RankOf(king);
  const int distance = (f > kf ? f - kf : kf - f) + (r > kr ? r - kr : kr - r);
  if (distance % 2 != 0 || distance > 6) return 0;
  constexpr TStep order[8] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
  for (const TStep& j : order) {
    const int jf = f + j.df, jr = r + j.dr;
    if (!IsOnBoard(jf, jr) || IsBlackPiece(p->m_aBoard[SquareOf(jf, jr)])) continue;
    const int df = jf - kf, dr = jr - kr;
    if (df * dr == 2 || df * dr == -2) Put(out, n, SquareOf(f, r), SquareOf(jf, jr));
  }
  return n;
}

namespace {

uint8_t GenerateWhitePinningMovesImpl(const TChessboard* p, TMove* out, int f, int r, bool tracked) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || !IsOnBoard(f, r)) return 0;
  const int ef = f - FileOf(bk), er = r - RankOf(bk);
  if ((ef == 0 && er == 0) || (ef != 0 && er != 0 && ef != er && ef != -er)) return 0;
  const int df = Sign(ef), dr = Sign(er);
  const bool diagonal = df != 0 && dr != 0;
  uint8_t n = 0;
  for (int tf = f + df, tr = r + dr; IsOnBoard(tf, tr); tf += df, tr += dr) {
    const uint8_t t = static_cast<uint8_t>(SquareOf(tf, tr));
    const PieceCode there = p->m_aBoard[t];
    if (IsWhitePiece(there)) break;
    TMove onto[MaxMoves];
    const uint8_t k = tracked ? GenerateWhiteMovesOntoSquareTracked(p, onto, t) : GenerateWhiteMovesOntoSquare(p, onto, t);
    for (uint8_t i = 0; i < k && n < MaxMoves; ++i) {
      const int kind = KindOf(p->m_aBoard[onto[i].from]);
      if (kind == KindQueen || kind == (diagonal ? KindBishop : KindRook)) out[n++] = onto[i];
    }
    if (there != Empty) break;
  }
  return n;
}

}  // namespace

uint8_t GenerateWhitePinningMoves(const TChessboard* p, TMove* out, int file, int rank) {
  return GenerateWhitePinningMovesImpl(p, out, file, rank, false);
}

uint8_t GenerateWhitePinningMovesTracked(const TChessboard* p, TMove* out, int file, int rank) {
  return GenerateWhitePinningMovesImpl(p, out, file, rank, true);
}

uint16_t ListBlackForkMovesOnTwoSquares(TChessboard* p, uint8_t a, uint8_t b, TMove* out) {
  int n = 0;
  for (int round = 0; round < 2; ++round) {
    const uint8_t first = round ? b : a, second = round ? a : b;
    TMove moves[MaxMoves];
    const uint8_t k = ListBlackMovesToAttackSquare(p, FileOf(first), RankOf(first), moves, second);
    for (int i = 0; i < k; ++i)
      if (DoesMovedManAttackSquare(p, second, moves[i])) out[n++] = moves[i];
  }
  return static_cast<uint16_t>(n);
}

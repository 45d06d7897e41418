#include "search/predicates/BlackPromotionThreat.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/SearchServices.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/PromotionRatings.h"
#include "search/predicates/TrialMoves.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// a and b share a rank, file or diagonal and every square strictly between them is empty.
bool ClearLine(const TChessboard* p, uint8_t a, uint8_t b) {
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  if (a == b || (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))) return false;
  const int sf = Sign(df), sr = Sign(dr);
  for (int f = FileOf(a) + sf, r = RankOf(a) + sr; f != FileOf(b) || r != RankOf(b); f += sf, r += sr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  return true;
}

bool IsDiagonal(uint8_t a, uint8_t b) {
  return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b));
}
bool IsStraight(uint8_t a, uint8_t b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }
bool IsKnightJump(uint8_t a, uint8_t b) {
  const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
  return (df == 1 && dr == 2) || (df == 2 && dr == 1);
}

// A piece of kind on from attacks to over the board as it stands (from's square not read).
bool Sees(const TChessboard* p, PieceCode kind, uint8_t from, uint8_t to) {
  switch (kind) {
    case KindKnight: return IsKnightJump(from, to);
    case KindBishop: return IsDiagonal(from, to) && ClearLine(p, from, to);
    case KindRook: return IsStraight(from, to) && ClearLine(p, from, to);
    case KindQueen: return (IsDiagonal(from, to) || IsStraight(from, to)) && ClearLine(p, from, to);
    default: return false;
  }
}

// The first unit from s walking away from t (on their line); NoSquare off the board.
uint8_t FirstBehind(const TChessboard* p, uint8_t s, uint8_t t) {
  const int sf = Sign(FileOf(s) - FileOf(t)), sr = Sign(RankOf(s) - RankOf(t));
  for (int f = FileOf(s) + sf, r = RankOf(s) + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return SquareOf(f, r);
  return NoSquare;
}

struct TGuardList {
  const TChessboard* p;
  TMove* out;
  uint8_t n = 0;
  void Add(uint8_t from, uint8_t to, uint8_t promotion = 0) {
    if (n >= MaxMoves || !IsMoveFreeOfPin(p, true, from, to)) return;
    out[n++] = MakeMove(from, to, promotion);
  }
};

// Every slider move of the piece on s along the given directions: stopping before a white
// unit and after a black one; each destination passed to take.
template <class Take>
void WalkSlider(const TChessboard* p, uint8_t s, bool diagonal, bool straight, Take take) {
  static constexpr int Dirs[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (int d = 0; d < 8; ++d) {
    if ((d < 4 && !diagonal) || (d >= 4 && !straight)) continue;
    for (int f = FileOf(s) + Dirs[d][0], r = RankOf(s) + Dirs[d][1]; f >= 0 && f < 8 && r >= 0 && r < 8;
         f += Dirs[d][0], r += Dirs[d][1]) {
      const PieceCode c = p->m_aBoard[SquareOf(f, r)];
      if (IsWhitePiece(c)) break;
      take(SquareOf(f, r));
      if (c != Empty) break;
    }
  }
}

void DirectMoves(TChessboard* p, uint8_t s, uint8_t t, TGuardList& list) {
  const PieceCode kind = KindOf(p->m_aBoard[s]);
  switch (kind) {
    case KindPawn: {
      if (RankOf(s) != 6) return;
      auto promote = [&](uint8_t d) {
        // The new piece stands on d with the pawn gone from s.
        TLiftedSquareScope lifted(p, s);
        for (PieceCode k : {KindQueen, KindRook, KindBishop, KindKnight})
          if (Sees(p, k, d, t)) list.Add(s, d, k);
      };
      const uint8_t ahead = static_cast<uint8_t>(s + 8);
      if (p->m_aBoard[ahead] == Empty) promote(ahead);
      if (FileOf(s) > 0 && IsBlackPiece(p->m_aBoard[ahead - 1])) promote(static_cast<uint8_t>(ahead - 1));
      if (FileOf(s) < 7 && IsBlackPiece(p->m_aBoard[ahead + 1])) promote(static_cast<uint8_t>(ahead + 1));
      return;
    }
    case KindKnight:
      for (uint8_t d = 0; d < 64; ++d)
        if (IsKnightJump(s, d) && IsKnightJump(d, t) && !IsWhitePiece(p->m_aBoard[d])) list.Add(s, d);
      return;
    case KindBishop:
    case KindQueen: {
      TLiftedSquareScope lifted(p, s);
      WalkSlider(p, s, true, kind == KindQueen, [&](uint8_t d) {
        if (d == t) {
          list.Add(s, d);
          return;
        }
        const bool diagonalTo = IsDiagonal(d, t);
        const bool straightTo = kind == KindQueen && (FileOf(d) == FileOf(t) || RankOf(d) == RankOf(t));
        if ((diagonalTo || straightTo) && ClearLine(p, d, t)) list.Add(s, d);
      });
      return;
    }
    case KindRook: {
      if (FileOf(s) != FileOf(t) && RankOf(s) != 0) {
        const uint8_t onRank = SquareOf(FileOf(t), RankOf(s));
        if (!IsWhitePiece(p->m_aBoard[onRank]) && ClearLine(p, s, onRank) && ClearLine(p, onRank, t)) list.Add(s, onRank);
        const uint8_t onFirst = SquareOf(FileOf(s), 0);
        if (!IsWhitePiece(p->m_aBoard[onFirst]) && ClearLine(p, s, onFirst) && ClearLine(p, onFirst, t)) list.Add(s, onFirst);
        return;
      }
      // On t's file or the 1st rank: the capture of a single black unit between.
      uint8_t between = NoSquare;
      int units = 0;
      const int sf = Sign(FileOf(t) - FileOf(s)), sr = Sign(RankOf(t) - RankOf(s));
      for (int f = FileOf(s) + sf, r = RankOf(s) + sr; f != FileOf(t) || r != RankOf(t); f += sf, r += sr)
        if (p->m_aBoard[SquareOf(f, r)] != Empty) {
          ++units;
          between = SquareOf(f, r);
        }
      if (units == 1 && IsBlackPiece(p->m_aBoard[between])) list.Add(s, between);
      return;
    }
    default:
      return;
  }
}

void UnmaskingMoves(TChessboard* p, uint8_t s, uint8_t t, TGuardList& list) {
  const PieceCode kind = KindOf(p->m_aBoard[s]);
  const uint8_t* c = p->m_aCounts;
  const bool onLine = FileOf(s) == FileOf(t) || RankOf(s) == 0;
  const bool onDiagonal = IsDiagonal(s, t);
  if (!(onLine || onDiagonal) || !ClearLine(p, s, t)) return;
  const uint8_t behind = FirstBehind(p, s, t);
  const PieceCode back = behind < 64 ? p->m_aBoard[behind] : Empty;
  const bool majorBehind = onLine && (back == WR || back == WQ) && c[CntWhiteRooks] + c[CntWhiteQueens] > 0;
  const bool diagonalBehind = onDiagonal && (back == WB || back == WQ) && c[CntWhiteBishops] + c[CntWhiteQueens] > 0;
  if (kind == KindBishop && majorBehind) {
    WalkSlider(p, s, true, false, [&](uint8_t d) { list.Add(s, d); });
  } else if ((kind == KindPawn || kind == KindKnight) && (majorBehind || diagonalBehind)) {
    TMove moves[PieceMoveCapacity];
    const uint8_t n = GenerateWhitePieceMoves(p, s, moves);
    for (int i = 0; i < n; ++i) {
      const uint8_t d = moves[i].to;
      if (majorBehind && (FileOf(s) == FileOf(t) ? FileOf(d) != FileOf(s) : RankOf(d) != 0)) list.Add(s, d, moves[i].flags);
      else if (diagonalBehind && !IsSquareBetween(d, s, t)) list.Add(s, d, moves[i].flags);
    }
  } else if (kind == KindRook && diagonalBehind) {
    WalkSlider(p, s, false, true, [&](uint8_t d) { list.Add(s, d); });
  }
}

// A pawn may skip the shielding test: on the king's file with the square ahead empty, or
// diagonally in front of the king with the next square beyond holding a black unit or off the board.
bool PawnSkipsShieldTest(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->WhiteKingSquare();
  if (k >= 64) return false;
  if (FileOf(s) == FileOf(k) && RankOf(s) < 7 && p->m_aBoard[s + 8] == Empty) return true;
  const int df = FileOf(s) - FileOf(k), dr = RankOf(s) - RankOf(k);
  if (dr != 1 || std::abs(df) != 1) return false;
  const int f = FileOf(s) + df, r = RankOf(s) + 1;
  return f < 0 || f > 7 || r > 7 || IsBlackPiece(p->m_aBoard[SquareOf(f, r)]);
}

}  // namespace

uint8_t GenerateWhiteMovesGuardingFirstRankSquare(TChessboard* p, int file, TMove* out) {
  const uint8_t t = SquareOf(file, 0);
  TGuardList list{p, out};
  const bool inCheck = p->m_nWhiteCheck != NoSquare;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (!IsWhitePiece(code) || KindOf(code) == KindKing || s == t) continue;
    const bool skipShield = KindOf(code) == KindPawn && PawnSkipsShieldTest(p, s);
    if (!skipShield && IsShieldingWhiteKing(p, FileOf(s), RankOf(s))) continue;
    if (inCheck) {
      TMove moves[PieceMoveCapacity];
      uint8_t n = GenerateWhitePieceMoves(p, s, moves);
      n = FilterLegalWhiteMoves(p, moves, n);
      for (int i = 0; i < n && list.n < MaxMoves; ++i) {
        const TMove& m = moves[i];
        const bool guards = m.to == t ? IsSquareAttackedByWhiteAfterMove(p, file, 0, m) : WouldMoveAttackSquare(p, m, t);
        if (guards) out[list.n++] = m;
      }
      continue;
    }
    DirectMoves(p, s, t, list);
    UnmaskingMoves(p, s, t, list);
  }
  return list.n;
}

bool HasWhiteSafeMoveGuardingFirstRankSquare(TChessboard* p, int file) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesGuardingFirstRankSquare(p, file, moves);
  for (int i = 0; i < n; ++i)
    if (!CanBlackCaptureOnWithout(p, FileOf(moves[i].to), RankOf(moves[i].to), moves[i].from)) return true;
  return false;
}

bool DoesWhiteControlPromotionSquareWithout(TChessboard* p, int file, int rank, uint8_t liftedSquare) {
  TLiftedSquareScope lifted(p, liftedSquare);
  const uint8_t square = SquareOf(file, rank);
  if (CanWhiteKingTakeOn(p, square)) return true;
  uint8_t attacker = NoSquare;
  return FindUnpinnedWhitePieceAttacker(p, file, rank, &attacker);
}

bool CanBlackPawnPromoteNextMove(TChessboard* p) {
  if (p->m_aCounts[CntBlackPawns] == 0) return false;
  const bool blackToMove = (p->m_shPliesLeft & 1) == 0;
  const uint8_t bk = p->BlackKingSquare();
  for (uint8_t s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP || p->m_aBoard[s - 8] != Empty) continue;
    const int file = FileOf(s);
    if (blackToMove) {
      if (bk < 64 && FileOf(bk) != file && IsPinnedAgainstBlackKing(p, file, RankOf(s))) continue;
      return true;
    }
    const uint8_t check = p->m_nWhiteCheck;
    const uint8_t wk = p->WhiteKingSquare();
    const bool piecesMayTake = check == NoSquare || check == s ||
                               (check != DoubleCheck && wk < 64 && IsSquareBetween(s, wk, check));
    uint8_t attacker = NoSquare;
    if (CanWhiteKingTakeOn(p, s) || (piecesMayTake && FindUnpinnedWhitePieceAttacker(p, file, RankOf(s), &attacker)))
      continue;
    if (DoesWhiteControlPromotionSquareWithout(p, file, 0, s)) continue;
    TLiftedSquareScope lifted(p, s);
    const bool guarded = IsSquareAttackedByBlack(p, file, 0);
    if (guarded ? !HasWhiteSafeMoveGuardingFirstRankSquare(p, file) : !HasUncapturableWhiteMoveOnto(p, file, 0)) return true;
  }
  return false;
}

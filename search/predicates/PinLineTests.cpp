#include "search/predicates/PinLineTests.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/LineGeometry.h"
#include "board/RuleServices.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Pins.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/Mobility.h"

namespace {

bool SharesLine(int a, int b, bool lines, bool diagonals) {
  const int df = FileOf(b) - FileOf(a), dr = RankOf(b) - RankOf(a);
  if (a == b) return false;
  if (df == 0 || dr == 0) return lines;
  return diagonals && std::abs(df) == std::abs(dr);
}

// The squares strictly between a and b (on one line) are empty.
bool ClearBetween(const TChessboard* p, int a, int b) {
  const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + sf, r = RankOf(a) + sr; SquareOf(f, r) != b; f += sf, r += sr)
    if (p->At(f, r) != Empty) return false;
  return true;
}

bool ReachByKind(TChessboard* p, uint8_t target, PieceCode unit, int counter, bool lines, bool diagonals) {
  if (p->m_aCounts[counter] == 0) return false;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != unit || !SharesLine(target, s, lines, diagonals) || !ClearBetween(p, target, s)) continue;
    if (IsMovePinBound(p, static_cast<uint8_t>(s), target)) continue;
    if (CanWhiteCaptureOnWithout(p, FileOf(target), RankOf(target), static_cast<uint8_t>(s))) continue;
    return true;
  }
  return false;
}

bool BlackMayGoTo(const TChessboard* p, uint8_t square) {
  return p->m_nBlackCheck == NoSquare || p->m_nBlackCheck == square;
}

}  // namespace

bool IsMovePinBound(const TChessboard* p, uint8_t from, uint8_t to) {
  if (from >= 64 || to >= 64) return false;
  const bool white = IsWhitePiece(p->m_aBoard[from]);
  const uint8_t k = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  if (k >= 64 || k == from) return false;
  const int df = FileOf(from) - FileOf(k), dr = RankOf(from) - RankOf(k);
  if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr))) return false;
  if (IsEdgeSquare(from)) {
    const bool alongFile = (FileOf(from) == 0 || FileOf(from) == 7) && FileOf(k) == FileOf(from);
    const bool alongRank = (RankOf(from) == 0 || RankOf(from) == 7) && RankOf(k) == RankOf(from);
    if (!alongFile && !alongRank) return false;
  }
  const int tf = FileOf(to) - FileOf(k), tr = RankOf(to) - RankOf(k);
  if (tf * dr == tr * df) return false;  // stays on the king's line
  return white ? IsPinnedAgainstWhiteKing(p, FileOf(from), RankOf(from))
               : IsPinnedAgainstBlackKing(p, FileOf(from), RankOf(from));
}

bool CanBlackQueenOrRookReachSquareSafely(TChessboard* p, uint8_t square) {
  if (square >= 64 || !BlackMayGoTo(p, square)) return false;
  return ReachByKind(p, square, BQ, CntBlackQueens, true, true) || ReachByKind(p, square, BR, CntBlackRooks, true, false);
}

bool CanBlackQueenReachSquareSafely(TChessboard* p, uint8_t square) {
  if (square >= 64 || !BlackMayGoTo(p, square)) return false;
  return ReachByKind(p, square, BQ, CntBlackQueens, true, true);
}

uint8_t FindDefendedSliderBehindLastMoveOrigin(TChessboard* p, int file, int rank) {
  const uint8_t o = p->m_LastMove.from, to = p->m_LastMove.to;
  if (o >= 64 || to >= 64 || !IsOnBoard(file, rank)) return 255;
  const int g = SquareOf(file, rank);
  // Asked for the origin itself there is no line to look along.
  if (g == o) return 255;
  const PieceCode mover = p->m_aBoard[to];
  if (mover == Empty) return 255;
  const bool white = IsWhitePiece(mover);
  const int sf = Sign(FileOf(o) - file), sr = Sign(RankOf(o) - rank);
  int q = -1;
  for (int f = FileOf(o) + sf, r = RankOf(o) + sr; IsOnBoard(f, r); f += sf, r += sr)
    if (p->At(f, r) != Empty) {
      q = SquareOf(f, r);
      break;
    }
  if (q < 0) return 255;
  const PieceCode slider = p->m_aBoard[q];
  if (IsWhitePiece(slider) != white) return 255;
  const uint8_t kind = KindOf(slider);
  const bool straight = sf == 0 || sr == 0;
  if (!(kind == KindQueen || (straight ? kind == KindRook : kind == KindBishop))) return 255;
  if (IsMovePinBound(p, static_cast<uint8_t>(q), o)) return 255;
  bool defended;
  {
    // The unit on g lifted for the test; the whole record is put back.
    const TChessboard saved = *p;
    const PieceCode lifted = p->m_aBoard[g];
    if (lifted != Empty) {
      p->m_aBoard[g] = Empty;
      if (white && KindOf(lifted) != KindKing) {
        if (CounterIndexOf(lifted) >= 0) --p->m_aCounts[CounterIndexOf(lifted)];
        p->m_aTracked[TrkValid] = 0;
      }
    }
    uint8_t attacker;
    defended = white ? FindUnpinnedWhitePieceAttacker(p, FileOf(q), RankOf(q), &attacker)
                     : FindUnpinnedBlackPieceAttacker(p, FileOf(q), RankOf(q), &attacker);
    *p = saved;
  }
  if (defended) return static_cast<uint8_t>(q);
  const uint8_t king = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  if (king >= 64 || KingDistance(king, q) > 1) return 255;
  uint8_t list[AttackerListCapacity];
  const int attackers = white ? ListBlackAttackersWithXRays(p, FileOf(q), RankOf(q), list)
                              : ListWhiteAttackersWithXRays(p, FileOf(q), RankOf(q), list);
  return attackers <= 1 ? static_cast<uint8_t>(q) : 255;
}

namespace {

bool IsWhiteFigureCode(PieceCode c) { return c == WQ || c == WR || c == WB || c == WN; }

// The king on kingSquare can take on square: next to it, and square unguarded with the king lifted.
bool KingCanTake(TChessboard* p, uint8_t kingSquare, uint8_t square, bool whiteKing) {
  if (kingSquare >= 64 || KingDistance(kingSquare, square) != 1) return false;
  const PieceCode king = p->m_aBoard[kingSquare];
  p->m_aBoard[kingSquare] = Empty;
  const bool guarded = whiteKing ? IsSquareAttackedByBlack(p, FileOf(square), RankOf(square))
                                 : IsSquareCoveredByWhite(p, FileOf(square), RankOf(square));
  p->m_aBoard[kingSquare] = king;
  return !guarded;
}

}  // namespace

void ListLooseWhiteFigures(TChessboard* p, uint8_t* out) {
  out[64] = 0;
  uint8_t candidates[64];
  int n = 0;
  static constexpr PieceCode Kinds[4] = {WQ, WR, WB, WN};
  if (p->m_aTracked[TrkValid]) {
    const int counts[4] = {std::min<int>(p->m_aCounts[CntWhiteQueens], 1), std::min<int>(p->m_aCounts[CntWhiteRooks], 2),
                           std::min<int>(p->m_aCounts[CntWhiteBishops], 2), std::min<int>(p->m_aCounts[CntWhiteKnights], 2)};
    const int first[4] = {TrkQueen, TrkRook1, TrkBishop1, TrkKnight1};
    for (int k = 0; k < 4; ++k)
      for (int i = 0; i < counts[k]; ++i) candidates[n++] = p->m_aTracked[first[k] + i];
  } else {
    for (const PieceCode kind : Kinds)
      for (int s = 0; s < 64; ++s)
        if (p->m_aBoard[s] == kind) candidates[n++] = static_cast<uint8_t>(s);
  }
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  for (int i = 0; i < n; ++i) {
    const uint8_t e = candidates[i];
    if (e >= 64) continue;
    const uint8_t wc = p->m_nWhiteCheck;
    if (wc == NoSquare || wc == e || (wc != DoubleCheck && wk < 64 && IsSquareBetween(e, wk, wc))) {
      uint8_t attacker;
      if (KingCanTake(p, wk, e, true) || FindUnpinnedWhitePieceAttacker(p, FileOf(e), RankOf(e), &attacker)) continue;
    } else if (KingCanTake(p, wk, e, true)) {
      continue;
    }
    const uint8_t bc = p->m_nBlackCheck;
    if (bc == NoSquare || bc == e) {
      uint8_t attacker;
      if (KingCanTake(p, bk, e, false) || FindUnpinnedBlackPieceAttacker(p, FileOf(e), RankOf(e), &attacker)) continue;
    } else if (KingCanTake(p, bk, e, false)) {
      continue;
    }
    bool listed = false;
    for (int j = 0; j < out[64]; ++j) listed |= out[j] == e;
    if (!listed) out[out[64]++] = e;
  }
}

uint8_t ListWhiteFiguresAttackedByUnit(TChessboard* p, uint8_t s, uint8_t* out) {
  if (s >= 64) return 0;
  const PieceCode u = p->m_aBoard[s];
  const int f = FileOf(s), r = RankOf(s);
  int n = 0;
  auto add = [&](int t, bool marked) { out[n++] = static_cast<uint8_t>(t + (marked ? 64 : 0)); };
  auto target = [&](int ff, int rr) { return IsOnBoard(ff, rr) && IsWhiteFigureCode(p->At(ff, rr)); };
  const uint8_t kind = KindOf(u);
  if (kind == KindPawn) {
    const int dr = IsWhitePiece(u) ? 1 : -1;
    for (const int df : {-1, 1})
      if (target(f + df, r + dr)) {
        const int t = SquareOf(f + df, r + dr);
        add(t, IsMovePinBound(p, s, static_cast<uint8_t>(t)));
      }
    return static_cast<uint8_t>(n);
  }
  if (kind == KindKnight) {
    static constexpr int Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    int frozen = -1;
    for (const auto& j : Jumps) {
      if (!target(f + j[0], r + j[1])) continue;
      if (frozen < 0)
        frozen = (IsWhitePiece(u) ? IsShieldingWhiteKing(p, f, r) : IsBlackFigureFrozenByPin(p, f, r)) ? 1 : 0;
      add(SquareOf(f + j[0], r + j[1]), frozen == 1);
    }
    return static_cast<uint8_t>(n);
  }
  const bool lines = kind == KindRook || kind == KindQueen, diagonals = kind == KindBishop || kind == KindQueen;
  if (!lines && !diagonals) {
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr)
        if ((df || dr) && target(f + df, r + dr)) add(SquareOf(f + df, r + dr), false);
    return static_cast<uint8_t>(n);
  }
  auto ray = [&](int df, int dr) {
    for (int ff = f + df, rr = r + dr; IsOnBoard(ff, rr); ff += df, rr += dr) {
      if (p->At(ff, rr) == Empty) continue;
      if (IsWhiteFigureCode(p->At(ff, rr))) add(SquareOf(ff, rr), IsMovePinBound(p, s, static_cast<uint8_t>(SquareOf(ff, rr))));
      return;
    }
  };
  if (lines) {
    ray(-1, 0);
    ray(1, 0);
    ray(0, -1);
    ray(0, 1);
  }
  if (diagonals) {
    ray(-1, -1);
    ray(-1, 1);
    ray(1, -1);
    ray(1, 1);
  }
  return static_cast<uint8_t>(n);
}

#include "search/predicates/LinesAndPins.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/SquareSets.h"
#include "board/TempMove.h"
#include "problems/Heuristics.h"
#include "search/heuristics/NodeHeuristics.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool SharesLine(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return df == 0 || dr == 0 || df == dr || df == -dr;
}

// Every square strictly between a and b (on one line) is empty, `lifted` counted as empty.
bool IsClearBetween(const TChessboard* p, int a, int b, int lifted = -1) {
  const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + sf, r = RankOf(a) + sr; SquareOf(f, r) != b; f += sf, r += sr) {
    const int s = SquareOf(f, r);
    if (s != lifted && p->m_aBoard[s] != Empty) return false;
  }
  return true;
}

}  // namespace

bool IsMoveFreeOfPin(const TChessboard* p, bool white, uint8_t from, uint8_t to) {
  return IsFreeOfPinForMove(p, from, to, white);
}

bool IsOnDiagonalOfMove(uint8_t s, const TMove& m) {
  const int d1 = static_cast<int8_t>(static_cast<uint8_t>(s - m.from));
  const int d2 = static_cast<int8_t>(static_cast<uint8_t>(s - m.to));
  return (d1 % 9 == 0 && d2 % 9 == 0) || (d1 % 7 == 0 && d2 % 7 == 0);
}

uint8_t FindFreeWhitePawnAttacker(const TChessboard* p, int file, int rank) {
  if (rank <= 1 || p->m_aCounts[CntWhitePawns] == 0) return NoSquare;
  const uint8_t target = SquareOf(file, rank);
  uint8_t found = NoSquare;
  for (int side = -1; side <= 1; side += 2) {
    const int f = file + side;
    if (f < 0 || f > 7) continue;
    const uint8_t s = SquareOf(f, rank - 1);
    if (p->m_aBoard[s] != WP || !IsMoveFreeOfPin(p, true, s, target)) continue;
    found = found == NoSquare ? s : DoubleCheck;
  }
  return found;
}

uint8_t FilterPinnedWhitePieceMoves(TChessboard* p, TMove* list, uint8_t count) {
  if (p->m_nHeur & SH_SINGLEQUEENMATE) return FilterLegalWhiteMoves(p, list, count);
  uint8_t n = 0;
  for (int i = 0; i < count; ++i)
    if (IsMoveFreeOfPin(p, true, list[i].from, list[i].to)) list[n++] = list[i];
  return n;
}

bool WouldFigureCheckBlackKing(const TChessboard* p, uint8_t s, PieceCode kind, uint8_t lifted) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || s > 63) return false;
  kind &= KindMask;
  const int df = std::abs(FileOf(s) - FileOf(k)), dr = std::abs(RankOf(s) - RankOf(k));
  if (kind == KindKnight) return df * dr == 2;
  if (kind == KindKing) return false;
  if (!SharesLine(s, k)) return false;
  if (std::max(df, dr) > 1 && !IsClearBetween(p, s, k, lifted)) return false;
  switch (kind) {
    case KindPawn: return std::max(df, dr) == 1 && RankOf(s) < RankOf(k) && df != 0;
    case KindQueen: return true;
    case KindBishop: return df != 0 && dr != 0;
    default: return df == 0 || dr == 0;
  }
}

namespace {

bool WouldBePinned(TChessboard* p, bool white, uint8_t lifted, uint8_t from, uint8_t to) {
  if (lifted > 63 || p->m_aBoard[lifted] == Empty) return !IsMoveFreeOfPin(p, white, from, to);
  TLiftedManScope lift(p, lifted);
  return !IsMoveFreeOfPin(p, white, from, to);
}

}  // namespace

bool WouldBePinnedAgainstBlackKing(TChessboard* p, uint8_t lifted, uint8_t from, uint8_t to) {
  return WouldBePinned(p, false, lifted, from, to);
}

bool WouldBePinnedAgainstWhiteKing(TChessboard* p, uint8_t lifted, uint8_t from, uint8_t to) {
  return WouldBePinned(p, true, lifted, from, to);
}

// ---- The key-figure pin ------------------------------------------------------------------

bool FindKeyFigurePin(TChessboard* p, uint8_t* pin) {
  uint8_t local[2];
  uint8_t* out = pin ? pin : local;
  out[0] = NoSquare, out[1] = 0;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  const int bk = p->BlackKingSquare();
  if (!wa || bk == NoSquare || wa->m_nKeyFigureSquare > 63) return false;
  const int key = wa->m_nKeyFigureSquare;
  const bool rook = wa->m_bKeyFigureLineMode == 1;
  const int df = FileOf(key) - FileOf(bk), dr = RankOf(key) - RankOf(bk);
  const bool straight = df == 0 || dr == 0;
  const bool diagonal = df == dr || df == -dr;
  if (key == bk) return false;
  if (straight || diagonal) {
    if (straight != rook) return false;
    const PieceCode blockA = straight ? BN : BR, blockB = straight ? BB : BN;
    const PieceCode pinner = straight ? WR : WB;
    const int sf = Sign(df), sr = Sign(dr);
    bool blocked = false;
    for (int f = FileOf(bk) + sf, r = RankOf(bk) + sr; IsOnBoard(f, r); f += sf, r += sr) {
      const PieceCode c = p->At(f, r);
      if (!blocked) {
        if (c == Empty || IsWhitePiece(c)) continue;
        if (c != blockA && c != blockB) return false;
        blocked = true;
      } else if (c == pinner) {
        out[0] = SquareOf(f, r);
        return true;
      }
    }
    return false;
  }
  const TChessboard* parent = p->m_pParent;
  if (!rook || p->m_aBoard[key] != WR || !parent || p->m_aBoard[p->m_LastMove.to] != BK) return false;
  const int pk = parent->BlackKingSquare();
  if (pk == NoSquare || (FileOf(pk) != FileOf(key) && RankOf(pk) != RankOf(key))) return false;
  TMove scratch[256];
  if (ListWhiteMovesForcingBlackReturn(p, scratch) == 0) return false;
  out[0] = static_cast<uint8_t>(key), out[1] = 1;
  return true;
}

// ---- Small tests ---------------------------------------------------------------------------

uint8_t SquareBetweenOpposedKings(const TChessboard* p) {
  const int w = p->WhiteKingSquare(), b = p->BlackKingSquare();
  if (w == NoSquare || b == NoSquare) return 0;
  if (FileOf(w) == FileOf(b) && std::abs(RankOf(w) - RankOf(b)) == 2)
    return static_cast<uint8_t>(FileOf(w) + 4 * (RankOf(w) + RankOf(b)));
  if (RankOf(w) == RankOf(b) && std::abs(FileOf(w) - FileOf(b)) == 2)
    return static_cast<uint8_t>(8 * RankOf(w) + (FileOf(w) + FileOf(b)) / 2);
  return 0;
}

bool IsBlackPieceEnclosed(const TChessboard* p, int file, int rank) {
  const PieceCode c = p->At(file, rank);
  auto blackOrOff = [p](int f, int r) { return !IsOnBoard(f, r) || IsBlackPiece(p->At(f, r)); };
  if (c == BN) {
    static constexpr int8_t Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : Jumps)
      if (!blackOrOff(file + j[0], rank + j[1])) return false;
    return true;
  }
  if (c == BP) {
    if (rank == 0) return true;
    if (p->At(file, rank - 1) == Empty) return false;
    if (file > 0 && IsWhitePiece(p->At(file - 1, rank - 1))) return false;
    if (file < 7 && IsWhitePiece(p->At(file + 1, rank - 1))) return false;
    return true;
  }
  if (!IsBlackPiece(c) || c == BK) return true;
  if (c & KindRook) {
    if (!blackOrOff(file - 1, rank) || !blackOrOff(file + 1, rank) || !blackOrOff(file, rank - 1) ||
        !blackOrOff(file, rank + 1))
      return false;
    if (c == BR) return true;
  }
  if (c & KindBishop)
    return blackOrOff(file - 1, rank - 1) && blackOrOff(file - 1, rank + 1) && blackOrOff(file + 1, rank - 1) &&
           blackOrOff(file + 1, rank + 1);
  return true;
}

uint8_t CountMobileBlackPawnsExcept(const TChessboard* p, uint8_t except) {
  const bool seaSnake = (p->m_nHeur & SH_SEASNAKE) && p->m_pWorkArea;
  uint8_t n = 0;
  for (int s = 8; s < 64; ++s) {
    if (s == except || p->m_aBoard[s] != BP) continue;
    const int below = s - 8;
    bool mobile = false;
    if (p->m_aBoard[below] == Empty && IsMoveFreeOfPin(p, false, static_cast<uint8_t>(s), static_cast<uint8_t>(below))) {
      mobile = true;
      if (seaSnake) {
        const TSpecialHeuristicRecord& r = p->m_pWorkArea->m_SpecialHeuristicRecord;
        mobile = below != r.m_nFirstSquare && below != r.m_nSecondSquare;
      }
    }
    if (!mobile && FileOf(s) > 0 && IsWhitePiece(p->m_aBoard[below - 1]))
      mobile = IsMoveFreeOfPin(p, false, static_cast<uint8_t>(s), static_cast<uint8_t>(below - 1));
    if (!mobile && FileOf(s) < 7 && IsWhitePiece(p->m_aBoard[below + 1]))
      mobile = IsMoveFreeOfPin(p, false, static_cast<uint8_t>(s), static_cast<uint8_t>(below + 1));
    n = static_cast<uint8_t>(n + mobile);
  }
  return n;
}

bool DoesMovedBlackPawnThreatenWhiteFigure(const TChessboard* p) {
  const int t = p->m_LastMove.to;
  if (t > 63 || p->m_aBoard[t] != BP) return false;
  const int f = FileOf(t), r = RankOf(t);
  auto whiteFigure = [p](int file, int rank) { return IsOnBoard(file, rank) && p->At(file, rank) > 0x43 && IsWhitePiece(p->At(file, rank)); };
  if (r == 0) return false;
  if ((f > 0 && whiteFigure(f - 1, r - 1)) || (f < 7 && whiteFigure(f + 1, r - 1))) return true;
  const int front = t - 8;
  if (p->m_aBoard[front] != Empty || t < 16) return false;
  const int wk = p->WhiteKingSquare();
  if (!IsSquareAttackedByBlack(p, FileOf(front), RankOf(front)) && wk != NoSquare) {
    const int d = KingDistance(front, wk);
    if (d <= 1) return false;
    if (d == 2) {
      TSquareSet common;
      GetCommonNeighbourSquares(static_cast<uint8_t>(front), static_cast<uint8_t>(wk), &common);
      for (int i = 0; i < common.m_nCount; ++i) {
        uint8_t attacker = NoSquare;
        const int c = common.m_aSquares[i];
        if (FindBlackAttacker(p, FileOf(c), RankOf(c), &attacker)) continue;
        if (CountMobileBlackPawnsExcept(p, static_cast<uint8_t>(t)) != 0) return false;
        break;
      }
    }
  }
  if (f > 0 && whiteFigure(f - 1, r - 2)) return true;
  if (f == 7) return false;
  return whiteFigure(f + 1, r - 2);
}

uint8_t ListWhiteDiagonalMoversSeeingSquare(const TChessboard* p, uint8_t square, uint8_t* out) {
  uint8_t n = 0;
  auto consider = [&](int s) {
    if (s == square || n >= 10) return;
    const int df = std::abs(FileOf(s) - FileOf(square)), dr = std::abs(RankOf(s) - RankOf(square));
    if (df == dr && IsClearBetween(p, s, square)) out[n++] = static_cast<uint8_t>(s);
  };
  if (p->m_aTracked[TrkValid]) {
    for (int i = 0; i < p->m_aCounts[CntWhiteBishops] && i < 2; ++i) consider(p->m_aTracked[TrkBishop1 + i]);
  } else {
    for (int s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == WB) consider(s);
  }
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ) consider(s);
  return n;
}

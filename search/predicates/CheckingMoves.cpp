#include "search/predicates/CheckingMoves.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/AttackerLists.h"
#include "board/Blockers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/SearchServices.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/predicates/LinesAndPins.h"

namespace {

// Colour helpers: `white` is the side that would give check.
bool Own(PieceCode c, bool white) { return white ? IsWhitePiece(c) : IsBlackPiece(c); }
bool Enemy(PieceCode c, bool white) { return white ? IsBlackPiece(c) : IsWhitePiece(c); }
int EnemyKing(const TChessboard* p, bool white) { return white ? p->BlackKingSquare() : p->WhiteKingSquare(); }
bool Free(const TChessboard* p, bool white, int from, int to) {
  return IsMoveFreeOfPin(p, white, static_cast<uint8_t>(from), static_cast<uint8_t>(to));
}

bool OnLine(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr));
}
bool OnDiagonal(int a, int b) { return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b)); }
bool OnStraight(int a, int b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }

// Men strictly between a and b (on one line), the square `empty` counted as empty; the last one
// met goes to *last.
int MenBetween(const TChessboard* p, int a, int b, int empty = -1, int* last = nullptr) {
  const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
  int n = 0;
  for (int f = FileOf(a) + sf, r = RankOf(a) + sr; SquareOf(f, r) != b; f += sf, r += sr) {
    const int s = SquareOf(f, r);
    if (s != empty && p->m_aBoard[s] != Empty) {
      ++n;
      if (last) *last = s;
    }
  }
  return n;
}
bool ClearBetween(const TChessboard* p, int a, int b, int empty = -1) { return MenBetween(p, a, b, empty) == 0; }

bool KnightStep(int a, int b) { return std::abs(FileOf(a) - FileOf(b)) * std::abs(RankOf(a) - RankOf(b)) == 2; }

// A man of the kind standing on s (s's own square counted as `vacated` being empty) attacks the
// king: the check of a man that has arrived on s from `vacated`.
bool AttacksKingFrom(const TChessboard* p, PieceCode kind, bool white, int s, int king, int vacated) {
  switch (kind) {
    case KindKnight: return KnightStep(s, king);
    case KindPawn: return std::abs(FileOf(s) - FileOf(king)) == 1 && RankOf(king) - RankOf(s) == (white ? 1 : -1);
    case KindBishop: return OnDiagonal(s, king) && ClearBetween(p, s, king, vacated);
    case KindRook: return OnStraight(s, king) && ClearBetween(p, s, king, vacated);
    case KindQueen: return OnLine(s, king) && ClearBetween(p, s, king, vacated);
    default: return false;
  }
}

// Leaving s uncovers a slider of the colour on the king: s on a line of the king, the squares
// between empty, the first man beyond s a slider of that line's kind; `stay` (the arrival
// square) on that line keeps it covered.
bool UncoversSlider(const TChessboard* p, bool white, int s, int king, int stay = -1) {
  if (!OnLine(s, king) || !ClearBetween(p, s, king)) return false;
  const int sf = Sign(FileOf(s) - FileOf(king)), sr = Sign(RankOf(s) - RankOf(king));
  if (stay >= 0 && OnLine(stay, king) && Sign(FileOf(stay) - FileOf(king)) == sf && Sign(RankOf(stay) - RankOf(king)) == sr)
    return false;
  const uint8_t beyond = FirstPieceOnRay(p, FileOf(s), RankOf(s), sf, sr);
  if (beyond == NoSquare) return false;
  const PieceCode c = p->m_aBoard[beyond];
  if (!Own(c, white)) return false;
  const bool diagonal = sf != 0 && sr != 0;
  return diagonal ? (KindOf(c) == KindBishop || KindOf(c) == KindQueen) : (KindOf(c) == KindRook || KindOf(c) == KindQueen);
}

// ---- Checks of one man by its kind --------------------------------------------------------

bool BishopChecks(const TChessboard* p, bool white, int s) {
  const int k = EnemyKing(p, white);
  if (OnDiagonal(s, k)) {
    int last = -1;
    return MenBetween(p, s, k, -1, &last) == 1 && Enemy(p->m_aBoard[last], white) && Free(p, white, s, last);
  }
  if (SquareColour(s) != SquareColour(k)) return false;
  const int a1 = FileOf(s) - RankOf(s), b1 = FileOf(s) + RankOf(s);
  const int a2 = FileOf(k) - RankOf(k), b2 = FileOf(k) + RankOf(k);
  const int crossings[2][2] = {{(a1 + b2) / 2, (b2 - a1) / 2}, {(a2 + b1) / 2, (b1 - a2) / 2}};
  for (const auto& c : crossings) {
    if (!IsOnBoard(c[0], c[1])) continue;
    const int x = SquareOf(c[0], c[1]);
    if (x == s || x == k || Own(p->m_aBoard[x], white)) continue;
    if (ClearBetween(p, s, x) && ClearBetween(p, x, k) && Free(p, white, s, x)) return true;
  }
  return false;
}

bool RookChecks(const TChessboard* p, bool white, int s) {
  const int k = EnemyKing(p, white);
  if (OnStraight(s, k)) {
    int last = -1;
    return MenBetween(p, s, k, -1, &last) == 1 && Enemy(p->m_aBoard[last], white) && Free(p, white, s, last);
  }
  const int crossings[2] = {SquareOf(FileOf(s), RankOf(k)), SquareOf(FileOf(k), RankOf(s))};
  for (const int x : crossings) {
    if (Own(p->m_aBoard[x], white)) continue;
    if (ClearBetween(p, s, x) && ClearBetween(p, x, k) && Free(p, white, s, x)) return true;
  }
  return false;
}

bool KnightChecks(const TChessboard* p, bool white, int s) {
  const int k = EnemyKing(p, white);
  static constexpr int8_t Jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (const auto& j : Jumps) {
    const int f = FileOf(s) + j[0], r = RankOf(s) + j[1];
    if (!IsOnBoard(f, r)) continue;
    const int t = SquareOf(f, r);
    if (!Own(p->m_aBoard[t], white) && KnightStep(t, k) && Free(p, white, s, t)) return true;
  }
  return false;
}

// Directions file step outer, rank step inner; a checking move counts when free of pin.
bool QueenChecks(const TChessboard* p, bool white, int q) {
  const int k = EnemyKing(p, white);
  if (k == NoSquare) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      for (int f = FileOf(q) + df, r = RankOf(q) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const int d = SquareOf(f, r);
        const PieceCode c = p->m_aBoard[d];
        if (Own(c, white)) break;
        if ((d == k || (OnLine(d, k) && ClearBetween(p, d, k))) && Free(p, white, q, d)) return true;
        if (c != Empty) break;
      }
    }
  return false;
}

bool FigureChecks(const TChessboard* p, bool white, int s) {
  switch (KindOf(p->m_aBoard[s])) {
    case KindBishop: return BishopChecks(p, white, s);
    case KindRook: return RookChecks(p, white, s);
    case KindQueen: return QueenChecks(p, white, s);
    case KindKnight: return KnightChecks(p, white, s);
    default: return false;
  }
}

// A pawn promoting on x from s checks as a queen (lines through x, s counted as empty) or as a knight.
bool PromotionChecks(const TChessboard* p, bool white, int s, int x) {
  const int k = EnemyKing(p, white);
  if (!Free(p, white, s, x)) return false;
  if (OnLine(x, k) && ClearBetween(p, x, k, s)) return true;
  return KnightStep(x, k);
}

// The man on s may leave the line from the king through it by a legal move.
bool MovesOffLine(TChessboard* p, bool white, int s, int king) {
  const int dx = Sign(FileOf(s) - FileOf(king)), dy = Sign(RankOf(s) - RankOf(king));
  return white ? HasWhiteMoveOffLine(p, FileOf(s), RankOf(s), dx, dy) : CanBlackPieceMoveOffLine(p, FileOf(s), RankOf(s), dx, dy);
}

// Castling with check: the rook lands on the f or d square next to the king's home.
bool CastlingChecks(TChessboard* p, bool white) {
  const int base = white ? 0 : 56;
  const int home = base + 4;
  if (p->m_aBoard[home] != (white ? WK : BK)) return false;
  const int k = EnemyKing(p, white);
  auto attacked = [&](int s) {
    return white ? IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)) : IsSquareAttackedByWhite(p, FileOf(s), RankOf(s));
  };
  auto empty = [&](int s) { return p->m_aBoard[s] == Empty; };
  const bool shortOk = HasCastlingRight(p, white, true) && empty(base + 5) && empty(base + 6) && !attacked(base + 5) && !attacked(base + 6);
  const bool longOk = HasCastlingRight(p, white, false) && empty(base + 1) && empty(base + 2) && empty(base + 3) &&
                      !attacked(base + 2) && !attacked(base + 3);
  if (!shortOk && !longOk) return false;
  if (RankOf(k) == RankOf(home) && ClearBetween(p, home, k)) return true;
  if (FileOf(k) == 3 && (k == base + 3 || ClearBetween(p, k, base + 3)) && longOk) return true;
  if (FileOf(k) == 5 && (k == base + 5 || ClearBetween(p, k, base + 5)) && shortOk) return true;
  return false;
}

// Discovered checks by every man but the queen, from the scan of the board.
bool DiscoveredCheck(TChessboard* p, bool white, int s) {
  const int k = EnemyKing(p, white);
  return KindOf(p->m_aBoard[s]) != KindQueen && UncoversSlider(p, white, s, k) && MovesOffLine(p, white, s, k);
}

// En passant by the pawn on s onto the square behind the pawn that has just double-stepped: a
// direct check from the landing square, or a discovered one; the capture not pinned.
bool EnPassantChecks(TChessboard* p, bool white, int s) {
  const uint8_t t = FindJustDoubleSteppedPawnBeside(p, FileOf(s), RankOf(s));
  if (t == NoSquare) return false;
  const int landing = white ? t + 8 : t - 8;
  const bool pinned = white ? WouldBePinnedAgainstWhiteKing(p, t, static_cast<uint8_t>(s), static_cast<uint8_t>(landing))
                            : WouldBePinnedAgainstBlackKing(p, t, static_cast<uint8_t>(s), static_cast<uint8_t>(landing));
  if (pinned) return false;
  const int k = EnemyKing(p, white);
  if (AttacksKingFrom(p, KindPawn, white, landing, k, s)) return true;
  return white ? DoesWhiteEnPassantDiscoverCheck(p, FileOf(s), RankOf(s)) : DoesEnPassantDiscoverCheck(p, FileOf(s), RankOf(s));
}

// The pawn on s (of the checking side) and its checking moves.
bool PawnChecks(TChessboard* p, bool white, int s) {
  const int k = EnemyKing(p, white);
  const int fwd = white ? 8 : -8;
  const int f = FileOf(s), r = RankOf(s);
  const int lastRank = white ? 7 : 0;
  const int ahead = s + fwd;
  if (RankOf(ahead) == lastRank) {
    if (p->m_aBoard[ahead] == Empty && PromotionChecks(p, white, s, ahead)) return true;
    if (f > 0 && Enemy(p->m_aBoard[ahead - 1], white) && PromotionChecks(p, white, s, ahead - 1)) return true;
    if (f < 7 && Enemy(p->m_aBoard[ahead + 1], white) && PromotionChecks(p, white, s, ahead + 1)) return true;
    return false;
  }
  // Direct checks: the pawn arrives one rank before the king on a neighbouring file.
  if (RankOf(k) - RankOf(ahead) == (white ? 1 : -1)) {
    if (std::abs(FileOf(k) - f) == 1 && p->m_aBoard[ahead] == Empty && Free(p, white, s, ahead)) return true;
    for (int side = -1; side <= 1; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const int to = ahead + side;
      if (std::abs(FileOf(k) - FileOf(to)) == 1 && Enemy(p->m_aBoard[to], white) && Free(p, white, s, to)) return true;
    }
  }
  const int homeRank = white ? 1 : 6;
  const int twoAhead = ahead + fwd;
  if (r == homeRank && RankOf(k) - RankOf(twoAhead) == (white ? 1 : -1) && std::abs(FileOf(k) - f) == 1 &&
      p->m_aBoard[ahead] == Empty && p->m_aBoard[twoAhead] == Empty && Free(p, white, s, twoAhead))
    return true;
  return EnPassantChecks(p, white, s);
}

bool HasCheckingMove(TChessboard* p, bool white) {
  const int k = EnemyKing(p, white);
  if (k == NoSquare) return false;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!Own(c, white)) continue;
    switch (KindOf(c)) {
      case KindPawn:
        if (PawnChecks(p, white, s)) return true;
        break;
      case KindKing:
        if (s == (white ? 4 : 60) && CastlingChecks(p, white)) return true;
        break;
      default:
        if (FigureChecks(p, white, s)) return true;
        break;
    }
    if (DiscoveredCheck(p, white, s)) return true;
  }
  return false;
}

// The man on from, arriving on to (a capture or an interposition), gives check.
bool ArrivalChecks(TChessboard* p, bool white, int from, int to) {
  const int k = EnemyKing(p, white);
  PieceCode kind = KindOf(p->m_aBoard[from]);
  if (kind == KindPawn && (RankOf(to) == 0 || RankOf(to) == 7)) {
    if (KnightStep(to, k)) return true;
    kind = KindQueen;
  }
  if (AttacksKingFrom(p, kind, white, to, k, from)) return true;
  return UncoversSlider(p, white, from, k, to);
}

bool HasCheckingEvasion(TChessboard* p, bool white) {
  const int own = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  const int k = EnemyKing(p, white);
  const uint8_t c = white ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (own == NoSquare || k == NoSquare) return false;
  if (c < 64) {
    // Captures of the checking man (the king's moves are judged below).
    uint8_t list[AttackerListCapacity];
    const int n = white ? ListUnpinnedWhiteAttackers(p, FileOf(c), RankOf(c), list)
                        : ListUnpinnedBlackAttackers(p, FileOf(c), RankOf(c), list);
    for (int i = 0; i < n; ++i) {
      const int from = list[i] & AttackerSquareMask;
      if (from == own) continue;
      if (ArrivalChecks(p, white, from, c)) return true;
    }
    // En passant of a checking pawn that has just double-stepped.
    if (KindOf(p->m_aBoard[c]) == KindPawn && IsPawnJustDoubleStepped(p, c)) {
      for (int side = -1; side <= 1; side += 2) {
        const int f = FileOf(c) + side;
        if (f < 0 || f > 7 || p->m_aBoard[SquareOf(f, RankOf(c))] != (white ? WP : BP)) continue;
        if (EnPassantChecks(p, white, SquareOf(f, RankOf(c)))) return true;
      }
    }
    // Interpositions on the squares between the king and a checking slider.
    const PieceCode kind = KindOf(p->m_aBoard[c]);
    if (kind == KindBishop || kind == KindRook || kind == KindQueen) {
      const int sf = Sign(FileOf(c) - FileOf(own)), sr = Sign(RankOf(c) - RankOf(own));
      for (int x = SquareOf(FileOf(own) + sf, RankOf(own) + sr); x != c; x = SquareOf(FileOf(x) + sf, RankOf(x) + sr)) {
        uint8_t pairs[2 * BlockerPairCapacity];
        const int m = white ? ListWhiteBlockerPairs(p, FileOf(x), RankOf(x), pairs) : ListBlackBlockerPairs(p, FileOf(x), RankOf(x), pairs);
        for (int i = 0; i < m; ++i) {
          const int from = SquareOf(pairs[2 * i], pairs[2 * i + 1]);
          if (!Free(p, white, from, x)) continue;
          if (ArrivalChecks(p, white, from, x)) return true;
        }
      }
    }
  }
  // The king steps off a line on which it masks its own slider.
  return UncoversSlider(p, white, own, k) && MovesOffLine(p, white, own, k);
}

}  // namespace

bool HasBlackCheckingEvasion(TChessboard* p) { return HasCheckingEvasion(p, false); }
bool HasWhiteCheckingEvasion(TChessboard* p) { return HasCheckingEvasion(p, true); }

bool HasBlackCheckingMove(TChessboard* p) {
  if (p->m_nBlackCheck != NoSquare) return HasBlackCheckingEvasion(p);
  return HasCheckingMove(p, false);
}

bool HasWhiteCheckingMove(TChessboard* p) {
  if (p->m_nWhiteCheck != NoSquare) return HasWhiteCheckingEvasion(p);
  return HasCheckingMove(p, true);
}

bool CanBlackFigureGiveCheck(TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  if (!n[CntBlackBishops] && !n[CntBlackRooks] && !n[CntBlackQueens] && !n[CntBlackKnights]) return false;
  if (p->WhiteKingSquare() == NoSquare) return false;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (IsBlackPiece(c) && KindOf(c) != KindKing && KindOf(c) != KindPawn && FigureChecks(p, false, s)) return true;
  }
  return false;
}

bool CanBlackQueenGiveCheck(const TChessboard* p, uint8_t square) { return QueenChecks(p, false, square); }
bool CanWhiteQueenGiveCheck(const TChessboard* p, uint8_t square) { return QueenChecks(p, true, square); }

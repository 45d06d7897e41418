#include "search/predicates/SafeCheckByPiece.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "search/moves/Trials.h"

namespace {

// The candidate list and the facts of the mover that every step needs.
struct TCheckList {
  TChessboard* p;
  bool white;         // colour of the piece
  uint8_t from;       // its square
  uint8_t enemyKing;  // square of the other king
  PieceCode own;      // colour bit of the mover
  PieceCode enemy;    // colour bit of the opponent
  TMove moves[MaxMoves];
  int directCount = 0;
  int n = 0;

  void Add(int to, uint8_t promotion = 0) {
    if (n < MaxMoves) moves[n++] = TMove{from, static_cast<uint8_t>(to), promotion, 0};
  }
  bool IsOwn(int s) const { return (p->m_aBoard[s] & own) != 0; }
  bool IsEnemyMan(int s) const { return (p->m_aBoard[s] & enemy) != 0 && KindOf(p->m_aBoard[s]) != KindKing; }
  bool AttackedByEnemy(int s) const {
    return white ? IsSquareAttackedByBlack(p, FileOf(s), RankOf(s)) : IsSquareAttackedByWhite(p, FileOf(s), RankOf(s));
  }
  // s sees the enemy king along a clear rank, file or diagonal; the piece's own square counts as empty.
  bool SeesKing(int s) const { return AreOnOneLine(s, enemyKing) && IsPathClearIgnoring(p, s, enemyKing, from); }
};

bool IsStraight(int a, int b) { return FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b); }

// Castling on one side that checks along the rook's destination file.
void AddCastlingCheck(TCheckList& c, bool kingSide) {
  TChessboard* p = c.p;
  const int base = c.white ? 0 : 56;
  const PieceCode rook = static_cast<PieceCode>(c.own | KindRook);
  const int rookSquare = base + (kingSide ? 7 : 0);
  const int rookTo = base + (kingSide ? 5 : 3);
  const int kingTo = base + (kingSide ? 6 : 2);
  if (p->m_aBoard[rookSquare] != rook) return;
  for (int s = std::min<int>(rookSquare, c.from) + 1; s < std::max<int>(rookSquare, c.from); ++s)
    if (p->m_aBoard[s] != Empty) return;
  if (!IsCastlingSquareUnmoved(p, c.from) || !IsCastlingSquareUnmoved(p, static_cast<uint8_t>(rookSquare))) return;
  if (FileOf(c.enemyKing) != FileOf(rookTo) || !IsPathClear(p, rookTo, c.enemyKing)) return;
  if (c.AttackedByEnemy(kingTo) || c.AttackedByEnemy(rookTo)) return;
  c.Add(kingTo);
}

void AddKingChecks(TCheckList& c) {
  const uint8_t home = c.white ? 4 : 60;
  const uint8_t check = c.white ? c.p->m_nWhiteCheck : c.p->m_nBlackCheck;
  if (c.from != home || check != NoSquare) return;
  AddCastlingCheck(c, true);
  AddCastlingCheck(c, false);
}

// The square of the enemy pawn that has just double-stepped beside the pawn, else 255.
int EnPassantVictim(const TCheckList& c) {
  const TChessboard* p = c.p;
  if (p->m_pParent == nullptr) return NoSquare;
  const TMove& last = p->m_LastMove;
  const int fifth = c.white ? 4 : 3;
  if (RankOf(c.from) != fifth || p->m_aBoard[last.to] != static_cast<PieceCode>(c.enemy | KindPawn)) return NoSquare;
  if (std::abs(last.to - last.from) != 16 || RankOf(last.to) != fifth || std::abs(FileOf(last.to) - FileOf(c.from)) != 1)
    return NoSquare;
  return last.to;
}

// En passant that opens a line from one of the mover's sliders through the taken pawn's square.
void AddUncoveringEnPassant(TCheckList& c, int victim, int to) {
  const int k = c.enemyKing;
  const int df = FileOf(victim) - FileOf(k), dr = RankOf(victim) - RankOf(k);
  if (!(dr == 0 || std::abs(df) == std::abs(dr)) || victim == k) return;
  const int sf = Sign(df), sr = Sign(dr);
  for (int f = FileOf(k) + sf, r = RankOf(k) + sr; IsOnBoard(f, r); f += sf, r += sr) {
    const int s = SquareOf(f, r);
    if (s == victim || s == c.from) continue;
    const PieceCode m = c.p->m_aBoard[s];
    if (m == Empty) continue;
    const PieceCode kind = KindOf(m);
    const bool slider = (m & c.own) && (sr == 0 ? (kind == KindRook || kind == KindQueen) : (kind == KindBishop || kind == KindQueen));
    if (slider) c.Add(to);
    return;
  }
}

void AddPromotionChecks(TCheckList& c, int to) {
  const int k = c.enemyKing;
  if (c.SeesKing(to)) {
    c.Add(to, KindQueen);
    c.Add(to, IsStraight(to, k) ? KindRook : KindBishop);
  }
  const int df = std::abs(FileOf(to) - FileOf(k)), dr = std::abs(RankOf(to) - RankOf(k));
  if (df * dr == 2) c.Add(to, KindKnight);
}

void AddPawnChecks(TCheckList& c) {
  const int dir = c.white ? 8 : -8;
  const int file = FileOf(c.from), rank = RankOf(c.from);
  const int relRank = c.white ? rank : 7 - rank;
  const int k = c.enemyKing;
  const int kf = FileOf(k);
  const int kRel = c.white ? RankOf(k) : 7 - RankOf(k);
  const int victim = EnPassantVictim(c);
  const int epTo = victim == NoSquare ? NoSquare : victim + dir;
  TChessboard* p = c.p;
  if (victim != NoSquare) AddUncoveringEnPassant(c, victim, epTo);
  if (kRel == relRank + 2) {
    const int df = kf - file;
    if (std::abs(df) == 1) {
      if (p->m_aBoard[c.from + dir] == Empty) c.Add(c.from + dir);
      return;
    }
    if (df == 0) {
      if (file > 0 && c.IsEnemyMan(c.from + dir - 1)) c.Add(c.from + dir - 1);
      if (file < 7 && c.IsEnemyMan(c.from + dir + 1)) c.Add(c.from + dir + 1);
    } else if (std::abs(df) == 2 && c.IsEnemyMan(c.from + dir + Sign(df))) {
      c.Add(c.from + dir + Sign(df));
    }
    if (victim != NoSquare && std::abs(kf - FileOf(victim)) == 1) c.Add(epTo);
  }
  if (relRank == 1 && kRel == 4 && std::abs(kf - file) == 1 && p->m_aBoard[c.from + dir] == Empty &&
      p->m_aBoard[c.from + 2 * dir] == Empty)
    c.Add(c.from + 2 * dir);
  if (relRank == 6) {
    if (p->m_aBoard[c.from + dir] == Empty) AddPromotionChecks(c, c.from + dir);
    if (file < 7 && c.IsEnemyMan(c.from + dir + 1)) AddPromotionChecks(c, c.from + dir + 1);
    if (file > 0 && c.IsEnemyMan(c.from + dir - 1)) AddPromotionChecks(c, c.from + dir - 1);
  }
}

// The piece already on a line with the king: the capture of the single enemy man between.
void AddCaptureTowardKing(TCheckList& c) {
  const int sf = Sign(FileOf(c.enemyKing) - FileOf(c.from)), sr = Sign(RankOf(c.enemyKing) - RankOf(c.from));
  const uint8_t first = FirstPieceOnRay(c.p, FileOf(c.from), RankOf(c.from), sf, sr);
  if (first != NoSquare && first != c.enemyKing && c.IsEnemyMan(first) && IsPathClear(c.p, first, c.enemyKing)) c.Add(first);
}

// Reachable from the piece along a clear line, not held by the mover, and seeing the king.
bool IsLineTarget(const TCheckList& c, int f, int r) {
  if (!IsOnBoard(f, r)) return false;
  const int s = SquareOf(f, r);
  return s != c.from && s != c.enemyKing && !c.IsOwn(s) && IsPathClear(c.p, c.from, s) && IsPathClear(c.p, s, c.enemyKing);
}

void AddBishopChecks(TCheckList& c) {
  const int k = c.enemyKing;
  if (SquareColour(k) != SquareColour(c.from)) return;
  const int x = FileOf(c.from), y = RankOf(c.from), kx = FileOf(k), ky = RankOf(k);
  if (std::abs(kx - x) == std::abs(ky - y)) {
    AddCaptureTowardKing(c);
    return;
  }
  // Crossings of the bishop's diagonals with the king's.
  const int d1 = x - y, a1 = kx + ky, a2 = x + y, d2 = kx - ky;
  int f[2] = {(d1 + a1) / 2, (a2 + d2) / 2};
  int r[2] = {(a1 - d1) / 2, (a2 - d2) / 2};
  const bool byRank = std::abs(kx - x) > std::abs(ky - y);
  const bool swap = byRank ? r[1] < r[0] : f[1] < f[0];
  for (int i = 0; i < 2; ++i) {
    const int j = swap ? 1 - i : i;
    if (IsLineTarget(c, f[j], r[j])) c.Add(SquareOf(f[j], r[j]));
  }
}

void AddRookChecks(TCheckList& c) {
  const int k = c.enemyKing;
  const int x = FileOf(c.from), y = RankOf(c.from);
  if (x == FileOf(k) || y == RankOf(k)) {
    AddCaptureTowardKing(c);
    return;
  }
  if (IsLineTarget(c, x, RankOf(k))) c.Add(SquareOf(x, RankOf(k)));
  if (IsLineTarget(c, FileOf(k), y)) c.Add(SquareOf(FileOf(k), y));
}

void AddQueenChecks(TCheckList& c) {
  static constexpr int Dirs[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  for (const auto& d : Dirs) {
    for (int f = FileOf(c.from) + d[0], r = RankOf(c.from) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
      const int s = SquareOf(f, r);
      if (c.IsOwn(s) || s == c.enemyKing) break;
      if (c.SeesKing(s)) c.Add(s);
      if (c.p->m_aBoard[s] != Empty) break;
    }
  }
}

void AddKnightChecks(TCheckList& c) {
  const int x = FileOf(c.from), y = RankOf(c.from);
  const int dx = FileOf(c.enemyKing) - x, dy = RankOf(c.enemyKing) - y;
  const int sx = Sign(dx), sy = Sign(dy), ax = std::abs(dx), ay = std::abs(dy);
  int t[2][2];
  int count = 2;
  if (ax == 1 && ay == 1) {
    t[0][0] = x + 2 * dx, t[0][1] = y - dy, t[1][0] = x - dx, t[1][1] = y + 2 * dy;
  } else if (ax == 2 && ay == 0) {
    t[0][0] = x + dx / 2, t[0][1] = y + 2, t[1][0] = x + dx / 2, t[1][1] = y - 2;
  } else if (ax == 0 && ay == 2) {
    t[0][0] = x + 2, t[0][1] = y + dy / 2, t[1][0] = x - 2, t[1][1] = y + dy / 2;
  } else if (ax == 1 && ay == 3) {
    t[0][0] = x + 2 * dx, t[0][1] = y + sy, t[1][0] = x - dx, t[1][1] = y + 2 * sy;
  } else if (ax == 3 && ay == 1) {
    t[0][0] = x + 2 * sx, t[0][1] = y - dy, t[1][0] = x + sx, t[1][1] = y + 2 * dy;
  } else if (ax == 0 && ay == 4) {
    t[0][0] = x + 1, t[0][1] = y + dy / 2, t[1][0] = x - 1, t[1][1] = y + dy / 2;
  } else if (ax == 4 && ay == 0) {
    t[0][0] = x + dx / 2, t[0][1] = y + 1, t[1][0] = x + dx / 2, t[1][1] = y - 1;
  } else if (ax == 3 && ay == 3) {
    t[0][0] = x + sx, t[0][1] = y + 2 * sy, t[1][0] = x + 2 * sx, t[1][1] = y + sy;
  } else if (ax == 2 && ay == 4) {
    t[0][0] = x + sx, t[0][1] = y + 2 * sy, count = 1;
  } else if (ax == 4 && ay == 2) {
    t[0][0] = x + 2 * sx, t[0][1] = y + sy, count = 1;
  } else {
    return;
  }
  for (int i = 0; i < count; ++i)
    if (IsOnBoard(t[i][0], t[i][1]) && !c.IsOwn(SquareOf(t[i][0], t[i][1]))) c.Add(SquareOf(t[i][0], t[i][1]));
}

// The piece stands alone between the enemy king and one of its own sliders of that line's kind.
bool ShieldsOwnSlider(const TCheckList& c) {
  const int k = c.enemyKing;
  if (!AreOnOneLine(c.from, k) || !IsPathClear(c.p, c.from, k)) return false;
  const int sf = Sign(FileOf(c.from) - FileOf(k)), sr = Sign(RankOf(c.from) - RankOf(k));
  if (c.white) return IsWhiteSliderInDirection(c.p, FileOf(c.from), RankOf(c.from), sf, sr);
  const uint8_t s = FirstPieceOnRay(c.p, FileOf(c.from), RankOf(c.from), sf, sr);
  if (s == NoSquare) return false;
  const PieceCode m = c.p->m_aBoard[s];
  return sf && sr ? IsBlackDiagonalMover(m) : IsBlackLineMover(m);
}

void AddUncoveredChecks(TCheckList& c) {
  const PieceCode kind = KindOf(c.p->m_aBoard[c.from]);
  if (kind == KindQueen || !ShieldsOwnSlider(c)) return;
  TMove all[MaxMoves];
  const int f = FileOf(c.from), r = RankOf(c.from);
  uint8_t n = 0;
  switch (kind) {
    case KindKing:
      n = c.white ? GenerateWhiteKingMovesOffBlackKingLines(c.p, f, r, all) : GenerateBlackKingMovesOffWhiteKingLines(c.p, f, r, all);
      break;
    case KindPawn:
      n = c.white ? GenerateWhitePawnMovesOffBlackKingLines(c.p, f, r, all) : GenerateBlackPawnMovesOffWhiteKingLines(c.p, f, r, all);
      break;
    case KindBishop:
      n = c.white ? GenerateWhiteDiagonalMoves(c.p, c.from, all) : GenerateBlackDiagonalMoves(c.p, c.from, all);
      break;
    case KindRook:
      n = c.white ? GenerateWhiteLineMoves(c.p, c.from, all) : GenerateBlackLineMoves(c.p, c.from, all);
      break;
    case KindKnight:
      n = c.white ? GenerateWhiteKnightMoves(c.p, f, r, all) : GenerateBlackKnightMoves(c.p, f, r, all);
      break;
    default: return;
  }
  // A white king or pawn moving along the line keeps it shut (a slider moving along it checks itself).
  const bool dropOnLine = c.white && (kind == KindKing || kind == KindPawn);
  for (uint8_t i = 0; i < n; ++i) {
    const TMove& m = all[i];
    const bool castling = kind == KindKing && std::abs(FileOf(m.to) - FileOf(m.from)) == 2;
    if (dropOnLine && !castling && AreSquaresCollinear(c.enemyKing, c.from, m.to)) continue;
    bool listed = false;
    for (int j = 0; c.white && j < c.directCount && !listed; ++j) listed = SameMove(c.moves[j], m);
    if (!listed) c.Add(m.to, m.flags & PromotionMask);
  }
}

}  // namespace

TMove FindSafeCheckByPiece(TChessboard* p, uint8_t square) {
  const TMove none{0, 0, 0, 0};
  if (square >= 64) return none;
  const PieceCode piece = p->m_aBoard[square];
  const bool white = IsWhitePiece(piece), black = IsBlackPiece(piece);
  const PieceCode kind = KindOf(piece);
  if (white == black || kind == 0 || (kind != KindKing && kind != KindPawn && kind != KindBishop && kind != KindRook &&
                                      kind != KindQueen && kind != KindKnight))
    return none;
  const uint8_t enemyKing = white ? p->BlackKingSquare() : p->WhiteKingSquare();
  if (enemyKing >= 64) return none;
  TCheckList c;
  c.p = p;
  c.white = white;
  c.from = square;
  c.enemyKing = enemyKing;
  c.own = white ? WhiteBit : BlackBit;
  c.enemy = white ? BlackBit : WhiteBit;
  c.n = 0;
  switch (kind) {
    case KindKing: AddKingChecks(c); break;
    case KindPawn: AddPawnChecks(c); break;
    case KindBishop: AddBishopChecks(c); break;
    case KindRook: AddRookChecks(c); break;
    case KindQueen: AddQueenChecks(c); break;
    case KindKnight: AddKnightChecks(c); break;
    default: break;
  }
  c.directCount = c.n;
  AddUncoveredChecks(c);
  const uint8_t legal = white ? FilterLegalWhiteMoves(p, c.moves, static_cast<uint8_t>(c.n))
                              : FilterLegalBlackMoves(p, c.moves, static_cast<uint8_t>(c.n));
  for (uint8_t i = 0; i < legal; ++i) {
    const TMove m = c.moves[i];
    const bool taken = white ? CanMovedPieceBeCaptured(p, m.to, m) : CanWhiteCaptureAfterBlackMove(p, m.to, m);
    if (!taken) return TMove{m.from, m.to, static_cast<uint8_t>(m.flags & PromotionMask), 0};
  }
  return none;
}

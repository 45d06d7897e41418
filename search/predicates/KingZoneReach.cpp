#include "search/predicates/KingZoneReach.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/MovesOntoSquare.h"

namespace {

// From (f, r), stepping by (sf, sr): the squares strictly before (tf, tr) are empty.
bool ClearUpTo(const TChessboard* p, int f, int r, int sf, int sr, int tf, int tr) {
  for (f += sf, r += sr; f != tf || r != tr; f += sf, r += sr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  return true;
}

// Diagonal approach: steps toward the king, one file and one rank at a time; reaches at a
// square within one king step of the king, stops at an occupied square or the edge.
bool DiagonalApproach(const TChessboard* p, uint8_t from, uint8_t king) {
  const int sf = Sign(FileOf(king) - FileOf(from)), sr = Sign(RankOf(king) - RankOf(from));
  if (!sf || !sr) return false;
  for (int f = FileOf(from) + sf, r = RankOf(from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
    if (KingDistance(SquareOf(f, r), king) < 2) return true;
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  }
  return false;
}

bool RookReaches(const TChessboard* p, uint8_t s, uint8_t king) {
  const int df = std::abs(FileOf(s) - FileOf(king)), dr = std::abs(RankOf(s) - RankOf(king));
  if (std::max(df, dr) < 2) return true;
  int f = FileOf(s), r = RankOf(s);
  if (df > 1) {
    if (dr > 1) return false;
    const int sf = Sign(FileOf(king) - f);
    for (f += sf; IsOnBoard(f, r); f += sf) {
      if (std::abs(f - FileOf(king)) < 2) return true;
      if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
    }
    return false;
  }
  const int sr = Sign(RankOf(king) - r);
  for (r += sr; IsOnBoard(f, r); r += sr) {
    if (std::abs(r - RankOf(king)) < 2) return true;
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  }
  return false;
}

}  // namespace

bool DoesQueenReachKingZone(const TChessboard* p, uint8_t q, uint8_t k) {
  if (q >= 64 || k >= 64) return false;
  const int qf = FileOf(q), qr = RankOf(q), kf = FileOf(k), kr = RankOf(k);
  const int df = std::abs(qf - kf), dr = std::abs(qr - kr);
  if (std::max(df, dr) <= 2) return true;
  if (df <= 1) {
    const int tr = kr + Sign(qr - kr);
    if (ClearUpTo(p, qf, qr, 0, Sign(tr - qr), qf, tr)) return true;
  }
  if (dr <= 1) {
    const int tf = kf + Sign(qf - kf);
    if (ClearUpTo(p, qf, qr, Sign(tf - qf), 0, tf, qr)) return true;
  }
  if (std::abs(df - dr) <= 2 && DiagonalApproach(p, q, k)) return true;
  return false;
}

uint8_t CountWhiteQueensNearBlackKing(const TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  if (p->m_aTracked[TrkValid]) {
    if (!p->m_aCounts[CntWhiteQueens]) return 0;
    return DoesQueenReachKingZone(p, p->m_aTracked[TrkQueen], k) ? 1 : 0;
  }
  uint8_t n = 0;
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ && DoesQueenReachKingZone(p, s, k)) ++n;
  return n;
}

bool IsBlackQueenNearOwnKing(const TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == BQ && DoesQueenReachKingZone(p, s, k)) return true;
  return false;
}

bool DoesBlackQueenReachWhiteKingZone(const TChessboard* p) {
  const uint8_t k = p->WhiteKingSquare();
  for (uint8_t s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == BQ && DoesQueenReachKingZone(p, s, k)) return true;
  return false;
}

bool DoesBlackQueenReachWhiteKingZoneCached(const TChessboard* p, int8_t* cache) {
  if (*cache >= 0) return *cache != 0;
  const bool reaches = DoesBlackQueenReachWhiteKingZone(p);
  *cache = reaches ? 1 : 0;
  return reaches;
}

bool DoesFigureReachBlackKingZone(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->BlackKingSquare();
  if (s >= 64 || k >= 64) return false;
  const int df = std::abs(FileOf(s) - FileOf(k)), dr = std::abs(RankOf(s) - RankOf(k));
  switch (KindOf(p->m_aBoard[s])) {
    case KindBishop:
      if (std::max(df, dr) <= 2) return true;
      return std::abs(df - dr) <= 2 && DiagonalApproach(p, s, k);
    case KindRook: return RookReaches(p, s, k);
    case KindQueen: return DoesQueenReachKingZone(p, s, k);
    case KindKnight: return std::max(df, dr) <= 3 && df + dr <= 5;
    default: return false;
  }
}

uint8_t CountWhiteHeavyPiecesNearBlackKing(const TChessboard* p) {
  uint8_t n = 0;
  for (PieceCode kind : {WQ, WR})
    for (uint8_t s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == kind && DoesFigureReachBlackKingZone(p, s)) ++n;
  return n;
}

uint8_t CountWhiteMinorPiecesNearBlackKing(const TChessboard* p) {
  uint8_t n = 0;
  for (PieceCode kind : {WB, WN})
    for (uint8_t s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == kind && DoesFigureReachBlackKingZone(p, s)) ++n;
  return n;
}

bool SeesUndefendedWhiteMinorOnLines(const TChessboard* p, uint8_t square) {
  static constexpr int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& st : steps) {
    for (int f = FileOf(square) + st[0], r = RankOf(square) + st[1]; IsOnBoard(f, r); f += st[0], r += st[1]) {
      const PieceCode c = p->m_aBoard[SquareOf(f, r)];
      if (c == Empty) continue;
      if ((c == WB || c == WN) && !IsSquareAttackedByWhite(p, f, r)) return true;
      break;
    }
  }
  return false;
}


bool CanUndefendedBlackKnightReachSquare(const TChessboard* p, uint8_t square) {
  const uint8_t k = p->WhiteKingSquare();
  if (k >= 64 || square >= 64) return false;
  const int distance = std::abs(FileOf(square) - FileOf(k)) + std::abs(RankOf(square) - RankOf(k));
  if ((distance & 1) || distance > 6 || KindOf(p->m_aBoard[square]) == KindKnight) return false;
  for (uint8_t s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != BN) continue;
    TMove checks[8];
    if (!ListKnightChecksOnWhiteKing(p, FileOf(s), RankOf(s), checks)) continue;
    if (std::abs(FileOf(s) - FileOf(square)) * std::abs(RankOf(s) - RankOf(square)) != 2) continue;
    if (!IsSquareAttackedByWhite(p, FileOf(s), RankOf(s))) return true;
  }
  return false;
}

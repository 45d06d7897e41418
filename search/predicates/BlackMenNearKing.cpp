#include "search/predicates/BlackMenNearKing.h"

#include <algorithm>
#include <cstdlib>

#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"

namespace {

int ValueOf(PieceCode c) {
  switch (KindOf(c)) {
    case KindKing: return 10;
    case KindPawn: return 1;
    case KindRook: return 5;
    case KindQueen: return 9;
    case KindBishop:
    case KindKnight: return 3;
    default: return 0;
  }
}

bool FreeForBlack(const TChessboard* p, int f, int r) { return IsOnBoard(f, r) && !IsBlackPiece(p->At(f, r)); }

}  // namespace

bool CanBlackFigureReachKingZone(const TChessboard* p, int file, int rank) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || !IsOnBoard(file, rank)) return false;
  const int bx = FileOf(bk), by = RankOf(bk);
  const int dx = std::abs(file - bx), dy = std::abs(rank - by);
  const PieceCode c = p->At(file, rank);
  const auto nextToKing = [&](int f, int r) { return std::max(std::abs(f - bx), std::abs(r - by)) == 1; };
  if (c == BN) {
    if (std::max(dx, dy) > 3 || (dx > 2 && dy > 2)) return false;
    constexpr int8_t jumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    for (const auto& j : jumps) {
      const int f = file + j[0], r = rank + j[1];
      if (IsOnBoard(f, r) && nextToKing(f, r) && !IsBlackPiece(p->At(f, r))) return true;
    }
    return false;
  }
  if (c == BR || c == BQ) {
    if (dx <= 1 && dy <= 1) {
      if (file == bx || rank == by || FreeForBlack(p, file, by) || FreeForBlack(p, bx, rank)) return true;
    }
    if (dx <= 1) {
      const int d = Sign(by - rank);
      for (int r = rank + d; d != 0 && r >= 0 && r <= 7; r += d) {
        if (std::abs(r - by) <= 1 && !IsBlackPiece(p->At(file, r)) && SquareOf(file, r) != bk) return true;
        if (p->At(file, r) != Empty) break;
      }
    }
    if (dy <= 1) {
      const int d = Sign(bx - file);
      for (int f = file + d; d != 0 && f >= 0 && f <= 7; f += d) {
        if (std::abs(f - bx) <= 1 && !IsBlackPiece(p->At(f, rank)) && SquareOf(f, rank) != bk) return true;
        if (p->At(f, rank) != Empty) break;
      }
    }
  }
  if (c == BB || c == BQ) {
    if (file == bx) {
      if (dy > 2) return false;
      const int r = rank + Sign(by - rank);
      return FreeForBlack(p, file - 1, r) || FreeForBlack(p, file + 1, r);
    }
    if (rank == by) {
      if (dx > 2) return false;
      const int f = file + Sign(bx - file);
      return FreeForBlack(p, f, rank - 1) || FreeForBlack(p, f, rank + 1);
    }
    const int sf = Sign(bx - file), sr = Sign(by - rank);
    for (int f = file + sf, r = rank + sr; IsOnBoard(f, r); f += sf, r += sr) {
      if (nextToKing(f, r) && !IsBlackPiece(p->At(f, r))) return true;
      if (p->At(f, r) != Empty) return false;
    }
    return false;
  }
  return false;
}

bool HasBlackPawnCoverNearKing(const TChessboard* p, uint16_t plies) {
  if (!p->m_pParent || p->m_shPliesLeft == plies) return false;
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return false;
  for (const TChessboard* q = p; q->m_pParent && q->m_shPliesLeft < plies; q = q->m_pParent) {
    if (!q->WhiteToMove()) continue;
    const uint8_t to = q->m_LastMove.to;
    if (to < 64 && (q->m_aBoard[to] & ~0x20) == BP && (p->m_aBoard[to] & ~0x20) == BP && KingDistance(to, bk) <= 2) return true;
  }
  if (p->WhiteToMove() || p->m_nBlackCheck != NoSquare || RankOf(bk) > 1) return false;
  const uint8_t wk = p->WhiteKingSquare();
  for (int side = -1; side <= 1; side += 2) {
    const int f = FileOf(bk) + side;
    if (f < 0 || f > 7) continue;
    const bool pawn = (p->At(f, 1) & ~0x20) == BP || (p->At(f, 2) & ~0x20) == BP;
    if (pawn && (wk >= 64 || KingDistance(wk, SquareOf(f, 1)) > 2)) return true;
  }
  return false;
}

bool DoesBlackEnPassantGiveCheck(TChessboard* p, const TMove& m) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk >= 64 || m.from >= 64 || m.to >= 64) return false;
  const int kf = FileOf(wk), kr = RankOf(wk);
  const uint8_t taken = SquareOf(FileOf(m.to), RankOf(m.from));
  const auto clear = [&](int s) { return IsPathClear(p, s, wk); };
  const auto diagonal = [&](int s) { return std::abs(FileOf(s) - kf) == std::abs(RankOf(s) - kr) && s != wk; };
  // The captured pawn's square on a diagonal of the white king.
  if (diagonal(taken) && clear(taken) &&
      IsBlackDiagonalSliderInDirection(p, FileOf(taken), RankOf(taken), Sign(FileOf(taken) - kf), Sign(RankOf(taken) - kr)))
    return true;
  bool check = false;
  if (RankOf(m.from) == kr) {
    const PieceCode pawn = p->m_aBoard[m.from];
    p->m_aBoard[m.from] = Empty;
    check = clear(taken) && IsBlackLineSliderInDirection(p, FileOf(taken), RankOf(taken), Sign(FileOf(taken) - kf), 0);
    p->m_aBoard[m.from] = pawn;
    if (check) return true;
  }
  if (FileOf(m.from) == kf || RankOf(m.from) == kr) {
    const PieceCode white = p->m_aBoard[taken];
    p->m_aBoard[taken] = Empty;
    check = clear(m.from) && IsBlackLineSliderInDirection(p, FileOf(m.from), RankOf(m.from), Sign(FileOf(m.from) - kf),
                                                           Sign(RankOf(m.from) - kr));
    p->m_aBoard[taken] = white;
    if (check) return true;
  }
  if (diagonal(m.from) && !diagonal(m.to) && clear(m.from) &&
      IsBlackDiagonalSliderInDirection(p, FileOf(m.from), RankOf(m.from), Sign(FileOf(m.from) - kf), Sign(RankOf(m.from) - kr)))
    return true;
  return false;
}

uint8_t MaxSafeBlackPromotionGain(TChessboard* p) {
  int best = 0;
  for (int s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s);
    int gain = 0;
    for (int side = -1; side <= 1; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const uint8_t t = static_cast<uint8_t>(s - 8 + side);
      const PieceCode c = p->m_aBoard[t];
      if (!IsWhitePiece(c) || KindOf(c) == KindKing || KindOf(c) == KindPawn) continue;
      uint8_t pair[2];
      EvaluateBlackPromotion(p, pair, f, 1, f + side, 0);
      if (pair[0]) gain = std::max(gain, 8 + ValueOf(c));
    }
    if (p->m_aBoard[s - 8] == Empty && gain < 8) {
      uint8_t pair[2];
      EvaluateBlackPromotion(p, pair, f, 1, f, 0);
      if (pair[0]) gain = 8;
    }
    best = std::max(best, gain);
  }
  return static_cast<uint8_t>(best);
}

uint8_t GetBlackSafePromotionGain(TChessboard* p) { return MaxSafeBlackPromotionGain(p); }

bool HasBlackPawnPairAhead(const TChessboard* p, uint8_t s) {
  const uint8_t* c = p->m_aCounts;
  const int spare = std::max(0, c[CntWhitePawns] + c[CntWhiteKnights] + c[CntWhiteBishops] + c[CntWhiteRooks] + c[CntWhiteQueens] - 2);
  const int sf = FileOf(s), sr = RankOf(s);
  const int t = sf == 0 ? 1 : 6;
  for (int pp = 8; pp < 56; ++pp) {
    if (p->m_aBoard[pp] != BP || RankOf(pp) <= sr) continue;
    const int fd = std::abs(FileOf(pp) - sf);
    if (fd > RankOf(pp) - sr) continue;
    const int e = std::abs(fd - 1);
    if (e > spare) continue;
    for (int q = 8; q < 56; ++q) {
      if (q == pp || p->m_aBoard[q] != BP || RankOf(q) < sr + 2) continue;
      const int f = std::abs(FileOf(q) - t);
      if (f <= RankOf(q) - (sr + 2) && f <= spare - e) return true;
    }
  }
  return false;
}

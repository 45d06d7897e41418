#include "board/RuleServices.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/MoveGen.h"

namespace {

PieceCode FirstOnRay(const TChessboard* p, int file, int rank, int dx, int dy) {
  const uint8_t s = FirstPieceOnRay(p, file, rank, dx, dy);
  return s == NoSquare ? Empty : p->m_aBoard[s];
}

}  // namespace

bool IsBlackFigureFrozenByPin(const TChessboard* p, int file, int rank) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  const int sq = SquareOf(file, rank);
  const PieceCode code = p->m_aBoard[sq];
  const int kf = FileOf(k), kr = RankOf(k);
  if (sq == k) return false;
  if (file == kf || rank == kr) {
    if (code & KindRook) return false;
    if (file == kf && code == BP && rank > 0 && p->m_aBoard[sq - 8] == Empty) return false;
    if (!IsPathClear(p, sq, k)) return false;
    return IsWhiteLineMover(FirstOnRay(p, file, rank, Sign(file - kf), Sign(rank - kr)));
  }
  if (std::abs(file - kf) != std::abs(rank - kr)) return false;
  if (code & KindBishop) return false;
  if (!IsPathClear(p, sq, k)) return false;
  return IsWhiteDiagonalMover(FirstOnRay(p, file, rank, Sign(file - kf), Sign(rank - kr)));
}

bool IsBlackLineSliderInDirection(const TChessboard* p, int file, int rank, int dx, int dy) {
  return IsBlackLineMover(FirstOnRay(p, file, rank, dx, dy));
}

bool IsBlackDiagonalSliderInDirection(const TChessboard* p, int file, int rank, int dx, int dy) {
  return IsBlackDiagonalMover(FirstOnRay(p, file, rank, dx, dy));
}

bool IsWhiteSliderInDirection(const TChessboard* p, int file, int rank, int dx, int dy) {
  const PieceCode c = FirstOnRay(p, file, rank, dx, dy);
  return dx && dy ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c);
}

bool DoesBlackMoveGiveCheck(const TChessboard* p, const TMove& m) {
  const int wk = p->WhiteKingSquare();
  if (wk == NoSquare) return false;
  const PieceCode moving = p->m_aBoard[m.from];
  if (moving == BK) {
    if (std::abs(FileOf(m.to) - FileOf(m.from)) != 2) return false;
    const int rook = m.to > m.from ? m.to - 1 : m.to + 1;
    return (FileOf(rook) == FileOf(wk) || RankOf(rook) == RankOf(wk)) && IsPathClearIgnoring(p, rook, wk, m.from);
  }
  PieceCode placed = moving;
  if (moving == BP && RankOf(m.to) == 0) placed = static_cast<PieceCode>(BlackBit | (m.Promotion() ? m.Promotion() : KindQueen));
  const int df = FileOf(wk) - FileOf(m.to), dr = RankOf(wk) - RankOf(m.to);
  switch (KindOf(placed)) {
    case KindPawn: return dr == -1 && std::abs(df) == 1;
    case KindKnight: return std::abs(df) * std::abs(dr) == 2;
    case KindBishop: return df && std::abs(df) == std::abs(dr) && IsPathClearIgnoring(p, m.to, wk, m.from);
    case KindRook: return (df == 0) != (dr == 0) && IsPathClearIgnoring(p, m.to, wk, m.from);
    case KindQueen:
      return (df || dr) && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) && IsPathClearIgnoring(p, m.to, wk, m.from);
    default: return false;
  }
}

bool CanBlackPawnMove(const TChessboard* p, uint8_t square) {
  const int file = FileOf(square), rank = RankOf(square);
  if (rank == 0) return false;
  if (p->m_aBoard[square - 8] == Empty && !IsBlackPiecePinnedOffLine(p, square, static_cast<uint8_t>(square - 8)))
    return true;
  for (int side = -1; side <= 1; side += 2) {
    if (file + side < 0 || file + side > 7) continue;
    const uint8_t t = static_cast<uint8_t>(square - 8 + side);
    if (IsWhitePiece(p->m_aBoard[t]) && !IsBlackPiecePinnedOffLine(p, square, t)) return true;
  }
  if (rank == 3)
    for (int side = -1; side <= 1; side += 2) {
      if (file + side < 0 || file + side > 7) continue;
      const uint8_t beside = static_cast<uint8_t>(square + side);
      if (p->m_aBoard[beside] != WP || !IsPawnJustDoubleStepped(p, beside)) continue;
      const TMove m = MakeMove(square, static_cast<uint8_t>(beside - 8));
      if (!IsBlackPiecePinnedOffLine(p, m.from, m.to) && !DoesBlackEnPassantOpenLine(p, m)) return true;
    }
  return false;
}

bool CanBlackPieceMoveDiagonally(const TChessboard* p, int file, int rank) {
  const int sq = SquareOf(file, rank);
  for (const TDirection& d : DiagonalDirections) {
    const int f = file + d.df, r = rank + d.dr;
    if (!IsOnBoard(f, r) || IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) continue;
    if (!IsBlackPiecePinnedOffLine(p, static_cast<uint8_t>(sq), SquareOf(f, r))) return true;
  }
  return false;
}

uint8_t ListBlackMoversToSquare(const TChessboard* p, int file, int rank, uint8_t* pairs) {
  uint8_t n = 0;
  auto put = [&](int sq) {
    pairs[2 * n] = static_cast<uint8_t>(FileOf(sq));
    pairs[2 * n + 1] = static_cast<uint8_t>(RankOf(sq));
    ++n;
  };
  const int t = SquareOf(file, rank);
  if (rank <= 5) {
    if (p->m_aBoard[t + 8] == BP)
      put(t + 8);
    else if (rank == 4 && p->m_aBoard[t + 8] == Empty && p->m_aBoard[t + 16] == BP)
      put(t + 16);
  }
  if (p->m_aCounts[CntBlackKnights]) {
    const TKnightOffsets& jumps = KnightOffsetTable[t];
    for (int i = 0; i < jumps.m_nCount && i < 8; ++i)
      if (p->m_aBoard[t + jumps.m_aOffsets[i]] == BN) put(t + jumps.m_aOffsets[i]);
  }
  if (p->m_aCounts[CntBlackBishops] + p->m_aCounts[CntBlackQueens]) {
    constexpr TDirection order[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const TDirection& d : order) {
      const uint8_t s = FirstPieceOnRay(p, file, rank, d.df, d.dr);
      if (s != NoSquare && IsBlackDiagonalMover(p->m_aBoard[s])) put(s);
    }
  }
  if (p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackQueens]) {
    constexpr TDirection order[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const TDirection& d : order) {
      const uint8_t s = FirstPieceOnRay(p, file, rank, d.df, d.dr);
      if (s != NoSquare && IsBlackLineMover(p->m_aBoard[s])) put(s);
    }
  }
  return n;
}

bool IsBlackPawnFirmlyGuarded(const TChessboard* p, int file, int rank) {
  const int sq = SquareOf(file, rank);
  bool guarded = false;
  if (rank < 7)
    for (int side = -1; side <= 1 && !guarded; side += 2) {
      if (file + side < 0 || file + side > 7) continue;
      const int g = sq + 8 + side;
      if (p->m_aBoard[g] == BP && !IsBlackPiecePinnedOffLine(p, static_cast<uint8_t>(g), static_cast<uint8_t>(sq)))
        guarded = true;
    }
  if (!guarded && rank > 0)
    for (int side = -1; side <= 1 && !guarded; side += 2) {
      if (file + side < 0 || file + side > 7) continue;
      if (p->m_aBoard[sq - 8 + side] == BB) guarded = true;
    }
  if (!guarded) return false;
  auto freeAttacker = [&](int from) {
    return !IsWhitePiecePinnedOffLine(p, static_cast<uint8_t>(from), static_cast<uint8_t>(sq));
  };
  if (rank >= 2)
    for (int side = -1; side <= 1; side += 2) {
      if (file + side < 0 || file + side > 7) continue;
      if (p->m_aBoard[sq - 8 + side] == WP && freeAttacker(sq - 8 + side)) return false;
    }
  const TKnightOffsets& jumps = KnightOffsetTable[sq];
  for (int i = 0; i < jumps.m_nCount && i < 8; ++i)
    if (p->m_aBoard[sq + jumps.m_aOffsets[i]] == WN && freeAttacker(sq + jumps.m_aOffsets[i])) return false;
  for (const TDirection& d : DiagonalDirections) {
    const uint8_t s = FirstPieceOnRay(p, file, rank, d.df, d.dr);
    if (s != NoSquare && p->m_aBoard[s] == WB && freeAttacker(s)) return false;
  }
  return true;
}

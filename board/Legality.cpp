#include "board/Legality.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/HeuristicBits.h"
#include "board/PositionContext.h"
#include "board/Pins.h"
#include "board/BoardTables.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"

uint8_t FirstPieceOnRay(const TChessboard* p, int file, int rank, int df, int dr, int ignoreA, int ignoreB) {
  if (!df && !dr) return NoSquare;
  for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
    const int s = SquareOf(f, r);
    if (s == ignoreA || s == ignoreB) continue;
    if (p->m_aBoard[s] != Empty) return static_cast<uint8_t>(s);
  }
  return NoSquare;
}

namespace {

// The piece beyond `from` seen from `king` (away from the king), ignoring two squares.
PieceCode PieceBeyond(const TChessboard* p, int from, int king, int ignoreA = -1, int ignoreB = -1) {
  const uint8_t s = FirstPieceOnRay(p, FileOf(from), RankOf(from), Sign(FileOf(from) - FileOf(king)),
                                    Sign(RankOf(from) - RankOf(king)), ignoreA, ignoreB);
  return s == NoSquare ? Empty : p->m_aBoard[s];
}

bool OnDiagonal(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == dr || df == -dr);
}

// Steps 2 to 4 of the en-passant tests: X is the captured pawn's square, from
// the capturing pawn's, king the mover's king; enemy slider masks by colour.
bool EnPassantOpensLine(const TChessboard* p, int from, int x, int king, PieceCode diagonalMask, PieceCode lineMask,
                        int kingRank) {
  if (king == NoSquare) return false;
  if (OnDiagonal(x, king)) {
    if (!IsPathClear(p, x, king)) return false;
    return (PieceBeyond(p, x, king) & diagonalMask) == diagonalMask;
  }
  if (RankOf(king) == kingRank) {
    if (!IsPathClearIgnoring(p, x, king, from)) return false;
    return (PieceBeyond(p, x, king, from) & lineMask) == lineMask;
  }
  return false;
}

bool KeepBlackMoveNotInCheck(TChessboard* p, const TMove& m) {
  const int king = p->BlackKingSquare();
  if (m.from == king) {
    const int files = std::abs(FileOf(m.to) - FileOf(m.from));
    if (IsSquareAttackedByWhite(p, FileOf(m.to), RankOf(m.to))) return false;
    if (files <= 1) return true;
    const int step = m.to > m.from ? 1 : -1;
    for (int s = m.from + step; s != m.to; s += step)
      if (IsSquareAttackedByWhite(p, FileOf(s), RankOf(s))) return false;
    const uint8_t corner = FileOf(m.to) == 6 ? 63 : 56;
    return IsCastlingSquareUnmoved(p, m.from) && IsCastlingSquareUnmoved(p, corner);
  }
  if (IsBlackPiecePinnedOffLine(p, m.from, m.to)) return false;
  if (p->m_aBoard[m.from] == BP && FileOf(m.from) != FileOf(m.to) && !IsWhitePiece(p->m_aBoard[m.to]))
    return !DoesBlackEnPassantOpenLine(p, m);
  return true;
}

bool KeepBlackMoveInCheck(TChessboard* p, const TMove& m) {
  const int king = p->BlackKingSquare();
  const int c = p->m_nBlackCheck;
  if (m.from == king) return !IsSquareCoveredByWhiteIgnoring(p, FileOf(m.to), RankOf(m.to), m.from);
  if (c >= 64) return false;
  if (IsBlackPiecePinnedOffLine(p, m.from, m.to)) return false;
  const bool enPassant = p->m_aBoard[m.from] == BP && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
  // An en-passant capture that interposes must not open another line on the king.
  if (m.to == c || IsSquareBetween(m.to, static_cast<uint8_t>(c), static_cast<uint8_t>(king)))
    return !enPassant || !DoesBlackEnPassantOpenLine(p, m);
  return m.to == c - 8 && p->m_aBoard[c] == WP && RankOf(c) == 3 && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(c)) &&
         p->m_aBoard[m.from] == BP && p->m_aBoard[m.to] == Empty && !DoesBlackEnPassantOpenLine(p, m);
}

// Under the single-queen mate a white king standing on one of the frozen squares stays.
bool IsKingFrozenForSingleQueenMate(const TChessboard* p, int king) {
  if (!(p->m_nHeur & SH_SINGLEQUEENMATE) || !p->m_pWorkArea) return false;
  const TPositionContext* context = PositionContext();
  return context && context->isSingleQueenMateFrozen &&
         context->isSingleQueenMateFrozen(*p->m_pWorkArea, static_cast<uint8_t>(king));
}

bool KeepWhiteMoveNotInCheck(TChessboard* p, const TMove& m) {
  const int king = p->WhiteKingSquare();
  if (m.from == king) {
    if (IsSquareAttackedByBlack(p, FileOf(m.to), RankOf(m.to))) return false;
    if (std::abs(FileOf(m.to) - FileOf(m.from)) <= 1) return !IsKingFrozenForSingleQueenMate(p, m.from);
    const int step = m.to > m.from ? 1 : -1;
    for (int s = m.from + step; s != m.to; s += step)
      if (IsSquareAttackedByBlack(p, FileOf(s), RankOf(s))) return false;
    const uint8_t corner = FileOf(m.to) == 6 ? 7 : 0;
    return IsCastlingSquareUnmoved(p, m.from) && IsCastlingSquareUnmoved(p, corner);
  }
  if (p->m_aBoard[m.from] == WP && FileOf(m.from) != FileOf(m.to) && !IsBlackPiece(p->m_aBoard[m.to]))
    return !IsWhitePiecePinnedOffLine(p, m.from, m.to) && !DoesWhiteEnPassantOpenLine(p, m);
  return !IsWhitePiecePinnedOffLine(p, m.from, m.to);
}

bool KeepWhiteMoveInCheck(TChessboard* p, const TMove& m) {
  const int king = p->WhiteKingSquare();
  const int c = p->m_nWhiteCheck;
  if (m.from == king) return !IsSquareAttackedByBlackIgnoring(p, FileOf(m.to), RankOf(m.to), m.from);
  if (c >= 64) return false;
  if (IsWhitePiecePinnedOffLine(p, m.from, m.to)) return false;
  const bool enPassant = p->m_aBoard[m.from] == WP && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
  if (m.to == c || IsSquareBetween(m.to, static_cast<uint8_t>(c), static_cast<uint8_t>(king)))
    return !enPassant || !DoesWhiteEnPassantOpenLine(p, m);
  return m.to == c + 8 && p->m_aBoard[c] == BP && RankOf(c) == 4 && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(c)) &&
         p->m_aBoard[m.from] == WP && p->m_aBoard[m.to] == Empty && !DoesWhiteEnPassantOpenLine(p, m);
}

template <typename Keep>
uint8_t FilterMoves(TChessboard* p, TMove* list, uint8_t count, Keep keep) {
  TMove kept[256];
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (keep(p, list[i])) kept[n++] = list[i];
  std::copy(kept, kept + n, list);
  return static_cast<uint8_t>(n);
}

}  // namespace

uint8_t FilterLegalBlackMoves(TChessboard* p, TMove* list, uint8_t count) {
  if (!count) return 0;
  if (p->m_nBlackCheck == 255) return FilterMoves(p, list, count, KeepBlackMoveNotInCheck);
  return FilterMoves(p, list, count, KeepBlackMoveInCheck);
}

uint8_t FilterLegalWhiteMoves(TChessboard* p, TMove* list, uint8_t count) {
  if (!count) return 0;
  if (p->m_nWhiteCheck == 255) return FilterMoves(p, list, count, KeepWhiteMoveNotInCheck);
  return FilterMoves(p, list, count, KeepWhiteMoveInCheck);
}

bool DoesBlackEnPassantOpenLine(const TChessboard* p, const TMove& m) {
  const int x = SquareOf(FileOf(m.to), RankOf(m.from));
  return EnPassantOpensLine(p, m.from, x, p->BlackKingSquare(), 0x44, 0x48, 3);
}

bool DoesWhiteEnPassantOpenLine(const TChessboard* p, const TMove& m) {
  const int x = SquareOf(FileOf(m.to), RankOf(m.from));
  return EnPassantOpensLine(p, m.from, x, p->WhiteKingSquare(), 0x84, 0x88, 4);
}

uint8_t IsBlackEnPassantIllegal(const TChessboard* p, const TMove& m) {
  if (IsBlackPiecePinnedOffLine(p, m.from, m.to)) return 1;
  return DoesBlackEnPassantOpenLine(p, m) ? 1 : 0;
}

uint8_t IsWhiteEnPassantIllegal(const TChessboard* p, const TMove& m) {
  if (IsWhitePiecePinnedOffLine(p, m.from, m.to)) return 1;
  return DoesWhiteEnPassantOpenLine(p, m) ? 1 : 0;
}

uint8_t IsBlackEnPassantLegal(const TChessboard* p, uint8_t taken, uint8_t capturer) {
  return IsBlackEnPassantIllegal(p, MakeMove(capturer, static_cast<uint8_t>(taken - 8))) ? 0 : 1;
}

uint8_t IsWhiteEnPassantLegal(const TChessboard* p, uint8_t taken, uint8_t capturer) {
  return IsWhiteEnPassantIllegal(p, MakeMove(capturer, static_cast<uint8_t>(taken + 8))) ? 0 : 1;
}

bool DoesMoveUncoverBlackKing(const TChessboard* p, const TMove& m) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  const int from = m.from, to = m.to;
  const int x = SquareOf(FileOf(to), RankOf(from));
  if (OnDiagonal(x, k) && IsPathClear(p, x, k) && IsWhiteDiagonalMover(PieceBeyond(p, x, k))) return true;
  if (RankOf(k) == 4 && x != k && IsPathClearIgnoring(p, x, k, from) && IsWhiteLineMover(PieceBeyond(p, x, k, from)))
    return true;
  if ((FileOf(from) == FileOf(k) || RankOf(from) == RankOf(k)) && from != k && IsPathClearIgnoring(p, from, k, x) &&
      IsWhiteLineMover(PieceBeyond(p, from, k, x)))
    return true;
  if (OnDiagonal(from, k) && !OnDiagonal(to, k) && IsPathClear(p, from, k) && IsWhiteDiagonalMover(PieceBeyond(p, from, k)))
    return true;
  return false;
}

// ---- Moves of a black piece off a line -------------------------------------------

namespace {

bool Excluded(int sx, int sy, int dx, int dy) { return (sx == dx && sy == dy) || (sx == -dx && sy == -dy); }

constexpr TDirection QueenOrder[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
constexpr TDirection BishopOrder[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr TDirection RookOrder[4] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

// Walks the piece's moves off the line; with out null stops at the first.
uint8_t BlackMovesOffLine(TChessboard* p, int file, int rank, int dx, int dy, TMove* out) {
  const int sq = SquareOf(file, rank);
  const PieceCode code = p->m_aBoard[sq];
  uint8_t n = 0;
  auto put = [&](int to) {
    if (out) out[n] = MakeMove(static_cast<uint8_t>(sq), static_cast<uint8_t>(to), 0, out[n].score);
    ++n;
  };
  switch (code) {
    case BK:
      for (const TDirection& d : QueenOrder) {
        if (Excluded(d.df, d.dr, dx, dy)) continue;
        const int f = file + d.df, r = rank + d.dr;
        if (!IsOnBoard(f, r) || IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) continue;
        if (IsSquareCoveredByWhiteIgnoring(p, f, r, sq)) continue;
        put(SquareOf(f, r));
        if (!out) return n;
      }
      return n;
    case BP: {
      if (rank == 0) return 0;
      if (dx != 0 && p->m_aBoard[sq - 8] == Empty && !IsBlackPiecePinnedOffLine(p, sq, sq - 8)) {
        put(sq - 8);
        if (!out) return n;
      }
      for (int side = -1; side <= 1; side += 2) {
        if (file + side < 0 || file + side > 7 || Excluded(side, -1, dx, dy)) continue;
        const int t = sq - 8 + side;
        if (IsWhitePiece(p->m_aBoard[t]) && !IsBlackPiecePinnedOffLine(p, sq, t)) {
          put(t);
          if (!out) return n;
        }
      }
      return n;
    }
    case BB:
    case BR:
    case BQ: {
      const TDirection* dirs = code == BB ? BishopOrder : code == BR ? RookOrder : QueenOrder;
      const int count = code == BQ ? 8 : 4;
      for (int i = 0; i < count; ++i) {
        const TDirection& d = dirs[i];
        if (Excluded(d.df, d.dr, dx, dy)) continue;
        int f = file + d.df, r = rank + d.dr;
        if (!IsOnBoard(f, r) || IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) continue;
        if (IsBlackPiecePinnedOffLine(p, sq, SquareOf(f, r))) continue;
        if (!out) return 1;
        for (; IsOnBoard(f, r); f += d.df, r += d.dr) {
          const PieceCode c = p->m_aBoard[SquareOf(f, r)];
          if (IsBlackPiece(c)) break;
          put(SquareOf(f, r));
          if (c != Empty) break;
        }
      }
      return n;
    }
    case BN:
      if (!out) return CanBlackKnightMove(p, file, rank) ? 1 : 0;
      if (IsBlackFigureFrozenByPin(p, file, rank)) return 0;
      return GenerateBlackPieceMoves(p, static_cast<uint8_t>(sq), out);
    default:
      return 0;
  }
}

}  // namespace

bool CanBlackPieceMoveOffLine(TChessboard* p, int file, int rank, int dx, int dy) {
  return BlackMovesOffLine(p, file, rank, dx, dy, nullptr) != 0;
}

uint8_t ListBlackPieceMovesOffLine(TChessboard* p, int file, int rank, int dx, int dy, TMove* out) {
  return BlackMovesOffLine(p, file, rank, dx, dy, out);
}

uint8_t SortBlackRepliesByCapture(TChessboard* p, TMove* list, uint8_t count) {
  const uint8_t n = FilterLegalBlackMoves(p, list, count);
  for (int i = 0; i < n; ++i) {
    int score = -static_cast<int>(PieceValue(p->m_aBoard[list[i].to]));
    if (DoesBlackMoveGiveCheck(p, list[i])) score -= 2;
    list[i].score = static_cast<uint8_t>(static_cast<int8_t>(score));
  }
  std::sort(list, list + n, IsMoveScoreLess);
  return n;
}

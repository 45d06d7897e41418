#include "search/predicates/PieceReachTests.h"

#include <cstdlib>
#include <initializer_list>

#include "board/BoardTables.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/Mobility.h"

namespace {

constexpr int LineDirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int DiagonalDirs[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

bool FreeAlong(const TChessboard* p, bool white, int from, int f, int r) {
  return IsMoveFreeOfPin(p, white, static_cast<uint8_t>(from), SquareOf(f, r));
}

// Up to `limit` moves of the black slider along the given directions.
int CountSliderMoves(const TChessboard* p, int file, int rank, const int (*dirs)[2], int dirCount, int limit) {
  const int from = SquareOf(file, rank);
  int n = 0;
  for (int d = 0; d < dirCount && n < limit; ++d) {
    const int df = dirs[d][0], dr = dirs[d][1];
    if (!IsOnBoard(file + df, rank + dr) || !FreeAlong(p, false, from, file + df, rank + dr)) continue;
    for (int f = file + df, r = rank + dr; IsOnBoard(f, r) && n < limit; f += df, r += dr) {
      const PieceCode c = p->At(f, r);
      if (IsBlackPiece(c)) break;
      ++n;
      if (c != Empty) break;
    }
  }
  return n;
}

bool AreSquaresEmpty(const PieceCode board[64], int file, int rank, int count, int df, int dr) {
  if (count <= 0) return false;
  for (int i = 1; i <= count; ++i) {
    const int f = file + i * df, r = rank + i * dr;
    if (!IsOnBoard(f, r) || board[SquareOf(f, r)] != Empty) return false;
  }
  return true;
}

}  // namespace

void ListSquaresControlledByPiece(const TChessboard* p, uint8_t square, TSquareSet* out) {
  ClearSquareSet(out);
  if (square >= 64) return;
  const PieceCode c = p->m_aBoard[square];
  const bool white = IsWhitePiece(c);
  const int file = FileOf(square), rank = RankOf(square);
  auto walk = [&](const int (*dirs)[2]) {
    for (int d = 0; d < 4; ++d) {
      const int df = dirs[d][0], dr = dirs[d][1];
      if (!IsOnBoard(file + df, rank + dr) || !FreeAlong(p, white, square, file + df, rank + dr)) continue;
      for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        AddSquareToSet(out, SquareOf(f, r));
        if (p->At(f, r) != Empty) break;
      }
    }
  };
  switch (KindOf(c)) {
    case KindRook: walk(LineDirs); break;
    case KindBishop: walk(DiagonalDirs); break;
    case KindQueen:
      walk(LineDirs);
      walk(DiagonalDirs);
      break;
    case KindPawn: {
      const int r = rank + (white ? 1 : -1);
      for (const int df : {-1, 1})
        if (IsOnBoard(file + df, r) && FreeAlong(p, white, square, file + df, r)) AddSquareToSet(out, SquareOf(file + df, r));
      break;
    }
    case KindKnight: {
      if (white ? IsShieldingWhiteKing(p, file, rank) : IsBlackFigureFrozenByPin(p, file, rank)) break;
      static constexpr int jumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
      for (const auto& j : jumps)
        if (IsOnBoard(file + j[0], rank + j[1])) AddSquareToSet(out, SquareOf(file + j[0], rank + j[1]));
      break;
    }
    case KindKing:
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr)
          if ((df || dr) && IsOnBoard(file + df, rank + dr)) AddSquareToSet(out, SquareOf(file + df, rank + dr));
      break;
    default: break;
  }
}

bool HasBlackBishopSpareMove(const TChessboard* p, int file, int rank) {
  return IsOnBoard(file, rank) && CountSliderMoves(p, file, rank, DiagonalDirs, 4, 2) >= 2;
}

bool HasBlackRookSpareMove(const TChessboard* p, int file, int rank) {
  return IsOnBoard(file, rank) && CountSliderMoves(p, file, rank, LineDirs, 4, 2) >= 2;
}

bool HasBlackQueenSpareMove(const TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const int n = CountSliderMoves(p, file, rank, LineDirs, 4, 2);
  return n + CountSliderMoves(p, file, rank, DiagonalDirs, 4, 2 - n) >= 2;
}

bool IsBlackPieceMobile(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const int s = SquareOf(file, rank);
  switch (p->m_aBoard[s]) {
    case BK: return HasBlackKingFlightSquare(p, file, rank);
    case BP: {
      if (rank > 0 && p->At(file, rank - 1) == Empty && FreeAlong(p, false, s, file, rank - 1)) return true;
      for (const int df : {-1, 1})
        if (rank > 0 && IsOnBoard(file + df, rank - 1) && IsWhitePiece(p->At(file + df, rank - 1)) &&
            FreeAlong(p, false, s, file + df, rank - 1))
          return true;
      if (rank != 3 || !p->m_pParent) return false;
      for (const int df : {-1, 1}) {
        const int f = file + df;
        if (!IsOnBoard(f, 3) || p->At(f, 3) != WP) continue;
        const TMove& last = p->m_LastMove;
        if (last.to != SquareOf(f, 3) || last.from != SquareOf(f, 1)) continue;
        const TMove capture = MakeMove(static_cast<uint8_t>(s), SquareOf(f, 2));
        if (FreeAlong(p, false, s, f, 2) && !DoesBlackEnPassantOpenLine(p, capture)) return true;
      }
      return false;
    }
    case BB: return HasBlackBishopSpareMove(p, file, rank);
    case BR: return HasBlackRookSpareMove(p, file, rank);
    case BQ: return HasBlackQueenSpareMove(p, file, rank);
    case BN: return CanBlackKnightMove(p, file, rank);
    default: return false;
  }
}

uint8_t FindBlackFigurePinnedBy(const TChessboard* p, uint8_t square) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || square >= 64) return 0;
  const int fd = FileOf(k) - FileOf(square), rd = RankOf(k) - RankOf(square);
  const bool orthogonal = fd == 0 || rd == 0, diagonal = std::abs(fd) == std::abs(rd);
  const PieceCode slider = p->m_aBoard[square];
  if (k == square || !(orthogonal ? IsWhiteLineMover(slider) : diagonal && IsWhiteDiagonalMover(slider))) return 0;
  const int df = Sign(fd), dr = Sign(rd);
  int f = FileOf(square) + df, r = RankOf(square) + dr;
  while (p->At(f, r) == Empty) f += df, r += dr;
  const int unit = SquareOf(f, r);
  const PieceCode c = p->m_aBoard[unit];
  if (unit == k || !IsBlackPiece(c) || c == BP) return 0;
  if (orthogonal ? IsBlackLineMover(c) : IsBlackDiagonalMover(c)) return 0;
  for (f += df, r += dr; SquareOf(f, r) != k; f += df, r += dr)
    if (p->At(f, r) != Empty) return 0;
  return static_cast<uint8_t>(unit);
}

bool CanBlackPawnReachSquare(const TChessboard* p, int file, int rank, uint8_t pawn) {
  if (pawn >= 64 || !IsOnBoard(file, rank)) return false;
  const int tf = FileOf(pawn), tr = RankOf(pawn);
  if (tf == file && tr == rank) return true;
  if (rank >= tr) return false;
  if (rank == tr - 1 && std::abs(file - tf) == 1) return true;
  const PieceCode below = p->At(tf, tr - 1);
  if ((below == Empty || below == BP) && CanBlackPawnReachSquare(p, file, rank, SquareOf(tf, tr - 1))) return true;
  for (const int df : {-1, 1}) {
    const int f = tf + df;
    if (IsOnBoard(f, tr - 1) && IsWhitePiece(p->At(f, tr - 1)) && CanBlackPawnReachSquare(p, file, rank, SquareOf(f, tr - 1)))
      return true;
  }
  return false;
}

bool AreSquaresEmptyUpRight(const PieceCode board[64], int file, int rank, int8_t count) {
  return AreSquaresEmpty(board, file, rank, count, 1, 1);
}
bool AreSquaresEmptyDownRight(const PieceCode board[64], int file, int rank, int8_t count) {
  return AreSquaresEmpty(board, file, rank, count, 1, -1);
}
bool AreSquaresEmptyUpLeft(const PieceCode board[64], int file, int rank, int8_t count) {
  return AreSquaresEmpty(board, file, rank, count, -1, 1);
}
bool AreSquaresEmptyDownLeft(const PieceCode board[64], int file, int rank, int8_t count) {
  return AreSquaresEmpty(board, file, rank, count, -1, -1);
}

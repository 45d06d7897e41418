#include "search/predicates/SafeWhiteFigureMoves.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/predicates/LinesAndPins.h"

namespace {

// The move from -> to is free of pins and leaves the figure where Black cannot simply win it.
bool IsFreeAndSafe(TChessboard* p, uint8_t from, int to) {
  const uint8_t d = static_cast<uint8_t>(to);
  return IsMoveFreeOfPin(p, true, from, d) && !IsWhiteFigureLostAfterMove(p, d, MakeMove(from, d));
}

bool IsOnRankOrFileClear(const TChessboard* p, int a, int b) {
  return (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)) && a != b && IsPathClear(p, a, b);
}

// The figure stands on a line of the black king with nothing between, a white slider of that
// line's kind right behind it, and the destination leaves that line: the move uncovers check.
bool DoesMoveUncoverCheck(const TChessboard* p, int s, int d) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || !IsOnLineAndClear(p, s, k)) return false;
  const int df = Sign(FileOf(s) - FileOf(k)), dr = Sign(RankOf(s) - RankOf(k));
  const bool behind = df && dr ? IsWhiteDiagonalMoverOnRay(p, FileOf(s), RankOf(s), df, dr)
                               : IsWhiteLineMoverOnRay(p, FileOf(s), RankOf(s), df, dr);
  return behind && !AreSquaresCollinear(k, s, d);
}

bool HasSafeLineMoveInCheck(TChessboard* p, uint8_t s) {
  const uint8_t c = p->m_nWhiteCheck;
  if (c == DoubleCheck) return false;
  if (IsOnRankOrFileClear(p, s, c)) return IsFreeAndSafe(p, s, c);
  const PieceCode checker = p->m_aBoard[c];
  const uint8_t kind = KindOf(checker);
  if (kind != KindBishop && kind != KindRook && kind != KindQueen) return false;
  const int k = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  bool tryInterpositions = WouldBePinnedAgainstBlackKing(p, s, c, static_cast<uint8_t>(k));
  if (!tryInterpositions && bk != NoSquare && std::abs(FileOf(s) - FileOf(bk)) == std::abs(RankOf(s) - RankOf(bk)) &&
      s != bk && IsPathClear(p, s, bk)) {
    const int df = Sign(FileOf(s) - FileOf(bk)), dr = Sign(RankOf(s) - RankOf(bk));
    tryInterpositions = IsWhiteDiagonalMoverOnRay(p, FileOf(s), RankOf(s), df, dr);
  }
  if (!tryInterpositions) return false;
  if (!AreOnOneLine(c, k) || (std::abs(FileOf(c) - FileOf(k)) <= 1 && std::abs(RankOf(c) - RankOf(k)) <= 1)) return false;
  const int df = Sign(FileOf(k) - FileOf(c)), dr = Sign(RankOf(k) - RankOf(c));
  for (int f = FileOf(c) + df, r = RankOf(c) + dr; SquareOf(f, r) != k; f += df, r += dr) {
    const int t = SquareOf(f, r);
    if (IsOnRankOrFileClear(p, s, t) && IsFreeAndSafe(p, s, t)) return true;
  }
  return false;
}

}  // namespace

bool HasSafeWhiteDiagonalMove(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const uint8_t s = static_cast<uint8_t>(SquareOf(file, rank));
  for (const int df : {-1, 1})
    for (const int dr : {-1, 1})
      for (int f = file + df, r = rank + dr; IsOnBoard(f, r); f += df, r += dr) {
        const int d = SquareOf(f, r);
        if (IsWhitePiece(p->m_aBoard[d])) break;
        if (IsFreeAndSafe(p, s, d)) return true;
        if (p->m_aBoard[d] != Empty) break;
      }
  return false;
}

bool HasSafeWhiteKnightMove(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const uint8_t s = static_cast<uint8_t>(SquareOf(file, rank));
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  for (int i = 0; i < jumps.m_nCount; ++i) {
    const int d = s + jumps.m_aOffsets[i];
    if (!IsWhitePiece(p->m_aBoard[d]) && IsFreeAndSafe(p, s, d)) return true;
  }
  return false;
}

bool HasSafeWhiteLineMove(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const uint8_t s = static_cast<uint8_t>(SquareOf(file, rank));
  if (p->m_nWhiteCheck != NoSquare) return HasSafeLineMoveInCheck(p, s);
  const int bk = p->BlackKingSquare();
  bool quickTestDone = false;
  static constexpr int Rays[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& ray : Rays)
    for (int f = file + ray[0], r = rank + ray[1]; IsOnBoard(f, r); f += ray[0], r += ray[1]) {
      const int d = SquareOf(f, r);
      if (IsWhitePiece(p->m_aBoard[d])) break;
      const bool capture = p->m_aBoard[d] != Empty;
      if (IsMoveFreeOfPin(p, true, s, static_cast<uint8_t>(d))) {
        if (!quickTestDone) {
          const bool nextToKing = bk != NoSquare && std::abs(f - FileOf(bk)) <= 1 && std::abs(r - RankOf(bk)) <= 1;
          if (!nextToKing || IsSquareCoveredByWhiteIgnoring(p, f, r, s)) {
            quickTestDone = true;
            if (DoesMoveUncoverCheck(p, s, d)) return true;
          }
        }
        if (!IsWhiteFigureLostAfterMove(p, static_cast<uint8_t>(d), MakeMove(s, static_cast<uint8_t>(d)))) return true;
      }
      if (capture) break;
    }
  return false;
}

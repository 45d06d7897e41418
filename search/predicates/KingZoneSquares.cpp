#include "search/predicates/KingZoneSquares.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/KingFlight.h"
#include "board/KingZone.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool SharesLine(int a, int b) { return a == b || AreOnOneLine(a, b); }
bool WhiteInCheck(const TChessboard* p) { return p->m_nWhiteCheck != NoSquare; }

}  // namespace

bool IsBlackKingConfinedInQueenEnding(TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  const int whiteMinorsAndRooks = n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights];
  const bool queenEnding = n[CntWhiteQueens] == 1 && n[CntWhitePawns] == 0 &&
                           whiteMinorsAndRooks <= n[CntBlackRooks] + n[CntBlackQueens] - 1;
  const bool pawnEnding = n[CntWhitePawns] == 1 && n[CntWhiteQueens] == 0 && whiteMinorsAndRooks == 0;
  if (!n[CntBlackQueens] || !n[CntBlackPawns] || (!queenEnding && !pawnEnding)) return true;
  const uint8_t flights = CountBlackKingFlightSquares(p);
  if (flights >= 3) return false;
  if (flights == 2) {
    const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
    return wk != NoSquare && bk != NoSquare && KingDistance(wk, bk) <= 3 && !WhiteInCheck(p);
  }
  if (flights == 1) return !WhiteInCheck(p);
  return true;
}

bool CanWhiteKingApproachAnySquare(TChessboard* p, uint8_t count, const uint8_t* squares) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk == NoSquare) return false;
  for (int i = 0; i < count; ++i) {
    const uint8_t q = squares[i];
    if (q >= 64 || KingDistance(q, wk) != 2) continue;
    TSquareSet common;
    GetCommonNeighbourSquares(q, wk, &common);
    for (int j = 0; j < common.m_nCount; ++j) {
      const uint8_t s = common.m_aSquares[j];
      if (IsWhitePiece(p->m_aBoard[s])) continue;
      TLiftedSquareScope lifted(p, wk);
      if (!IsSquareAttackedByBlack(p, FileOf(s), RankOf(s))) return true;
    }
  }
  return false;
}

uint8_t CountBlackKingFlightsTowardWhiteKing(TChessboard* p) {
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (wk == NoSquare || bk == NoSquare) return 0;
  const int bf = FileOf(bk), br = RankOf(bk);
  const int df = FileOf(wk) - bf, dr = RankOf(wk) - br;
  const bool alongRank = std::abs(dr) > std::abs(df);
  TLiftedSquareScope lifted(p, bk);
  uint8_t n = 0;
  for (int i = -1; i <= 1; ++i) {
    const int f = alongRank ? bf + i : bf + Sign(df);
    const int r = alongRank ? br + Sign(dr) : br + i;
    if (IsOnBoard(f, r) && !IsSquareCoveredByWhite(p, f, r)) ++n;
  }
  return n;
}

uint8_t GetBlackKingSquareWeight(const TChessboard* p, int file, int rank) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk == NoSquare) return 0;
  const int bf = FileOf(bk), br = RankOf(bk), g = std::abs(file - bf);
  if (rank > br) return static_cast<uint8_t>(12 * (rank - br));
  if (g == 0) return rank == br ? 255 : 0;
  if (br >= 6 && g == 1) return 0;
  return static_cast<uint8_t>(g + std::max(7 - br, g));
}

bool CanKingWalkUnattacked(TChessboard* p, int steps, int file, int rank) {
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = file + df, r = rank + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || IsSquareAttackedByWhite(p, f, r)) continue;
      if (steps <= 1 ? CountBlackKingFlightSquaresAt(p, f, r) > 3 : CanKingWalkUnattacked(p, steps - 1, f, r)) return true;
    }
  return false;
}

bool IsBackRankSquareOutOfWhiteKingReach(TChessboard* p, uint8_t square) {
  const uint8_t wk = p->WhiteKingSquare();
  if (WhiteInCheck(p) || square == NoSquare || square >= 64 || RankOf(square) > 1 || wk == NoSquare) return false;
  const int f = FileOf(square);
  uint8_t b;
  if (!IsWhitePiece(p->m_aBoard[SquareOf(f, 0)])) b = static_cast<uint8_t>(SquareOf(f, 0));
  else if (f > 0 && IsWhitePiece(p->m_aBoard[SquareOf(f - 1, 0)])) b = static_cast<uint8_t>(SquareOf(f - 1, 0));
  else if (f < 7 && IsWhitePiece(p->m_aBoard[SquareOf(f + 1, 0)])) b = static_cast<uint8_t>(SquareOf(f + 1, 0));
  else return false;
  if (SharesLine(b, wk)) return false;
  if (KingDistance(wk, square) == 1 && !IsSquareAttackedByBlack(p, FileOf(square), RankOf(square))) return false;
  const uint8_t d = p->m_LastMove.to;
  if (d >= 64 || !SharesLine(b, d)) return false;
  if (KingDistance(d, b) <= 1) {
    TLiftedSquareScope lifted(p, square);
    if (!IsSquareAttackedByBlack(p, FileOf(b), RankOf(b))) return false;
  }
  if (KingDistance(b, wk) > 2) return true;
  TSquareSet common;
  GetCommonNeighbourSquares(wk, b, &common);
  for (int j = 0; j < common.m_nCount; ++j)
    if (!IsSquareAttackedByBlack(p, FileOf(common.m_aSquares[j]), RankOf(common.m_aSquares[j]))) return false;
  return true;
}

bool IsKingOrPawnInFileBand(const TChessboard* p, int file, int ranks) {
  for (int f = file - 1; f <= file + 1; ++f)
    for (int r = 0; r < std::min(ranks, 8); ++r) {
      if (!IsOnBoard(f, r)) continue;
      const PieceCode c = p->m_aBoard[SquareOf(f, r)];
      if (c == WK || c == WP || (IsBlackPiece(c) && KindOf(c) == KindPawn)) return true;
    }
  return false;
}

uint8_t CountListedSquaresNearBlackKing(const TChessboard* p, const TSquareSet* set) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk == NoSquare) return 0;
  uint8_t n = 0;
  for (int i = 0; i < set->m_nCount; ++i) {
    const uint8_t s = set->m_aSquares[i];
    if (s >= 8 && s <= 16 && KingDistance(s - 8, bk) <= 2) ++n;
  }
  return n;
}

bool IsSquareAboveCoveredByWhite(const TChessboard* p, int file, int rank) {
  const uint8_t wk = p->WhiteKingSquare();
  if (rank < 5 || rank >= 7 || wk == NoSquare) return false;
  if (KingDistance(SquareOf(file, rank), wk) > 2 || RankOf(wk) < 5 || std::abs(FileOf(wk) - file) > 2) return false;
  return IsSquareAttackedByWhite(p, file, rank + 1);
}

bool HasUncoveredSquareNextToWhiteKing(const TChessboard* p) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk == NoSquare) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(wk) + df, r = RankOf(wk) + dr;
      if ((df || dr) && IsOnBoard(f, r) && !IsSquareAttackedByWhite(p, f, r)) return true;
    }
  return false;
}

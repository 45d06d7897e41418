#include "search/predicates/BlackKingSquareTests.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/RayGeometry.h"
#include "search/predicates/TrappedPieces.h"
#include "search/predicates/TrialMoves.h"

namespace {

constexpr uint8_t GuardedManCost = 8;

}  // namespace

uint8_t FindCheapestListedFigure(const TChessboard* p, int count, const uint8_t* list, int target) {
  uint8_t best = NoSquare;
  int bound = 99;
  for (int i = 0; i < count; ++i) {
    const uint8_t entry = list[i];
    if (entry & AttackerXRay) continue;
    const uint8_t square = entry & AttackerSquareMask;
    if ((entry & AttackerPinned) &&
        (target < 0 || target >= 64 || !CanPinnedFigureMoveTo(p, square, static_cast<uint8_t>(target))))
      continue;
    const int value = PieceValue(p->m_aBoard[square]);
    if (value < bound) {
      bound = value;
      best = square;
    }
  }
  return best;
}

bool CanPinnedFigureMoveTo(const TChessboard* p, uint8_t square, uint8_t target) {
  if (square >= 64 || target >= 64) return false;
  const int king = IsWhitePiece(p->m_aBoard[square]) ? p->WhiteKingSquare() : p->BlackKingSquare();
  int df, dr, tf, tr;
  if (king >= 64 || !raygeo::LineStepTowards(king, square, &df, &dr)) return false;
  if (target == king) return false;
  return raygeo::LineStepTowards(king, target, &tf, &tr) && tf == df && tr == dr;
}

uint8_t MeasureLinePathCost(const TChessboard* p, int startFile, int startRank, int endFile, int endRank) {
  if (!IsOnBoard(startFile, startRank) || !IsOnBoard(endFile, endRank)) return 0;
  int df, dr;
  const int start = SquareOf(startFile, startRank), end = SquareOf(endFile, endRank);
  if (!raygeo::LineStepTowards(start, end, &df, &dr)) return 0;
  int cost = 0;
  for (int f = startFile + df, r = startRank + dr; SquareOf(f, r) != end; f += df, r += dr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    if (IsBlackPiece(c))
      cost += IsSquareAttackedByBlack(p, f, r) ? GuardedManCost : 1;
    else
      cost += IsBlockedWhitePawn(p->m_aBoard, SquareOf(f, r)) ? GuardedManCost : 1;
  }
  return static_cast<uint8_t>(cost > 255 ? 255 : cost);
}

uint8_t MeasureApproachPath(const TChessboard* p, int file, int rank) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || !IsOnBoard(file, rank) || KingDistance(k, SquareOf(file, rank)) <= 2) return 0;
  const int kf = FileOf(k), kr = RankOf(k);
  if (std::abs(file - kf) > 1) return MeasureLinePathCost(p, kf + 2 * Sign(file - kf), rank, file, rank);
  return MeasureLinePathCost(p, file, kr + 2 * Sign(rank - kr), file, rank);
}

bool IsSquareWithinBlackKingReach(const TChessboard* p, int file, int rank) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || !IsOnBoard(file, rank)) return false;
  if (std::abs(file - FileOf(k)) > 1 && std::abs(rank - RankOf(k)) > 1) return false;
  if (KingDistance(k, SquareOf(file, rank)) <= 3) return true;
  return MeasureApproachPath(p, file, rank) <= 2;
}

uint8_t ListSoleGuardedBlackKingSquares(TChessboard* p, uint8_t square, uint8_t* list) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || square >= 64 || !IsWhitePiece(p->m_aBoard[square])) return 0;
  uint8_t n = 0;
  TLiftedSquareScope king(p, static_cast<uint8_t>(k));
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
      uint8_t attackers[AttackerListCapacity];
      const int count = ListWhiteAttackersWithXRays(p, f, r, attackers);
      int direct = 0;
      bool byMan = false;
      for (int i = 0; i < count; ++i) {
        if (attackers[i] & AttackerXRay) continue;
        ++direct;
        byMan = byMan || (attackers[i] & AttackerSquareMask) == square;
      }
      if (direct == 1 && byMan) list[n++] = SquareOf(f, r);
    }
  return n;
}

bool IsSoleGuardOfBlackKingSquare(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  uint8_t list[8];
  return ListSoleGuardedBlackKingSquares(p, SquareOf(file, rank), list) != 0;
}

bool IsOnWhitePinLineToBlackKing(const TChessboard* p, uint8_t square) {
  const int k = p->BlackKingSquare();
  int df, dr;
  if (k >= 64 || square >= 64 || !raygeo::LineStepTowards(k, square, &df, &dr)) return false;
  for (int f = FileOf(k) + df, r = RankOf(k) + dr; SquareOf(f, r) != square; f += df, r += dr)
    if (p->At(f, r) != Empty) return false;
  const bool diagonal = df != 0 && dr != 0;
  for (int f = FileOf(square) + df, r = RankOf(square) + dr; IsOnBoard(f, r); f += df, r += dr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    return diagonal ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c);
  }
  return false;
}

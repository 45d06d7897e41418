#include "search/predicates/KingRoute.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/SquareSets.h"
#include "search/SearchServices.h"
#include "search/control/KingRouteSearch.h"
#include "problems/WorkArea.h"

namespace {

bool IsBarred(const TChessboard* p, int s) {
  const TSolverWorkArea* area = p->m_pWorkArea;
  return area && IsSquareInList(&area->m_lstWhiteKingBarredSquares, static_cast<uint8_t>(s));
}

bool IsUsable(TChessboard* p, int s, bool pawnException) {
  const PieceCode code = p->m_aBoard[s];
  if (IsWhitePiece(code) && code != WK) return false;
  const int k = p->BlackKingSquare();
  if (s == k) return true;
  if (IsBarred(p, s)) return false;
  if (IsSquareAttackedByBlackPieces(p, FileOf(s), RankOf(s)) &&
      !IsPromotionSquareHeldBySingleBlackFigure(p, static_cast<uint8_t>(s)))
    return false;
  TMove moves[MaxMoves];
  uint8_t n = ListBlackMovesAttackingSquare(p, FileOf(s), RankOf(s), moves);
  n = RemoveMovesNearSquare(moves, n, static_cast<uint8_t>(k), static_cast<uint8_t>(s));
  if (!n) return true;
  if (!pawnException) return false;
  uint8_t pawns[8];
  int count = 0;
  for (int q = 48; q < 56; ++q)
    if (p->m_aBoard[q] == WP) pawns[count++] = static_cast<uint8_t>(q);
  if (!count) return false;
  for (int i = 0; i < n; ++i) {
    bool promotes = false;
    for (int j = 0; j < count && !promotes; ++j) promotes = DoesWhitePawnStillPromoteAfter(p, moves[i], pawns[j]);
    if (!promotes) return false;
  }
  return true;
}

uint8_t RouteFirstStep(TChessboard* p, bool pawnException) {
  const int w = p->WhiteKingSquare(), k = p->BlackKingSquare();
  if (w >= 64 || k >= 64) return NoSquare;
  uint8_t map[64];
  for (int s = 0; s < 64; ++s) map[s] = IsUsable(p, s, pawnException) ? 1 : KingRouteClosed;
  uint8_t route[64];
  const uint8_t length = FindKingRoute(p, FileOf(w), RankOf(w), FileOf(k), RankOf(k), map, route, 0, nullptr, NoKingRoute);
  return length <= 1 || length >= 128 ? NoSquare : route[1];
}

}  // namespace

uint8_t WhiteKingSafeRouteFirstStep(TChessboard* p) { return RouteFirstStep(p, false); }

uint8_t WhiteKingRouteFirstStep(TChessboard* p) {
  const uint8_t strict = WhiteKingSafeRouteFirstStep(p);
  if (strict < 128) return strict;
  return RouteFirstStep(p, true);
}

bool HasWhiteUnmaskingMove(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const int w = p->WhiteKingSquare(), k = p->BlackKingSquare();
  if (w >= 64 || k >= 64) return false;
  if (!c[CntWhiteQueens] && !c[CntWhiteRooks] && !c[CntWhiteBishops]) return false;
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (!IsWhitePiece(code) || code == WQ) continue;
    if (code == WK) {
      if (KingDistance(w, k) != 3) continue;
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          const int f = FileOf(w) + df, r = RankOf(w) + dr;
          if ((!df && !dr) || !IsOnBoard(f, r)) continue;
          const int to = SquareOf(f, r);
          if (KingDistance(to, k) != 2 || IsWhitePiece(p->m_aBoard[to])) continue;
          if (IsSquareAttackedByBlackIgnoring(p, f, r, w)) continue;
          if (DoesMoveUnmaskWhiteLineOnBlackKingZone(p, MakeMove(static_cast<uint8_t>(w), static_cast<uint8_t>(to))))
            return true;
        }
      continue;
    }
    if (IsSoleGuardOfBlackKingNeighbour(p, FileOf(s), RankOf(s))) continue;
    if (!CanWhitePieceMoveToAttackBlackKingZone(p, static_cast<uint8_t>(s))) continue;
    const int ownRooks = code == WR ? 1 : 0, ownBishops = code == WB ? 1 : 0;
    const bool otherLine = c[CntWhiteRooks] - ownRooks > 0 || c[CntWhiteQueens] > 0;
    const bool otherDiagonal = c[CntWhiteBishops] - ownBishops > 0 || c[CntWhiteQueens] > 0;
    if (!otherLine && !otherDiagonal) continue;
    const int df = std::abs(FileOf(s) - FileOf(k)), dr = std::abs(RankOf(s) - RankOf(k));
    const bool qualifies = ((df < 2 || dr < 2) && otherLine) || (std::abs(df - dr) <= 1 && otherDiagonal);
    if (!qualifies) continue;
    TMove move;
    if (FindLegalMoveOfWhitePiece(p, &move, static_cast<uint8_t>(s)) && DoesMoveUnmaskWhiteLineOnBlackKingZone(p, move))
      return true;
  }
  return false;
}

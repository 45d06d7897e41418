// Whether the white king can march to a passive black king.

#include <algorithm>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "board/KingZone.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/SearchServices.h"
#include "search/control/KingRouteSearch.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/SafeChecks.h"
#include "search/predicates/CheckingMoves.h"
#include "search/predicates/ForcingMoves.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/ShortMoveListProbes.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/ThreatTests.h"

bool CanBlackPieceMoveWithoutMate(TChessboard* p, uint8_t square) {
  TChessboard* q = p;
  if (p->WhiteToMove()) {
    q = PassOnChildCopy(p);
    if (!q) return false;
  }
  TMove moves[MaxMoves + 1];
  const uint8_t n = GenerateLegalBlackMovesByPiece(q, moves);
  for (uint8_t i = 0; i < n; ++i) {
    if (moves[i].from != square || moves[i].IsPass()) continue;
    TChessboard* child = CopyToChildSlot(q);
    const uint8_t made = MakeBlackMove(child, moves[i]);
    if (made == BlackMoveNoMate) return true;
    if (made == BlackMoveMade && !IsMateInOne(child)) return true;
  }
  return false;
}

bool IsWhitePieceBlockedOnFirstRank(const TChessboard* p) {
  for (int f = 0; f < 8; ++f) {
    const uint8_t k = KindOf(p->At(f, 0));
    if (!IsWhitePiece(p->At(f, 0)) || k == KindKing || k == KindPawn || p->At(f, 1) != BP) continue;
    if ((f > 0 && p->At(f - 1, 2) == BP) || (f < 7 && p->At(f + 1, 2) == BP)) return true;
  }
  return false;
}

namespace {

bool IsForbiddenForMarch(const TSolverWorkArea* wa, int s) {
  if (!wa) return false;
  const int n = std::min<int>(wa->m_nKingMarchForbiddenCount, sizeof wa->m_aKingMarchForbidden);
  return std::find(wa->m_aKingMarchForbidden, wa->m_aKingMarchForbidden + n, s) != wa->m_aKingMarchForbidden + n;
}

bool HasRouteToBlackKing(TChessboard* p, int wk, int bk) {
  uint8_t map[64];
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    bool open = !IsWhitePiece(c) || s == wk;
    if (open && s != bk)
      open = !IsForbiddenForMarch(p->m_pWorkArea, s) &&
             (!IsSquareAttackedByBlackPieces(p, FileOf(s), RankOf(s)) ||
              IsPromotionSquareHeldBySingleBlackFigure(p, static_cast<uint8_t>(s)));
    map[s] = open ? 1 : KingRouteClosed;
  }
  uint8_t route[64];
  const uint8_t length = FindKingRoute(p, FileOf(wk), RankOf(wk), FileOf(bk), RankOf(bk), map, route, 0, nullptr, NoKingRoute);
  return length != NoKingRoute && length > 0 && static_cast<int8_t>(route[1]) >= 0;
}

}  // namespace

bool CanWhiteKingMarchToBlackKing(TChessboard* p, uint8_t flag) {
  const uint8_t* c = p->m_aCounts;
  const bool guards = (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) != 0;
  if (p->m_shPliesLeft < 10 || (!c[CntBlackRooks] && !c[CntBlackQueens]) || (flag && !guards) ||
      p->m_nWhiteCheck != NoSquare)
    return false;
  const int wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (wk == NoSquare || bk == NoSquare || KingDistance(wk, bk) <= 3) return false;
  if (!HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk)) || !HasWhiteSafeCheck(p)) return false;
  if (guards) {
    const TSolverWorkArea* wa = p->m_pWorkArea;
    const int n = wa ? std::min<int>(wa->m_nUnblockGuardCount, 8) : 0;
    bool mobile = false;
    for (int i = 0; i < n && !mobile; ++i) {
      const uint8_t s = p->m_aUnblockGuards[i];
      mobile = s < 64 && p->m_aBoard[s] != Empty && CanBlackPieceMove(p, FileOf(s), RankOf(s));
    }
    if (!mobile) return false;
  }
  int trapped = CountTrappedWhitePieces(p);
  if (trapped == 0) trapped = IsWhitePieceBlockedOnFirstRank(p) ? 1 : 0;
  if (c[CntWhiteKnights] + c[CntWhiteBishops] + c[CntWhiteRooks] + c[CntWhiteQueens] - trapped > 2) return false;
  if (CountBlackFiguresWithSafeMove(p) >= 2) return false;
  if (!HasRouteToBlackKing(p, wk, bk)) return false;
  bool blackChecks;
  {
    const uint16_t plies = p->m_shPliesLeft;
    p->m_shPliesLeft = static_cast<uint16_t>(plies - 1);
    blackChecks = HasBlackCheckingMove(p);
    p->m_shPliesLeft = plies;
  }
  if (blackChecks) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((df || dr) && IsOnBoard(f, r) && p->At(f, r) == BP && CanBlackPieceMoveWithoutMate(p, SquareOf(f, r)))
        return false;
    }
  return true;
}

bool HasForcedLineToKingMarch(TChessboard* p, uint8_t depth) {
  if (p->m_shPliesLeft <= 3) return false;
  TMove moves[MaxMoves];
  const uint8_t n = depth > 1 ? ListForcingWhiteMoves(p, moves) : GenerateWhiteMoves(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove made = moves[i];
    if (!MakeWhiteMove(child, &made)) continue;
    TMove reply{};
    const bool only = depth < 2 ? FindUniqueNonBlockingDefence(child, &reply) : FindUniqueSavingDefence(child, &reply);
    if (!only) continue;
    TChessboard* grandchild = CopyToChildSlot(child);
    if (MakeBlackMove(grandchild, reply, 0) != BlackMoveMade) continue;
    if (CanWhiteKingMarchToBlackKing(grandchild, 1)) return true;
    if (depth != 0 && HasForcedLineToKingMarch(grandchild, static_cast<uint8_t>(depth - 1))) return true;
  }
  return false;
}

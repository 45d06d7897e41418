#include "search/predicates/WhiteMobilityLists.h"

#include "board/Attacks.h"
#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/BlackTrialCounts.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/SquareLists.h"
#include "search/predicates/TrialMoves.h"

namespace {

enum class TWhiteMen : uint8_t { All, Pieces, PiecesInCheck };

void AddOnce(uint8_t* list, uint8_t square) {
  if (!list) return;
  const uint8_t n = list[64];
  for (int i = 0; i < n; ++i)
    if (list[i] == square) return;
  if (n < 64) list[list[64]++] = square;
}

bool BlackKingHasFlight(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  return bk < 64 && HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk));
}

bool IsUsefulMove(TChessboard* p, const TMove& m, bool flightBefore) {
  TChessboard* child = CopyToChildSlot(p);
  TMove made = m;
  if (!MakeWhiteMove(child, &made)) return false;
  if (!flightBefore && BlackKingHasFlight(child)) return false;
  if (IsMovedWhitePieceEnPrise(child)) return false;
  return child->m_aBoard[m.to] != WP || !IsMovedWhitePawnLost(child);
}

// A pawn push onto t under a black pawn on t + 8 that gains nothing.
bool IsBlockedPawnMove(TChessboard* p, const TMove& m) {
  const int t = m.to;
  if (p->m_aBoard[m.from] != WP || RankOf(t) == 7 || p->m_aBoard[t + 8] != BP) return false;
  const int f = FileOf(t), r = RankOf(t);
  for (int side = -1; side <= 1; side += 2)
    if (IsOnBoard(f + side, r + 1) && IsBlackPiece(p->At(f + side, r + 1))) return false;
  const int above = t + 8;
  if (p->m_aCounts[CntBlackPawns] && t < 40) {
    for (int side = -1; side <= 1; side += 2) {
      if (!IsOnBoard(f + side, r + 2)) continue;
      const int s = SquareOf(f + side, r + 2);
      if (p->m_aBoard[s] == BP && IsFreeOfPinForMove(p, s, above, false)) return true;
    }
  }
  return IsBlackBishopDiagonallyAdjacent(p, FileOf(above), RankOf(above)) ||
         !IsSquareAttackedByWhite(p, FileOf(above), RankOf(above));
}

bool IsHeldBackByGuard(TChessboard* p, uint8_t i) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  return i < 48 && p->m_aBoard[i + 8] == BP && wa && wa->m_nUnblockGuardCount &&
         IsSquareTouchedByListedFigure(p, static_cast<uint8_t>(i + 8));
}

bool IsOnlyMoveOntoHeldGuard(TChessboard* p, const TMove* moves, uint8_t n) {
  if (n != 1 || !(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK)) return false;
  const uint8_t t = moves[0].to;
  bool guard = false;
  for (uint8_t g : p->m_aUnblockGuards) guard = guard || g == t;
  return guard && !CanBlackPieceMove(p, FileOf(t), RankOf(t)) && IsSquareAttackedByBlackPieces(p, FileOf(t), RankOf(t));
}

uint8_t MobileWhiteScan(TChessboard* p, TWhiteMen men, uint8_t* list);

uint8_t PiecesInCheck(TChessboard* p, uint8_t* list) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk >= 64) return 0;
  TMove moves[PieceMoveCapacity];
  uint8_t n = GenerateWhitePieceMoves(p, wk, moves);
  n = FilterLegalWhiteMoves(p, moves, n);
  if (!n) return 0;
  TChessboard* child = CopyToChildSlot(p);
  TMove made = moves[0];
  if (!MakeWhiteMove(child, &made)) return 0;
  const uint8_t count = MobileWhiteScan(child, TWhiteMen::Pieces, list);
  if (list && list[64]) {
    for (int i = 0; i < list[64]; ++i) {
      if (list[i] != moves[0].to) continue;
      for (int j = i + 1; j < list[64]; ++j) list[j - 1] = list[j];
      --list[64];
      AddOnce(list, wk);
      break;
    }
  }
  return count;
}

uint8_t MobileWhiteScan(TChessboard* p, TWhiteMen men, uint8_t* list) {
  if (!p->WhiteToMove()) {
    TChessboard* child = PassOnChildCopy(p);
    return child ? MobileWhiteScan(child, men, list) : 0;
  }
  if (men == TWhiteMen::PiecesInCheck && p->m_nWhiteCheck != NoSquare) return PiecesInCheck(p, list);
  uint8_t credit = NoSquare;
  const TChessboard* parent = p->m_pParent;
  if (parent && p->m_LastMove.from == p->m_LastMove.to && parent->m_nBlackCheck < 64) credit = parent->m_nBlackCheck;
  const bool flightBefore = BlackKingHasFlight(p);
  int count = 0;
  for (uint8_t i = 0; i < 64; ++i) {
    const PieceCode c = p->m_aBoard[i];
    if (!IsWhitePiece(c) || (men != TWhiteMen::All && c == WP)) continue;
    bool counts = i == credit;
    if (!counts) {
      if (men == TWhiteMen::All && IsHeldBackByGuard(p, i)) continue;
      TMove moves[PieceMoveCapacity];
      const uint8_t n = GenerateWhitePieceMoves(p, i, moves);
      if (men == TWhiteMen::All && IsOnlyMoveOntoHeldGuard(p, moves, n)) continue;
      for (int k = 0; k < n && !counts; ++k) {
        if (men == TWhiteMen::All && IsBlockedPawnMove(p, moves[k])) continue;
        counts = IsUsefulMove(p, moves[k], flightBefore);
      }
    }
    if (!counts) continue;
    AddOnce(list, i);
    ++count;
  }
  return static_cast<uint8_t>(count);
}

}  // namespace

uint8_t ListMobileWhiteMen(TChessboard* p, int, uint8_t* list) { return MobileWhiteScan(p, TWhiteMen::All, list); }
uint8_t ListMobileWhitePieces(TChessboard* p, int, uint8_t* list) {
  return MobileWhiteScan(p, TWhiteMen::PiecesInCheck, list);
}
uint8_t CountMobileWhitePiecesPlain(TChessboard* p, int, uint8_t* list) {
  return MobileWhiteScan(p, TWhiteMen::Pieces, list);
}

uint8_t GetMinBlackMobilityAfterWhiteMove(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  int result = c[CntBlackKnights] + c[CntBlackBishops] + c[CntBlackRooks] + c[CntBlackQueens] + 1;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove made = moves[i];
    if (!MakeWhiteMove(child, &made) || child->m_nBlackCheck != NoSquare) continue;
    const uint8_t count = CountBlackMenWithTolerantSafeMove(child);
    if (count) {
      if (count < result) result = count;
      continue;
    }
    TMove replies[MaxMoves];
    uint8_t k = 0;
    for (uint8_t s = 0; s < 64 && k <= MaxMoves - PieceMoveCapacity; ++s)
      if (IsBlackPiece(child->m_aBoard[s])) k = static_cast<uint8_t>(k + GenerateBlackPieceMoves(child, s, replies + k));
    if (FilterLegalBlackMoves(child, replies, k) || (child->m_nOneColourPlay & 3)) result = 0;
  }
  return static_cast<uint8_t>(result);
}

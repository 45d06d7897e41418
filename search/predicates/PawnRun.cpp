#include "search/predicates/PawnRun.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "search/predicates/Mobility.h"
#include "board/Pins.h"
#include "problems/Heuristics.h"
#include "search/SearchServices.h"

namespace {

int WhiteFigures(const uint8_t* c) {
  return c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights];
}

// 1: only real stops count; 0: any white control stops the pawn.
int StrictCounting(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  const int w = WhiteFigures(c);
  const int blackFigures = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
  if (w == 1) return 1;
  if (w == 2 && !c[CntWhiteRooks] && !c[CntWhiteQueens]) return 1;
  if (w == 2 && blackFigures + (c[CntBlackRooks] + c[CntBlackQueens] > 1 ? 1 : 0) >= 4) return 1;
  if ((p->m_nHeur & SH_KEEPKINGONTHEEDGE) && blackFigures > 0) {
    int low = 0;
    for (int s = 0; s < 24; ++s)
      if (p->m_aBoard[s] == BP) ++low;
    if (low >= 3) return 1;
  }
  const int b = 3 * (c[CntBlackBishops] + c[CntBlackKnights]) + 9 * c[CntBlackQueens] + 5 * c[CntBlackRooks];
  if (b < 11) return 0;
  const int f = static_cast<int>(CountFreeBlackMaterial(p)) - c[CntBlackPawns];
  if (f < 11) return 0;
  const int wm = 3 * (c[CntWhiteBishops] + c[CntWhiteKnights]) + 9 * c[CntWhiteQueens] + 5 * c[CntWhiteRooks];
  if (f < 3 * wm / 2) return 0;
  return CountBlackKingFlightSquares(p) >= 3 ? 1 : 0;
}

uint8_t BlockedPromotion(TChessboard* p, int a, int b, int q, int strict) {
  const int promotion = SquareOf(a, 0), s = SquareOf(a, b);
  if (q != promotion || b != 1 || strict != 1) return PawnRunStopped;
  const int k = p->BlackKingSquare();
  const int pf = FileOf(promotion), pr = RankOf(promotion);
  bool toStep3 = k < 64 && KingDistance(k, promotion) == 1 && !IsSquareAttackedByWhite(p, pf, pr);
  if (!toStep3 && !IsSquareAttackedByBlackPieces(p, pf, pr)) return PawnRunStopped;
  if (!(k < 64 && KingDistance(k, s) == 1) && !IsSquareAttackedByBlackPieces(p, a, b) && IsSquareAttackedByWhite(p, a, b))
    return PawnRunStopped;
  if (IsSquareAttackedByWhite(p, pf, pr)) return PawnRunStopped;
  TMove moves[MaxMoves];
  const uint8_t n = CollectWhiteMovesOntoSquare(p, pf, pr, moves);
  for (int i = 0; i < n; ++i)
    if (moves[i].from != promotion) return PawnRunStopped;
  return PawnRunContested;
}

// The walk down the pawn's path from (a, b - 1), r the result so far.
uint8_t WalkPawnPath(TChessboard* p, int a, int b, uint8_t r) {
  const int w = p->WhiteKingSquare(), k = p->BlackKingSquare();
  const int strict = StrictCounting(p);
  for (int i = b - 1; i >= 0; --i) {
    const int q = SquareOf(a, i);
    const PieceCode onQ = p->m_aBoard[q];
    if (IsWhitePiece(onQ)) return BlockedPromotion(p, a, b, q, strict);
    if (onQ == BP) return PawnRunStopped;
    if (strict) {
      uint8_t list[AttackerListCapacity];
      const int n = ListUnpinnedWhitePieceAttackers(p, a, i, list);
      if (n > 0) {
        for (int j = 0; j < n; ++j)
          if (p->m_aBoard[list[j] & AttackerSquareMask] == WP) return PawnRunStopped;
        if (IsSquareAttackedByBlackPieces(p, a, i)) {
          r = PawnRunContested;
        } else if (k < 64 && KingDistance(k, q) <= 1 && n == 1 && (w >= 64 || KingDistance(w, q) > 1)) {
          r = PawnRunContested;
        } else {
          return PawnRunStopped;
        }
      }
    } else {
      uint8_t found;
      if (FindUnpinnedWhitePieceAttacker(p, a, i, &found)) return PawnRunStopped;
    }
    if (w < 64 && KingDistance(w, q) == 1 && !IsSquareAttackedByBlack(p, a, i)) return PawnRunStopped;
  }
  return r;
}

// The white attackers of the pawn on s, White to move: 0 when they stop it, else the result
// so far. The rating takes the first attacker only; the evaluation lists them all.
template <bool ListAll>
uint8_t RateWhiteAttackOnPawn(TChessboard* p, int a, int b, int s) {
  uint8_t attacker = 0;
  int count = 0;
  if constexpr (ListAll) {
    uint8_t list[AttackerListCapacity];
    count = ListWhiteAttackersFlaggingPins(p, a, b, list);
    bool unpinned = false;
    for (int i = 0; i < count; ++i)
      if (!(list[i] & AttackerPinned)) {
        if (!unpinned) attacker = list[i];
        unpinned = true;
      }
    if (!unpinned) return PawnRunFree;
  } else {
    if (!FindWhitePieceAttacker(p, a, b, &attacker) || (attacker & AttackerPinned)) return PawnRunFree;
  }
  if (p->m_aBoard[s] != BP || WhiteFigures(p->m_aCounts) != 1) return PawnRunStopped;
  if (p->m_aCounts[CntBlackPawns] && b < 6) {
    for (const int side : {-1, 1}) {
      if (!IsOnBoard(a + side, b + 1)) continue;
      const int pawn = SquareOf(a + side, b + 1);
      if (p->m_aBoard[pawn] == BP && IsFreeOfPinForMove(p, pawn, s, false)) return PawnRunContested;
    }
  }
  if (ListAll && count >= 2) return PawnRunStopped;
  const int k = p->BlackKingSquare();
  if (k < 64 && KingDistance(k, s) <= 1) return PawnRunContested;
  const uint8_t from = static_cast<uint8_t>(attacker & AttackerSquareMask);
  return DoesWhiteCaptureKeepPromotionGuard(p, from, static_cast<uint8_t>(s)) ? PawnRunStopped : PawnRunContested;
}

template <bool ListAll>
uint8_t RatePawnRun(TChessboard* p, int a, int b) {
  if (!IsOnBoard(a, b)) return PawnRunStopped;
  const int s = SquareOf(a, b);
  uint8_t r = PawnRunFree;
  if (!p->WhiteToMove()) {
    for (const int side : {-1, 1}) {
      if (b == 0 || !IsOnBoard(a + side, b - 1)) continue;
      const int l = SquareOf(a + side, b - 1);
      if (!IsWhitePiece(p->m_aBoard[l])) continue;
      if (b != 1 && RatePawnRun<ListAll>(p, a + side, b - 1) == PawnRunStopped) continue;
      if (!IsSquareCoveredByWhiteIgnoring(p, a + side, b - 1, s)) return PawnRunFree;
    }
  } else {
    const int w = p->WhiteKingSquare();
    if (w < 64 && KingDistance(w, s) <= 1 && !IsSquareAttackedByBlackIgnoring(p, a, b, w)) return PawnRunStopped;
    if (IsSquareAttackedByWhitePawn(p, a, b)) return PawnRunStopped;
    r = RateWhiteAttackOnPawn<ListAll>(p, a, b, s);
    if (r == PawnRunStopped) return r;
  }
  return WalkPawnPath(p, a, b, r);
}

}  // namespace

uint8_t RateBlackPawnRun(TChessboard* p, int a, int b) { return RatePawnRun<false>(p, a, b); }

uint8_t EvaluateBlackPawnRun(TChessboard* p, int file, int rank, uint8_t) { return RatePawnRun<true>(p, file, rank); }

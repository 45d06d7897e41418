#include "search/predicates/PromotionForcing.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/CheckingPromotions.h"
#include "search/predicates/DiscoveryTests.h"
#include "search/predicates/InPlaceTrials.h"
#include "search/predicates/MovesOntoSquare.h"
#include "search/predicates/ShortProbes.h"
#include "search/predicates/SquareAttackMoves.h"
#include "search/predicates/TrialMoves.h"

bool HasWhitePawnCapture(const TChessboard* p) {
  const TMove& last = p->m_LastMove;
  for (int s = 8; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    for (const int side : {-1, 1}) {
      const int f = FileOf(s) + side;
      if (f < 0 || f > 7) continue;
      if (IsBlackPiece(p->m_aBoard[s + 8 + side])) return true;
      const int beside = s + side;
      if (RankOf(s) == 4 && p->m_aBoard[beside] == BP && last.to == beside && last.from == beside + 16) return true;
    }
  }
  return false;
}

uint8_t CountUnpinnedBlackAttackersAfterMove(TChessboard* p, int file, int rank, uint8_t* list, const TMove& m) {
  return RunInPlaceTrial(p, m, [&](TChessboard* t) { return ListUnpinnedBlackAttackers(t, file, rank, list); });
}

bool CanBlackCaptureOnAfterMove(TChessboard* p, uint8_t square, const TMove& m) {
  return RunInPlaceTrial(p, m, [square](TChessboard* t) { return CanBlackTakeUnitOn(t, square); });
}

bool IsSquareAttackedByWhiteAfterMoveWithout(TChessboard* p, uint8_t square, const TMove& m, uint8_t lifted) {
  return RunInPlaceTrial(p, m, [square, lifted](TChessboard* t) {
    TLiftedSquareScope lift(t, lifted);
    return IsSquareAttackedByWhite(t, FileOf(square), RankOf(square));
  });
}

namespace {

// After the checking move on the child: every legal reply leaves a checking promotion.
int CheckForcesPromotion(TChessboard* child) {
  TMove replies[MaxMoves];
  const uint8_t n = GenerateBlackReplies(child, replies);
  bool anyLegal = false;
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* grandchild = CopyToChildSlot(child);
    const uint8_t made = MakeBlackMove(grandchild, replies[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate || !FindWhitePawnWithCheckingPromotion(grandchild)) return 0;
    anyLegal = true;
  }
  if (anyLegal) return 1;
  return child->m_nBlackCheck != NoSquare ? 1 : -1;
}

}  // namespace

bool HasWhiteMoveForcingPromotion(TChessboard* p, uint8_t a) {
  TMove moves[MaxMoves];
  const uint8_t n = ListLegalWhiteMovesToSquare(p, a, moves);
  for (uint8_t i = 0; i < n; ++i) {
    if (DoesWhiteMoveGiveCheck(p, moves[i])) {
      TChessboard* child = CopyToChildSlot(p);
      if (!MakeWhiteMove(child, moves[i])) continue;
      if (CheckForcesPromotion(child) == 1) return true;
      continue;
    }
    if (FindCheckingPromotionAfterMove(p, moves[i])) return true;
  }
  return false;
}

bool CanWhiteBlockBackRankAttacker(TChessboard* p, uint8_t s) {
  uint8_t list[AttackerListCapacity];
  if (ListUnpinnedBlackPieceAttackers(p, FileOf(s), RankOf(s), list) != 1) return false;
  const int a = list[0] & AttackerSquareMask;
  if (RankOf(a) != 7 || KingDistance(a, s) < 2) return false;
  const uint8_t t = static_cast<uint8_t>(s + Sign(a - s));
  TMove moves[MaxMoves];
  const uint8_t n = ListLegalWhiteMovesToSquare(p, t, moves);
  for (uint8_t i = 0; i < n; ++i)
    if (CountUnpinnedBlackAttackersAfterMove(p, FileOf(t), RankOf(t), list, moves[i]) < 2) return true;
  return false;
}

namespace {

// The move leaves a clear line between its origin and the black king, behind which a white
// line piece of the matching kind stands.
bool DoesMoveLeaveCheckLine(const TChessboard* p, const TMove& m, int bk) {
  if (!AreOnOneLine(m.from, bk) || !IsPathClear(p, m.from, bk) || AreSquaresCollinear(bk, m.from, m.to)) return false;
  return FindWhiteSliderOnRay(p, FileOf(m.from), RankOf(m.from), Sign(FileOf(m.from) - FileOf(bk)),
                              Sign(RankOf(m.from) - RankOf(bk))) != NoSquare;
}

bool DoesMoveBreakThrough(TChessboard* p, const TMove& m, const uint8_t* squares, int count, int bk) {
  const bool pawn = p->m_aBoard[m.from] == WP;
  if (pawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty) {
    if (DoesMoveUncoverBlackKing(p, m)) return true;
  } else if (DoesMoveLeaveCheckLine(p, m, bk)) {
    return true;
  }
  for (int i = 0; i < count; ++i)
    if (squares[i] != m.to && DoesWhiteMoveDiscoverAttack(p, m, squares[i])) return true;
  if (CanBlackCaptureOnAfterMove(p, m.to, m)) return false;
  if (count == 2) return true;
  const uint8_t q = squares[0];
  if (IsSquareAttackedByWhiteAfterMoveWithout(p, q, m, static_cast<uint8_t>(bk))) return true;
  TChessboard* child = CopyToChildSlot(p);
  if (!MakeWhiteMove(child, m)) return false;
  TChessboard* grandchild = CopyToChildSlot(child);
  const uint8_t made = MakeBlackMove(grandchild, MakeMove(static_cast<uint8_t>(bk), q));
  return made == BlackMoveMade && IsMateInOne(grandchild);
}

}  // namespace

bool HasWhiteBreakthroughBesideBlackKing(TChessboard* p) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || RankOf(bk) != 6) return false;
  uint8_t squares[2];
  int count = 0;
  for (const int side : {-1, 1}) {
    const int f = FileOf(bk) + side;
    if (f >= 0 && f <= 7 && p->At(f, 6) == WP) squares[count++] = SquareOf(f, 7);
  }
  if (count == 0) return false;
  TMove moves[MaxMoves];
  const uint8_t n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves));
  for (uint8_t i = 0; i < n; ++i)
    if (DoesMoveBreakThrough(p, moves[i], squares, count, bk)) return true;
  return false;
}

bool IsPromotionBesideBlackKingUnsupported(TChessboard* p) {
  const int bk = p->BlackKingSquare();
  if (bk == NoSquare || RankOf(bk) != 6) return true;
  const int wk = p->WhiteKingSquare();
  for (const int side : {-1, 1}) {
    const int f = FileOf(bk) + side;
    if (f < 0 || f > 7 || p->At(f, 6) != WP || p->At(f, 7) != Empty) continue;
    // A pin along the pawn's file leaves the push open.
    if (IsPinnedAgainstWhiteKing(p, f, 6) && (wk == NoSquare || FileOf(wk) != f)) continue;
    const uint8_t promotion = static_cast<uint8_t>(SquareOf(f, 7));
    bool found = false;
    {
      TLiftedManScope pawn(p, static_cast<uint8_t>(SquareOf(f, 6)));
      uint8_t attackers[16];
      const uint8_t k = ListUnpinnedBlackPieceAttackersWithXRays(p, f, 7, attackers);
      if (k > 1) continue;
      TMove list[2 * MaxMoves];
      int n = 0;
      if (k == 1) n = ListWhiteMovesOntoSquare(p, attackers[0] & 63, list);
      if (!IsSquareAttackedByWhite(p, f, 7)) n += ListWhiteMovesAttackingSquare(p, list + n, promotion);
      n = FilterLegalWhiteMoves(p, list, static_cast<uint8_t>(n > 255 ? 255 : n));
      for (int i = 0; i < n && !found; ++i)
        found = !list[i].Promotion() && !PlayMoveAndTestBlackCounterplay(p, list[i]);
    }
    if (found) return false;
  }
  return true;
}

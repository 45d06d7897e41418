#include "search/predicates/BestBlackCapture.h"

#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Lines.h"
#include "board/TempMove.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool IsWinnable(TChessboard* p, int l) {
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  const int lf = FileOf(l), lr = RankOf(l);
  const bool kingTakes = bk < 64 && KingDistance(bk, l) == 1 && !IsSquareCoveredByWhiteIgnoring(p, lf, lr, bk);
  if (p->m_nBlackCheck != NoSquare && p->m_nBlackCheck != l) return kingTakes;
  if (kingTakes) return true;
  if (lr <= 5 && p->m_aCounts[CntBlackPawns])
    for (const int side : {-1, 1}) {
      const int f = lf + side;
      if (!IsOnBoard(f, lr + 1) || p->At(f, lr + 1) != BP) continue;
      if (IsMoveFreeOfPin(p, false, SquareOf(f, lr + 1), static_cast<uint8_t>(l))) return true;
    }
  uint8_t list[AttackerListCapacity];
  const int n = ListBlackPieceAttackersWithXRays(p, lf, lr, list);
  if (n == 0) return false;
  int direct = 0, attacker = -1;
  for (int i = 0; i < n; ++i)
    if (!(list[i] & (AttackerPinned | AttackerXRay))) {
      ++direct;
      attacker = list[i] & AttackerSquareMask;
    }
  uint8_t defender;
  if (direct != 1) return !FindUnpinnedWhitePieceAttacker(p, lf, lr, &defender);
  if (wk < 64 && KingDistance(wk, l) <= 1 && n == 1) return false;
  TLiftedPiece lifted;
  LiftPiece(&lifted, p, static_cast<uint8_t>(attacker));
  const bool defended = FindUnpinnedWhitePieceAttacker(p, lf, lr, &defender);
  RestoreLiftedPiece(&lifted);
  return !defended;
}

}  // namespace

TBestCapture* FindBestBlackCaptureNearKing(TChessboard* p, TBestCapture* result) {
  result->m_nValue = 0;
  result->m_nSquare = NoSquare;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c != WB && c != WR && c != WQ && c != WN) continue;
    if (!DoesWhitePieceReachBlackKingZone(p, FileOf(s), RankOf(s)) || !IsWinnable(p, s)) continue;
    if (PieceValue(c) > result->m_nValue) {
      result->m_nValue = PieceValue(c);
      result->m_nSquare = static_cast<uint8_t>(s);
    }
  }
  return result;
}

TBestCapture* FindBestBlackCaptureAfterMove(TChessboard* p, TBestCapture* result, TMove move) {
  const TChessboard saved = *p;
  PlayTrialMoveInPlace(p, move);
  FindBestBlackCaptureNearKing(p, result);
  *p = saved;
  return result;
}

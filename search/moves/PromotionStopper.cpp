#include "search/moves/PromotionStopper.h"

#include "board/Attacks.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/TrialMoves.h"

bool DoesWhiteManStopBlackPromotion(TChessboard* p, uint8_t square) {
  if (square >= 64 || !IsWhitePiece(p->m_aBoard[square])) return false;
  for (uint8_t pawn = 8; pawn < 16; ++pawn) {
    if (p->m_aBoard[pawn] != BP || p->m_aBoard[pawn - 8] != Empty) continue;
    const uint8_t q = static_cast<uint8_t>(pawn - 8);
    const TLiftedManScope lifted(p, pawn);
    if (CanPieceCaptureOn(p, q, square) && !IsSquareAttackedByBlack(p, FileOf(q), RankOf(q))) return true;
  }
  return false;
}

#include "search/predicates/KingTrap.h"

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "board/RayGeometry.h"
#include "board/KingZone.h"
#include "board/Pins.h"
#include "board/Validation.h"
#include "problems/WorkArea.h"

bool DidBlackKingStepIntoTrap(TChessboard* p) {
  const TChessboard* r = p->m_pParent;
  if (!p->m_pWorkArea || !p->m_pWorkArea->m_bHeurFallback || !r || !r->m_pParent) return false;
  const int bk = p->BlackKingSquare();
  const TMove& kingMove = r->m_LastMove;
  if (bk == NoSquare || kingMove.to != bk || kingMove.from > 63 || IsEdgeSquare(kingMove.from)) return false;

  const int wk = p->WhiteKingSquare();
  const TMove& last = p->m_LastMove;
  if (wk != NoSquare && last.to == wk && RankOf(wk) == 0 && p->m_aBoard[wk + 8] == BP && KingDistance(wk, bk) == 2 &&
      r->WhiteKingSquare() != NoSquare && KingDistance(r->WhiteKingSquare(), bk) > 2 &&
      !HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk)))
    return true;

  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteRooks] || c[CntBlackRooks] || c[CntWhiteQueens] || c[CntBlackQueens]) return false;
  if (!IsEdgeSquare(bk)) return false;
  const bool blackBishopOnly = c[CntBlackBishops] == 1 && c[CntBlackKnights] == 0;
  const bool oneColourPlay = c[CntBlackBishops] == 0 && c[CntBlackKnights] == 0 && (p->m_nHeur & SH_ONECOLORPLAYPOSSIBLE) &&
                             (p->m_nOneColourPlay & 3) != 0;
  if (!blackBishopOnly && !oneColourPlay) return false;
  if (c[CntWhiteBishops] > 1 || p->m_aTracked[TrkValid] != 1) return false;
  if (c[CntBlackBishops] && c[CntWhiteBishops]) {
    int blackBishop = -1;
    for (int s = 0; s < 64 && blackBishop < 0; ++s)
      if (p->m_aBoard[s] == BB) blackBishop = s;
    const int whiteBishop = p->m_aTracked[TrkBishop1];
    if (blackBishop < 0 || whiteBishop > 63 || SquareColour(blackBishop) == SquareColour(whiteBishop)) return false;
  }
  return !HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk));
}

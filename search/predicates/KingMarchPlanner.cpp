#include "search/predicates/KingMarchPlanner.h"

#include "board/Lines.h"
#include "board/RuleServices.h"
#include "search/FixedDepthSolvers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/TrialMoves.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// q on a line from king with the squares between empty: the step from king towards q
// (straight or diagonal) in *df, *dr; false otherwise.
bool OnFreeLine(const TChessboard* p, uint8_t king, uint8_t q, int* df, int* dr) {
  if (king >= 64) return false;
  const int fx = FileOf(q) - FileOf(king), rx = RankOf(q) - RankOf(king);
  if (!fx && !rx) return false;
  if (fx && rx && fx != rx && fx != -rx) return false;
  *df = Sign(fx);
  *dr = Sign(rx);
  for (int f = FileOf(king) + *df, r = RankOf(king) + *dr; SquareOf(f, r) != q; f += *df, r += *dr)
    if (p->At(f, r) != Empty) return false;
  return true;
}

}  // namespace

uint8_t IsMateWithoutUnit(TChessboard* p, uint8_t q) {
  if (p->m_nBlackCheck != NoSquare) return 255;
  if (!p->WhiteToMove() || q >= 64 || !IsWhitePiece(p->m_aBoard[q]) || p->m_aBoard[q] == WK) return 0;
  int df, dr;
  if (OnFreeLine(p, p->BlackKingSquare(), q, &df, &dr)) {
    const bool straight = df == 0 || dr == 0;
    const int f = FileOf(q), r = RankOf(q);
    if (straight ? IsWhiteLineMoverOnRay(p, f, r, df, dr) : IsWhiteDiagonalMoverOnRay(p, f, r, df, dr)) return 255;
  }
  if (OnFreeLine(p, p->WhiteKingSquare(), q, &df, &dr)) {
    const bool straight = df == 0 || dr == 0;
    const int f = FileOf(q), r = RankOf(q);
    if (straight ? IsBlackLineSliderInDirection(p, f, r, df, dr) : IsBlackDiagonalSliderInDirection(p, f, r, df, dr))
      return 0;
  }
  const uint32_t heur = p->m_nHeur;
  const uint32_t params = p->m_nHeurParams;
  bool mate;
  {
    TLiftedManScope lift(p, q);
    p->m_nHeur = 0;
    p->m_nHeurParams = 0;
    if (p->m_shPliesLeft <= 1) {
      mate = IsMateInOne(p);
    } else if (p->m_shPliesLeft <= 3) {
      mate = IsMateInTwo(p);
    } else {
      TChessboard* limited = CopyToChildSlot(p);
      limited->m_pParent = p->m_pParent;
      limited->m_shPliesLeft = 3;
      mate = IsMateInTwo(limited);
    }
  }
  p->m_nHeur = heur;
  p->m_nHeurParams = params;
  return mate ? 1 : 0;
}

#include "search/moves/MateThreatCaptures.h"

#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"

namespace {

// The move takes the black unit on target (en passant included).
bool TakesUnitOn(const TChessboard* p, const TMove& m, uint8_t target) {
  if (m.to == target) return true;
  return p->m_aBoard[target] == BP && p->m_aBoard[m.from] == WP && m.to == target + 8 && FileOf(m.from) != FileOf(m.to) &&
         p->m_aBoard[m.to] == Empty && IsPawnJustDoubleStepped(p, target);
}

}  // namespace

uint8_t ListMateThreatCapturesOfMovedPiece(TChessboard* p, TMove* out) {
  bool targets[64] = {};
  if (p->m_pParent) {
    const uint8_t to = p->m_LastMove.to;
    if (to < 64 && IsBlackPiece(p->m_aBoard[to]) && p->m_aBoard[to] != BK) targets[to] = true;
  } else {
    for (int s = 0; s < 64; ++s) targets[s] = IsBlackPiece(p->m_aBoard[s]) && p->m_aBoard[s] != BK;
  }
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMoves(p, moves);
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (m.Promotion() && m.Promotion() != KindQueen) continue;
    bool capture = false;
    for (int s = 0; s < 64 && !capture; ++s) capture = targets[s] && TakesUnitOn(p, m, static_cast<uint8_t>(s));
    if (!capture) continue;
    TChessboard* child = CopyToChildSlot(p);
    TMove made = m;
    if (!MakeWhiteMove(child, &made) || child->m_nBlackCheck != NoSquare) continue;
    if (IsMateInOneThreat(child)) out[count++] = MakeMove(m.from, m.to, m.flags);
  }
  return count;
}

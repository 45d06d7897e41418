#include "search/nodes/ForcingReturn.h"

#include <cstring>

#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/MateProbes.h"
#include "search/PlainSearch.h"
#include "search/moves/MakeMove.h"
#include "search/solvers/EscapeTests.h"

namespace {

uint8_t BlackReplies(TChessboard* c, TMove* out) {
  if (c->m_nBlackCheck != NoSquare) return GenerateBlackEvasions(c, out);
  uint8_t n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(c->m_aBoard[s])) continue;
    TMove moves[PieceMoveCapacity];
    const uint8_t k = GenerateBlackPieceMoves(c, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < k && n < MaxMoves - 1; ++i) out[n++] = moves[i];
  }
  if (c->m_nOneColourPlay & 3) {
    const uint8_t king = c->BlackKingSquare();
    out[n++] = MakeMove(king, king, 0);
  }
  return n;
}

// The two board-stack slots the search borrows, put back on every exit.
class TSlotGuard {
 public:
  TSlotGuard(TChessboard* a, TChessboard* b) : m_pA(a), m_pB(b), m_A(*a), m_B(*b) {}
  ~TSlotGuard() {
    *m_pA = m_A;
    *m_pB = m_B;
  }
  TSlotGuard(const TSlotGuard&) = delete;
  TSlotGuard& operator=(const TSlotGuard&) = delete;

 private:
  TChessboard *m_pA, *m_pB;
  TChessboard m_A, m_B;
};

// Does every reply of Black after the white move (made on c) give the move b back or leave
// Black lost? The reply positions are made in c's child slot.
bool ForcesReturn(TChessboard* c, const TMove& b) {
  TMove replies[MaxMoves];
  const uint8_t k = BlackReplies(c, replies);
  const uint16_t stipulation = c->m_pProblem ? c->m_pProblem->m_shPlies : 0xFFFF;
  for (int j = 0; j < k; ++j) {
    TChessboard* g = CopyToChildSlot(c);
    TMove reply = replies[j];
    const uint8_t made = MakeBlackMove(g, &reply, 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return false;
    if (replies[j].from == b.to && replies[j].to == b.from) {
      if (FindRepeatedPosition(g, stipulation)) return false;
      continue;
    }
    if (replies[j].to != b.from) return false;
    if (g->m_shPliesLeft <= 1) return false;
    const bool escapes = (g->m_nHeur & SH_SEASNAKE) && g->m_shPliesLeft >= 4 ? HasBlackFigureMoveAvoidingQuickMate(g)
                                                                             : HasBlackFigureMoveAvoidingMateInOne(g);
    if (escapes) return false;
  }
  return true;
}

}  // namespace

uint8_t FindWhiteMoveForcingReturn(TChessboard* p, TMove* out) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  const uint16_t L = p->m_shPliesLeft;
  if (!wa || !wa->m_pBoardStack || !p->m_pParent || L < 2 || L >= BoardStackSize) return 0;
  const TMove b = p->m_LastMove;
  if (b.from >= 64 || b.to >= 64) return 0;
  TSlotGuard slots(&wa->m_pBoardStack[L], &wa->m_pBoardStack[L - 1]);
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMoves(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(p);
    TMove move = moves[i];
    if (!MakeWhiteMove(c, &move)) continue;
    if (ForcesReturn(c, b)) {
      out[0] = moves[i];
      return 1;
    }
  }
  return 0;
}

bool ProbeShortMateAfterBlackMove(TChessboard* position, TMove* moveList) {
  return FindWhiteMoveForcingReturn(position, moveList) != 0;
}

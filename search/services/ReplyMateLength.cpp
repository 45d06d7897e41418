#include "search/services/ReplyMateLength.h"

#include <algorithm>

#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "registers/GlobalRegister.h"
#include "registers/RegisterStorage.h"
#include "search/FixedDepthSolvers.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/services/ReplyVerdicts.h"

namespace {

// The temporary register's answer for c: the mate length, 0 for no mate within limit, -1 unknown.
int RegisterAnswer(TChessboard* c, uint16_t limit) {
  if (!c->m_pProblem || !RightsFollowFromBoard(c)) return -1;
  uint8_t board[64];
  std::copy(std::begin(c->m_aBoard), std::end(c->m_aBoard), board);
  const uint8_t mode = c->m_nOneColourPlay & 3;
  if (mode == 1 || mode == 2)
    for (int s = c->m_nOneColourPlay & 1; s < 64; s += 2)
      if (board[s] == Empty) {
        board[s] = BB;
        break;
      }
  TRegisterEntry entry;
  if (!c->m_pProblem->m_TempRegister.ReadEntry(board, &entry)) return -1;
  if (entry.nMovesMate > 0 && entry.nMovesMate <= limit) return entry.nMovesMate;
  if (entry.nMovesNoMate >= limit) return 0;
  return -1;
}

int UnitCount(const TChessboard* p) {
  int units = 2;
  for (const uint8_t c : p->m_aCounts) units += c;
  return units;
}

}  // namespace

int16_t ProbeBlackRepliesMateLength(TChessboard* b, uint16_t limit) {
  if (limit == 0) limit = static_cast<uint16_t>(b->m_shPliesLeft - 1);
  TMove replies[MaxMoves];
  const int n = GenerateBlackReplies(b, replies);
  int16_t longest = 1;
  bool allKnown = true, anyLegal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(b);
    TMove m = replies[i];
    const uint8_t verdict = MakeBlackMove(c, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    anyLegal = true;
    if (verdict == BlackMoveNoMate) return 0;
    if (b->m_shPliesAtRoot > 9 && c->m_shPliesLeft > 2) {
      const int answer = RegisterAnswer(c, limit);
      if (answer == 0) return 0;
      if (answer > 0) {
        longest = std::max<int16_t>(longest, static_cast<int16_t>(answer));
        continue;
      }
    }
    if (limit >= 3 && MateInTwoMovesTest(c)) {
      if (longest <= 3) longest = 5;
      continue;
    }
    TGlobalRegister* reg = nullptr;
    if (c->m_shFlags & PF_GlobalRegisterProbe)
      reg = FindGlobalRegisterForPosition(GlobalRegisterManager(), c);
    else if (UnitCount(c) <= 6)
      reg = FindGlobalRegisterForPosition2(GlobalRegisterManager(), c);
    if (reg && HasNoCastlingOrEnPassant(c)) {
      const int16_t v = reg->IsMateByIndex(c);
      if (v == 0 || v > static_cast<int16_t>(limit)) {
        ReleaseGlobalRegisterUse(&reg);
        return 0;
      }
      if (v < 0)
        allKnown = false;
      else if (longest < v)
        longest = static_cast<int16_t>(v + 2);
    } else {
      allKnown = false;
    }
    if (reg) ReleaseGlobalRegisterUse(&reg);
  }
  if (!anyLegal) return b->m_nBlackCheck != NoSquare ? 1 : 0;
  return allKnown ? longest : -1;
}

#include "search/solvers/SingleReplyProbe.h"

#include <algorithm>
#include <cstring>

#include "board/BoardTables.h"
#include "board/CheckingMoves.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/moves/MateInOne.h"
#include "search/moves/Trials.h"
#include "search/predicates/ChildReplyProbes.h"
#include "problems/Problem.h"
#include "search/PlainSearch.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::ChildOf;
using solvers::HasBoardStack;

constexpr int Sgn(int v) { return (v > 0) - (v < 0); }

// The white slider whose check the move m uncovers; NoSquare when none.
uint8_t DiscoveringSlider(TChessboard* p, const TMove& m) {
  const uint8_t bk = p->BlackKingSquare();
  const PieceCode moving = p->m_aBoard[m.from];
  if (moving == WP && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty) {
    const uint8_t x = FindDiscoveredCheckerAfterPawnMove(p, m);
    return x == 255 ? NoSquare : x;
  }
  if (bk == NoSquare || !AreOnOneLine(m.from, bk) || !IsPathClear(p, m.from, bk)) return NoSquare;
  const int dx = Sgn(FileOf(m.from) - FileOf(bk)), dy = Sgn(RankOf(m.from) - RankOf(bk));
  const int tx = Sgn(FileOf(m.to) - FileOf(m.from)), ty = Sgn(RankOf(m.to) - RankOf(m.from));
  if (AreOnOneLine(m.from, m.to) && ((tx == dx && ty == dy) || (tx == -dx && ty == -dy))) return NoSquare;
  const uint8_t x = FirstPieceOnRay(p, FileOf(m.from), RankOf(m.from), dx, dy);
  if (x == NoSquare) return NoSquare;
  const PieceCode c = p->m_aBoard[x];
  return (dx && dy ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c)) ? x : NoSquare;
}

// A white unit other than the lifted one protects t, with the black king lifted too.
bool IsProtectedWithout(TChessboard* p, uint8_t from, uint8_t t) {
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  const PieceCode moving = p->m_aBoard[from], king = p->m_aBoard[bk];
  const uint8_t tracked = p->m_aTracked[TrkValid];
  p->m_aTracked[TrkValid] = 0;
  p->m_aBoard[from] = Empty;
  p->m_aBoard[bk] = Empty;
  uint8_t attacker;
  const bool protectedByPiece = FindUnpinnedWhitePieceAttacker(p, FileOf(t), RankOf(t), &attacker);
  p->m_aBoard[bk] = king;
  p->m_aBoard[from] = moving;
  p->m_aTracked[TrkValid] = tracked;
  return protectedByPiece || (wk != NoSquare && wk != from && KingDistance(wk, t) == 1);
}

// The first level tries White's checks; the deeper levels (the forcing lines) every legal move
// and a mate in one first.
template <bool FewFlights, bool Deeper>
bool Probe(TChessboard* p, uint16_t limit) {
  if (Deeper && IsMateInOne(p)) return true;
  const uint16_t d = std::min<uint16_t>(p->m_shPliesLeft, limit);
  if (d <= 1 || !HasBoardStack(p)) return false;
  TMove moves[MaxMoves];
  uint8_t n = Deeper ? GenerateWhiteMoves(p, moves) : GenerateWhiteCheckingMoves(p, moves);
  n = FilterLegalWhiteMoves(p, moves, n);
  const uint8_t bk = p->BlackKingSquare();
  for (int i = 0; i < n; ++i) {
    TMove m = moves[i];
    m.flags &= PromotionMask;
    const uint8_t x = DiscoveringSlider(p, m);
    if (x != NoSquare) {
      if (IsSquareAttackedByBlackPiecesAfterMove(p, FileOf(x), RankOf(x), m)) continue;
    } else {
      const PieceCode moving = p->m_aBoard[m.from];
      p->m_aBoard[m.from] = Empty;
      uint8_t attacker;
      const bool taken = FindUnpinnedBlackPieceAttacker(p, FileOf(m.to), RankOf(m.to), &attacker);
      p->m_aBoard[m.from] = moving;
      if (taken) continue;
      if (bk != NoSquare && KingDistance(bk, m.to) == 1 && !IsProtectedWithout(p, m.from, m.to)) continue;
    }
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, m)) continue;
    TMove reply{};
    const uint8_t r = FewFlights ? FindSingleBlackReplyFewFlights(c, &reply, NoSquare) : FindSingleBlackReplyAvoidingMate(c, &reply);
    if (r == 2) return true;
    if (r != 1 || reply.to == m.to) continue;
    TChessboard* g = ChildOf(c);
    if (MakeBlackMove(g, reply, 0) != BlackMoveMade) continue;
    const uint16_t stipulation = p->m_pProblem ? p->m_pProblem->m_shPlies : 0xFFFF;
    if (FindRepeatedPosition(g, stipulation)) continue;
    if (Probe<FewFlights, true>(g, static_cast<uint16_t>(d - 2))) return true;
  }
  return false;
}

}  // namespace

bool ProbeSingleReplyMateFewFlights(TChessboard* position, uint16_t depth) { return Probe<true, false>(position, depth); }
bool ProbeSingleReplyMate(TChessboard* position, uint16_t depth) { return Probe<false, false>(position, depth); }
bool IsMateByForcingLine(TChessboard* position, uint16_t bound) { return Probe<true, true>(position, bound); }
bool IsMateBySingleReplyLine(TChessboard* position, uint16_t bound) { return Probe<false, true>(position, bound); }

#include "search/nodes/LineFigureMate.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/nodes/MateSearchCore.h"
#include "search/predicates/BlackKingSquareTests.h"
#include "search/predicates/QuickVerdictProbes.h"
#include "search/solvers/SolverMoves.h"

namespace {

// The cheap filters before the move is made: it arrives on a line next to the king, is not
// too far behind obstacles, and does not take away a unit that stands close already.
bool PassesLineFilters(const TChessboard* p, const TMove& m, uint8_t king) {
  const int ff = FileOf(m.from), fr = RankOf(m.from), tf = FileOf(m.to), tr = RankOf(m.to);
  const int kf = FileOf(king), kr = RankOf(king);
  if (!((std::abs(tf - kf) <= 1 && tf != ff) || (std::abs(tr - kr) <= 1 && tr != fr))) return false;
  if (KingDistance(m.to, king) > 3 && MeasureApproachPath(p, tf, tr) > 2) return false;
  return !IsSquareWithinBlackKingReach(p, ff, fr);
}

// After the move: the moved unit may not simply be taken.
bool SurvivesCaptures(TChessboard* c, uint8_t s) {
  const uint8_t k = c->BlackKingSquare();
  const int sf = FileOf(s), sr = RankOf(s);
  const uint8_t check = c->m_nBlackCheck;
  const bool otherChecks = check != NoSquare && check != s;
  const int reach = KingDistance(s, k);
  if (otherChecks) return reach != 1 || IsSquareCoveredByWhiteIgnoring(c, sf, sr, k);
  if (reach <= 1 && !IsSquareCoveredByWhiteIgnoring(c, sf, sr, k)) return false;
  uint8_t attacker = 0;
  return !FindUnpinnedBlackPieceAttacker(c, sf, sr, &attacker);
}

// Every black reply to C leaves a mate within 9 plies; stalemate fails.
bool EveryReplyLosesQuickly(TChessboard* c) {
  const bool check = c->m_nBlackCheck != NoSquare;
  TMove replies[MaxMoves];
  int n = 0;
  if (check) {
    n = GenerateBlackEvasions(c, replies);
  } else {
    for (int s = 0; s < 64 && n < MaxMoves - 28; ++s)
      if (IsBlackPiece(c->m_aBoard[s])) n += GenerateBlackPieceMoves(c, static_cast<uint8_t>(s), replies + n);
  }
  const bool pass = !check && (c->m_nOneColourPlay & 3) != 0;
  bool accepted = false;
  for (int j = 0; j < n + (pass ? 1 : 0); ++j) {
    TChessboard* g = CopyToChildSlot(c);
    const uint8_t made = j < n ? MakeBlackMove(g, replies[j]) : MakeBlackPass(g);
    if (made == BlackMoveRefused) continue;
    if (made != BlackMoveMade) return false;
    accepted = true;
    if (!LookForQuickerMateUpTo5(g)) return false;
  }
  return accepted || check;
}

}  // namespace

bool TryLineFigureMateNextToBlackKing(TChessboard* p) {
  if (p->m_shPliesLeft < 11 || !solvers::HasBoardStack(p)) return false;
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return false;
  TMove moves[MaxMoves];
  int n = 0;
  for (int s = 0; s < 64 && n < MaxMoves - 28; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c == WR || c == WQ) n += GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves + n);
  }
  for (int i = 0; i < n; ++i) {
    if (!PassesLineFilters(p, moves[i], king)) continue;
    TChessboard* c = CopyToChildSlot(p);
    TMove made = moves[i];
    if (!MakeWhiteMove(c, &made)) continue;
    if (!SurvivesCaptures(c, moves[i].to)) continue;
    if (c->m_nBlackCheck == NoSquare && !HasWhiteMateThreatAfterBlackPass(c)) continue;
    if (EveryReplyLosesQuickly(c)) return true;
  }
  return false;
}

#include "search/solvers/SeaSnakeSteps.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "problems/Heuristics.h"
#include "search/PlainSearch.h"
#include "search/PositionTests.h"
#include "search/nodes/MateSearchCore.h"
#include "search/sorters/BlackReplySorter.h"
#include "search/solvers/PositionSolver.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/FigureReturnProbes.h"
#include "search/services/RegisterServices.h"
#include "search/WhiteMoveSteps.h"
#include "problems/WorkArea.h"
#include "search/solvers/EscapeTests.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

bool RepeatsLine(const TChessboard* g) {
  const uint16_t stipulation = g->m_pProblem ? g->m_pProblem->m_shPlies : 0xFFFF;
  return FindRepeatedPosition(g, stipulation) != nullptr;
}

template <bool BySetting>
uint8_t ListForcingMoves(TChessboard* p, TMove* out) {
  if (!HasBoardStack(p)) return 0;
  const uint8_t o = p->m_LastMove.from, d = p->m_LastMove.to;
  TMove moves[MaxMoves];
  const uint8_t n = WhiteMovesOrEvasions(p, moves);
  int written = 0;
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove replies[MaxMoves];
    const uint8_t k = BlackRepliesOrEvasions(c, replies);
    bool fails = false;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      if (made != BlackMoveMade) {
        fails = true;
        continue;
      }
      if (p->m_pParent && replies[j].from == d && replies[j].to == o) {
        fails = RepeatsLine(g);
        continue;
      }
      if (p->m_pParent && replies[j].to == o && g->m_shPliesLeft > 1) {
        const bool escape = (g->m_nHeur & SH_SEASNAKE) && g->m_shPliesLeft >= 4 ? HasBlackFigureMoveAvoidingQuickMate(g)
                                                                                  : HasBlackFigureMoveAvoidingMateInOne(g);
        if (!escape) continue;
      }
      fails = !(BySetting ? LookForQuickerMateBySetting(g) : IsQuickMate(g));
    }
    if (!fails) out[written++] = moves[i];
  }
  return static_cast<uint8_t>(written);
}

// The white capture onto the promotion square s is safe (Black cannot take back).
bool IsSafeRecapture(TChessboard* c, uint8_t s) {
  const uint8_t bk = c->BlackKingSquare(), check = c->m_nBlackCheck;
  auto kingTakes = [&] {
    if (bk == NoSquare || KingDistance(bk, s) != 1) return false;
    return !IsSquareCoveredByWhiteIgnoring(c, FileOf(s), RankOf(s), bk);
  };
  if (check != NoSquare && check != s) return !kingTakes();
  uint8_t attacker;
  if (kingTakes() || FindUnpinnedBlackPieceAttacker(c, FileOf(s), RankOf(s), &attacker)) return false;
  // A white pawn that has just double-stepped onto s may be taken en passant.
  if (c->m_aBoard[s] == WP && c->m_LastMove.to == s && c->m_LastMove.from + 16 == s) {
    for (int side : {-1, 1}) {
      const int f = FileOf(s) + side;
      if (f < 0 || f > 7 || c->m_aBoard[s + side] != BP) continue;
      if (!IsBlackEnPassantIllegal(c, MakeMove(static_cast<uint8_t>(s + side), static_cast<uint8_t>(s - 8)))) return false;
    }
  }
  return true;
}

}  // namespace

uint8_t ListWhiteMovesForcingQuickMate(TChessboard* p, TMove* out) { return ListForcingMoves<false>(p, out); }
uint8_t ListWhiteMovesForcingMateBySetting(TChessboard* p, TMove* out) { return ListForcingMoves<true>(p, out); }

bool ForceMateOrPieceReturn(TChessboard* p, uint8_t t, uint8_t h) {
  if (!HasBoardStack(p)) return false;
  if (IsMateInOne(p)) return true;
  if (p->m_shPliesLeft <= 1) return false;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  const bool quicker = wa->m_nQuickerMateNesting != 0 && wa->m_shQuickerMateSlack != 0;
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (reg && p->m_shPliesAtRoot > 9 && (p->m_shPliesLeft >= 3 || quicker) && IsBoardKeyExact(p)) {
    uint8_t r = RegisterUndetermined;
    {
      TOneColourPlayMark mark(p);
      if (mark.IsKeyUsable()) r = reg->Find(p->m_shPliesLeft, p, p->m_nHeur, p->m_nHeurParams);
    }
    if (r >= 1 && r <= 127) return true;
  }
  if (LookForQuickerMateUpTo4(p)) return true;
  const TChessboard* parent = p->m_pParent;
  const uint8_t promotionSquare = p->m_LastMove.to;
  const bool promoted = parent && promotionSquare < 64 && (p->m_LastMove.flags & PromotionMask) != 0 && p->m_shPliesLeft > 7;
  TMove moves[MaxMoves];
  uint8_t n = WhiteMovesOrEvasions(p, moves);
  n = ScoreAndSortWhiteMoves(p, n, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    const int bonus = promoted && moves[i].to == promotionSquare && IsSafeRecapture(c, promotionSquare) ? 10 : 0;
    const int b = bonus - 4 * (IsLastMovedFigureHanging(c) ? 1 : 0);
    TMove replies[MaxMoves];
    const uint8_t total = BlackRepliesOrEvasions(c, replies);
    uint8_t settled = 0;
    const int32_t k = SortBlackDefencesReducedWithSolver(c, total, replies, &settled);
    if (k < 0) continue;
    bool seen = settled != 0, fails = false;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      seen = true;
      if (made != BlackMoveMade || (b >= 0 && SolvePositionDispatcher(g, nullptr) > 0)) {
        fails = true;
        break;
      }
      uint8_t tracked = t;
      if (t == NoSquare || moves[i].to == t) tracked = NoSquare;
      else if (replies[j].from == t) tracked = replies[j].to;
      if (tracked == h && h != NoSquare) continue;
      fails = !CanMateBeforeFigureReturns(g, static_cast<uint16_t>(b + 5), tracked, h);
    }
    if (fails) continue;
    if (seen || c->m_nBlackCheck != NoSquare) return true;
  }
  return false;
}

uint8_t AppendSafeQuietThreatsOfFigure(TChessboard* p, uint8_t s, uint8_t count, TMove* list) {
  if (!HasBoardStack(p) || s >= 64 || !IsWhitePiece(p->m_aBoard[s])) return count;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhitePieceMoves(p, s, moves);
  const uint8_t bk = p->BlackKingSquare();
  for (int i = 0; i < n && count < MaxMoves; ++i) {
    const TMove& m = moves[i];
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, m) || c->m_nBlackCheck != NoSquare) continue;
    if (bk != NoSquare && KingDistance(bk, m.to) == 1 && !IsSquareCoveredByWhiteIgnoring(c, FileOf(m.to), RankOf(m.to), bk))
      continue;
    uint8_t attacker;
    if (FindUnpinnedBlackPieceAttacker(c, FileOf(m.to), RankOf(m.to), &attacker)) continue;
    if (c->m_aBoard[m.to] == WP && m.to == m.from + 16) {
      bool enPassant = false;
      for (int side : {-1, 1}) {
        const int f = FileOf(m.to) + side;
        if (f >= 0 && f <= 7 && c->m_aBoard[m.to + side] == BP &&
            !IsBlackEnPassantIllegal(c, MakeMove(static_cast<uint8_t>(m.to + side), static_cast<uint8_t>(m.to - 8))))
          enPassant = true;
      }
      if (enPassant) continue;
    }
    TChessboard* pass = ChildOf(c);
    MakeBlackPass(pass);
    if (!IsMateInOne(pass) && !IsQuickMate(pass)) continue;
    bool present = false;
    for (int j = 0; j < count && !present; ++j) present = SameMove(list[j], m);
    if (!present) list[count++] = m;
  }
  return count;
}

#include "search/solvers/ForcedMateNode.h"

#include <algorithm>

#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/Validation.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "search/MateProbes.h"
#include "search/NodeServices.h"
#include "search/PlainSearch.h"
#include "search/RunControl.h"
#include "search/nodes/ForcedMateSteps.h"
#include "search/nodes/MateSearchCore.h"
#include "search/sorters/BlackReplySorter.h"
#include "search/moves/CandidateMoves.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/Unwind.h"
#include "problems/WorkArea.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::ClampedCopy;
using solvers::HasBoardStack;

using ffm::StoreMate;
using ffm::TPlyRecordGuard;
using ffm::TRestore;

// Outcome of one run of the node's body.
enum class TRun { NoMate, Mate, Restart };

template <TForcedMateMember Member>
struct TNode {
  static constexpr bool Checks = Member == TForcedMateMember::Checks;
  static constexpr bool Stage3 = Member == TForcedMateMember::Stage3;
  static constexpr uint8_t Stage = Checks ? 0 : 3;

  TChessboard* p;
  uint16_t moves;
  uint16_t r;
  uint16_t bound;
  // A window request cut a search below this node: its mates are not filed.
  uint32_t cutMark = p->m_pWorkArea->m_nCutVerdicts;
  void Store(uint16_t count) {
    if (p->m_pWorkArea->m_nCutVerdicts == cutMark) StoreMate(p, count);
  }

  uint8_t Candidates(TMove* out) {
    uint8_t stage = Stage;
    if (r >= 13) {
      const TChessboard* grand = p->m_pParent ? p->m_pParent->m_pParent : nullptr;
      if (RepeatsEarlyLinePosition(p)) stage = Stage + 2;
      else if (p->m_shPliesAtRoot - r >= 6 && grand && RepeatsEarlyLinePosition(grand)) stage = Stage + 1;
    }
    if (stage != Stage) return GenerateWhiteCandidates(p, stage, out);
    return Checks ? GenerateWhiteCandidatesAtStage0(p, out) : GenerateWhiteCandidatesAtStage3(p, out);
  }

  // The quicker-mate pre-test of the stage-3 member, without heuristics.
  bool QuickerMate() {
    TRestore<uint32_t> heur(p->m_nHeur), params(p->m_nHeurParams);
    p->m_nHeur = 0;
    p->m_nHeurParams = ComputeHeurParams(p);
    const uint16_t q = std::min<uint16_t>(std::min<uint16_t>(bound - 2, r), 11);
    if (q == 3 || q == 4) return LookForQuickerMateUpTo2(p);
    if (q == 5 || q == 6) return LookForQuickerMateUpTo3(p);
    return false;
  }

  // The member on the reply g with `depth` moves; an unwind aimed at this node's ply asks for
  // a restart.
  bool Recurse(TChessboard* g, uint16_t depth, bool knightCycle, bool* restart) {
    try {
      bool res = ForcedMateWhiteNode<Member>(g, depth);
      if constexpr (Checks) {
        if (!res && knightCycle) {
          TRestore<uint8_t> stage(p->m_pWorkArea->m_nHeuristicsStage);
          p->m_pWorkArea->m_nHeuristicsStage = 3;
          g->m_nHeurParams = ComputeHeurParams(g);
          res = ForcedMateWhiteNode<TForcedMateMember::Plain>(g, depth);
        }
      }
      return res;
    } catch (const TUnwindToPly& unwind) {
      if (unwind.m_shTarget != static_cast<int16_t>(r)) throw;
      *restart = true;
      return false;
    }
  }

  TRun Body() {
    switch (ffm::LookUpNode(p, std::min(r, bound))) {
      case ffm::TLookUp::Mate: return TRun::Mate;
      case ffm::TLookUp::NoMate: return TRun::NoMate;
      case ffm::TLookUp::Search: break;
    }
    TSolverWorkArea* wa = p->m_pWorkArea;
    const bool knightCycle = Checks && IsRepetition(p, 8);
    if constexpr (Stage3) {
      if (r % 32 == 11 && (r == 11 || p->m_shPliesAtRoot - r >= 11)) {
        if (TEngineProgressCallback progress = g_pfnEngineProgress.load()) {
          progress(p, nullptr);
          wa->m_tLastProgress = platform::TickCountMs();
        }
      }
      if (QuickerMate()) {
        Store(std::min<uint16_t>(r, std::min<uint16_t>(std::min<uint16_t>(bound - 2, r), 11)));
        return TRun::Mate;
      }
    }
    TMove list[MaxMoves];
    const int count = Candidates(list);
    // The stage-3 member shows its lists in the work area for the plies r and r - 1; the
    // records are put back when the node leaves.
    TPlyRecordGuard own(wa, r), below(wa, static_cast<uint16_t>(r - 1));
    if constexpr (Stage3) {
      wa->m_apPlyMoveList[r] = list;
      wa->m_aPlyMoveCount[r] = static_cast<uint8_t>(count);
    }
    for (int i = 0; i < count; ++i) {
      TPollAction action;
      try {
        action = RunControlPoll(p, list, count, &i);
      } catch (const TUnwindToPly& unwind) {
        // The node's own poll may raise the unwind aimed at this node.
        if (unwind.m_shTarget != static_cast<int16_t>(r)) throw;
        return TRun::Restart;
      }
      switch (action) {
        case TPollAction::ReturnNoMate: return TRun::NoMate;
        case TPollAction::ReturnMate: return TRun::Mate;
        case TPollAction::Continue: break;
      }
      if (i >= count) break;
      TChessboard* c = ChildOf(p);
      if (!MakeWhiteMove(c, list[i])) continue;
      if constexpr (Stage3) wa->m_aPlyMoveIndexA[r] = wa->m_aPlyMoveIndexB[r] = static_cast<uint8_t>(i);
      const bool check = c->m_nBlackCheck != NoSquare;
      if (Checks && !check) continue;
      if (RepeatsPositionOfLine(c)) continue;
      TMove replies[MaxMoves];
      int total;
      if (check) {
        if (!CanBlackEscapeCheck(c)) {
          Store(std::min(r, bound));
          return TRun::Mate;
        }
        total = GenerateBlackEvasions(c, replies);
      } else {
        total = BlackRepliesOrEvasions(c, replies);
      }
      uint8_t settled = 0;
      int n = total;
      if (total > 1) {
        n = SortBlackDefences(c, total, replies, &settled);
        if (n < 0) continue;
      }
      if constexpr (Stage3) {
        wa->m_apPlyMoveList[r - 1] = replies;
        wa->m_aPlyMoveCount[r - 1] = static_cast<uint8_t>(n);
      }
      bool legalSeen = settled != 0, fails = false;
      // A white queen on the target square caps the depth of the lines below.
      uint16_t depth = static_cast<uint16_t>(moves - 1);
      if constexpr (!Stage3) {
        if (c->m_aBoard[list[i].to] == WQ && CountUnguardedBlackFigures(p) < 3 && depth > 4) depth = 4;
      }
      for (int j = 0; j < n && !fails; ++j) {
        TChessboard* g = ChildOf(c);
        const uint8_t made = MakeBlackMove(g, replies[j], 0);
        if (made == BlackMoveRefused) continue;
        legalSeen = true;
        if (made != BlackMoveMade) {
          fails = true;
          break;
        }
        if constexpr (Stage3) wa->m_aPlyMoveIndexA[r - 1] = wa->m_aPlyMoveIndexB[r - 1] = static_cast<uint8_t>(j);
        if (RepeatsPositionOfLine(g)) {
          fails = true;
          break;
        }
        bool restart = false;
        const bool res = Recurse(g, depth, knightCycle, &restart);
        if (restart) return TRun::Restart;
        EndPassedCopyMovesRequest(p);
        if (res) continue;
        if (RetryReplyWithPlainMateSearch(p, c, g, static_cast<uint16_t>(2 * depth - 1))) continue;
        fails = true;
      }
      if (fails) continue;
      if (!check && !legalSeen) continue;  // stalemate
      Store(std::min(r, bound));
      return TRun::Mate;
    }
    return TRun::NoMate;
  }
};

}  // namespace

bool RepeatsPositionOfLine(const TChessboard* x) {
  const uint16_t stipulation = x->m_pProblem ? x->m_pProblem->m_shPlies : 0xFFFF;
  return FindRepeatedPosition(x, stipulation) != nullptr;
}

bool RetryReplyWithPlainMateSearch(TChessboard* p, TChessboard* c, TChessboard* g, uint16_t plies) {
  const uint8_t to = c->m_LastMove.to;
  const bool queenTaken = to < 64 && p->m_aBoard[to] == BQ && c->m_aCounts[CntBlackQueens] == 0;
  if (!queenTaken && !HasBlackNoMovableFigureAfterCapture(c)) return false;
  const uint8_t* k = g->m_aCounts;
  const int heavy = k[CntWhiteQueens] + k[CntWhiteRooks];
  if (heavy < 1) return false;
  const uint8_t wk = g->WhiteKingSquare(), bk = g->BlackKingSquare();
  const int near = wk < 64 && bk < 64 && KingDistance(wk, bk) <= 3 ? 1 : 0;
  if (heavy + k[CntWhiteBishops] + k[CntWhiteKnights] + near < 3) return false;
  const int black = k[CntBlackQueens] + k[CntBlackRooks] + k[CntBlackBishops] + k[CntBlackKnights];
  if (black > 1 || (black == 1 && CanSomeBlackFigureMove(g))) return false;
  // The mate must stay within the node's bound: the search of G gets no more plies than the
  // node's own recursion would have used (G is scratch, its slot is overwritten next).
  if (g->m_shPliesLeft > plies) g->m_shPliesLeft = plies;
  g->m_nHeur &= ~SH_FINDFORCEDMATE;
  if (heavy >= 2 && p->m_shPliesLeft > 13) g->m_nHeur |= SH_SKIPWORSTWHITEMOVES;
  g->m_nHeurParams = ComputeHeurParams(g);
  if (static_cast<int8_t>(FindMateAtDepth(g, 1)) > 0) return true;
  constexpr uint32_t edge = SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_ASSERTBLACKKINGSURROUNDED;
  if (!(g->m_nHeur & edge)) return false;
  g->m_nHeur = (g->m_nHeur & ~edge) | SH_DONTLETPROMOTEDFIGUREMOVE | SH_SAVEQUEEN_ROOK;
  g->m_nHeurParams = ComputeHeurParams(g);
  return static_cast<int8_t>(FindMateAtDepth(g, 1)) > 0;
}

template <TForcedMateMember Member>
bool ForcedMateWhiteNode(TChessboard* p, uint16_t moves) {
  const uint16_t r = p->m_shPliesLeft;
  const uint16_t bound = static_cast<uint16_t>(2 * moves - 1);
  if (r <= 3 || bound <= 3) {
    if (std::min(r, bound) != 3) return IsMateInOne(p);
    if (IsMateInOne(p)) return true;
    if (r == 3) return IsMateInTwo(p);
    return HasBoardStack(p) && IsMateInTwo(ClampedCopy(p, r, 3));
  }
  if (!HasBoardStack(p)) return false;
  TNode<Member> node{p, moves, r, bound};
  for (;;) {
    switch (node.Body()) {
      case TRun::Mate: return true;
      case TRun::NoMate: return false;
      case TRun::Restart: break;
    }
  }
}

template bool ForcedMateWhiteNode<TForcedMateMember::Checks>(TChessboard*, uint16_t);
template bool ForcedMateWhiteNode<TForcedMateMember::Stage3>(TChessboard*, uint16_t);
template bool ForcedMateWhiteNode<TForcedMateMember::Plain>(TChessboard*, uint16_t);

// The body of the forced-mate white node template. Included only by the instance units of
// search/instances/; everything that does not depend on the parameters is out of line in
// ForcedMateSteps.
#pragma once
#include <algorithm>

#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/Validation.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/NodeServices.h"
#include "search/PlainSearch.h"
#include "search/RunControl.h"
#include "search/Unwind.h"
#include "search/control/AnalysisLog.h"
#include "search/control/ControlSettings.h"
#include "search/control/LevelLauncher.h"
#include "search/moves/CandidateMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/WhiteCandidates.h"
#include "search/FixedDepthSolvers.h"
#include "search/nodes/FindForcedMateNode.h"
#include "search/nodes/ForcedMateSteps.h"
#include "search/solvers/ForcedMateNode.h"
#include "search/solvers/SolverMoves.h"
#include "search/sorters/BlackReplySorter.h"
#include "search/sorters/WhiteMoveSorter.h"
#include "search/instances/FfmInstanceRows.h"

namespace ffm {

template <TFfmParams P, bool Sorter>
struct TFfmNode {
  static constexpr uint8_t Stage = P.HeuristicsStage;
  static constexpr bool Log = P.bLog != 0;
  static constexpr bool UseRegister = P.bUseTempRegister != 0 && !Sorter;
  static constexpr bool StoresMates = UseRegister || Sorter;
  static constexpr int16_t Q = P.m_shLookForQuickerMateDepth;
  static constexpr bool RepetitionStages = Stage <= 2;
  static constexpr bool FallbackStages = Stage >= 7;
  static constexpr bool Verifying = P.VerifyHeuristics == 1;

  TChessboard* p;
  uint16_t start;
  uint16_t r;
  uint16_t bound;
  TSharedMoveList* shared;  // the level's list when entered by a level worker

  enum class TRun { NoMate, Mate, Restart };

  bool LogOn() const { return Log && !g_bCustomLogging.load(); }

  // Exits that find a mate: the store of the members that keep the register.
  uint8_t Mate(uint16_t depth) {
    if constexpr (StoresMates) StoreMate(p, depth);
    return 1;
  }

  // The heuristic pass prunes by the stage's lists and rules; without SH_FINDFORCEDMATE the
  // node searches every white move, so that its answers there stay exhaustive.
  bool Heuristic() const { return (p->m_nHeur & SH_FINDFORCEDMATE) != 0; }

  uint8_t BuildCandidates(TMove* list, const TEscalation& e, uint8_t flag) {
    if (!Heuristic()) return solvers::WhiteMovesOrEvasions(p, list);
    const CandidateVariant variant = Verifying ? CandidateVariant::OtherHeuristics : CandidateVariant::Plain;
    if (e.e2) return GenerateWhiteCandidates(p, static_cast<uint8_t>(Stage + 2), list, flag, variant);
    if (e.e1) return GenerateWhiteCandidates(p, static_cast<uint8_t>(Stage + 1), list, flag, variant);
    return GenerateWhiteCandidatesAtStage(p, list, flag, Stage, Stage == 0 ? CandidateVariant::Plain : variant, false);
  }

  int32_t SortReplies(TChessboard* c, int32_t count, TMove* replies, uint8_t* settled) {
    const auto& members = BlackSorterMembers();
    return members[(Verifying ? 0 : 2) + (Log ? 1 : 0)](c, count, replies, settled);
  }

  // The recursion on the black child g with start s, and the stage-3 retry.
  uint8_t Recurse(TChessboard* g, uint16_t s, bool flag) {
    uint8_t res = FindForcedMateNode<RecursionOf(P), Sorter>(g, s);
    if constexpr (RepetitionStages) {
      if (!res && flag) {
        TRestore<uint8_t> stage(p->m_pWorkArea->m_nHeuristicsStage);
        p->m_pWorkArea->m_nHeuristicsStage = 3;
        g->m_nHeurParams = ComputeHeurParams(g);
        res = FindForcedMateNode<Stage3SiblingOf(P), Sorter>(g, s);
      }
    }
    return res;
  }

  // The replies of the white move list[i] made on c. Mate: every reply refuted.
  TRun Replies(TChessboard* c, bool flag, uint8_t* repetitions) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    const bool check = c->m_nBlackCheck != NoSquare;
    TMove replies[MaxMoves];
    int32_t count = check ? GenerateBlackEvasions(c, replies) : solvers::BlackRepliesOrEvasions(c, replies);
    uint8_t accepted = 0;
    if (count > 1) {
      count = SortReplies(c, count, replies, &accepted);
      if (count < 0) {
        if (count == -3) ++*repetitions;
        return TRun::NoMate;
      }
    }
    wa->m_apPlyMoveList[r - 1] = replies;
    wa->m_aPlyMoveCount[r - 1] = static_cast<uint8_t>(count);
    uint16_t s = static_cast<uint16_t>(start - 1);
    if constexpr (P.bCapAfterQueenMove) {
      if (c->m_LastMove.to < 64 && c->m_aBoard[c->m_LastMove.to] == WQ && CountUnguardedBlackFigures(p) < 3)
        s = std::min<uint16_t>(s, 4);
    }
    if constexpr (Q < 0) s = RootEntryStart;
    for (int32_t j = 0; j < count; ++j) {
      TChessboard* g = solvers::ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      ++accepted;
      if (made != BlackMoveMade) return TRun::NoMate;
      wa->m_aPlyMoveIndexA[r - 1] = wa->m_aPlyMoveIndexB[r - 1] = static_cast<uint8_t>(j);
      if (LogOn()) LogMove(g, g->m_LastMove, true);
      if (RepeatsPositionOfLine(g)) return TRun::NoMate;
      uint8_t res;
      try {
        res = Recurse(g, s, flag);
      } catch (const TUnwindToPly& unwind) {
        if (unwind.m_shTarget != static_cast<int16_t>(r)) throw;
        return TRun::Restart;
      }
      EndPassedCopyMovesRequest(p);
      if (res) continue;
      if (RetryReplyWithPlainMateSearch(p, c, g, static_cast<uint16_t>(2 * s - 1))) continue;
      return TRun::NoMate;
    }
    // Black, not in check, without a reply: stalemate.
    if (!check && accepted == 0) return TRun::NoMate;
    return TRun::Mate;
  }

  // One pass from the restart point: 1 mate, 0 no mate, 2 restart.
  int Body(uint8_t resumeAtEntry) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    if (UseRegister || resumeAtEntry == 255) {
      switch (LookUpNode(p, std::min(r, bound))) {
        case TLookUp::Mate: return 1;
        case TLookUp::NoMate: return 0;
        case TLookUp::Search: break;
      }
      ProbeAncestorsInTempRegister(p);
    }
    const TEscalation e = Escalations(p);
    if constexpr (Q >= 0) {
      if constexpr (Q == 9 || Q == 7) ReportProgress(p);
      uint16_t cls = 0;
      if (QuickerMateProbe(p, bound, Q, P.VerifyHeuristics, e, &cls)) {
        return Mate(std::min(r, cls));
      }
    }
    if constexpr (FallbackStages) {
      if (IsHeuristicsFallbackDue(p) && FindForcedMateNode<FallbackSiblingOf(P)>(p, start)) return 1;
    }
    bool flag = false;
    if constexpr (RepetitionStages) flag = IsRepetition(p, 8);

    TMove list[MaxMoves];
    uint8_t count;
    int index = 0;
    const bool tookShared = shared != nullptr;
    if (shared) {
      wa->m_nResumeMode = 0;
      count = shared->m_nCount;
      std::copy(shared->m_aMoves, shared->m_aMoves + count, list);
      index = shared->TakeNextMove();
    } else {
      count = BuildCandidates(list, e, flag);
    }
    if (Heuristic() && std::min(bound, r) > 12) {
      int32_t settled = 0;
      uint8_t depth = 0;
      count = SortWhiteMoves(p, count, list, &settled, &depth, false, nullptr);
      if (settled) return 1;
    }
    if (!Sorter && IsLevelDue(p, start, tookShared, count)) {
      int level;
      try {
        level = RunLevel(p, count, list, P);
      } catch (const TUnwindToPly& unwind) {
        if (unwind.m_shTarget != static_cast<int16_t>(r)) throw;
        return 2;
      }
      if (level != -128) {
        if (StopConcernsWorker(p)) return level == 1;
        if (level == 1) {
          StoreMate(p, r);
          return 1;
        }
        // The workers' 0 is a no-mate only under the pass's heuristics words.
        if constexpr (UseRegister) {
          if (Heuristic()) StoreNoMateUnderHeuristics(p, r);
        }
        return 0;
      }
    }

    TPlyRecordGuard own(wa, r), below(wa, static_cast<uint16_t>(r - 1));
    wa->m_apPlyMoveList[r] = list;
    wa->m_aPlyMoveCount[r] = count;
    uint8_t repetitions = 0;
    const uint32_t cutMark = wa->m_nCutVerdicts;
    while (index < count) {
      TPollAction action;
      try {
        action = RunControlPoll(p, list, count, &index);
      } catch (const TUnwindToPly& unwind) {
        if (unwind.m_shTarget != static_cast<int16_t>(r)) throw;
        return 2;
      }
      switch (action) {
        case TPollAction::ReturnNoMate: return 0;
        case TPollAction::ReturnMate: return 1;
        case TPollAction::Continue: break;
      }
      if (index >= count) break;
      const int current = index;
      index = shared ? shared->TakeNextMove() : index + 1;
      TChessboard* c = solvers::ChildOf(p);
      if (!MakeWhiteMove(c, list[current])) continue;
      const bool check = c->m_nBlackCheck != NoSquare;
      if constexpr (Stage == 0) {
        if (!check && Heuristic()) continue;
      }
      wa->m_aPlyMoveIndexA[r] = wa->m_aPlyMoveIndexB[r] = static_cast<uint8_t>(current);
      if (LogOn()) LogMove(c, c->m_LastMove, true);
      if (RepeatsPositionOfLine(c)) {
        ++repetitions;
        continue;
      }
      if (check && !CanBlackEscapeCheck(c)) {
        if (wa->m_nCutVerdicts == cutMark) Mate(std::min(r, bound));
        if (LogOn()) LogResult(c, 1);
        return 1;
      }
      switch (Replies(c, flag, &repetitions)) {
        case TRun::NoMate: continue;
        case TRun::Restart: return 2;
        case TRun::Mate:
          if (wa->m_nCutVerdicts == cutMark) Mate(std::min(r, bound));
          if (LogOn()) LogResult(c, 1);
          return 1;
      }
    }
    if (LogOn()) LogResult(p, 255);
    if constexpr (UseRegister) {
      if (!tookShared && !repetitions && !wa->m_nDispatcherNesting && Heuristic() && wa->m_nCutVerdicts == cutMark)
        StoreNoMateUnderHeuristics(p, std::min(r, bound));
    }
    return 0;
  }

};

}  // namespace ffm

template <TFfmParams P, bool Sorter>
uint8_t FindForcedMateNode(TChessboard* p, uint16_t start) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  TSharedMoveList* shared = nullptr;
  if (wa) {
    if (wa->m_nResumeMode >= 3) shared = wa->m_pResumeList;
    wa->m_nResumeMode = 0;
  }
  const uint16_t r = p->m_shPliesLeft;
  const uint16_t bound = static_cast<uint16_t>(2 * start - 1);
  if (r <= 3 || bound <= 3) {
    const uint16_t k = std::min(r, bound);
    uint8_t res = IsMateInOne(p);
    if (!res && k == 3) res = r <= 3 ? IsMateInTwo(p) : solvers::HasBoardStack(p) && IsMateInTwo(solvers::ClampedCopy(p, r, 3));
    if constexpr (P.bLog) {
      if (!g_bCustomLogging.load()) LogResult(p, res ? 1 : (bound < r ? 252 : 0));
    }
    return res;
  }
  if (!solvers::HasBoardStack(p)) return 0;
  ffm::TFfmNode<P, Sorter> node{p, start, r, bound, shared};
  uint8_t pass = 0;
  for (;;) {
    const int run = node.Body(pass);
    if (run != 2) return static_cast<uint8_t>(run);
    pass = 255;  // the look-ups run on every pass after a restart
  }
}

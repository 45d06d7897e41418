#include "search/SolvingPasses.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "board/ChessException.h"
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/Mobility.h"
#include "board/MoveGen.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/GlobalRegister.h"
#include "registers/RegisterSettings.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "search/PlainSearch.h"
#include "search/PositionTests.h"
#include "problems/Problem.h"
#include "search/RunControl.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/nodes/MateSearchCore.h"
#include "search/sorters/WhiteMoveSorter.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/MateInTwoMove.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/control/RootWorkerEntry.h"
#include "search/predicates/EnPrise.h"
#include "search/Unwind.h"
#include "search/services/RegisterServices.h"
#include "problems/SearchGlobals.h"
#include "search/WhiteMoveSteps.h"
#include "problems/WorkArea.h"

std::atomic<bool> g_bSearchingProblemFile{false};

bool ContainsMove(const TMoveVector* vector, uint8_t from, uint8_t to, uint8_t promotion) {
  if (!vector) return false;
  for (const TMove& m : vector->m_vecMoves)
    if (m.from == from && m.to == to && (m.flags & PromotionMask) == (promotion & PromotionMask)) return true;
  return false;
}

uint8_t CountFlaggedScoredMoves(const TChessboard*, uint8_t count, const TMove* moves) {
  uint8_t n = 0;
  for (int i = 0; i < count; ++i)
    if ((moves[i].flags & 0x80) && moves[i].score != 0) ++n;
  return n;
}

void AdvanceRootProgress(TChessProblem* problem) {
  if (!problem || IsCountingNodes(problem) || IsAuxiliaryMateRunning(problem)) return;
  const uint32_t done = problem->m_nRootMovesDone.fetch_add(1, std::memory_order_relaxed) + 1;
  // Root workers may count a new heuristics pass meanwhile.
  const uint16_t passes = std::atomic_ref<uint16_t>(problem->m_shExpectedPasses).load(std::memory_order_relaxed);
  const uint32_t total = uint32_t{problem->m_shFirstMoveCount} * std::max<uint16_t>(passes, 1);
  problem->m_fProgressPercent.store(total ? std::min(100.0f, done * 100.0f / total) : 0.0f, std::memory_order_relaxed);
}

uint8_t RemoveListedMoves(uint8_t count, TMove* moves, const TMoveVector* listed) {
  if (!listed) return count;
  uint8_t kept = 0;
  for (int i = 0; i < count; ++i)
    if (!ContainsMove(listed, moves[i].from, moves[i].to, moves[i].flags)) moves[kept++] = moves[i];
  return kept;
}

bool LiftSeparatedBlackBishop(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  const uint8_t* n = p->m_aCounts;
  if (!(p->m_nHeur & SH_ONECOLORPLAYPOSSIBLE) || p->m_aTracked[TrkValid] == 0 || (p->m_nOneColourPlay & 3)) return false;
  if (p->IsRoot() && !IsAuxiliaryMateRunning(p->m_pProblem)) return false;
  if (p->m_shPliesLeft <= 12 || n[CntWhiteQueens] || n[CntWhiteRooks] || n[CntBlackQueens] || n[CntBlackRooks] ||
      n[CntBlackKnights] || n[CntWhiteBishops] != 1 || n[CntBlackBishops] != 1 || p->m_nWhiteCheck != NoSquare)
    return false;
  int whiteBishop = p->m_aTracked[TrkBishop1] < 64 ? p->m_aTracked[TrkBishop1] : p->m_aTracked[TrkBishop2];
  int blackBishop = -1;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] == BB) blackBishop = s;
    if (whiteBishop >= 64 && p->m_aBoard[s] == WB) whiteBishop = s;
  }
  if (blackBishop < 0 || whiteBishop >= 64 || p->m_aBoard[whiteBishop] != WB) return false;
  const int colour = SquareColour(whiteBishop);
  if (SquareColour(blackBishop) == colour) return false;
  if ((p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) && wa)
    for (int i = 0; i < wa->m_nUnblockGuardCount && i < 8; ++i)
      if (wa->m_aUnblockGuardSquares[i] == blackBishop) return false;
  if (n[CntBlackPawns]) {
    TMove moves[32];
    if (GenerateBlackPieceMoves(p, static_cast<uint8_t>(blackBishop), moves) < 5) return false;
  }
  if (!IsBlackBishopSeparable(p, static_cast<uint8_t>(blackBishop))) return false;
  if (SquareColour(p->WhiteKingSquare()) != colour) return false;
  if (!AreWhiteKnightsClearOfBlack(p) || !AreBlackPawnsOffColour(p, colour)) return false;
  if (n[CntWhiteKnights]) {
    for (int t : {TrkKnight1, TrkKnight2})
      if (p->m_aTracked[t] < 64 && SquareColour(p->m_aTracked[t]) != colour) return false;
    if (!AreWhiteKnightsNearKing(p)) return false;
  }
  p->m_nOneColourPlay = static_cast<uint8_t>((p->m_nOneColourPlay & ~3) | (colour == 1 ? 1 : 2));
  p->m_aBoard[blackBishop] = Empty;
  --p->m_aCounts[CntBlackBishops];
  p->m_nHeurParams = ComputeHeurParams(p);
  return true;
}

namespace {

// The two running-search counters, raised for the life of a run.
struct TRunningSearchCount {
  TRunningSearchCount() {
    g_nRunningSearchThreads.fetch_add(1);
    g_nRunningMateSearches.fetch_add(1);
  }
  ~TRunningSearchCount() {
    g_nRunningSearchThreads.fetch_sub(1);
    g_nRunningMateSearches.fetch_sub(1);
  }
};

bool ConcernsWorker(const TSolveControlState& control, const TSolverWorkArea* wa) {
  const int16_t target = control.Target();
  return target == -1 || target == wa->m_shWorkerNumber;
}

// A stop for this worker (or every one), confirmed under the spin byte.
bool IsStopForMe(TSolveControlState& control, const TSolverWorkArea* wa) {
  if (control.State() != ControlStopRequested) return false;
  TControlStateLock lock(&control);
  return control.State() == ControlStopRequested && ConcernsWorker(control, wa);
}

}  // namespace

void ApplyGlobalRegisterMaterialRule(TChessboard* p) {
  const int plies = p->m_shPliesLeft;
  if (plies < 3 || (plies < 5 && p->m_aCounts[CntWhiteQueens] == 0)) return SetGlobalRegisterProbeFlag(p, false);
  const uint64_t key = GetPositionTypeKey(p);
  SetGlobalRegisterProbeFlag(p, key != 0 && IsPositionTypeKeyReady(GlobalRegisterManager(), key));
}

int QualifyForGlobalRegisterProbe(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!(p->m_nHeur & SH_SINGLEQUEENMATE)) {
    const TChessboard* parent = p->m_pParent;
    const bool capture = parent && parent->m_aBoard[p->m_LastMove.to] != Empty && !p->m_LastMove.IsPass();
    const bool promotion = p->m_LastMove.Promotion() != 0;
    if (!(p->IsRoot() || capture || promotion) ||
        !(IsLockedPositionWithoutQueen(p, false) || IsLockedPositionWithoutQueen(p, true)))
      return -1;
  }
  if (!p->IsRoot()) {
    if (p->m_aCounts[CntWhiteQueens] == 0) return 0;
    const TChessboard* parent = p->m_pParent;
    if (wa && parent && parent->m_aBoard[p->m_LastMove.to] != Empty && !p->m_LastMove.IsPass()) {
      const uint8_t sq = p->m_LastMove.to;
      if (IsSquareInList(&wa->m_lstSingleQueenMateSquares, sq) && !IsSquareInList(&wa->m_lstSingleQueenMateExits, sq))
        return 0;
    }
  }
  return 1;
}

TGlobalRegisterProbeSource SetGlobalRegisterProbeSwitch(TChessboard* p) {
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  const int plies = p->m_shPliesLeft;
  TGlobalRegisterProbeSource source = TGlobalRegisterProbeSource::None;
  // The register look-up; false when none serves the position.
  auto lookUp = [&]() -> bool {
    TGlobalRegister* reg = FindGlobalRegisterForPosition(manager, p);
    if (!reg) return false;
    const bool on = !(plies < 13 && IsGlobalRegisterReadingFromDisk(reg));
    SetGlobalRegisterProbeFlag(p, on);
    if (on) source = reg->m_sTypeName.find('+') != std::string::npos ? TGlobalRegisterProbeSource::CustomRegister
                                                                      : TGlobalRegisterProbeSource::Register;
    ReleaseRegisterUse(manager, reg, false);
    return true;
  };
  int units = 0;
  for (int i = 0; i < 10; ++i) units += p->m_aCounts[i];
  if (plies < 11 || g_nMaxMemRatioForPrecalculatedData == 0) {
    ApplyGlobalRegisterMaterialRule(p);
    return source;
  }
  if (units == 0) {
    SetGlobalRegisterProbeFlag(p, false);
    return source;
  }
  if (units > 5) {
    const int qualified = QualifyForGlobalRegisterProbe(p);
    if (qualified == 0) {
      SetGlobalRegisterProbeFlag(p, false);
      return source;
    }
    if (qualified < 0) {
      ApplyGlobalRegisterMaterialRule(p);
      return source;
    }
  }
  if (!lookUp()) ApplyGlobalRegisterMaterialRule(p);
  return source;
}

void ResizeRegister(TChessProblem* problem) {
  TAggregatedTemporaryChessboardRegister& reg = problem->m_TempRegister;
  const TChessboard* start = problem->GetStartPosition();
  const uint16_t rootPlies = start ? start->m_shPliesAtRoot : problem->m_shPlies;
  reg.ComputeMemoryLimits();
  reg.ResizeBuckets(TemporaryRegisterBucketCount(rootPlies, g_nTempRegMemoryLimitMB, g_bSearchingProblemFile.load()), true);
}

namespace {

// One run of the passes over the root list.
class TSolvingPassesRun {
 public:
  TSolvingPassesRun(TChessboard* root, TMoveVector* solutions, uint8_t endAfterHeuristicPass, uint8_t firstPass)
      : P(root), W(root->m_pWorkArea), Pr(root->m_pProblem), m_pSolutions(solutions),
        m_bEndAfterHeuristicPass(endAfterHeuristicPass), m_nFirstPass(firstPass) {}

  int32_t Run(int32_t plies, uint8_t mayProposeThreads, uint8_t clearRegister, uint8_t prepareOnly, uint8_t reportFirstMove);

 private:
  enum class TStep { Next, End };

  bool SingleSolutionMode() const { return (Pr->m_nSolveMode & SolveSingle) != 0; }
  bool StopRulesMet() const;
  void Report(const TMove& move, bool withText, bool withDescription) const;
  TStep HandleKey(int i);
  TStep AnalyseFirstMove(int i);
  // 1 mate, 0 undecided, -1 the driver must end (a stop).
  int QuickProof(TChessboard* child);
  bool RegisterMayAnswer(const TChessboard* position) const;
  // false: the pass's move loop ends.
  bool PollRunControl(int* i);
  void SettleRequestAfterList();
  void SwapEntries(int a, int b);
  void MoveEntryToEnd(int a);
  void RestoreLiftedRoot();

  TChessboard* P;
  TSolverWorkArea* W;
  TChessProblem* Pr;
  TMoveVector* m_pSolutions;
  uint8_t m_bEndAfterHeuristicPass;
  uint8_t m_nFirstPass;
  TMove m_aMoves[MaxMoves];
  int8_t m_aVerdict[MaxMoves];
  int m_nCount = 0;
  int m_nOpen = 0;
  int32_t m_nResult = PassesNoKey;
  TChessboard m_Copy{};
  bool m_bLifted = false;
};

bool TSolvingPassesRun::StopRulesMet() const {
  if (!m_pSolutions) return false;
  const size_t n = m_pSolutions->m_vecMoves.size();
  const uint32_t o = Pr->m_nOptions;
  return ((o & OPT_StopOnDual) && n >= 2) || ((o & OPT_StopOn3Sol) && n >= 3) || ((o & OPT_StopOn4Sol) && n >= 4);
}

void TSolvingPassesRun::Report(const TMove& move, bool withText, bool withDescription) const {
  if (!Pr->m_pfnMoveReport) return;
  char text[16] = {};
  if (withText) FormatMove(move, text, P->m_aBoard[move.from], P->m_aBoard[move.to] != Empty);
  uint32_t value = 0;
  std::memcpy(&value, &move, sizeof value);
  Pr->m_pfnMoveReport(value, withText ? text : nullptr, Pr->m_nId,
                      withDescription ? Pr->m_wsDescription.c_str() : nullptr);
}

void TSolvingPassesRun::RestoreLiftedRoot() {
  if (!m_bLifted) return;
  *P = m_Copy;
  m_bLifted = false;
}

void TSolvingPassesRun::SwapEntries(int a, int b) {
  std::swap(m_aMoves[a], m_aMoves[b]);
  std::swap(m_aVerdict[a], m_aVerdict[b]);
}

void TSolvingPassesRun::MoveEntryToEnd(int a) {
  const TMove move = m_aMoves[a];
  const int8_t verdict = m_aVerdict[a];
  for (int j = a; j + 1 < m_nCount; ++j) {
    m_aMoves[j] = m_aMoves[j + 1];
    m_aVerdict[j] = m_aVerdict[j + 1];
  }
  m_aMoves[m_nCount - 1] = move;
  m_aVerdict[m_nCount - 1] = verdict;
}

bool TSolvingPassesRun::PollRunControl(int* i) {
  TSolveControlState& control = Pr->m_SolveControlState;
  const uint8_t state = control.State();
  if (state == ControlRunning || !ConcernsWorker(control, W)) return true;
  if (state == ControlCopyMovesRequested) {
    uint8_t operation, count;
    TMove target;
    uint16_t depth;
    {
      TControlStateLock lock(&control);
      if (control.State() != ControlCopyMovesRequested || !ConcernsWorker(control, W)) return true;
      operation = control.m_nRequestOperation;
      count = control.m_nRequestCount;
      target = control.m_RequestMove;
      depth = control.m_shRequestDepth;
    }
    if (operation == RequestCopyMoves) {
      ServeCopyMovesRequest(P, depth);
      return true;
    }
    if (control.ExpireCopyMovesRequest(platform::TickCountMs())) return true;
    if (*i > 0 && operation != RequestSkip) {
      if (operation == RequestSwap)
        SwapEntries(*i - 1, *i);
      else
        MoveEntryToEnd(*i - 1);
      --*i;
      W->m_apPlyMoveList[P->m_shPliesLeft] = m_aMoves;
    }
    control.EndCopyMovesRequest(ControlRunning, -1);
    if (count > 1) {
      *i = std::min(*i + count - 1, m_nCount - 1);
    } else if (count == 0) {
      for (int j = *i + 1; j < m_nCount; ++j)
        if (SameMove(m_aMoves[j], target)) {
          *i = j;
          break;
        }
    }
    return true;
  }
  if (state == ControlPaused) {
    while (control.State() == ControlPaused && ConcernsWorker(control, W)) platform::SleepMs(100);
  }
  return !IsStopForMe(control, W);
}

void TSolvingPassesRun::SettleRequestAfterList() {
  TSolveControlState& control = Pr->m_SolveControlState;
  if (control.State() != ControlCopyMovesRequested || !ConcernsWorker(control, W)) return;
  uint8_t operation;
  uint16_t depth;
  uint64_t time;
  {
    TControlStateLock lock(&control);
    if (control.State() != ControlCopyMovesRequested || !ConcernsWorker(control, W)) return;
    operation = control.m_nRequestOperation;
    depth = control.m_shRequestDepth;
    time = control.m_tRequestTime;
  }
  if (operation == RequestCopyMoves) {
    ServeCopyMovesRequest(P, depth);
    return;
  }
  const uint64_t now = platform::TickCountMs();
  if (now <= time + RequestLifetimeMs || !control.ExpireCopyMovesRequest(now)) control.CancelCopyMovesRequest();
}

bool TSolvingPassesRun::RegisterMayAnswer(const TChessboard* g) const {
  const bool quicker = W->m_nQuickerMateNesting != 0 && W->m_shQuickerMateSlack != 0;
  const bool gate = IsAuxiliaryMateRunning(Pr) ? (g->m_shPliesLeft >= 3 || quicker)
                                               : (Pr->m_shPlies > 9 && (g->m_shPliesLeft > 2 || quicker));
  return gate && IsRegisterKeyCanonical(g);
}

int TSolvingPassesRun::QuickProof(TChessboard* child) {
  TMove replies[MaxMoves];
  const int n = GenerateBlackReplies(child, replies);
  bool legal = false;
  for (int k = 0; k < n; ++k) {
    TChessboard* g = CopyToChildSlot(child);
    const uint8_t made = MakeBlackMove(g, &replies[k], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    legal = true;
    if (IsStopForMe(Pr->m_SolveControlState, W)) return -1;
    const uint16_t L = g->m_shPliesLeft;
    bool proven = false;
    if (RegisterMayAnswer(g)) {
      proven = ProbeSolverVerdict(g, L) == ProbeMate;
      if (!proven) {
        TMove found{};
        FindMateInTwoMove(g, &found, nullptr, 0);
        proven = found.from != found.to;
      }
    }
    if (!proven) proven = IsMateInOne(g);
    if (!proven) {
      if (L <= 1) return 0;
      if (L <= 3) {
        proven = IsMateInTwo(g);
      } else {
        TChessboard* limited = CopyToChildSlot(g);
        limited->m_pParent = g->m_pParent;
        limited->m_shPliesLeft = 3;
        proven = IsMateInTwo(limited) || FindMateInFewMoves(g);
      }
    }
    if (!proven) return 0;
  }
  if (!legal) return child->m_nBlackCheck != NoSquare ? 1 : 0;
  return 1;
}

TSolvingPassesRun::TStep TSolvingPassesRun::HandleKey(int i) {
  FileSolverVerdict(P, P->m_shPliesLeft, true);
  m_nResult = PassesKeyFound;
  if (P->m_nPass != 0 && P->IsRoot()) Pr->RememberSuccessfulHeuristics(P);
  if (!m_pSolutions) return TStep::Next;
  const TMove& move = m_aMoves[i];
  if (ContainsMove(m_pSolutions, move.from, move.to, move.flags)) return TStep::Next;
  PushMoveIfNew(m_pSolutions, move);
  if (SingleSolutionMode()) return TStep::End;
  if (Pr->m_bStopRelaxOnFirstSolution) Pr->m_bFirstSolutionFound = 1;
  Report(move, true, true);
  return StopRulesMet() ? TStep::End : TStep::Next;
}

TSolvingPassesRun::TStep TSolvingPassesRun::AnalyseFirstMove(int i) {
  const uint8_t pass = P->m_nPass;
  const uint16_t plies = P->m_shPliesLeft;
  if (pass != 0) {
    if ((P->m_nHeur & SH_FINDFORCEDMATE) && plies > 3) {
      W->m_CurrentFirstMove = m_aMoves[i];
      std::memcpy(&W->m_nEntryFirstMove, &m_aMoves[i], sizeof W->m_nEntryFirstMove);
      W->m_aPlyMoveIndexA[plies] = W->m_aPlyMoveIndexB[plies] = static_cast<uint8_t>(i);
      const uint32_t heur = P->m_nHeur, params = P->m_nHeurParams;
      SwitchEdgeToSurroundHeuristic(P);
      const uint8_t proved = SelectRootWorkerEntryDispatcher(P);
      P->m_nHeur = heur;
      P->m_nHeurParams = params;
      if (proved) {
        m_aVerdict[i] = 1;
        return HandleKey(i);
      }
      ++m_nOpen;
      return TStep::Next;
    }
    if ((P->m_nHeur & SH_ZUGZWANG) && !Pr->IsInFirstMoveMap(m_aMoves[i]) && !Pr->HasNullMoveFirstMoveEntry()) {
      ++m_nOpen;
      return TStep::Next;
    }
    if ((P->m_nHeur & SH_SKIPWORSTWHITEMOVES) && W->m_bSkipPassive && IsPassiveWhiteMove(P, m_aMoves[i])) {
      ++m_nOpen;
      return TStep::Next;
    }
  }
  if (m_aVerdict[i] >= 0) return TStep::Next;

  TChessboard* child = CopyToChildSlot(P);
  if (!MakeWhiteMove(child, m_aMoves[i])) {
    m_aVerdict[i] = -2;
    return TStep::Next;
  }
  W->m_CurrentFirstMove = m_aMoves[i];
  W->m_aPlyMoveIndexA[plies] = W->m_aPlyMoveIndexB[plies] = static_cast<uint8_t>(i);

  if (pass == 0 && plies > 1) {
    const int proof = QuickProof(child);
    if (proof < 0) return TStep::End;
    if (proof == 1) {
      m_aVerdict[i] = 1;
      return HandleKey(i);
    }
    return TStep::Next;
  }

  constexpr uint32_t ScreenedHeuristics = SH_SWEEPINGWHITEROOK | SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL |
                                          SH_DONTLETFIGUREUNBLOCK | SH_DONTLETPROMOTEDQUEENMOVE |
                                          SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETPROMOTEDFIGUREMOVE;
  if (pass == 1 && (P->m_nHeur & ScreenedHeuristics) && TestFirstMoveHeuristics(child) != 0) {
    ++m_nOpen;
    return TStep::Next;
  }
  if (child->m_nHeur & SH_SEASNAKE) {
    ClearFfmAndKeyFigureHeuristics(child);
    if (!IsMoveInProblemMoveSet(P, m_aMoves[i])) {
      ++m_nOpen;
      return TStep::Next;
    }
  }
  if (IsAuxiliaryMateRunning(Pr) && child->m_nPass == 1) LiftSeparatedBlackBishop(child);
  if (m_aVerdict[i] != 1) m_aVerdict[i] = static_cast<int8_t>(IsMateAtBlackNode(child));
  if (m_aVerdict[i] == 1) return HandleKey(i);
  if (m_aVerdict[i] < 0) ++m_nOpen;
  if (m_pSolutions) {
    if (TEngineProgressCallback progress = g_pfnEngineProgress.load()) {
      progress(P, nullptr);
      W->m_tLastProgress = platform::TickCountMs();
    }
  }
  return TStep::Next;
}

int32_t TSolvingPassesRun::Run(int32_t plies, uint8_t mayProposeThreads, uint8_t clearRegister, uint8_t prepareOnly,
                               uint8_t reportFirstMove) {
  // The root of the task.
  if (P->IsRoot()) {
    if (!IsAuxiliaryMateRunning(Pr)) W->ResetSearchState(true);
    W->m_pRootPosition = P;
    if (Pr->m_nOptions & OPT_DontRelaxHeuristics) W->m_bRelaxationAllowed = 0;
    if (Pr->m_nOptions & OPT_DontRunPassTwo) W->m_bPassTwoAllowed = 0;
  } else if (IsAuxiliaryMateRunning(Pr)) {
    TChessboard* top = P;
    while (top->m_pParent) top = top->m_pParent;
    W->m_pRootPosition = top;
  }
  // Register clearing.
  bool cleared = false;
  const TSolvingRunSettings* pinned = Pr->m_pRunSettings;
  if (g_bClearRegisterOnStartSolving && clearRegister && Pr->m_wsPinnedRegisterPath.empty() &&
      (!pinned || pinned->m_nClearRegister != 0)) {
    Pr->m_TempRegister.Clear(0, false);
    cleared = true;
  }
  // Bucket count from the depth.
  ResizeRegister(Pr);
  // The run's state.
  Pr->m_Solutions.clear();
  W->m_nRelaxationMarker = 0;
  P->m_shPliesLeft = static_cast<uint16_t>(plies);
  P->m_nPass = m_nFirstPass;
  {
    TControlStateLock lock(&Pr->m_SolveControlState);
    Pr->m_SolveControlState.m_nControlState.store(ControlRunning);
    Pr->m_SolveControlState.m_shControlTarget.store(-1);
  }
  Pr->m_nFinishedWorkers = 0;
  W->m_shWorkerNumber = 0;
  W->m_nRootThreadCount = 1;
  if (!Pr->m_bBuildingSolutionText) W->m_pRootPosition = P;
  // Global-register probes.
  SetGlobalRegisterProbeSwitch(P);
  // Quick refusal of a deep run that already holds several solutions.
  if (mayProposeThreads && plies >= 13 && (P->m_shFlags & 0x20) && m_pSolutions &&
      m_pSolutions->m_vecMoves.size() >= 4 && !(m_pSolutions->m_vecMoves[0].flags & 0x40))
    return PassesQuickRefusal;

  // The root moves.
  if (plies == 1) {
    m_nCount = GenerateWhiteMoves(P, m_aMoves);
  } else {
    m_nCount = GenerateWhiteMovesOrEvasions(P, m_aMoves);
  }
  if (plies > 3) {
    // Ordering.
    int32_t known = 0;
    if (P->IsRoot()) {
      if (IsAuxiliaryMateRunning(Pr)) {
        uint8_t depth = 0;
        bool retry = false;
        m_nCount = SortWhiteMoves(P, static_cast<uint8_t>(m_nCount), m_aMoves, &known, &depth, false, &retry);
      } else {
        if (plies <= 5) {
          m_nCount = ScoreAndSortWhiteMoves(P, static_cast<uint8_t>(m_nCount), m_aMoves);
        } else {
          uint8_t k = 0;
          m_nCount = PrepareSolvingPass(P, static_cast<uint8_t>(m_nCount), m_aMoves, &k);
          known = k;
        }
        int32_t relaxations[2] = {0, 0};
        CountPossibleRelaxations(P, relaxations, 0);
        Pr->m_shExpectedPasses = static_cast<uint16_t>(std::max(
            1, relaxations[0] - relaxations[1] + (W->m_bPassTwoAllowed ? 1 : 0) + (P->m_nHeur ? 1 : 0)));
      }
    } else {
      if (IsCountingNodes(Pr)) W->m_pRootPosition = P;
      P->m_nHeurParams = ComputeHeurParams(P);
    }
    known = std::clamp<int32_t>(known, 0, m_nCount);
    // Without heuristics only the plain pass runs.
    if (P->m_nHeur == 0) {
      if (!mayProposeThreads) Pr->m_bPassTwoStarted = 1;
      P->m_nPass = 2;
    }
    // Key moves proven by the preparation.
    if (known > 0 && m_pSolutions) {
      for (int k = 0; k < known; ++k) PushMoveIfNew(m_pSolutions, m_aMoves[k]);
      m_nResult = PassesKeyFound;
      if (SingleSolutionMode() || StopRulesMet()) return PassesKeyFound;
      for (const TMove& m : m_pSolutions->m_vecMoves) {
        Pr->AddFoundSolution(m);
        Report(m, true, false);
      }
      m_nCount = RemoveListedMoves(static_cast<uint8_t>(m_nCount), m_aMoves, m_pSolutions);
    } else if (known > 0) {
      return PassesKeyFound;
    }
    // Required heuristics, preparation only, single-queen mates, thread proposal.
    if ((P->m_nHeur & Pr->m_nRequiredHeuristics) != Pr->m_nRequiredHeuristics) return PassesMissingHeuristics;
    if (prepareOnly) return PassesPrepared;
    if (CollectSingleQueenMateMoves(P, m_pSolutions) && SingleSolutionMode()) return PassesKeyFound;
    const uint8_t flagged = CountFlaggedScoredMoves(P, static_cast<uint8_t>(m_nCount), m_aMoves);
    if (plies > 13 && flagged > 1 && mayProposeThreads && !W->m_bNoThreadProposal && !Pr->m_bThreadProposalMade) {
      Pr->m_bThreadProposalMade = 1;
      return -std::min<int32_t>(flagged, 127);
    }
    // Zugzwang-triangle order, edge relaxation, the queen-pinned-rook pattern.
    if (P->m_nHeur == 0) P->m_nPass = 2;
    Pr->m_tSearchStart = platform::TickCountMs();
    if (P->IsRoot() && !IsAuxiliaryMateRunning(Pr)) Pr->m_nSolveStartTick = Pr->m_tSearchStart;
    if (W->m_aZugzwangTriangle.m_bZugzwangTriangleValid && MatchesStoredPattern(P, &W->m_aZugzwangTriangle))
      PutZugzwangTriangleMovesFirst(P, static_cast<uint8_t>(m_nCount), m_aMoves);
    W->m_nSavedHeur = P->m_nHeur;
    RelaxEdgeHeuristicsForPreliminaryFFM(P);
    W->m_FoundMatingMove = TMove{0, 0, 0, 0};
    if (plies >= 21) {
      TMove patternMove{};
      if (TryQueenPinnedRookPattern(P, &patternMove)) {
        const TMove key = W->m_FoundMatingMove.from != W->m_FoundMatingMove.to ? W->m_FoundMatingMove : patternMove;
        m_nResult = PassesKeyFound;
        if (m_pSolutions) {
          PushMoveIfNew(m_pSolutions, key);
          if (SingleSolutionMode()) return PassesKeyFound;
          if (Pr->m_bStopRelaxOnFirstSolution) Pr->m_bFirstSolutionFound = 1;
          Report(key, true, true);
          if (StopRulesMet()) return PassesKeyFound;
          m_nCount = RemoveListedMoves(static_cast<uint8_t>(m_nCount), m_aMoves, m_pSolutions);
        }
      }
    }
  } else {
    if (P->m_nHeur == 0) P->m_nPass = 2;
    if ((P->m_nHeur & Pr->m_nRequiredHeuristics) != Pr->m_nRequiredHeuristics) return PassesMissingHeuristics;
    if (prepareOnly) return PassesPrepared;
    Pr->m_tSearchStart = platform::TickCountMs();
  }

  // The passes: verdicts, root copy, second register clear, published list, first pass.
  std::fill(m_aVerdict, m_aVerdict + MaxMoves, int8_t{-1});
  m_nOpen = m_nCount;
  const uint8_t startPass = cleared ? m_nFirstPass : 0;
  m_Copy = *P;
  m_bLifted = LiftSeparatedBlackBishop(P);
  if (clearRegister) {
    Pr->m_TempRegister.Clear(0, false);
    ResizeRegister(Pr);
    Pr->TransferRememberedPositionsToRegister(P);
  }
  W->m_aPlyMoveCount[P->m_shPliesLeft] = static_cast<uint8_t>(m_nCount);
  W->m_apPlyMoveList[P->m_shPliesLeft] = m_aMoves;
  if (!IsAuxiliaryMateRunning(Pr)) Pr->m_shFirstMoveCount = static_cast<uint16_t>(m_nCount);
  if (!(startPass == 1 && P->m_nHeur == 0 && P->m_nPass == 2)) P->m_nPass = startPass;

  // The pass loop.
  while (P->m_nPass <= 2) {
    if (m_nFirstPass == 2 && P->m_nPass == 1) P->m_nPass = 2;
    if (P->m_nPass == 2) {
      if (m_bEndAfterHeuristicPass && !(P->m_nHeur & (SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED))) break;
      if (m_bLifted) {
        RestoreLiftedRoot();
        if (P->m_nPass != 2) continue;  // the heuristics pass again, on the whole position
      }
    }
    if (P->m_nPass == 2 && P->m_nHeur != 0) {
      Pr->m_TempRegister.RemoveDoubtful(P->m_nHeur, P->m_nHeurParams);
      if (plies > 1 && (!SingleSolutionMode() || !m_pSolutions || m_pSolutions->m_vecMoves.empty())) {
        P->m_nPass = 1;
        const int32_t relaxed = TryRelaxSpecialHeuristics(P);
        if (relaxed != 0) {
          if (relaxed < 0) ++Pr->m_shExpectedPasses;
          W->m_nSavedHeur = P->m_nHeur;
        } else {
          P->m_nPass = 2;
        }
      } else {
        P->m_nHeur = 0;
        P->m_nHeurParams = 0;
      }
    }
    if (P->m_nPass == 2 && !W->m_bPassTwoAllowed) break;
    if (P->m_nHeur != 0) Pr->m_TempRegister.AddDoubtful(P->m_nHeur, P->m_nHeurParams);
    if (m_nOpen == 0) break;
    if (P->m_nPass != 0) {
      m_nOpen = 0;
      if (P->m_nPass == 2) Pr->m_bPassTwoStarted = 1;
    }
    Pr->m_nPassStartTick = platform::TickCountMs();
    for (int i = 0; i < m_nCount; ++i) {
      if (!PollRunControl(&i)) break;
      if (AnalyseFirstMove(i) == TStep::End) {
        // Single-solution mode, a stop rule or a stop inside the register pass.
        RestoreLiftedRoot();
        return m_nResult;
      }
      if (P->m_nPass != 0) AdvanceRootProgress(Pr);
    }
    SettleRequestAfterList();
    ++P->m_nPass;
  }

  // End of the run.
  if (P->m_nPass > 2) P->m_nPass = 2;
  if (reportFirstMove && m_nCount > 0 && Pr->m_pfnMoveReport) {
    uint32_t value = 0;
    std::memcpy(&value, &m_aMoves[0], sizeof value);
    Pr->m_pfnMoveReport(value, nullptr, Pr->m_nId, nullptr);
  }
  RestoreLiftedRoot();
  return m_nResult;
}

}  // namespace

int32_t RunSolvingPasses(TChessboard* pPosition, int32_t nPlies, TMoveVector* pSolutions, uint8_t bEndAfterHeuristicPass,
                         uint8_t bMayProposeThreads, uint8_t bClearRegister, uint8_t bPrepareOnly,
                         uint8_t bReportFirstMove, uint8_t nFirstPass) {
  if (!pPosition || !pPosition->m_pWorkArea || !pPosition->m_pWorkArea->m_pBoardStack || !pPosition->m_pProblem)
    throw ChessException("The position to solve has no work area or no problem");
  if (nPlies < 1 || nPlies >= BoardStackSize || nPlies % 2 == 0)
    throw ChessException("Invalid number of plies to solve: " + std::to_string(nPlies));
  TRunningSearchCount counting;
  TSolverWorkArea* wa = pPosition->m_pWorkArea;
  const uint8_t savedRelaxationStep = wa->m_nRelaxationStep;
  wa->m_nRelaxationStep = 0;
  struct TRestore {
    TSolverWorkArea* wa;
    uint8_t value;
    ~TRestore() { wa->m_nRelaxationStep = value; }
  } restore{wa, savedRelaxationStep};
  TSolvingPassesRun run(pPosition, pSolutions, bEndAfterHeuristicPass, nFirstPass);
  try {
    return run.Run(nPlies, bMayProposeThreads, bClearRegister, bPrepareOnly, bReportFirstMove);
  } catch (const TUnwindToPly& unwind) {
    // No node of the line took the unwind: the run proves nothing, and the engine thread
    // gets an error it reports instead of losing the thread.
    throw ChessException("The search was unwound to " + std::to_string(unwind.m_shTarget) +
                         " plies, which no position of the line has; the run was abandoned");
  }
}

// Quicker-mate look-ups: iterative deepening of the plain mate search over odd depths.

#include "search/nodes/QuickerMate.h"

#include <algorithm>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "problems/Problem.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "search/MateProbes.h"
#include "search/PlainSearch.h"
#include "search/nodes/MateSearchCore.h"

namespace {

constexpr int UnboundedCap = 0x7fff;
// m_shFlags bits read by the run: the longer pattern threshold and no slack.
constexpr uint16_t PF_LongPatternThreshold = 0x0002;
constexpr uint16_t PF_NoQuickerMateSlack = 0x0800;

// Everything a run changes outside the trials' own subtrees; put back on every exit, so that
// an unwind passing through leaves no stale cut or slack behind (a stale slack would let later
// nodes accept register mates longer than their plies).
class TRunState {
 public:
  explicit TRunState(TChessboard* p)
      : m_p(p), m_wa(p->m_pWorkArea), m_problem(p->m_pProblem), m_plies(p->m_shPliesLeft) {
    m_nesting = m_wa->m_nQuickerMateNesting;
    m_cut = m_wa->m_shQuickerMateRun;
    m_slack = m_wa->m_shQuickerMateSlack;
    m_start = m_wa->m_pQuickerMateStart;
    m_startPlies = m_wa->m_shQuickerMateStartPlies;
    m_longer = m_wa->m_bLongerMateAccepted;
    m_nodes = m_problem ? m_problem->m_nNodes.load() : 0;
  }
  TRunState(const TRunState&) = delete;
  TRunState& operator=(const TRunState&) = delete;
  ~TRunState() {
    m_p->m_shPliesLeft = m_plies;
    if (m_problem) m_problem->m_nNodes.exchange(m_nodes);
    m_wa->m_shQuickerMateRun = m_cut;
    m_wa->m_shQuickerMateSlack = m_slack;
    m_wa->m_pQuickerMateStart = m_start;
    m_wa->m_shQuickerMateStartPlies = m_startPlies;
    // Inside an enclosing run a longer mate accepted here must still count in its filings.
    if (m_nesting == 0) m_wa->m_bLongerMateAccepted = m_longer;
    m_wa->m_nQuickerMateNesting = m_nesting;
  }
  bool Outermost() const { return m_nesting == 0; }
 private:
  TChessboard* m_p;
  TSolverWorkArea* m_wa;
  TChessProblem* m_problem;
  uint16_t m_plies, m_cut = 0, m_slack = 0, m_startPlies = 0;
  uint8_t m_nesting = 0, m_longer = 0;
  TChessboard* m_start = nullptr;
  uint64_t m_nodes = 0;
};

// A stop aimed at every worker or at this one.
bool IsStopAimedAtMe(const TChessboard* p) {
  TChessProblem* problem = p->m_pProblem;
  if (!problem) return false;
  TSolveControlState& control = problem->m_SolveControlState;
  if (control.State() != ControlStopRequested) return false;
  TControlStateLock lock(&control);
  const int16_t target = control.Target();
  return control.State() >= ControlStopRequested && (target == -1 || target == p->m_pWorkArea->m_shWorkerNumber);
}

int CountFigures(const TChessboard* p, bool black) {
  const int o = black ? 1 : 0;
  return p->m_aCounts[CntWhiteQueens + o] + p->m_aCounts[CntWhiteRooks + o] + p->m_aCounts[CntWhiteBishops + o] +
         p->m_aCounts[CntWhiteKnights + o];
}

// The pinned-rook pattern, once per run: cut and slack zeroed and the nesting lowered so that
// its searches are no part of the run; both restored also when an unwind passes.
bool TryPatternInsideRun(TChessboard* p, uint16_t plies) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  struct TGuard {
    TSolverWorkArea* wa;
    uint16_t cut, slack;
    ~TGuard() {
      wa->m_shQuickerMateRun = cut;
      wa->m_shQuickerMateSlack = slack;
      ++wa->m_nQuickerMateNesting;
    }
  } guard{wa, wa->m_shQuickerMateRun, wa->m_shQuickerMateSlack};
  p->m_shPliesLeft = plies;
  --wa->m_nQuickerMateNesting;
  wa->m_shQuickerMateRun = 0;
  wa->m_shQuickerMateSlack = 0;
  return TryQueenPinnedRookPattern(p, nullptr);
}

bool PlainTrial(TChessboard* p, int cap, bool singleStep) {
  return RunQuickerMateLookUp(p, cap, singleStep, &FindMateAtDepth);
}

}  // namespace

bool RunQuickerMateLookUp(TChessboard* p, int capPlies, bool singleStep, TQuickerMateTrial trial) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || capPlies < 1 || p->m_shPliesLeft == 0) return false;
  const uint16_t L = p->m_shPliesLeft;
  const int count = std::min<int>(capPlies, L);
  TRunState state(p);
  ++wa->m_nQuickerMateNesting;
  const bool outermost = state.Outermost();

  bool patternOn = !(p->m_nPass > 1 || p->m_nWhiteCheck != NoSquare || wa->m_aZugzwangTriangle.m_bQueenPinPatternActive ||
                     L <= ((p->m_shFlags & PF_LongPatternThreshold) ? 13 : 11) ||
                     (p->m_nHeur & SH_SWEEPINGWHITEROOK));
  if (outermost) {
    wa->m_shQuickerMateRun = 0;
    wa->m_shQuickerMateSlack = 0;
    wa->m_shQuickerMateStartPlies = L;
    wa->m_pQuickerMateStart = p;
  }

  for (int i = singleStep ? count : 1; i <= count; i += 2) {
    if (IsStopAimedAtMe(p)) return false;
    if (patternOn && p->m_aTracked[7] && (i >= L / 3 || i >= count - 1) && wa->m_nDispatcherNesting == 0) {
      if (TryPatternInsideRun(p, L)) return true;
      patternOn = false;
    }
    const TChessboard saved = *p;
    const uint16_t g = static_cast<uint16_t>((L - i) / 2);
    const uint16_t markSaved = wa->m_ashPlyValue[i];
    if (outermost) {
      wa->m_shQuickerMateRun = g;
      if (i + 6 == count) {
        const bool limited = wa->m_nSorterNesting != 0 && !(CountFigures(p, false) == 1 && CountFigures(p, true) == 0);
        if (!limited && L - i > 14 && !(p->m_shFlags & PF_NoQuickerMateSlack)) {
          wa->m_shQuickerMateSlack = g;
          wa->m_bLongerMateAccepted = 0;
        }
      } else if (i + 6 > count && wa->m_shQuickerMateSlack > 0) {
        wa->m_shQuickerMateSlack = g;
      }
    } else {
      wa->m_shQuickerMateRun = static_cast<uint16_t>(wa->m_shQuickerMateRun + g);
      if (wa->m_shQuickerMateSlack) wa->m_shQuickerMateSlack = static_cast<uint16_t>(wa->m_shQuickerMateSlack + g);
    }
    wa->m_ashPlyValue[i] = wa->m_ashPlyValue[L];
    p->m_shPliesLeft = static_cast<uint16_t>(i);
    int8_t r;
    const uint32_t cuts = wa->m_nCutVerdicts;
    {
      // The position and the borrowed mark come back also when an unwind passes.
      struct TTrialGuard {
        TChessboard* p;
        const TChessboard* saved;
        uint16_t* mark;
        uint16_t value;
        ~TTrialGuard() {
          *p = *saved;
          *mark = value;
        }
      } guard{p, &saved, &wa->m_ashPlyValue[i], markSaved};
      r = static_cast<int8_t>(trial(p, 1));
    }
    if (!outermost) {
      if (wa->m_shQuickerMateSlack) wa->m_shQuickerMateSlack = static_cast<uint16_t>(wa->m_shQuickerMateSlack - g);
      if (wa->m_shQuickerMateRun) wa->m_shQuickerMateRun = static_cast<uint16_t>(wa->m_shQuickerMateRun - g);
    }
    // A window request cut the trial short: its answer is made up, the run proves nothing.
    if (wa->m_nCutVerdicts != cuts) return false;
    if (r > 0) return true;
  }
  return false;
}

// The capped members: mates within 2n - 1 plies.
bool LookForQuickerMateUpTo2(TChessboard* p) { return PlainTrial(p, 3, false); }
bool LookForQuickerMateUpTo3(TChessboard* p) { return PlainTrial(p, 5, false); }
bool LookForQuickerMateUpTo4(TChessboard* p) { return PlainTrial(p, 7, false); }
bool LookForQuickerMateUpTo5(TChessboard* p) { return PlainTrial(p, 9, false); }
bool LookForQuickerMateUpTo6(TChessboard* p) { return PlainTrial(p, 11, false); }
bool LookForQuickerMateUpTo7(TChessboard* p) { return PlainTrial(p, 13, false); }
bool LookForQuickerMateUpTo8(TChessboard* p) { return PlainTrial(p, 15, false); }
bool LookForQuickerMateUpTo9(TChessboard* p) { return PlainTrial(p, 17, false); }
bool LookForQuickerMateUpTo10(TChessboard* p) { return PlainTrial(p, 19, false); }
bool LookForQuickerMateUnbounded(TChessboard* p) { return PlainTrial(p, UnboundedCap, false); }
bool LookForQuickerMateSingleStepUpTo5(TChessboard* p) { return PlainTrial(p, 9, true); }

bool LookForQuickerMate(TChessboard* p, int capPlies) { return PlainTrial(p, capPlies, false); }

int QuickerMateDepthBySetting(const TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  const int d = p->m_shPliesLeft;
  const int16_t setting = QuickerMateDepthSetting(p->m_pProblem);
  int n;
  if (setting >= 0) {
    n = setting;
  } else {
    const uint32_t heur = p->m_nHeur;
    const bool outermost = wa && wa->m_nQuickerMateNesting == 0;
    const uint8_t bk = p->BlackKingSquare();
    if ((heur & SH_SWEEPINGWHITEROOK) && bk < 64 && RankOf(bk) != 0 && outermost)
      n = std::min(d, 13);
    else
      n = (d >= 1 && d <= 13) ? d - 1 : 13;
    const int queens = p->m_aCounts[CntWhiteQueens], figures = CountFigures(p, false);
    bool keepDeeper = heur != 0 && (queens < 2 || figures < 3);
    if (keepDeeper) {
      const uint32_t confining = SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_DONTLETFIGUREUNBLOCK |
                                 SH_ASSERTBLACKKINGSURROUNDED;
      const uint8_t wk = p->WhiteKingSquare();
      const bool loneQueenFar = figures == 1 && queens == 1 && bk < 64 && wk < 64 && KingDistance(wk, bk) > 3;
      if (!(heur & confining) && d < p->m_shPliesAtRoot - 4 && (queens == 0 || loneQueenFar)) keepDeeper = false;
    }
    if (!keepDeeper) n = std::min(n, 11);
    if (heur & (SH_ZUGZWANG | SH_ONECOLORPLAYPOSSIBLE | SH_SWEEPINGWHITEROOK)) {
      if (heur & SH_ONECOLORPLAYPOSSIBLE) n = (d <= n / 2 + 3 || n / 2 + 3 > 7) ? n / 2 + 1 : n / 2 + 3;
      if ((heur & SH_ZUGZWANG) &&
          !(heur & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_ASSERTBLACKKINGSURROUNDED)))
        n = std::min(n, 11);
      if (heur & SH_SWEEPINGWHITEROOK) n = std::min(n, 9);
    }
    int units = 0;
    for (int s = 0; s < 64; ++s) units += p->m_aBoard[s] != Empty;
    if (queens > 2 && units < 16) n = std::min(n, 9);
  }
  return std::max(0, std::min(n, d));
}

bool LookForQuickerMateBySetting(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_nShortSearchNesting || wa->m_nSorterNesting) return false;
  const int n = QuickerMateDepthBySetting(p);
  if (n < 1) return false;
  // The forcing-line trials after a failed deepening are not taken: they only ever add proofs.
  return PlainTrial(p, n, false);
}

// The relaxation of the heuristics between passes, and the root edits of single heuristics.
#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "platform/Platform.h"
#include "problems/Heuristics.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/HeurParams.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/PawnRaces.h"
#include "search/solvers/PawnPromotion.h"

namespace {

RelaxationClock g_pfnRelaxationClock = &platform::TickCountMs;
RelaxationLogSink g_pfnRelaxationLogSink = nullptr;
std::atomic<int16_t> g_nRelaxationTickLock{0};
std::mutex g_csRelaxationLog;

// Edge distance of a file or rank; ring index of a square (0 on the edge, 3 in the centre).
constexpr int EdgeDistance[8] = {0, 1, 2, 3, 3, 2, 1, 0};
int RingIndex(int square) {
  const int f = EdgeDistance[FileOf(square)], r = EdgeDistance[RankOf(square)];
  return f < r ? f : r;
}

class TickLock {
 public:
  TickLock() {
    for (int attempts = 1;; ++attempts) {
      if (g_nRelaxationTickLock.fetch_add(1) + 1 <= 1) return;
      g_nRelaxationTickLock.fetch_sub(1);
      if (attempts % 100 == 0) platform::YieldThread();
    }
  }
  ~TickLock() { g_nRelaxationTickLock.fetch_sub(1); }
  TickLock(const TickLock&) = delete;
  TickLock& operator=(const TickLock&) = delete;
};

struct TMaterial {
  int whiteFigures, blackFigures;
  int16_t white, black;
};

TMaterial MaterialOf(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  TMaterial m{};
  m.whiteFigures = c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights];
  m.blackFigures = c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
  m.white = static_cast<int16_t>(3 * (c[CntWhiteBishops] + c[CntWhiteKnights]) + 9 * c[CntWhiteQueens] +
                                 5 * c[CntWhiteRooks] + c[CntWhitePawns]);
  m.black = static_cast<int16_t>(3 * (c[CntBlackBishops] + c[CntBlackKnights]) + 9 * c[CntBlackQueens] +
                                 5 * c[CntBlackRooks] + c[CntBlackPawns]);
  return m;
}

class Relaxation {
 public:
  explicit Relaxation(TChessboard* root) : P(root), W(root->m_pWorkArea), Pr(root->m_pProblem) {}

  int32_t Run();

 private:
  void Recompute() { P->m_nHeurParams = P->m_nHeur ? ComputeHeurParams(P) : 0; }
  int32_t Remaining() const { return P->m_nHeur != 0 ? 1 : 0; }
  int32_t Drop(uint32_t bit) {
    P->m_nHeur &= ~bit;
    Recompute();
    return Remaining();
  }
  int32_t Replace(uint32_t off, uint32_t on) {
    P->m_nHeur = (P->m_nHeur & ~off) | on;
    Recompute();
    return 1;
  }
  bool On(uint32_t bit) const { return (P->m_nHeur & bit) != 0; }
  uint8_t Count(int index) const { return P->m_aCounts[index]; }
  uint8_t BlackKing() const { return P->BlackKingSquare(); }
  bool KingOnEdge() const { return BlackKing() != NoSquare && RingIndex(BlackKing()) == 0; }
  bool KingInCorner() const {
    return BlackKing() != NoSquare && EdgeDistance[FileOf(BlackKing())] == 0 && EdgeDistance[RankOf(BlackKing())] == 0;
  }
  uint8_t Flights() { return CountBlackKingFlightSquares(P); }

  int32_t FindForcedMateStep();
  // 1 or 0 when the time-dependent stage step was taken, -2 when it was refused.
  int32_t TimeDependentStep();
  int32_t GuardReduction();
  // The edge block; -2 when it does not return.
  int32_t EdgeBlock();
  int32_t FinalEdgeStep();
  int BlackMenNextToKing() const;
  int SquaresNextToKing() const;

  TChessboard* P;
  TSolverWorkArea* W;
  TChessProblem* Pr;
  uint8_t m_nStep = 0;
  bool m_bGuardsRestored = false;
};

constexpr int32_t NoReturn = -2;

int Relaxation::SquaresNextToKing() const {
  const uint8_t k = BlackKing();
  if (k == NoSquare) return 8;
  const bool fileEdge = EdgeDistance[FileOf(k)] == 0, rankEdge = EdgeDistance[RankOf(k)] == 0;
  return fileEdge && rankEdge ? 3 : (fileEdge || rankEdge ? 5 : 8);
}

int Relaxation::BlackMenNextToKing() const {
  const uint8_t k = BlackKing();
  if (k == NoSquare) return 0;
  int n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((df || dr) && IsOnBoard(f, r) && IsBlackPiece(P->At(f, r))) ++n;
    }
  return n;
}

int32_t Relaxation::TimeDependentStep() {
  uint8_t& stage = W->m_nHeuristicsStage;
  // The stamp table has one entry per step up to 128; later steps have no stamp.
  if (m_nStep >= TChessProblem::RelaxationTickCount || !Pr) return NoReturn;
  uint64_t& stamp = Pr->m_aRelaxationTicks[m_nStep];
  uint64_t value;
  {
    if (std::atomic_ref<uint64_t>(stamp).load() < Pr->m_nSolveStartTick) {
      TickLock lock;
      std::atomic_ref<uint64_t>(stamp).store(g_pfnRelaxationClock());
    }
    value = std::atomic_ref<uint64_t>(stamp).load();
  }
  const uint64_t calcTime = value - Pr->m_nPassStartTick;
  if (calcTime >= 800 && calcTime <= 1200 && g_pfnRelaxationLogSink) {
    g_pfnRelaxationLogSink("Time dependent relaxation near the limit: calcTime=" + std::to_string(calcTime) +
                           " msec.; limit=1000 msec. " +
                           (calcTime < 1000 ? "(additional relaxation accepted)" : "(additional relaxation refused)"));
  }
  if (calcTime < 1000 && stage < 6 && !(stage == 2 && Count(CntWhiteQueens) > 0)) {
    ++stage;
    if (stage == 3 || stage == 5) ++stage;
    Recompute();
    return P->m_nHeur != 0 ? -1 : 0;
  }
  return NoReturn;
}

int32_t Relaxation::FindForcedMateStep() {
  uint8_t& stage = W->m_nHeuristicsStage;
  if (W->m_bFfmPreliminary) {
    W->m_bFfmPreliminary = 0;
    P->m_nHeur = W->m_nHeurBeforePreliminary;
    Recompute();
    return Remaining();
  }
  const int limit = W->m_bFfmCustom ? W->m_nFfmCustomRelaxCount : W->m_nFfmRelaxCount;
  const TMaterial m = MaterialOf(P);
  if (static_cast<int>(stage) - W->m_nInitialHeuristicsStage < limit) {
    ++stage;
    if (stage == 4 && Count(CntWhiteQueens) == 1 && m.whiteFigures == 1 && !CanWhitePawnPromote(P) && KingOnEdge() &&
        m.blackFigures == W->m_nMarkedFigureCount)
      stage = 5;
    Recompute();
    return 1;
  }
  if (stage == 5 && Count(CntWhiteQueens) == 0 &&
      (((P->m_shFlags & 0x20) && Count(CntBlackQueens) > 0) || P->m_shPliesAtRoot <= 21)) {
    stage = 6;
    Recompute();
    return 1;
  }
  // The cycle is exhausted. A new setting from the material analysis is not chosen here, and
  // the king-safety tests that would end the cycle at once are not made: the time-dependent
  // step decides whether one more stage runs.
  const int n = m.whiteFigures;
  if (n > 2 || (n == 2 && Count(CntWhiteQueens) == 0)) {
    const int32_t timed = TimeDependentStep();
    if (timed != NoReturn) return timed;
  }
  if (W->m_bFfmCustom) {
    W->m_bFfmCustom = 0;
    stage = W->m_nInitialHeuristicsStage;
    Recompute();
    return 1;
  }
  return Drop(SH_FINDFORCEDMATE);
}

int32_t Relaxation::GuardReduction() {
  // No rook guard is set aside: the guards go together.
  P->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
  W->m_bApplyGuardsDynamically = 0;
  W->m_bGuardsSetDynamically = 0;
  if (W->m_bHeurFallback) W->m_bGuardsDroppedThisPass = 1;
  Recompute();
  return Remaining();
}

int32_t Relaxation::EdgeBlock() {
  const TMaterial m = MaterialOf(P);
  if (W->m_bEdgeStrict) {
    // E1 and E2 need the promotion and guard-suspension tests, which are not made here.
    if (!W->m_bEdgeAlmostStrict) {
      const int next = SquaresNextToKing(), men = BlackMenNextToKing();
      const bool surroundB = men == next - 1;
      const bool surroundD = m.whiteFigures + m.blackFigures <= 3 && men == next - 2;
      if (surroundB || surroundD) {
        W->m_bEdgeAlmostStrict = 1;
        Recompute();
        return 1;
      }
    }
  }
  if (W->m_bEdgeStrict && KingOnEdge()) {
    W->m_bEdgeStrict = 0;
    if (W->m_nMobileBlackMen <= 1) {
      Recompute();
      return 1;
    }
    if (!(P->m_shFlags & 0x2) && Count(CntWhiteQueens) + Count(CntWhiteRooks) == 2 && Count(CntWhiteBishops) > 0 &&
        Flights() == 0)
      return Replace(SH_KEEPKINGONTHEEDGE, SH_ASSERTBLACKKINGSURROUNDED);
    Recompute();
    return 1;
  }
  return NoReturn;
}

int32_t Relaxation::FinalEdgeStep() {
  P->m_nHeur &= ~SH_KEEPKINGONTHEEDGE;
  if (W->m_bEdgeThenSurround) {
    P->m_nHeur |= SH_ASSERTBLACKKINGSURROUNDED;
    Recompute();
    return 1;
  }
  const uint8_t k = BlackKing();
  const int r = k == NoSquare ? 3 : RingIndex(k);
  const TMaterial m = MaterialOf(P);
  // The pawn-box rule of a bare white king on the edge needs a promotion test not made here.
  int men = 0;
  for (int sq = 0; sq < 64; ++sq) men += P->m_aBoard[sq] != Empty;
  if (r <= 1 && (P->m_shFlags & 0x2)) {
    const bool heavy = Count(CntWhiteQueens) + Count(CntWhiteRooks) > 0 || CanWhitePawnPromote(P);
    const bool notAllHeavy = !Count(CntWhiteQueens) || !Count(CntWhiteRooks) || !Count(CntBlackRooks) ||
                             !Count(CntBlackQueens);
    if (heavy && notAllHeavy) P->m_nHeur |= SH_KEEPKINGWITHINEXTEDGE;
  }
  const uint8_t flights = Flights();
  if (!On(SH_KEEPKINGWITHINEXTEDGE) && m.whiteFigures > 1 && flights <= 2 && men > 4) {
    const bool lightOnly = m.whiteFigures <= 2 && Count(CntWhiteQueens) + Count(CntWhiteRooks) == 0;
    const bool twoKnightsNoPawns = Count(CntWhiteKnights) == 2 && Count(CntWhitePawns) == 0;
    const bool apart = KingDistance(P->WhiteKingSquare(), k) > 2;
    if (!(lightOnly && (apart || twoKnightsNoPawns))) P->m_nHeur |= SH_ASSERTBLACKKINGSURROUNDED;
  }
  if ((P->m_shFlags & 0x2) && r <= 1 && !On(SH_ASSERTBLACKKINGSURROUNDED)) P->m_nHeur |= SH_KEEPKINGWITHINEXTEDGE;
  if (!On(SH_KEEPKINGWITHINEXTEDGE) && flights <= 1) P->m_nHeur |= SH_ASSERTBLACKKINGSURROUNDED;
  Recompute();
  return Remaining();
}

int32_t Relaxation::Run() {
  W->m_bGuardsDroppedThisPass = 0;
  if (!W->m_bRelaxationAllowed) {
    P->m_nHeur = 0;
    P->m_nHeurParams = 0;
    return 0;
  }
  m_nStep = ++W->m_nRelaxationStep;
  if (W->m_bGuardsSuspended) {
    W->m_bGuardsSuspended = 0;
    P->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
    m_bGuardsRestored = true;
  }
  if (W->m_bSwapGuardsAndKeyFigure) {
    if (On(SH_DONTLETFIGUREUNBLOCK)) return Replace(SH_DONTLETFIGUREUNBLOCK, SH_KEYWHITEFIGURE);
    P->m_nHeur = (P->m_nHeur & ~SH_KEYWHITEFIGURE) | SH_DONTLETFIGUREUNBLOCK;
    W->m_bSwapGuardsAndKeyFigure = 0;
  }
  if (On(SH_FINDFORCEDMATE)) return FindForcedMateStep();

  for (uint32_t bit : {SH_SWEEPINGWHITEROOK, SH_ZUGZWANG})
    if (On(bit)) return Drop(bit);
  if (On(SH_SEASNAKE)) {
    P->m_nHeur &= ~SH_SEASNAKE;
    Recompute();
    if (W->m_aSeaSnakeSetE.m_nCount == 0 && Pr) Pr->m_bSafeMode = 1;
    return Remaining();
  }
  if (On(SH_ONECOLORPLAYPOSSIBLE)) {
    P->m_nOneColourPlay &= ~0x3;
    return Drop(SH_ONECOLORPLAYPOSSIBLE);
  }
  if (On(SH_KEEPKINGNEARCORNER)) return Drop(SH_KEEPKINGNEARCORNER);
  if (On(SH_KEEPKINGONTHEEDGE) && W->m_bEdgeStrict && W->m_bEdgeAlmostStrict && W->m_bEdgeToSurroundAllowed)
    return Replace(SH_KEEPKINGONTHEEDGE, SH_ASSERTBLACKKINGSURROUNDED);
  const bool guardsInPlay = On(SH_DONTLETFIGUREUNBLOCK) || W->m_bGuardsSetDynamically;
  if (W->m_bGuardsFromThirdPass && guardsInPlay && W->m_nUnmarkedBlackFigures >= 3) return GuardReduction();
  if (On(SH_DONTLEAVEMAINDIAGONAL)) return Drop(SH_DONTLEAVEMAINDIAGONAL);
  // The walled-in corner king of the key-figure rule is not recognised: the key figure goes at
  // its later step.
  if (On(SH_KEEPKINGONTHEEDGE)) {
    const int32_t edge = EdgeBlock();
    if (edge != NoReturn) return edge;
  }
  if (W->m_bGuardsFromThirdPass && guardsInPlay) return GuardReduction();
  if (On(SH_KEYWHITEFIGURE)) {
    P->m_nHeur &= ~SH_KEYWHITEFIGURE;
    if (On(SH_KEEPKINGONTHEEDGE) && On(SH_DONTLETFIGUREUNBLOCK) && W->m_bEdgeStrict) W->m_bSwapGuardsAndKeyFigure = 1;
    Recompute();
    return 1;
  }
  if (W->m_bQueenChecksFromStart && On(SH_DONTLETBLACKQUEENCHECKTWICE)) return Drop(SH_DONTLETBLACKQUEENCHECKTWICE);
  if (W->m_bRelaxPromotedQueenEarly && On(SH_DONTLETPROMOTEDQUEENMOVE)) return Drop(SH_DONTLETPROMOTEDQUEENMOVE);
  if (W->m_nUnblockGuardCount > 0 && !W->m_bGuardsRelaxed) {
    W->m_bGuardsRelaxed = 1;
    Recompute();
    return 1;
  }
  if (On(SH_SINGLEQUEENMATE)) return Drop(SH_SINGLEQUEENMATE);
  if (On(SH_DONTLOSEANYFIGURES)) {
    bool keep = (P->m_shFlags & 0x400) && On(SH_ASSERTBLACKKINGSURROUNDED) && Count(CntWhiteQueens) == 0 &&
                Count(CntWhiteRooks) == 0 && MaterialOf(P).whiteFigures <= 3;
    for (int sq = 0; keep && sq < 64; ++sq)
      if (P->m_aBoard[sq] == WP && IsWhitePawnUnstoppable(P, static_cast<uint8_t>(sq))) keep = false;
    if (!keep) return Drop(SH_DONTLOSEANYFIGURES);
  }
  if (On(SH_ASSERTBLACKKINGSURROUNDED)) {
    if (W->m_bAssertSurroundedStrict) {
      W->m_bAssertSurroundedStrict = 0;
      Recompute();
      return Remaining();
    }
    // No defender guard is set aside: the surround heuristic goes.
    return Drop(SH_ASSERTBLACKKINGSURROUNDED);
  }
  if (On(SH_DONTLOSEANYFIGURES)) return Drop(SH_DONTLOSEANYFIGURES);
  if (On(SH_KEEPKINGONTHEEDGE)) return FinalEdgeStep();
  if (On(SH_DONTLETFIGUREUNBLOCK) || W->m_bGuardsSetDynamically) {
    // The guards are dropped whole (no minor guard beside the queen is set aside).
    P->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
    W->m_bApplyGuardsDynamically = 0;
    W->m_bGuardsSetDynamically = 0;
    Recompute();
    return Remaining();
  }
  if (On(SH_KEEPKINGWITHINEXTEDGE)) {
    if (W->m_bExtEdgeStrict) {
      W->m_bExtEdgeStrict = 0;
      Recompute();
      return Remaining();
    }
    P->m_nHeur &= ~SH_KEEPKINGWITHINEXTEDGE;
    if (Flights() <= 1) P->m_nHeur |= SH_ASSERTBLACKKINGSURROUNDED;
    Recompute();
    return Remaining();
  }
  for (uint32_t bit : {SH_DONTLETBLACKQUEENCHECKTWICE, SH_SKIPWORSTWHITEMOVES, SH_SAVEQUEEN_ROOK, SH_AREKINGSNEAR})
    if (On(bit)) return Drop(bit);
  P->m_nHeur = 0;
  P->m_nHeurParams = 0;
  return 0;
}

}  // namespace

RelaxationClock SetRelaxationClock(RelaxationClock clock) {
  const RelaxationClock previous = g_pfnRelaxationClock;
  g_pfnRelaxationClock = clock ? clock : &platform::TickCountMs;
  return previous;
}

RelaxationLogSink SetRelaxationLogSink(RelaxationLogSink sink) {
  const RelaxationLogSink previous = g_pfnRelaxationLogSink;
  g_pfnRelaxationLogSink = sink;
  return previous;
}

bool g_bTryRelaxSpecialHeuristicsLog = false;

void LogRelaxation(const TChessboard* position, bool before) {
  if (!g_bTryRelaxSpecialHeuristicsLog) return;
  std::lock_guard<std::mutex> lock(g_csRelaxationLog);
  const std::string heuristics = DescribeHeuristics(position, true);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::FILE* file = std::fopen("TryRelaxSpecialHeuristics.log", "a");
  if (!file) return;
  const int worker = position->m_pWorkArea ? position->m_pWorkArea->m_shWorkerNumber : 0;
  std::fprintf(file, "%s %s th=%d %s\n", stamp, before ? "BEFORE" : "AFTER ", worker, heuristics.c_str());
  std::fclose(file);
}

namespace {

int32_t RelaxOneStep(TChessboard* position) {
  TSolverWorkArea* area = position->m_pWorkArea;
  if (!area) {
    position->m_nHeur = 0;
    position->m_nHeurParams = 0;
    return 0;
  }
  if (!position->WhiteToMove()) {
    if (!area->m_bRelaxationAllowed) {
      position->m_nHeur = 0;
      position->m_nHeurParams = 0;
      return 0;
    }
    TChessboard* parent = position->m_pParent;
    if (!parent) return 0;
    int32_t result;
    {
      RestoreSavedPosition saved(position);
      result = TryRelaxSpecialHeuristics(parent);
    }
    if (result == 0) {
      position->m_nHeur = 0;
      position->m_nHeurParams = 0;
      return 0;
    }
    position->m_nHeur = parent->m_nHeur;
    std::copy(parent->m_aUnblockGuards, parent->m_aUnblockGuards + 8, position->m_aUnblockGuards);
    position->m_nHeurParams = position->m_nHeur ? ComputeHeurParams(position) : 0;
    return result;
  }
  return Relaxation(position).Run();
}

}  // namespace

int32_t TryRelaxSpecialHeuristics(TChessboard* position) {
  LogRelaxation(position, true);
  struct AfterLine {
    const TChessboard* position;
    ~AfterLine() { LogRelaxation(position, false); }
  } after{position};
  return RelaxOneStep(position);
}

#include "search/nodes/ForcedMateSteps.h"

#include <algorithm>

#include "board/BoardTables.h"
#include "board/HeuristicBits.h"
#include "board/Validation.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/SolveControlState.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "search/NodeServices.h"
#include "search/control/LevelLauncher.h"
#include "search/nodes/LineFigureMate.h"
#include "search/nodes/MateSearchCore.h"
#include "search/nodes/QuickerMate.h"
#include "search/solvers/SmallDepthSolvers.h"

namespace ffm {

TLookUp LookUpNode(TChessboard* p, uint16_t plies) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || p->m_shPliesAtRoot < 10) return TLookUp::Search;
  if (p->m_pParent && !IsBoardKeyExact(p)) return TLookUp::Search;
  uint8_t x;
  {
    TOneColourPlayMark mark(p);
    if (!mark.IsKeyUsable()) return TLookUp::Search;
    x = reg->Find(plies, p, p->m_nHeur, p->m_nHeurParams);
  }
  const bool forced = (p->m_nHeur & SH_FINDFORCEDMATE) != 0;
  if (x == RegisterUndetermined || x == 253) return TLookUp::Search;
  if (x == RegisterDoubtful) return p->m_nPass < 2 && forced ? TLookUp::NoMate : TLookUp::Search;
  if (x < 128) return x != 0 ? TLookUp::Mate : TLookUp::NoMate;
  return forced ? TLookUp::NoMate : TLookUp::Search;
}

void StoreMate(TChessboard* p, uint16_t plies) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (wa && wa->m_bLongerMateAccepted) plies = static_cast<uint16_t>(plies + 2 * wa->m_shQuickerMateSlack);
  StoreSmallDepthResult(p, plies, true);
}

void StoreNoMateUnderHeuristics(TChessboard* p, uint16_t plies) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || !MayStoreSearchResult(p)) return;
  if (p->m_pParent && !IsBoardKeyExact(p)) return;
  TOneColourPlayMark mark(p);
  if (!mark.IsKeyUsable()) return;
  reg->Insert(plies, p, p->m_nHeur, p->m_nHeurParams);
}

bool StopConcernsWorker(const TChessboard* p) {
  TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  if (!control) return false;
  const int16_t own = p->m_pWorkArea ? p->m_pWorkArea->m_shWorkerNumber : 0;
  TControlStateLock lock(control);
  return control->State() == ControlStopRequested && (control->Target() == -1 || control->Target() == own);
}

TEscalation Escalations(const TChessboard* p) {
  TEscalation e;
  if (p->m_shPliesLeft < 13) return e;
  e.e2 = RepeatsEarlyLinePosition(p);
  const TChessboard* grand = p->m_pParent ? p->m_pParent->m_pParent : nullptr;
  e.e1 = !e.e2 && p->m_shPliesAtRoot - p->m_shPliesLeft >= 6 && grand && RepeatsEarlyLinePosition(grand);
  return e;
}

void ReportProgress(TChessboard* p) {
  const uint16_t r = p->m_shPliesLeft;
  if (r % 32 != 11 || !(r == 11 || p->m_shPliesAtRoot - r >= 11)) return;
  if (TEngineProgressCallback progress = g_pfnEngineProgress.load()) {
    progress(p, nullptr);
    if (p->m_pWorkArea) p->m_pWorkArea->m_tLastProgress = platform::TickCountMs();
  }
}

namespace {

// The probe of depth class k (0 none).
bool ProbeOfClass(TChessboard* p, int k) {
  switch ((k + 1) / 2) {
    case 0: return false;
    case 1: return HasMateInOne(p);
    case 2: return LookForQuickerMateUpTo2(p);
    case 3: return LookForQuickerMateUpTo3(p);
    case 4: return LookForQuickerMateUpTo4(p);
    case 5: return LookForQuickerMateUpTo5(p);
    case 6: return LookForQuickerMateUpTo6(p);
    case 7: return LookForQuickerMateUpTo7(p);
    case 8: return LookForQuickerMateUpTo8(p);
    default: return LookForQuickerMateUpTo9(p);
  }
}

// The heuristics words of the probe by VerifyHeuristics; the destructor restores them.
class TProbeWords {
 public:
  TProbeWords(TChessboard* p, uint8_t verify)
      : m_pPosition(p), m_nHeur(p->m_nHeur), m_nParams(p->m_nHeurParams) {
    TSolverWorkArea* wa = p->m_pWorkArea;
    if (verify == 0) {
      p->m_nHeur = 0;
    } else {
      p->m_nHeur &= ~SH_FINDFORCEDMATE;
      if (wa && wa->m_bFfmCustom) p->m_nHeur &= ~SH_ASSERTBLACKKINGSURROUNDED;
      if (verify == 255 && (p->m_nHeur & SH_KEEPKINGONTHEEDGE)) Edge(p, wa);
    }
    p->m_nHeurParams = ComputeHeurParams(p);
  }
  ~TProbeWords() {
    m_pPosition->m_nHeur = m_nHeur;
    m_pPosition->m_nHeurParams = m_nParams;
    if (m_bStrictCleared) m_pPosition->m_pWorkArea->m_bKeepKingOnTheEdgeOption = 1;
  }
  TProbeWords(const TProbeWords&) = delete;
  TProbeWords& operator=(const TProbeWords&) = delete;

 private:
  void Edge(TChessboard* p, TSolverWorkArea* wa) {
    const uint8_t* k = p->m_aCounts;
    bool replace;
    if (wa && wa->m_bKeepKingOnTheEdgeOption) {
      wa->m_bKeepKingOnTheEdgeOption = 0;
      m_bStrictCleared = true;
      replace = k[CntWhiteQueens] + k[CntWhiteRooks] + k[CntWhiteBishops] + k[CntWhiteKnights] == 2 &&
                k[CntWhiteQueens] == 1 && k[CntWhiteBishops] == 1;
    } else {
      const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
      replace = k[CntWhiteQueens] == 0 && k[CntWhiteRooks] <= 1 && wk < 64 && bk < 64 && KingDistance(wk, bk) >= 3 &&
                k[CntWhiteRooks] + k[CntWhiteBishops] + k[CntWhiteKnights] >= 4;
    }
    if (replace) p->m_nHeur = (p->m_nHeur & ~SH_KEEPKINGONTHEEDGE) | SH_ASSERTBLACKKINGSURROUNDED;
  }

  TChessboard* m_pPosition;
  uint32_t m_nHeur, m_nParams;
  bool m_bStrictCleared = false;
};

bool OffTheEdge(uint8_t s) { return s % 8 != 0 && s % 8 != 7 && s / 8 != 0 && s / 8 != 7; }

// The deep probe of a depth-9 node with 13 or more plies left, chosen by the line's patterns.
bool PatternProbe(TChessboard* p, const TEscalation& e, uint16_t* cls) {
  const uint16_t r = p->m_shPliesLeft, root = p->m_shPliesAtRoot;
  auto deep = [&] {
    *cls = 13;
    return LookForQuickerMateUpTo7(p);
  };
  auto check = [&] {
    *cls = 11;
    return LookForQuickerMateUpTo6(p);
  };
  if (e.e2 || e.e1) return deep();
  const TChessboard* parent = p->m_pParent;
  const TChessboard* grand = parent ? parent->m_pParent : nullptr;
  if (p->m_aCounts[CntBlackQueens] == 0 && r != root && grand && parent->m_LastMove.to < 64 &&
      grand->m_aBoard[parent->m_LastMove.to] == BQ)
    return deep();
  // A white king in check: the 11-ply probe (the analysis of a single checking queen that
  // may be taken is left to the shallower probe).
  if (p->m_nWhiteCheck != NoSquare) return check();
  if (r + 2 == root && p->m_LastMove.to < 64 && p->m_aBoard[p->m_LastMove.to] == BK &&
      IsCornerSquare(p->m_LastMove.from) && OffTheEdge(p->m_LastMove.to))
    return check();
  *cls = 9;
  if (LookForQuickerMateUpTo5(p)) return true;
  if (r <= 15 || !TryLineFigureMateNextToBlackKing(p)) return false;
  *cls = 11;
  return true;
}

}  // namespace

bool QuickerMateProbe(TChessboard* p, uint16_t bound, int16_t q, uint8_t verify, const TEscalation& e,
                      uint16_t* cls) {
  const uint16_t r = p->m_shPliesLeft, root = p->m_shPliesAtRoot;
  TProbeWords words(p, verify);
  auto ofClass = [&](int k) {
    *cls = static_cast<uint16_t>(k);
    return ProbeOfClass(p, k);
  };
  auto shallow = [&] { return ofClass(std::min<int>(std::min<int>(bound - 2, r), 11)); };
  auto elevenPlies = [&] {
    if (root <= 13) {
      *cls = 9;
      return LookForQuickerMateUpTo5(p);
    }
    *cls = 11;
    return LookForQuickerMateUpTo6(p);
  };
  if (q == 0x7fff) {
    const int16_t setting = QuickerMateDepthSetting(p->m_pProblem);
    if (setting >= 0) return ofClass(std::min<int>(std::min<int>(setting, r), 18));
    if (bound <= 15) return shallow();
    if (r == 11) return elevenPlies();
    *cls = r;
    return LookForQuickerMateUnbounded(p);
  }
  if (bound <= 15) return shallow();
  if (r == 11) return elevenPlies();
  if (q == 11) {
    *cls = std::min<uint16_t>(r, 11);
    return LookForQuickerMateUpTo6(p);
  }
  if (q == 7) return ofClass(std::min<int>(r, 7));
  // q = 9
  if (r <= 9) {
    *cls = std::min<uint16_t>(r, 9);
    return LookForQuickerMateUpTo5(p);
  }
  return PatternProbe(p, e, cls);
}

bool IsHeuristicsFallbackDue(const TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  const TChessboard* grand = parent ? parent->m_pParent : nullptr;
  if (!grand) return false;
  const uint8_t to = parent->m_LastMove.to;
  if (to >= 64 || grand->m_aBoard[to] != BQ) return false;
  if (p->m_shPliesAtRoot - p->m_shPliesLeft > 2 && IsPromotedBlackPiece(grand, to)) return false;
  return p->m_pWorkArea && p->m_pWorkArea->m_bHeurFallback;
}

bool IsLevelDue(const TChessboard* p, uint16_t start, bool tookShared, uint8_t count) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  const uint16_t r = p->m_shPliesLeft, root = p->m_shPliesAtRoot;
  if (!wa || start <= 0x3fff || tookShared || count <= 1 || r == root) return false;
  if (!(r >= 13 || (r >= 11 && (p->m_shFlags & 0x20)))) return false;
  const int levels = MultithreadingLevelCount(p->m_pProblem);
  const int depth = (root - r) / 2;
  if (depth > (IsAuxiliaryMateRunning(p->m_pProblem) ? levels : levels - 1)) return false;
  if (wa->m_nQuickerMateNesting || wa->m_nShortSearchNesting || wa->m_nSorterNesting || wa->m_nDispatcherNesting)
    return false;
  return !(p->m_nHeur & SH_ZUGZWANGTRIANGLES);
}

int RunLevel(TChessboard* p, uint8_t count, const TMove* moves, const TFfmParams& params) {
  g_nRunningSearchThreads.fetch_sub(1);
  struct TBack {
    ~TBack() { g_nRunningSearchThreads.fetch_add(1); }
  } back;
  return LaunchMultithreadingLevel(p, count, moves, params);
}

}  // namespace ffm

#include "search/services/SolutionAnalysis.h"

#include <algorithm>

#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "registers/GlobalRegister.h"
#include "registers/RegisterStorage.h"
#include "search/PlainSearch.h"
#include "search/RunControl.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"
#include "search/services/ReplyVerdicts.h"
#include "search/HeurParams.h"
#include "search/SolvingPasses.h"
#include "search/sorters/TablebaseFilter.h"
#include "online/Tablebase.h"
#include "board/HeuristicBits.h"

namespace {

constexpr int16_t Undecided = -2;


bool InSubSearch(const TChessboard* p) {
  const TSolverWorkArea* area = p->m_pWorkArea;
  return area && area->m_nQuickerMateNesting != 0 && area->m_shQuickerMateSlack != 0;
}

// The global register of the precalculated data for the position's probe flag; -1 when it has
// no answer, else its mate length (0 no mate).
int16_t GlobalRegisterLength(TChessboard* c, bool plainFinder) {
  TGlobalRegister* reg = nullptr;
  if (plainFinder)
    reg = FindGlobalRegisterForPosition2(GlobalRegisterManager(), c);
  else if (c->m_shFlags & PF_GlobalRegisterProbe)
    reg = FindGlobalRegisterForPosition(GlobalRegisterManager(), c);
  if (!reg) return -1;
  int16_t value = -1;
  if (HasNoCastlingOrEnPassant(c)) value = reg->IsMateByIndex(c);
  ReleaseGlobalRegisterUse(&reg);
  return value;
}

enum class TSource { Registers, RegistersOrMateInOne, TempRegister, TwoLevels };

uint16_t EvaluateReplies(TChessboard* b, uint16_t depth, TSource source) {
  TMove replies[MaxMoves];
  const int n = GenerateBlackReplies(b, replies);
  if (n == 0) return b->m_nBlackCheck != NoSquare ? 1 : 0;
  if (depth == 0) depth = static_cast<uint16_t>(b->m_shPliesLeft - 1);
  uint16_t u = 1;
  bool decided = true, made = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(b);
    TMove m = replies[i];
    const uint8_t verdict = MakeBlackMove(c, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return 0;
    made = true;
    if (IsProbeReady(c)) {
      const int16_t v = TempRegisterVerdict(c, depth == 0xFFFF ? c->m_shPliesLeft : depth);
      if (v == 0) return 0;
      if (v > 0) {
        u = std::max<uint16_t>(u, static_cast<uint16_t>(v));
        continue;
      }
    }
    // The member's further sources.
    if (source != TSource::Registers && IsMateInOne(c)) {
      if (u == 1) u = 3;
      continue;
    }
    if (source == TSource::Registers || source == TSource::RegistersOrMateInOne) {
      const int16_t t = GlobalRegisterLength(c, source == TSource::RegistersOrMateInOne);
      if (t == 0 || (t > 0 && t > static_cast<int16_t>(depth))) return 0;
      if (t > 0) {
        if (t > u) u = static_cast<uint16_t>(t + 2);
        continue;
      }
    } else if (source == TSource::TwoLevels) {
      const TShortestMate shortest = FindShortestTempRegisterMate(c);
      if (shortest.HasMove()) {
        if (shortest.m_shLength > u) u = static_cast<uint16_t>(shortest.m_shLength + 2);
        continue;
      }
    }
    decided = false;
  }
  if (!made) return b->m_nBlackCheck != NoSquare ? u : 0;
  return decided ? u : 0xFFFF;
}

TShortestMate FindShortest(TChessboard* p, uint16_t (*evaluate)(TChessboard*, uint16_t)) {
  TShortestMate result;
  const uint16_t b = p->m_shPliesLeft;
  if (p->m_shPliesAtRoot < 10 || (b < 3 && !InSubSearch(p)) || !RightsFollowFromBoard(p)) return result;
  TMove moves[MaxMoves];
  const int n = GenerateWhiteMovesOrEvasions(p, moves);
  uint16_t best = 0xFFFF;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    if (child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child)) {
      result.m_Move = moves[i];
      best = 1;
      continue;
    }
    if (b < 2) continue;
    const uint16_t h = evaluate(child, static_cast<uint16_t>(b - 2));
    if (h > 0 && h != 0xFFFF && h + 2 < best) {
      result.m_Move = moves[i];
      best = static_cast<uint16_t>(h + 2);
    }
  }
  result.m_shLength = best;
  return result;
}

TShortestMate Collect(TChessboard* p, TMove* out, uint8_t* count, uint16_t (*evaluate)(TChessboard*, uint16_t)) {
  TShortestMate result;
  int collected = 0;
  const uint16_t L = p->m_shPliesLeft;
  if (IsProbeReady(p) && TempRegisterVerdict(p, L) >= 1) {
    TMove moves[MaxMoves];
    const int n = GenerateWhiteMovesOrEvasions(p, moves);
    uint16_t v = 0xFFFF;
    for (int i = 0; i < n; ++i) {
      TChessboard* child = CopyToChildSlot(p);
      TMove m = moves[i];
      if (!MakeWhiteMove(child, &m)) continue;
      if (child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child)) {
        v = 1;
        result.m_Move = moves[i];
        if (out && collected < MaxMoves) out[collected] = moves[i];
        ++collected;
        continue;
      }
      if (L < 2) continue;
      const uint16_t aa = evaluate(child, static_cast<uint16_t>(L - 2));
      if (aa >= 1 && aa != 0xFFFF) {
        if (out && collected < MaxMoves) out[collected] = moves[i];
        ++collected;
        if (aa + 2 < v) {
          v = static_cast<uint16_t>(aa + 2);
          result.m_Move = moves[i];
        }
      }
    }
    result.m_shLength = v;
  }
  if (out) {
    if (count) *count = static_cast<uint8_t>(std::min(collected, 255));
    if (collected > 0) result.m_Move = out[0];
  }
  return result;
}

// The bounded search: FindMateAtDepth at odd depths up to the cap, outside the problem's node
// count; a stop request for this thread ends it.
uint8_t FindMateWithin(TChessboard* p, int cap) {
  TSolverWorkArea* area = p->m_pWorkArea;
  TChessProblem* problem = p->m_pProblem;
  if (!area) return 0;
  const uint16_t S = p->m_shPliesLeft;
  ++area->m_nQuickerMateNesting;
  const uint64_t nodes = problem ? problem->m_nNodes.load() : 0;
  const uint16_t savedRun = area->m_shQuickerMateRun, savedSlack = area->m_shQuickerMateSlack;
  if (area->m_nQuickerMateNesting == 1) {
    area->m_shQuickerMateRun = 0;
    area->m_shQuickerMateSlack = 0;
    area->m_pQuickerMateStart = p;
    area->m_shQuickerMateStartPlies = S;
  }
  bool mate = false;
  for (int i = 1; i <= std::min<int>(S, cap) && !mate; i += 2) {
    if (problem) {
      TControlStateLock lock(&problem->m_SolveControlState);
      const int16_t target = problem->m_SolveControlState.Target();
      if (problem->m_SolveControlState.State() == ControlStopRequested &&
          (target == -1 || target == area->m_shWorkerNumber))
        break;
    }
    const TChessboard saved = *p;
    area->m_ashPlyValue[i] = area->m_ashPlyValue[S];
    p->m_shPliesLeft = static_cast<uint16_t>(i);
    try {
      // Only a proven mate counts (not a repetition, an undetermined or a doubtful answer).
      mate = FindMateAtDepth(p, 1) == 1;
    } catch (...) {
      *p = saved;
      if (problem) problem->m_nNodes.exchange(nodes);
      area->m_shQuickerMateRun = savedRun;
      area->m_shQuickerMateSlack = savedSlack;
      --area->m_nQuickerMateNesting;
      throw;
    }
    *p = saved;
  }
  if (problem) problem->m_nNodes.exchange(nodes);
  p->m_shPliesLeft = S;
  if (area->m_nQuickerMateNesting == 1) {
    area->m_shQuickerMateRun = 0;
    area->m_shQuickerMateSlack = 0;
  } else {
    area->m_shQuickerMateRun = savedRun;
    area->m_shQuickerMateSlack = savedSlack;
  }
  --area->m_nQuickerMateNesting;
  return mate ? 1 : 0;
}

}  // namespace

bool IsProbeReady(const TChessboard* x) {
  if (x->m_shPliesAtRoot < 10) return false;
  if (x->m_shPliesLeft < 3 && !InSubSearch(x)) return false;
  return RightsFollowFromBoard(x);
}

int16_t TempRegisterVerdict(const TChessboard* x, uint16_t depth) {
  if (!x->m_pProblem) return Undecided;
  uint8_t board[64];
  std::copy(std::begin(x->m_aBoard), std::end(x->m_aBoard), board);
  const uint8_t mode = x->m_nOneColourPlay & 3;
  if (mode == 1 || mode == 2)
    for (int s = x->m_nOneColourPlay & 1; s < 64; s += 2)
      if (board[s] == Empty) {
        board[s] = BB;
        break;
      }
  TRegisterEntry entry;
  if (!x->m_pProblem->m_TempRegister.ReadEntry(board, &entry)) return Undecided;
  if (entry.nMovesMate != 0 && entry.nMovesMate <= depth) return static_cast<int16_t>(entry.nMovesMate);
  if (entry.nMovesNoMate != 0 && entry.nMovesNoMate >= depth) return 0;
  return Undecided;
}

int16_t GetQuickMateLength(TChessboard* x, uint8_t* fromTempRegister) {
  if (fromTempRegister) *fromTempRegister = 0;
  if (IsMateInOne(x)) return 1;
  const int16_t global = GlobalRegisterLength(x, false);
  if (global >= 0) return global;
  if (IsProbeReady(x)) {
    const int16_t verdict = TempRegisterVerdict(x, x->m_shPliesLeft);
    if (verdict == Undecided) return -1;
    if (fromTempRegister) *fromTempRegister = 1;
    return verdict;
  }
  return -1;
}

uint16_t EvaluateRepliesByRegisters(TChessboard* b, uint16_t depth) { return EvaluateReplies(b, depth, TSource::Registers); }
uint16_t EvaluateRepliesByRegistersOrMateInOne(TChessboard* b, uint16_t depth) {
  return EvaluateReplies(b, depth, TSource::RegistersOrMateInOne);
}
uint16_t EvaluateRepliesByTempRegister(TChessboard* b, uint16_t depth) { return EvaluateReplies(b, depth, TSource::TempRegister); }
uint16_t EvaluateRepliesTwoLevels(TChessboard* b, uint16_t depth) { return EvaluateReplies(b, depth, TSource::TwoLevels); }

TShortestMate FindShortestMateMove(TChessboard* p) { return FindShortest(p, &EvaluateRepliesByRegisters); }
TShortestMate FindShortestMateMoveOrMateInOne(TChessboard* p) {
  return FindShortest(p, &EvaluateRepliesByRegistersOrMateInOne);
}
TShortestMate FindShortestTempRegisterMate(TChessboard* p) { return FindShortest(p, &EvaluateRepliesByTempRegister); }

TShortestMate CollectRegisterMatingMoves(TChessboard* p, TMove* moves, uint8_t* count) {
  return Collect(p, moves, count, &EvaluateRepliesByTempRegister);
}
TShortestMate CollectRegisterMatingMovesTwoLevels(TChessboard* p, TMove* moves, uint8_t* count) {
  return Collect(p, moves, count, &EvaluateRepliesTwoLevels);
}

uint8_t FindMateWithin5Plies(TChessboard* p) { return FindMateWithin(p, 5); }
uint8_t FindMateWithin7Plies(TChessboard* p) { return FindMateWithin(p, 7); }
uint8_t FindMateWithin9Plies(TChessboard* p) { return FindMateWithin(p, 9); }
uint8_t FindMateWithin11Plies(TChessboard* p) { return FindMateWithin(p, 11); }
uint8_t FindMateWithin13Plies(TChessboard* p) { return FindMateWithin(p, 13); }

bool ApplyExtendedGlobalRegisterProbeRule(TChessboard* x) {
  TGlobalRegisterProbeSource source = TGlobalRegisterProbeSource::None;
  if (InSubSearch(x)) {
    bool decided = false;
    if (g_nMaxMemRatioForPrecalculatedData > 0) {
      int pieces = 0;
      for (int i = 0; i < 10; ++i) pieces += x->m_aCounts[i];
      int qualified = 1;
      if (pieces == 0) {
        SetGlobalRegisterProbeFlag(x, false);
        decided = true;
      } else if (pieces > 5) {
        qualified = QualifyForGlobalRegisterProbe(x);
        if (qualified == 0) {
          SetGlobalRegisterProbeFlag(x, false);
          decided = true;
        }
      }
      if (!decided && qualified > 0) {
        TGlobalRegister* reg = FindGlobalRegisterForPosition2(GlobalRegisterManager(), x);
        if (reg) {
          SetGlobalRegisterProbeFlag(x, true);
          source = reg->m_sTypeName.find('+') != std::string::npos ? TGlobalRegisterProbeSource::CustomRegister
                                                                    : TGlobalRegisterProbeSource::Register;
          ReleaseGlobalRegisterUse(&reg);
          decided = true;
        }
      }
    }
    if (!decided) ApplyGlobalRegisterMaterialRule(x);
  } else {
    source = SetGlobalRegisterProbeSwitch(x);
  }
  if (source == TGlobalRegisterProbeSource::CustomRegister) {
    x->m_nHeur |= SH_SINGLEQUEENMATE;
    x->m_nHeurParams = ComputeHeurParams(x);
  }
  return source != TGlobalRegisterProbeSource::None;
}

uint8_t FilterByOnlineTablebase(TChessboard* x, TMove* moves, uint8_t count, bool* shorterMate) {
  *shorterMate = false;
  const int16_t own = x->m_pProblem ? x->m_pProblem->m_shLichessLevelsOption : -1;
  if (g_shLichessLevels <= 0 && own <= 0) return count;
  if (ApplyExtendedGlobalRegisterProbeRule(x)) return count;
  int units = 2;
  for (const uint8_t c : x->m_aCounts) units += c;
  if (units > 7) return count;
  ProbeOnlineTablebase(x);
  const std::optional<TablebaseAnswer> answer = FindTablebaseCacheEntry(x);
  if (!answer) return count;
  TTablebaseDistanceMap map;
  if (!MapTablebaseAnswerByDistance(&*answer, &map, x)) return count;
  int32_t shorter = 0;
  count = ApplyTablebaseAnswerToRootMoves(x, moves, count, map, &shorter);
  *shorterMate = shorter > 0;
  return count;
}

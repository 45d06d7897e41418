// The short mate search: a white and a black node recursing over a ply budget.

#include "search/nodes/ShortMateSearch.h"

#include <algorithm>

#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/PlainSearch.h"
#include "search/RunControl.h"
#include "search/WhiteMoveSteps.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/solvers/PositionSolver.h"
#include "search/sorters/BlackReplySorter.h"

namespace {

enum class TRequest { None, Stop, Skip };

// The window's requests aimed at this worker (or at all): a stop, a skip or reorder request
// still in force, or nothing to do. Copy-moves requests are served here; a pause waits.
TRequest CheckRequests(TChessboard* p) {
  TChessProblem* problem = p->m_pProblem;
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!problem) return TRequest::None;
  TSolveControlState& control = problem->m_SolveControlState;
  const int16_t own = wa->m_shWorkerNumber;
  bool served = false;
  for (;;) {
    if (wa->PauseState() >= 2) return TRequest::Stop;
    if (control.State() == ControlRunning) return TRequest::None;
    uint8_t state, operation;
    int16_t target;
    uint16_t depth;
    uint64_t requestTime;
    {
      TControlStateLock lock(&control);
      state = control.State();
      target = control.Target();
      operation = control.m_nRequestOperation;
      depth = control.m_shRequestDepth;
      requestTime = control.m_tRequestTime;
    }
    if (target != -1 && target != own) return TRequest::None;
    if (state == ControlStopRequested) return TRequest::Stop;
    if (state == ControlCopyMovesRequested) {
      if (operation == RequestCopyMoves) {
        if (served) return TRequest::None;
        ServeCopyMovesRequest(p, depth);
        served = true;
        continue;
      }
      const uint64_t now = platform::TickCountMs();
      if (now > requestTime + RequestLifetimeMs && control.ExpireCopyMovesRequest(now)) return TRequest::None;
      return TRequest::Skip;
    }
    if (state == ControlPaused) {
      platform::SleepMs(100);
      continue;
    }
    return TRequest::None;
  }
}

// A cut by the window: the verdicts above it are made up and must not be filed.
uint8_t CutByRequest(TSolverWorkArea* wa) {
  ++wa->m_nCutVerdicts;
  return ShortMateCut;
}

bool MayFile(TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (p->m_shPliesAtRoot < 7 || p->m_shPliesLeft < 3 || wa->PauseState() > 1 || wa->m_nAbortCount) return false;
  if (p->m_pProblem && p->m_pProblem->m_SolveControlState.State() >= ControlCopyMovesRequested) return false;
  return RegisterInsertGuard(p);
}

// Files a proven verdict of the white node: a mate within `plies` plies, or no mate within its
// remaining plies.
void FileVerdict(TChessboard* p, bool mate, uint16_t plies) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || !MayFile(p)) return;
  TOneColourMarker marker(p);
  if (!marker.IsKeyUsable()) return;
  reg->InsertPosition(p, plies, mate);
}

// An escape found for the child of a black reply: filed as doubtful under its heuristics key.
void FileEscape(TChessboard* c) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(c);
  if (!reg || c->m_shPliesAtRoot <= 6 || c->m_shPliesLeft <= 2 || !MayFile(c)) return;
  TOneColourMarker marker(c);
  if (!marker.IsKeyUsable()) return;
  reg->Insert(c->m_shPliesLeft, c, c->m_nHeur, c->m_nHeurParams);
}

uint16_t RepetitionBound(const TChessboard* p) {
  const uint16_t analysis = p->m_pWorkArea->m_shAnalysisRootPlies;
  return analysis ? analysis : p->m_shPliesAtRoot;
}

uint8_t WhiteMoves(TChessboard* p, TMove* out) {
  if (p->m_nWhiteCheck != NoSquare) return GenerateWhiteEvasions(p, out);
  uint8_t n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    TMove moves[PieceMoveCapacity];
    const uint8_t k = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < k && n < MaxMoves; ++i) out[n++] = moves[i];
  }
  return n;
}

uint8_t BlackReplies(TChessboard* p, TMove* out) {
  if (p->m_nBlackCheck != NoSquare) return GenerateBlackEvasions(p, out);
  uint8_t n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TMove moves[PieceMoveCapacity];
    const uint8_t k = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < k && n < MaxMoves - 1; ++i) out[n++] = moves[i];
  }
  if (p->m_nOneColourPlay & 3) {
    const uint8_t king = p->BlackKingSquare();
    out[n++] = MakeMove(king, king, 0);
  }
  return n;
}

}  // namespace

uint8_t ShortMateWhite(TChessboard* p, uint16_t v) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || !wa->m_pBoardStack || p->m_shPliesLeft == 0 || p->m_shPliesLeft >= BoardStackSize) return ShortMateEscape;
  wa->m_shShortMateNodeDepth = v;
  if (v == 0) return ShortMateEscape;
  const uint16_t n = p->m_shPliesLeft;

  // The temporary register.
  if (TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
      reg && p->m_shPliesAtRoot > 9 && n >= 3 && IsRegisterKeyCanonical(p)) {
    uint8_t f;
    {
      TOneColourMarker marker(p);
      f = marker.IsKeyUsable() ? reg->Find(n, p, p->m_nHeur, p->m_nHeurParams) : RegisterUndetermined;
    }
    if (!(f == RegisterDoubtful && p->m_nPass == 2)) {
      if (f == RegisterMate) return ShortMateFound;
      if (f == 0 || f == RegisterDoubtful) return ShortMateEscape;
    }
  }

  TMove list[MaxMoves];
  uint8_t count = WhiteMoves(p, list);
  bool lowered = false;
  if (v >= 4) {
    count = ScoreAndSortWhiteMoves(p, count, list);
    // The sort drops passive moves under this heuristic: no proven "no mate" then.
    if ((p->m_nHeur & SH_SKIPWORSTWHITEMOVES) && wa->m_bSkipPassive) lowered = true;
  }
  if (count == 0) return ShortMateNoMate;

  bool tried = false, cutSeen = false;
  uint16_t cutLevel = 0;
  for (int i = 0; i < count; ++i) {
    if (CheckRequests(p) != TRequest::None) return CutByRequest(wa);
    TChessboard* child = CopyToChildSlot(p);
    TMove move = list[i];
    if (!MakeWhiteMove(child, &move)) continue;
    tried = true;
    if (const TChessboard* x = FindRepeatedPosition(child, RepetitionBound(p))) {
      cutSeen = true;
      cutLevel = std::max(cutLevel, x->m_shPliesLeft);
      continue;
    }
    const uint32_t guesses = wa->m_nShortMateGuesses, cuts = wa->m_nCutVerdicts;
    const uint8_t b = ShortMateBlack(child, static_cast<uint16_t>(v - 1));
    if (b == ShortMateFound) {
      // Filed only when every reply of the line was mated in fact (none counted at the
      // budget's end) and no request cut the subtree.
      if (wa->m_nShortMateGuesses == guesses && wa->m_nCutVerdicts == cuts)
        FileVerdict(p, true, static_cast<uint16_t>(v + 1 + (v & 1)));
      return ShortMateFound;
    }
    if (b == ShortMateEscape) {
      lowered = true;
    } else if (b == ShortMateCut) {
      if (CheckRequests(p) != TRequest::None) {
        wa->m_ashCutLevel[n + 1] = p->m_shPliesAtRoot;
        return CutByRequest(wa);
      }
      cutSeen = true;
      cutLevel = std::max(cutLevel, wa->m_ashCutLevel[n]);
    }
  }
  if (!tried) return ShortMateNoMate;
  if (cutSeen) {
    if (n < cutLevel) {
      wa->m_ashCutLevel[n + 1] = static_cast<uint16_t>(cutLevel | 1);
      return ShortMateCut;
    }
    return ShortMateEscape;
  }
  if (lowered) return ShortMateEscape;
  FileVerdict(p, false, n);
  return ShortMateNoMate;
}

uint8_t ShortMateBlack(TChessboard* p, uint16_t a) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || !wa->m_pBoardStack || p->m_shPliesLeft >= BoardStackSize) return ShortMateEscape;
  wa->m_shShortMateNodeDepth = a;
  const uint16_t n = p->m_shPliesLeft;
  if (n == 0) {
    // The board stack ends with the real plies: Black is mated now, stalemated, or escapes.
    TMove replies[MaxMoves];
    const uint8_t k = BlackReplies(p, replies);
    for (int i = 0; i < k; ++i) {
      TChessboard* child = CopyToChildSlot(p);
      TMove reply = replies[i];
      if (MakeBlackMove(child, &reply, 0) != BlackMoveRefused) return ShortMateEscape;
    }
    return p->m_nBlackCheck != NoSquare ? ShortMateFound : ShortMateNoMate;
  }
  // A pause waits; an abandoned search or a stop is a cut, never a mate.
  while (wa->PauseState() != 0) {
    if (wa->PauseState() > 1 || CheckRequests(p) == TRequest::Stop) return CutByRequest(wa);
    platform::SleepMs(10);
  }
  const bool inCheck = p->m_nBlackCheck != NoSquare;
  TMove list[MaxMoves];
  int32_t count = BlackReplies(p, list);
  bool answered = false;
  if (a >= 2) {
    uint8_t settled = 0;
    const int32_t r = SortBlackDefences(p, count, list, &settled);
    if (r == -1 || r == -2) return ShortMateEscape;
    if (r <= -3) {
      if (wa->m_ashCutLevel[n] > n) {
        wa->m_ashCutLevel[n + 1] = wa->m_ashCutLevel[n];
        return ShortMateCut;
      }
      return ShortMateEscape;
    }
    count = r;
    answered = settled != 0;
  }
  for (int i = 0; i < count; ++i) {
    if (CheckRequests(p) != TRequest::None) return CutByRequest(wa);
    TChessboard* child = CopyToChildSlot(p);
    TMove reply = list[i];
    const uint8_t made = MakeBlackMove(child, &reply, 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return ShortMateNoMate;
    answered = true;
    if (IsMateInOne(child)) continue;
    if (a <= 1) {
      if (const TChessboard* x = FindRepeatedPosition(child, RepetitionBound(p))) {
        wa->m_ashCutLevel[n + 1] = static_cast<uint16_t>(x->m_shPliesLeft | 1);
        return ShortMateCut;
      }
      const int8_t d = SolvePositionDispatcher(child, nullptr);
      if (d > 0) return static_cast<uint8_t>(d == 2 ? ShortMateNoMate : ShortMateEscape);
      // Counted as answered without a proof.
      ++wa->m_nShortMateGuesses;
      continue;
    }
    const uint8_t s = ShortMateWhite(child, static_cast<uint16_t>(a - 1));
    if (s == ShortMateFound) continue;
    if (s == ShortMateCut) {
      if (CheckRequests(p) != TRequest::None) return CutByRequest(wa);
      if (n >= wa->m_ashCutLevel[n]) return ShortMateEscape;
      wa->m_ashCutLevel[n + 1] = wa->m_ashCutLevel[n];
      return ShortMateCut;
    }
    FileEscape(child);
    return s;
  }
  if (answered || inCheck) return ShortMateFound;
  return ShortMateNoMate;
}

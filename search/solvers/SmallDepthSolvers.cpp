#include "search/solvers/SmallDepthSolvers.h"

#include <cstring>

#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/MateProbes.h"
#include "problems/Problem.h"
#include "search/RunControl.h"
#include "search/sorters/BlackReplySorter.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/solvers/SolverMoves.h"

// ---- Register guards -------------------------------------------------------------------------

bool IsBoardKeyExact(const TChessboard* position) { return IsRegisterKeyCanonical(position); }

uint8_t CastlingRightsOfLine(const TChessboard* position, bool white) { return LineCastlingRights(position, white); }

bool MayStoreSearchResult(const TChessboard* p) {
  if (p->m_shPliesAtRoot < 7 || p->m_shPliesLeft < 3) return false;
  const TSolverWorkArea* area = p->m_pWorkArea;
  const int16_t own = area ? area->m_shWorkerNumber : 0;
  if (const TSolveControlState* control = SolveControlStateOf(p->m_pProblem)) {
    const int16_t target = control->Target();
    if (control->State() >= ControlCopyMovesRequested && (target == own || target == -1)) return false;
  }
  return !area || (area->PauseState() <= 1 && area->m_nAbortCount == 0 && area->m_nStopReason == 0);
}

uint8_t MarkOneColourPlay(TChessboard* p) {
  const uint8_t mode = p->m_nOneColourPlay & 3;
  if (mode != 1 && mode != 2) return NoSquare;
  for (int s = mode & 1; s < 64; s += 2)
    if (p->m_aBoard[s] == Empty) {
      p->m_aBoard[s] = BB;
      return static_cast<uint8_t>(s);
    }
  return NoMarkSquareFree;
}

void UnmarkOneColourPlay(TChessboard* p, uint8_t square) {
  if (square < 64) p->m_aBoard[square] = Empty;
}


uint8_t ProbeSmallDepthRegister(TChessboard* p, uint16_t mateBound, uint16_t noMateBound) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg) return SmallDepthUnknown;
  if (p->m_pParent && !IsBoardKeyExact(p)) return SmallDepthUnknown;
  TOneColourPlayMark mark(p);
  if (!mark.IsKeyUsable()) return SmallDepthUnknown;
  TRegisterEntry entry;
  if (!reg->ReadEntry(p->m_aBoard, &entry)) return SmallDepthUnknown;
  const uint32_t word = GetCountWord(entry);
  const uint16_t mate = static_cast<uint16_t>(word), noMate = static_cast<uint16_t>(word >> 16);
  if (mate != 0 && mate <= mateBound) return SmallDepthMate;
  if (noMate != 0 && noMate >= noMateBound) return SmallDepthNoMate;
  return SmallDepthUnknown;
}

void StoreSmallDepthResult(TChessboard* p, uint16_t plies, bool mate) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || !MayStoreSearchResult(p)) return;
  if (p->m_pParent && !IsBoardKeyExact(p)) return;
  TOneColourPlayMark mark(p);
  if (!mark.IsKeyUsable()) return;
  // A "no mate" found while heuristics may have narrowed White's moves is no proof: it goes
  // to the sub-register of those heuristics only. The register makes room itself when it is
  // full and drops the entry when it stays full.
  if (!mate && p->m_nHeur != 0)
    reg->Insert(plies, p, p->m_nHeur, p->m_nHeurParams);
  else
    reg->InsertPosition(p, plies, mate);
}

// ---- Solvers ---------------------------------------------------------------------------------

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::ClampedCopy;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

// White to move with few plies: mate in one, or mate in two on a copy clamped to 3 plies.
bool MateWithinThreePlies(TChessboard* p) {
  const uint16_t n = p->m_shPliesLeft;
  if (n == 0) return false;
  if (n == 1) return IsMateInOne(p);
  if (n <= 3) return IsMateInTwo(p);
  if (!HasBoardStack(p)) return false;
  return IsMateInTwo(ClampedCopy(p, n, 3));
}

// Register look-up together with the results under the position's heuristics: 1 mate, 0 no
// mate (or known under the heuristics in a pass with heuristics), 254 search.
uint8_t ProbeUnderHeuristics(TChessboard* p, uint16_t plies) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg) return SmallDepthUnknown;
  if (p->m_pParent && !IsBoardKeyExact(p)) return SmallDepthUnknown;
  TOneColourPlayMark mark(p);
  if (!mark.IsKeyUsable()) return SmallDepthUnknown;
  const uint8_t r = reg->Find(plies, p, p->m_nHeur, p->m_nHeurParams);
  if (r == RegisterMate) return SmallDepthMate;
  if (r == RegisterNoMate) return SmallDepthNoMate;
  if (r == RegisterDoubtful && p->m_nPass < 2) return SmallDepthNoMate;
  return SmallDepthUnknown;
}

// The solver family: Plies 5 or 7, UnderHeuristics selecting the register look-up, the
// reply sorter and the leaf of the heuristic members.
template <uint16_t Plies, bool UnderHeuristics, bool Probe = true>
bool SolveFewMoves(TChessboard* p) {
  const uint16_t n = p->m_shPliesLeft;
  if constexpr (Plies == 5) {
    if (n < 5) return MateWithinThreePlies(p);
  } else {
    if (n < 7) return UnderHeuristics ? FindMateInFewMovesUnderHeuristics(p) : FindMateInFewMoves(p);
  }
  if (!HasBoardStack(p)) return false;
  if (Probe && p->m_shPliesAtRoot > 9) {
    const uint8_t known = UnderHeuristics ? ProbeUnderHeuristics(p, Plies) : ProbeSmallDepthRegister(p, Plies, Plies);
    if (known != SmallDepthUnknown) return known == SmallDepthMate;
  }

  TMove moves[MaxMoves];
  const uint8_t count = WhiteMovesOrEvasions(p, moves);
  bool unsure = false;
  for (int i = 0; i < count; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove replies[MaxMoves];
    const uint8_t total = BlackRepliesOrEvasions(c, replies);
    uint8_t settled = 0;
    const int32_t k = UnderHeuristics ? SortBlackDefencesReducedWithSolver(c, total, replies, &settled)
                                      : SortBlackDefencesReduced(c, total, replies, &settled);
    if (k < 0) {
      unsure = true;
      continue;
    }
    bool legalSeen = settled != 0, fails = false;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = ChildOf(c);
      const uint8_t made = MakeBlackMove(g, replies[j], 0);
      if (made == BlackMoveRefused) continue;
      legalSeen = true;
      if (made != BlackMoveMade) {
        fails = true;
        break;
      }
      bool mated;
      if constexpr (Plies == 5) {
        mated = MateWithinThreePlies(g);
      } else {
        mated = UnderHeuristics ? FindMateInFewMovesUnderHeuristics(g) : FindMateInFewMoves(g);
      }
      fails = !mated;
    }
    if (fails) continue;
    // No legal reply: checkmate, or a stalemate that fails the move.
    if (legalSeen || c->m_nBlackCheck != NoSquare) {
      StoreSmallDepthResult(p, Plies, true);
      return true;
    }
  }
  if (!unsure) StoreSmallDepthResult(p, Plies, false);
  return false;
}

}  // namespace

bool FindMateInFewMoves(TChessboard* position) { return SolveFewMoves<5, false>(position); }
bool FindMateInFewMovesDeep(TChessboard* position) { return SolveFewMoves<7, false>(position); }
bool FindMateInFewMovesUnderHeuristics(TChessboard* position) { return SolveFewMoves<5, true>(position); }
bool FindMateInFewMovesDeepUnderHeuristics(TChessboard* position) { return SolveFewMoves<7, true>(position); }
bool FindMateInFewMovesDeepUnprobed(TChessboard* position) { return SolveFewMoves<7, false, false>(position); }

bool CanBlackCaptureOnSquareAvoidingMateInOne(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const uint8_t target = SquareOf(file, rank);
  if (p->WhiteToMove()) {
    if (p->m_nWhiteCheck != NoSquare) {
      uint8_t attacker;
      return FindUnpinnedBlackPieceAttacker(p, file, rank, &attacker);
    }
    TChessboard* passed = CopyToChildSlot(p);
    if (!MakeWhitePass(passed)) return false;
    return CanBlackCaptureOnSquareAvoidingMateInOne(passed, file, rank);
  }
  TMove moves[MaxMoves];
  uint8_t n = 0;
  if (p->m_nBlackCheck != NoSquare) {
    n = GenerateBlackEvasions(p, moves);
  } else {
    for (uint8_t s = 0; s < 64 && n < MaxMoves - PieceMoveCapacity; ++s)
      if (IsBlackPiece(p->m_aBoard[s])) n = static_cast<uint8_t>(n + GenerateBlackPieceMoves(p, s, moves + n));
  }
  // With no ply left White cannot mate at all: any legal move onto the square will do.
  if (p->m_shPliesLeft == 0) {
    uint8_t onto = 0;
    for (uint8_t i = 0; i < n; ++i)
      if (moves[i].to == target) moves[onto++] = moves[i];
    return FilterLegalBlackMoves(p, moves, onto) > 0;
  }
  for (uint8_t i = 0; i < n; ++i) {
    if (moves[i].to != target) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i]);
    if (made == BlackMoveNoMate) return true;
    if (made == BlackMoveMade && !IsMateInOne(child)) return true;
  }
  return false;
}

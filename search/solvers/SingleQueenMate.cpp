#include "search/solvers/SingleQueenMate.h"

#include <set>

#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/GlobalRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "search/PositionTests.h"
#include "search/RunControl.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::ChildOf;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

constexpr uint8_t Doubtful = 255;

// Releases a global-register use on every exit.
struct TRegisterUse {
  TGlobalRegister* m_pRegister = nullptr;
  ~TRegisterUse() {
    if (m_pRegister) ReleaseRegisterUse(GlobalRegisterManager(), m_pRegister, false);
  }
};

// The global register's answer: 1, 0, or 254 to go on.
uint8_t ProbeGlobalRegister(TChessboard* p) {
  if (!(p->m_shFlags & PF_GlobalRegisterProbe) || !p->m_pProblem || p->m_pProblem->m_bNoGlobalRegisterProbes) return 254;
  if (!HasNoCastlingOrEnPassant(p) || !GlobalRegisterManager()) return 254;
  int16_t v;
  {
    TRegisterUse use;
    use.m_pRegister = FindGlobalRegisterForPosition(GlobalRegisterManager(), p);
    if (!use.m_pRegister) return 254;
    v = use.m_pRegister->IsMateByIndex(p);
  }
  const int plies = p->m_shPliesLeft;
  if (v == 0) return 0;
  if (v < 0) return 254;
  if (v <= plies) return 1;
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (wa->m_nQuickerMateNesting && wa->m_shQuickerMateSlack && v <= plies + 2 * wa->m_shQuickerMateSlack) {
    wa->m_bLongerMateAccepted = 1;
    return 1;
  }
  return 0;
}

uint8_t TargetByte(uint32_t targets, int i) { return static_cast<uint8_t>(targets >> (8 * i)); }

void RestState(TSolverWorkArea* wa) {
  wa->m_aSingleQueenMateTargets = 255;
  wa->m_nSingleQueenMateTarget = 0;
  wa->m_bSingleQueenMateActive = 0;
}

void StoreMate(TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  const uint16_t plies = static_cast<uint16_t>(p->m_shPliesLeft + (wa->m_bLongerMateAccepted ? 2 * wa->m_shQuickerMateSlack : 0));
  StoreSmallDepthResult(p, plies, true);
}

// Only the queen moves and Black's other men may not: "no mate" here is no proof, and the
// register's plain table would read it as one. It is not stored; a doubtful verdict goes
// under the heuristics' own key.
void StoreVerdict(TChessboard* p, bool doubtful) {
  if (!doubtful) return;
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || !MayStoreSearchResult(p) || (p->m_pParent && !IsBoardKeyExact(p))) return;
  const bool quick = g_bQuickMode && !p->m_pProblem->m_bQuickModeOff;
  if (!(p->m_nHeur != 0 || (p->m_nPass < 2 && quick))) return;
  TOneColourPlayMark mark(p);
  if (mark.IsKeyUsable()) reg->Insert(p->m_shPliesLeft, p, p->m_nHeur, p->m_nHeurParams);
}

template <bool Root>
uint8_t Node(TChessboard* p) {
  if (!HasBoardStack(p)) return 0;
  TSolverWorkArea* wa = p->m_pWorkArea;
  const uint8_t global = ProbeGlobalRegister(p);
  if (global != 254) return global;

  if (!wa->m_bSingleQueenMateActive) {
    const TMove& last = p->m_LastMove;
    if (p->m_pParent && last.to < 64 && IsBlackPiece(p->m_aBoard[last.to]) && KindOf(p->m_aBoard[last.to]) >= KindBishop)
      return 0;
    if (AreAllBlackPawnsBlocked(p)) {
      wa->m_aSingleQueenMateTargets = FindSingleQueenMateTargets(p);
      if (wa->m_aSingleQueenMateTargets == 255) {
        RestState(wa);
        return 0;
      }
      wa->m_bSingleQueenMateActive = 1;
      bool doubtful = false;
      for (int i = 0; i < 4 && TargetByte(wa->m_aSingleQueenMateTargets, i) != 255; ++i) {
        wa->m_nSingleQueenMateTarget = static_cast<uint8_t>(i);
        p->m_nHeurParams = ComputeHeurParams(p);
        const uint8_t r = Node<Root>(p);
        if (r == 1) {
          RestState(wa);
          p->m_nHeurParams = ComputeHeurParams(p);
          return 1;
        }
        doubtful |= r == Doubtful;
      }
      RestState(wa);
      p->m_nHeurParams = ComputeHeurParams(p);
      return doubtful ? Doubtful : 0;
    }
  }

  const bool quicker = wa->m_nQuickerMateNesting && wa->m_shQuickerMateSlack;
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (reg && p->m_pParent && p->m_shPliesAtRoot >= 10 && (p->m_shPliesLeft >= 3 || quicker) && IsBoardKeyExact(p)) {
    uint8_t r;
    {
      TOneColourPlayMark mark(p);
      r = mark.IsKeyUsable() ? reg->Find(p->m_shPliesLeft, p, p->m_nHeur, p->m_nHeurParams) : RegisterUndetermined;
    }
    if (r == RegisterDoubtful && p->m_nPass != 2) return Doubtful;
    if (r < 128) return r;
  }
  if (p->m_shPliesLeft == 1) {
    if (p->m_pProblem) {
      ++p->m_pProblem->m_nSearchCounters.m_nSecond;
      ++p->m_pProblem->m_nSearchCounters.m_nThird;
    }
    return IsMateInOne(p) ? 1 : 0;
  }
  if (p->m_aCounts[CntWhiteQueens] == 0 && p->m_aCounts[CntWhitePawns] == 0) return Doubtful;
  if ((p->m_shPliesLeft & 15) == 9) {
    if (TEngineProgressCallback progress = g_pfnEngineProgress.load()) {
      progress(p, nullptr);
      wa->m_tLastProgress = platform::TickCountMs();
    }
  }

  const uint16_t n = p->m_shPliesLeft;
  solvers::TPlyRecordGuard record(wa, n);
  std::set<int> found;
  bool doubtful = false;
  for (int t = wa->m_nSingleQueenMateTarget;; ++t) {
    TMove moves[MaxMoves];
    int count = 0;
    if (p->m_aCounts[CntWhiteQueens] > 0) {
      uint8_t queen = p->m_aTracked[TrkValid] == 1 ? p->m_aTracked[TrkQueen] : NoSquare;
      if (queen >= 64 || p->m_aBoard[queen] != WQ)
        for (int s = 0; s < 64 && queen >= 64; ++s)
          if (p->m_aBoard[s] == WQ) queen = static_cast<uint8_t>(s);
      count = GenerateWhitePieceMoves(p, queen, moves);
    } else {
      count = WhiteMovesOrEvasions(p, moves);
    }
    if (OrderSingleQueenMateMoves(p, static_cast<uint8_t>(count), moves, TargetByte(wa->m_aSingleQueenMateTargets, t))) return 1;
    wa->m_aPlyMoveCount[n] = static_cast<uint8_t>(count);
    wa->m_apPlyMoveList[n] = moves;
    for (int k = 0; k < count; ++k) {
      if constexpr (Root) {
        const int threads = wa->m_nRootThreadCount ? wa->m_nRootThreadCount : 1;
        if (k % threads != wa->m_shWorkerNumber % threads || found.count(k)) continue;
      }
      switch (RunControlPoll(p, moves, count, &k, 100)) {
        case TPollAction::ReturnNoMate:
        case TPollAction::ReturnMate: return 0;
        case TPollAction::Continue: break;
      }
      if (k >= count) break;
      TChessboard* c = ChildOf(p);
      if (!MakeWhiteMove(c, moves[k])) continue;
      wa->m_aPlyMoveIndexA[n] = wa->m_aPlyMoveIndexB[n] = static_cast<uint8_t>(k);
      const uint8_t r = FindSingleQueenMateBlackNode(c);
      if (r == 1) {
        StoreMate(p);
        if constexpr (!Root) {
          return 1;
        } else {
          bool present = false;
          if (wa->m_bFoundRootMovesUnique)
            for (const TMove& m : wa->m_vecFoundMoves) present |= SameMove(m, moves[k]);
          if (!present) wa->m_vecFoundMoves.push_back(moves[k]);
          found.insert(k);
          if (p->m_pProblem && (p->m_pProblem->m_nSolveMode & SolveSingle)) return 1;
        }
      } else if (r == Doubtful) {
        doubtful = true;
      }
    }
    if (!Root || !(t < 3 && TargetByte(wa->m_aSingleQueenMateTargets, t) != 255 &&
                   TargetByte(wa->m_aSingleQueenMateTargets, t + 1) != 255))
      break;
  }
  if constexpr (Root) {
    if (!wa->m_vecFoundMoves.empty()) return 1;
    return doubtful ? Doubtful : 0;
  } else {
    StoreVerdict(p, doubtful);
    return doubtful ? Doubtful : 0;
  }
}

}  // namespace

uint8_t FindSingleQueenMate(TChessboard* position) { return Node<true>(position); }
uint8_t FindSingleQueenMateWhiteNode(TChessboard* position) { return Node<false>(position); }

uint8_t SearchSingleQueenMate(TChessboard* position) {
  TSolverWorkArea* wa = position->m_pWorkArea;
  if (!wa) return 0;
  // The caller runs the targets one by one: the index it chose, the target list active.
  const uint8_t active = wa->m_bSingleQueenMateActive;
  wa->m_nSingleQueenMateTarget = wa->m_nSingleQueenVariant & 3;
  wa->m_bSingleQueenMateActive = 1;
  position->m_nHeurParams = ComputeHeurParams(position);
  wa->m_vecFoundMoves.clear();
  const uint8_t result = FindSingleQueenMate(position);
  wa->m_bSingleQueenMateActive = active;
  return result;
}

#include "search/solvers/QueenCheckSearch.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "platform/Platform.h"
#include "registers/AggregatedRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/PositionTests.h"
#include "problems/Problem.h"
#include "search/RunControl.h"
#include "search/sorters/BlackReplySorter.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/WhiteMoveSteps.h"
#include "problems/WorkArea.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

// Results: no mate, a proven mate, a mate that relies on a passed-over black reply.
enum TResult : uint8_t { NoMate = 0, Mate = 1, HeuristicMate = 2 };

TResult Combine(TResult a, TResult b) { return a == HeuristicMate || b == HeuristicMate ? HeuristicMate : Mate; }

bool IsStopForAll(TChessboard* p) {
  TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  if (!control || control->State() != ControlStopRequested || control->Target() != -1) return false;
  TControlStateLock lock(control);
  return control->State() == ControlStopRequested && control->Target() == -1;
}

bool IsWorkerStopped(const TChessboard* p) {
  return std::atomic_ref<uint8_t>(p->m_pWorkArea->m_bWorkerStop).load(std::memory_order_relaxed) != 0;
}

// The register's answer for p within its plies: Mate, NoMate, or 254 to search.
uint8_t Lookup(TChessboard* p) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  const TSolverWorkArea* wa = p->m_pWorkArea;
  const bool quicker = wa->m_nQuickerMateNesting != 0 && wa->m_shQuickerMateSlack != 0;
  if (!reg || p->m_shPliesAtRoot <= 9 || !(p->m_shPliesLeft >= 3 || quicker)) return 254;
  if (p->m_pParent && !IsBoardKeyExact(p)) return 254;
  uint8_t r;
  {
    TOneColourPlayMark mark(p);
    if (!mark.IsKeyUsable()) return 254;
    r = reg->Find(p->m_shPliesLeft, p, p->m_nHeur, p->m_nHeurParams);
  }
  if (r == RegisterMate) return Mate;
  if (r == RegisterNoMate) return NoMate;
  if (r == RegisterDoubtful && p->m_nPass < 2) return NoMate;
  return 254;
}

void StoreProvenMate(TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  const uint16_t plies = static_cast<uint16_t>(p->m_shPliesLeft + (wa->m_bLongerMateAccepted ? 2 * wa->m_shQuickerMateSlack : 0));
  StoreSmallDepthResult(p, plies, true);
}

void StoreNoMateUnderHeuristics(TChessboard* p) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || !MayStoreSearchResult(p) || (p->m_pParent && !IsBoardKeyExact(p))) return;
  TOneColourPlayMark mark(p);
  if (mark.IsKeyUsable()) reg->Insert(p->m_shPliesLeft, p, p->m_nHeur, p->m_nHeurParams);
}

// The ancestor `up` plies above p, or null.
const TChessboard* Above(const TChessboard* p, int up) {
  for (int i = 0; i < up && p; ++i) p = p->m_pParent;
  return p;
}

// The queen-check rule for the checking-line queen reply m of P (Black's previous move was a
// checking queen move): true when the reply is passed over.
bool PassesOverQueenReply(TChessboard* p, const TMove& m) {
  TChessboard* u = ChildOf(p);
  const uint8_t made = MakeBlackMove(u, m, 0);
  if (made == BlackMoveRefused) return false;
  if (made != BlackMoveMade) return true;
  const uint8_t wk = u->WhiteKingSquare(), bk = u->BlackKingSquare();
  const int whiteQueens = u->m_aCounts[CntWhiteQueens];
  const TChessboard* three = Above(p, 3);
  const bool material = (whiteQueens <= 1 && wk < 64 && bk < 64 && KingDistance(wk, bk) > 2) ||
                        (three && three->m_pParent && three->m_nWhiteCheck != NoSquare);
  if (!material) return false;
  const int f = FileOf(m.to), r = RankOf(m.to);
  const bool offEdge = f != 0 && f != 7 && r != 0 && r != 7;
  if (!offEdge && KingDistance(m.from, m.to) <= 1) return false;
  if (IsQueenPawnMatePatternOnSeventh(u)) {
    if (u->m_nWhiteCheck == NoSquare) return false;
    // U and the two positions of the series before it: each was reached by a checking queen
    // move of a queen that still stands there.
    const TChessboard* x = u;
    for (int i = 0; i < 3; ++i, x = Above(x, 2)) {
      const TChessboard* two = Above(x, 2);
      if (!x || !x->m_pParent || u->m_aBoard[x->m_LastMove.to] != BQ || !two || !two->m_pParent ||
          two->m_nWhiteCheck == NoSquare)
        return false;
      if (two->m_nWhiteCheck != x->m_LastMove.from && two->m_nWhiteCheck != DoubleCheck) return false;
    }
  }
  if (CanWhiteWinLastMovedFigure(u)) return false;
  uint8_t attacker;
  return whiteQueens <= 1 || !FindUnpinnedWhitePieceAttacker(u, f, r, &attacker);
}

TResult Search(TChessboard* p);

TResult WhiteNode(TChessboard* p, TMove* moves, int* count) {
  const uint8_t known = Lookup(p);
  if (known != 254) return known == Mate ? Mate : NoMate;
  if (p->m_shPliesLeft == 3 && p->m_aCounts[CntBlackQueens] == 0) return IsMateInTwo(p) ? Mate : NoMate;
  int n = WhiteMovesOrEvasions(p, moves);
  if (p->m_shPliesLeft >= 11) n = ScoreAndSortWhiteMoves(p, static_cast<uint8_t>(n), moves);
  *count = n;
  return static_cast<TResult>(254);
}

TResult BlackNode(TChessboard* p) {
  const uint16_t n = p->m_shPliesLeft;
  TMove replies[MaxMoves];
  int count = BlackRepliesOrEvasions(p, replies);
  if (count >= 3 && n >= 4) {
    uint8_t settled = 0;
    count = SortBlackDefences(p, count, replies, &settled);
    if (count < 0) return NoMate;
  }
  // The replies are made with the full legality test: a sorter that keeps an illegal reply
  // must not let Black escape by it.
  constexpr uint8_t trusted = 0;
  const TChessboard* parent = p->m_pParent;
  const bool series = parent && parent->m_pParent && parent->m_nWhiteCheck != NoSquare &&
                      parent->m_LastMove.to < 64 && parent->m_aBoard[parent->m_LastMove.to] == BQ;
  const uint8_t wk = p->WhiteKingSquare();
  TResult result = Mate;
  bool legal = false;
  for (int i = 0; i < count; ++i) {
    const TMove& m = replies[i];
    if (series && p->m_aBoard[m.from] == BQ && wk < 64 && AreOnOneLine(m.to, wk) && IsPathClear(p, m.to, wk) &&
        PassesOverQueenReply(p, m)) {
      legal = true;
      result = HeuristicMate;
      continue;
    }
    TChessboard* e = ChildOf(p);
    const uint8_t made = MakeBlackMove(e, m, trusted);
    if (made == BlackMoveRefused) continue;
    if (made != BlackMoveMade) return NoMate;
    legal = true;
    if (n > 2) {
      const uint8_t known = Lookup(e);
      if (known == Mate) continue;
      if (known == NoMate) return NoMate;
    }
    TResult answer = NoMate;
    if (n > 3) {
      // Iterative deepening: the shortest mate first, the whole record restored after each.
      const int most = n < 12 ? n - 3 : 9;
      for (int k = 1; k <= most && answer == NoMate; k += 2) {
        const TChessboard saved = *e;
        e->m_shPliesLeft = static_cast<uint16_t>(k);
        answer = Search(e);
        *e = saved;
      }
    }
    if (answer == NoMate) answer = Search(e);
    if (answer == NoMate) return NoMate;
    result = Combine(result, answer);
  }
  // No legal reply: mate only when Black is in check (a stalemate is no mate).
  if (!legal && p->m_nBlackCheck == NoSquare) return NoMate;
  return result;
}

TResult Search(TChessboard* p) {
  if (!HasBoardStack(p) || IsStopForAll(p) || IsWorkerStopped(p)) return NoMate;
  const uint16_t n = p->m_shPliesLeft;
  if (n == 0) return NoMate;
  if (n == 1) return IsMateInOne(p) ? Mate : NoMate;
  if (!(n & 1)) return BlackNode(p);
  TMove moves[MaxMoves];
  int count = 0;
  const TResult early = WhiteNode(p, moves, &count);
  if (early != 254) return early;
  for (int i = 0; i < count; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    const TResult r = Search(c);
    if (r == NoMate) continue;
    if (r == Mate) StoreProvenMate(p);
    return r;
  }
  StoreNoMateUnderHeuristics(p);
  return NoMate;
}

// A worker's own copy of the line: a position with its own work area and board stack.
struct TWorker {
  std::unique_ptr<TChessboard> m_pPosition;
  std::unique_ptr<TSolverWorkArea> m_pArea;
  std::thread m_Thread;
  std::atomic<int8_t> m_nResult{-2};
};

}  // namespace

bool FindMateForQueenCheckTest(TChessboard* position) { return Search(position) != NoMate; }

bool FindMateForQueenCheckTestThreaded(TChessboard* p) {
  if (!HasBoardStack(p) || IsStopForAll(p) || IsWorkerStopped(p)) return false;
  const uint16_t n = p->m_shPliesLeft;
  if (n <= 1 || !(n & 1)) return FindMateForQueenCheckTest(p);
  TMove moves[MaxMoves];
  int count = 0;
  const TResult early = WhiteNode(p, moves, &count);
  if (early != 254) return early != NoMate;

  const unsigned limit = std::max(1u, platform::PhysicalCoreCount());
  std::atomic<unsigned> started{0}, finished{0}, mates{0};
  std::vector<std::unique_ptr<TWorker>> workers;
  for (int i = 0; i < count && mates == 0; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    auto worker = std::make_unique<TWorker>();
    worker->m_pPosition = std::make_unique<TChessboard>(*c);
    TChessboard* position = worker->m_pPosition.get();
    worker->m_pArea.reset(p->m_pWorkArea->Clone(position));
    worker->m_pArea->m_pRootPosition = p->m_pWorkArea->m_pRootPosition;
    worker->m_pArea->m_pStartPosition = p->m_pWorkArea->m_pStartPosition;
    worker->m_pArea->m_bWorkerStop = 0;
    position->m_pWorkArea = worker->m_pArea.get();
    while (started - finished >= limit && mates == 0) std::this_thread::yield();
    if (mates != 0) break;
    TWorker* w = worker.get();
    ++started;
    // A thread that cannot be created is tried again after a yield.
    for (;;) {
      try {
        w->m_Thread = std::thread([w, &finished, &mates] {
          const TResult r = Search(w->m_pPosition.get());
          w->m_nResult = static_cast<int8_t>(r != NoMate ? 1 : 0);
          if (r != NoMate) ++mates;
          ++finished;
        });
        break;
      } catch (const std::system_error&) {
        std::this_thread::yield();
      }
    }
    workers.push_back(std::move(worker));
  }
  while (mates == 0 && finished < started) std::this_thread::yield();
  for (auto& w : workers) std::atomic_ref<uint8_t>(w->m_pArea->m_bWorkerStop).store(1, std::memory_order_relaxed);
  bool mate = false;
  for (auto& w : workers) {
    w->m_Thread.join();
    mate |= w->m_nResult > 0;
  }
  return mate;
}

#include "search/services/BestDefence.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

#include "board/Evasions.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/FixedDepthSolvers.h"
#include "search/PlainSearch.h"
#include "search/RunControl.h"
#include "search/SolvingPasses.h"
#include "problems/WorkArea.h"
#include "search/services/ReplyVerdicts.h"

namespace {

bool StopRequested(const TChessProblem* problem) {
  return problem && problem->m_SolveControlState.State() == ControlStopRequested;
}

// Keeps the work area's search state across a nested search.
class TSearchStateGuard {
 public:
  explicit TSearchStateGuard(TChessboard* position) : m_pArea(position->m_pWorkArea) {
    if (!m_pArea) return;
    m_pSaved = std::make_unique<TSolverWorkArea>(m_pArea->m_pRootPosition);
    m_pSaved->InitStateCopy(*m_pArea);
  }
  ~TSearchStateGuard() {
    if (m_pSaved) m_pArea->AssignState(*m_pSaved);
  }
  TSearchStateGuard(const TSearchStateGuard&) = delete;
  TSearchStateGuard& operator=(const TSearchStateGuard&) = delete;

 private:
  TSolverWorkArea* m_pArea;
  std::unique_ptr<TSolverWorkArea> m_pSaved;
};

int32_t SolveNested(TChessboard* position, int32_t plies, TMoveVector* solutions) {
  TSearchStateGuard guard(position);
  return RunSolvingPasses(position, plies, solutions, 0, 0, 0, 0, 1, 1);
}

}  // namespace

TMove FindBestDefence(TChessboard* b, uint16_t n, const TMove* threat, std::vector<TDefenceCandidate>* candidates) {
  TChessProblem* problem = b->m_pProblem;
  TMove replies[MaxMoves];
  const int count = GenerateBlackReplies(b, replies);
  if (candidates) candidates->clear();
  int min = 255, chosen = -1, threatCount = 0;
  std::vector<TDefenceCandidate> local;
  for (int i = 1; (i < n || (i == 1 && n == 1)) && !StopRequested(problem); i += 2) {
    bool sweepEnded = false;
    for (int r = 0; r < count && !sweepEnded; ++r) {
      if (StopRequested(problem)) throw std::runtime_error("Thread stopped");
      TChessboard* c = CopyToChildSlot(b);
      TMove m = replies[r];
      const uint8_t verdict = MakeBlackMove(c, &m, 0);
      if (verdict == BlackMoveRefused) continue;
      if (verdict == BlackMoveNoMate) {
        chosen = -1;
        sweepEnded = true;
        continue;
      }
      const uint16_t p = c->m_shPliesLeft;
      bool skip = p > 1 && IsMateInOne(c);
      if (!skip && n > 1 && i <= 5) {
        if (i == 1 && IsMateInOne(c)) skip = true;
        if (!skip && i <= 3 && n > 3 && MateInTwoMovesTest(c)) skip = true;
        if (!skip && n > 5 && FindMateInFewMoves(c)) skip = true;
      }
      if (skip) continue;
      TMoveVector solutions;
      solutions.m_bUnique = true;
      const int32_t s = SolveNested(c, n, &solutions);
      if (s <= 0) {
        chosen = -1;
        sweepEnded = true;
        continue;
      }
      const auto& keys = solutions.m_vecMoves;
      const bool kept = threat && keys.size() == 1 && SameMove(keys[0], *threat);
      if (kept) ++threatCount;
      int k = static_cast<int>(keys.size());
      if (p >= 5 && keys.size() == 1) k = IsUniqueMateLineAfterWhiteMove(c, keys[0]) ? 0 : 1;
      const TDefenceCandidate candidate{replies[r], LastMoveText(c).m_strText, kept};
      if (k < min) {
        min = k;
        chosen = r;
        local.assign(1, candidate);
      } else if (k == min) {
        local.push_back(candidate);
      }
    }
    if (chosen >= 0) break;
  }
  if (candidates) *candidates = local;
  if (chosen < 0) return TMove{0, 0, 0, 0};
  if (threatCount > 0) {
    std::stable_partition(local.begin(), local.end(), [](const TDefenceCandidate& c) { return !c.m_bThreatKept; });
    if (candidates) *candidates = local;
    return local.front().m_Move;
  }
  return replies[chosen];
}

bool IsUniqueMateLineAfterWhiteMove(TChessboard* w, const TMove& move) {
  TChessProblem* problem = w->m_pProblem;
  if (!problem) return false;
  const uint8_t savedMode = problem->m_nSolveMode;
  const auto savedReport = problem->m_pfnMoveReport;
  problem->m_nSolveMode = SolveAll;
  problem->m_pfnMoveReport = nullptr;
  bool result = false;
  try {
    TChessboard* child = CopyToChildSlot(w);
    TMove m = move;
    result = MakeWhiteMove(child, &m) && HasReplyWithUniqueMateLine(child);
  } catch (...) {
    problem->m_nSolveMode = savedMode;
    problem->m_pfnMoveReport = savedReport;
    throw;
  }
  problem->m_nSolveMode = savedMode;
  problem->m_pfnMoveReport = savedReport;
  return result;
}

bool HasReplyWithUniqueMateLine(TChessboard* b) {
  TChessProblem* problem = b->m_pProblem;
  TSearchStateGuard guard(b);
  TMove replies[MaxMoves];
  const int count = GenerateBlackReplies(b, replies);
  for (int r = 0; r < count; ++r) {
    TChessboard* child = CopyToChildSlot(b);
    TMove m = replies[r];
    const uint8_t verdict = MakeBlackMove(child, &m, 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return false;
    if (problem) {
      TControlStateLock lock(&problem->m_SolveControlState);
      const int16_t target = problem->m_SolveControlState.Target();
      const int16_t own = b->m_pWorkArea ? b->m_pWorkArea->m_shWorkerNumber : 0;
      if (problem->m_SolveControlState.State() == ControlStopRequested && (target == -1 || target == own)) return false;
    }
    if (child->m_shPliesLeft < 1) continue;
    TMoveVector solutions;
    solutions.m_bUnique = true;
    const int32_t s = RunSolvingPasses(child, child->m_shPliesLeft, &solutions, 0, 0, 0, 0, 1, 1);
    if (s > 0 && solutions.m_vecMoves.size() == 1 &&
        (child->m_shPliesLeft == 1 || IsUniqueMateLineAfterWhiteMove(child, solutions.m_vecMoves[0])))
      return true;
  }
  return false;
}

bool IsMateInFiveMoves(TChessboard* w) {
  TMove moves[MaxMoves];
  int n = 0;
  if (w->m_nWhiteCheck != NoSquare) {
    n = GenerateWhiteEvasions(w, moves);
  } else {
    for (int s = 0; s < 64; ++s) {
      if (!IsWhitePiece(w->m_aBoard[s])) continue;
      TMove piece[PieceMoveCapacity];
      const uint8_t count = GenerateWhitePieceMoves(w, static_cast<uint8_t>(s), piece);
      for (int i = 0; i < count && n < MaxMoves; ++i) moves[n++] = piece[i];
    }
  }
  for (int i = 0; i < n; ++i) {
    TChessboard* c = CopyToChildSlot(w);
    TMove m = moves[i];
    if (!MakeWhiteMove(c, &m)) continue;
    TMove replies[MaxMoves];
    const int k = GenerateBlackReplies(c, replies);
    bool legal = false, refuted = false;
    for (int j = 0; j < k && !refuted; ++j) {
      TChessboard* r = CopyToChildSlot(c);
      TMove reply = replies[j];
      const uint8_t verdict = MakeBlackMove(r, &reply, 0);
      if (verdict == BlackMoveRefused) continue;
      legal = true;
      if (verdict == BlackMoveNoMate || r->m_shPliesLeft < 1) {
        refuted = true;
        continue;
      }
      // The rest of the mate, at most four moves, by the full search on the reply's position.
      int plies = std::min<int>(7, r->m_shPliesLeft);
      if (plies % 2 == 0) --plies;
      refuted = plies < 1 || SolveNested(r, plies, nullptr) <= 0;
    }
    if (legal ? !refuted : c->m_nBlackCheck != NoSquare) return true;
  }
  return false;
}

TMove ChooseDefenceByElimination(TChessboard* b, bool withWindow) {
  TMove replies[MaxMoves];
  int count = GenerateBlackReplies(b, replies);
  count = FilterLegalBlackMoves(b, replies, static_cast<uint8_t>(count));
  if (count == 0) return TMove{0, 0, 0, 0};
  if (count == 1) return replies[0];
  std::set<int> left;
  for (int i = 0; i < count; ++i) left.insert(i);
  const uint16_t e = static_cast<uint16_t>(std::min<int>(static_cast<uint16_t>(b->m_shPliesLeft - 1), 13));
  int registerAnswers = 0;
  const TSolverWorkArea* area = b->m_pWorkArea;
  const uint16_t extension = area && area->m_nQuickerMateNesting ? area->m_shQuickerMateSlack : 0;
  for (int f = 1;;) {
    const std::set<int> round = left;
    for (const int i : round) {
      if (left.size() <= 1) break;
      TChessboard* c = CopyToChildSlot(b);
      TMove m = replies[i];
      const uint8_t verdict = MakeBlackMove(c, &m, 0);
      if (verdict == BlackMoveNoMate) return replies[i];
      if (verdict == BlackMoveRefused) {
        left.erase(i);
        continue;
      }
      bool loses = false;
      if (f == 1) {
        loses = IsMateInOne(c);
      } else if (f == 3) {
        loses = MateInTwoMovesTest(c);
      } else if (f > 0) {
        c->m_shPliesLeft = static_cast<uint16_t>(f);
        loses = FindMateAtDepth(c, 1) == 1;
      } else {
        const bool skipLookUp = c->m_shPliesAtRoot <= 9 || (c->m_shPliesLeft < 3 && extension == 0) ||
                                !RightsFollowFromBoard(c) || !c->m_pProblem;
        if (!skipLookUp) {
          const uint16_t p = c->m_shPliesLeft;
          uint8_t board[64];
          std::copy(std::begin(c->m_aBoard), std::end(c->m_aBoard), board);
          const uint8_t mode = c->m_nOneColourPlay & 3;
          if (mode == 1 || mode == 2)
            for (int s = c->m_nOneColourPlay & 1; s < 64; s += 2)
              if (board[s] == Empty) {
                board[s] = BB;
                break;
              }
          auto& reg = c->m_pProblem->m_TempRegister;
          const uint8_t answer = extension
                                     ? reg.FindWithBounds(p, static_cast<uint16_t>(p + 2 * extension), board,
                                                          c->m_nHeur, c->m_nHeurParams)
                                     : reg.Find(p, board, c->m_nHeur, c->m_nHeurParams);
          const bool uncounted = answer == 254 || (answer > 127 && answer != 255) || (answer == 255 && c->m_nPass == 2);
          if (!uncounted) {
            ++registerAnswers;
            loses = answer == 1;
          }
        }
      }
      if (loses) left.erase(i);
    }
    if (left.size() <= 1) break;
    if (f < 0) {
      if (registerAnswers == 0 && b->m_shPliesLeft > 14 && withWindow)
        platform::Ui().ShowMessage(
            "No data in temporary register.\n\nDefence by black that will be presented may be incorrect.", "Warning",
            platform::MessageKind::Info);
      break;
    }
    f = f >= e ? -3 : f + 2;
  }
  return replies[*left.begin()];
}

#include "search/predicates/SafeReplyProbes.h"

#include "board/Evasions.h"
#include "board/MoveGen.h"
#include "search/FixedDepthSolvers.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/ForcingProbes.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

enum TRefutation : uint8_t {
  RefMateInOne = 1,
  RefMateAtDepth = 2,
  RefFewMovesDeep = 4,
  RefEnPrise = 8,
  RefQueenPattern = 16,
  RefSingleReplyChecks = 32,
  RefHangingFigure = 64,
};

// White mates within the reply position's remaining plies, at most five.
bool MatesAtRemainingDepth(TChessboard* c) {
  const uint16_t d = c->m_shPliesLeft;
  if (d == 0) return false;
  if (d == 1) return IsMateInOne(c);
  if (d <= 3) return IsMateInTwo(c);
  if (d <= 5) return IsMateInThree(c);
  return solvers::HasBoardStack(c) && IsMateInThree(solvers::ClampedCopy(c, d, 5));
}

bool IsRefuted(TChessboard* c, uint8_t tests, const TMove& reply) {
  if ((tests & RefMateInOne) && IsMateInOne(c)) return true;
  if ((tests & RefMateAtDepth) && MatesAtRemainingDepth(c)) return true;
  if ((tests & RefHangingFigure) && IsLastMovedFigureHanging(c) && c->m_shPliesLeft > 1 &&
      HasForcingWhiteMoveToSquare(c, reply.to))
    return true;
  if ((tests & RefFewMovesDeep) && FindMateInFewMovesDeep(c)) return true;
  if ((tests & RefEnPrise) && IsMovedBlackPieceEnPrise(c)) return true;
  if ((tests & RefQueenPattern) && HasQueenMateAfterBlackBishopMove(c)) return true;
  return (tests & RefSingleReplyChecks) && IsMateBySingleReplyChecks(c, 7);
}

// 1 one safe reply, 2 none (in check or some reply legal), 0 otherwise.
uint8_t Classify(TChessboard* p, TMove* out, uint8_t tests) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, moves);
  int safe = 0;
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return 0;
    legal = true;
    if (IsRefuted(child, tests, moves[i])) continue;
    *out = moves[i];
    if (++safe == 2) return 0;
  }
  if (safe == 1) return 1;
  return p->m_nBlackCheck != NoSquare || legal ? 2 : 0;
}

bool EveryReplyMatedInTwo(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, moves);
  bool legal = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return false;
    legal = true;
    const uint16_t d = child->m_shPliesLeft;
    bool mated;
    if (d == 0) mated = false;
    else if (d == 1) mated = IsMateInOne(child);
    else if (d <= 3) mated = IsMateInTwo(child);
    else mated = solvers::HasBoardStack(child) && IsMateInTwo(solvers::ClampedCopy(child, d, 3));
    if (!mated) return false;
  }
  return legal || p->m_nBlackCheck != NoSquare;
}

constexpr uint8_t DepthTests = RefMateInOne | RefMateAtDepth;

}  // namespace

bool FindSingleSafeReply(TChessboard* p, TMove* reply) {
  return Classify(p, reply, DepthTests | RefQueenPattern | RefSingleReplyChecks) == 1;
}
bool FindSingleSafeReplyNotEnPrise(TChessboard* p, TMove* reply) {
  return Classify(p, reply, DepthTests | RefEnPrise | RefQueenPattern) == 1;
}
uint8_t ClassifySafeReplies(TChessboard* p, TMove* reply) { return Classify(p, reply, DepthTests | RefQueenPattern); }
uint8_t ClassifySafeRepliesWithCheckRun(TChessboard* p, TMove* reply) {
  return Classify(p, reply, DepthTests | RefQueenPattern | RefSingleReplyChecks);
}
uint8_t ClassifySafeRepliesDeep(TChessboard* p, TMove* reply) {
  return Classify(p, reply, DepthTests | RefFewMovesDeep | RefQueenPattern | RefSingleReplyChecks);
}
uint8_t ClassifySafeRepliesByHangingFigure(TChessboard* p, TMove* reply) {
  return Classify(p, reply, RefMateInOne | RefHangingFigure | RefQueenPattern);
}
bool IsBlackMatedInTwoAfterEveryReply(TChessboard* p) { return EveryReplyMatedInTwo(p); }
bool AreBlackRepliesAllMatedInTwo(TChessboard* p) { return EveryReplyMatedInTwo(p); }

#include "search/solvers/CappedProbes.h"

#include "search/FixedDepthSolvers.h"
#include "search/moves/MateInOne.h"
#include "search/solvers/ShortMateSolvers.h"
#include "search/solvers/SolverMoves.h"
#include "search/solvers/ThreePlyProbes.h"

namespace {

using TSolver = bool (*)(TChessboard*);

// r plies: 1 mate in one; 2..3 two; up to `reach` the solver itself, beyond it on a capped copy.
int8_t Probe(TChessboard* p, TSolver two, TSolver mid, uint16_t midReach, TSolver top, uint16_t reach) {
  const uint16_t r = p->m_shPliesLeft;
  if (r == 0) return 0;
  if (r == 1) return IsMateInOne(p) ? 1 : 0;
  if (!solvers::HasBoardStack(p)) return 0;
  TSolver solver = r <= 3 ? two : r <= midReach ? mid : top;
  const uint16_t cap = r <= 3 ? 3 : r <= midReach ? midReach : reach;
  if (r <= cap) return solver(p) ? 1 : 0;
  return solver(solvers::ClampedCopy(p, r, cap)) ? 1 : 0;
}

}  // namespace

int8_t ProbeMateNinePlies(TChessboard* p) { return Probe(p, IsMateInTwo, IsMateInThreeExtended, 5, IsMateInFive, 9); }
int8_t ProbeMateFivePlies(TChessboard* p) { return Probe(p, IsMateInTwo, IsMateInThree, 5, IsMateInThree, 5); }
int8_t ProbeMateFivePliesExtended(TChessboard* p) {
  return Probe(p, IsMateInTwo, IsMateInThreeExtended, 5, IsMateInThreeExtended, 5);
}
int8_t ProbeMateThreePlies(TChessboard* p) { return Probe(p, IsMateInTwoAllMoves, IsMateInTwoAllMoves, 3, IsMateInTwoAllMoves, 3); }
int8_t ProbeMateThreePliesForcedReply(TChessboard* p) {
  return Probe(p, IsMateInTwoWithForcedReplyExtended, IsMateInTwoWithForcedReplyExtended, 3,
               IsMateInTwoWithForcedReplyExtended, 3);
}
int8_t ProbeMateThreePliesForcedReplyPlain(TChessboard* p) {
  return Probe(p, IsMateInTwoWithForcedReply, IsMateInTwoWithForcedReply, 3, IsMateInTwoWithForcedReply, 3);
}

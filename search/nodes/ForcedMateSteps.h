// Steps of the forced-mate white nodes that do not depend on a node's compile-time
// parameters: register look-up and stores, the quicker-mate probe with its heuristics words,
// the line tests, the level test and the guards that put work-area records back.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "problems/WorkArea.h"
#include "search/nodes/ForcedMateParams.h"
#include "search/solvers/SolverMoves.h"

namespace ffm {

// Restores a value on every exit of its scope.
template <typename T>
class TRestore {
 public:
  explicit TRestore(T& ref) : m_Ref(ref), m_Saved(ref) {}
  ~TRestore() { m_Ref = m_Saved; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& m_Ref;
  T m_Saved;
};

// The move records of one ply, put back when the node leaves.
using solvers::TPlyRecordGuard;

// The node's register look-up at `plies`: a decided answer, or Search to go on.
enum class TLookUp : uint8_t { Mate, NoMate, Search };
TLookUp LookUpNode(TChessboard* position, uint16_t plies);

// A proven mate within `plies` (more when a longer mate was accepted in a quicker-mate
// look-up) goes into the register's main table when the guards allow.
void StoreMate(TChessboard* position, uint16_t plies);
// No mate found within `plies` under the position's heuristics words: filed in the
// sub-register of those words only (never as an unconditional no-mate).
void StoreNoMateUnderHeuristics(TChessboard* position, uint16_t plies);
// A stop concerns the position's worker (confirmed under the control lock).
bool StopConcernsWorker(const TChessboard* position);

// The line repeats the position at the grandparent (E1) or at the node itself (E2).
struct TEscalation {
  bool e2 = false, e1 = false;
};
TEscalation Escalations(const TChessboard* position);

// The quicker-mate probe of a node of bound `bound` and quicker-mate depth q (q >= 0), with
// the heuristics words of VerifyHeuristics `verify` for its length. True on a mate; *depthClass
// is the depth class to store it with.
bool QuickerMateProbe(TChessboard* position, uint16_t bound, int16_t q, uint8_t verify, const TEscalation& escalation,
                      uint16_t* depthClass);
// The progress report of depth-9 and depth-7 nodes.
void ReportProgress(TChessboard* position);

// Stages 7 to 9: White's previous move captured an unpromoted black queen and fallback is on.
bool IsHeuristicsFallbackDue(const TChessboard* position);
// The node may hand its list to a level: start, depth, level count, nesting, flags.
bool IsLevelDue(const TChessboard* position, uint16_t start, bool tookShared, uint8_t count);
// Runs the node's level with the running-thread count lowered around it.
int RunLevel(TChessboard* position, uint8_t count, const TMove* moves, const TFfmParams& params);

}  // namespace ffm

// Solving time and nodes of the single-threaded pass driver, brute force (every key, no
// heuristics), on the problems of the solving tests: mates in two, three and four.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/ProblemLines.h"
#include "problems/Problem.h"
#include "search/SolvingPasses.h"

namespace {

struct TBenchProblem {
  const char* name;
  const char* fen;
  int moves;
};

const TBenchProblem Problems[] = {
    {"Morphy_2", "kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", 2},
    {"Castling_2", "8/4P3/8/8/2R5/7k/7N/4K2R w K - 0 1", 2},
    {"EnPassant_2", "7k/8/8/K5Pp/8/8/8/6Q1 w - h6 0 1", 2},
    {"Cooked_2", "8/1P6/6K1/4Q3/5R2/8/8/2k5 w - - 0 1", 2},
    {"OperaGame_2", "4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4 w k - 0 1", 2},
    {"Reti_3", "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq - 0 1", 3},
    {"QueenAgainstBishop_3", "1k6/5Q2/2K5/8/4b3/2P5/8/8 w - - 0 1", 3},
    {"TwoRooks_3", "2B5/8/8/8/3P4/k7/4RR2/6K1 w - - 0 1", 3},
    {"ShortMateInside_3", "5Q2/8/3K4/4P3/8/7R/8/4k3 w - - 0 1", 3},
    {"QueenAndKnights_4", "N7/2N1K3/3Q2p1/8/7k/8/8/8 w - - 0 1", 4},
};

void SolveBruteForce(benchmark::State& state, const TBenchProblem& p) {
  uint64_t nodes = 0;
  size_t keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto problem = problemlines::ProblemFromLine({1, p.fen, p.moves});
    problem->m_nSolveMode = SolveAll;
    problem->m_nOptions |= OPT_BruteForce;
    problem->m_nThreads = problem->m_nPositionThreads = 1;
    TMoveVector solutions;
    solutions.m_bUnique = true;
    state.ResumeTiming();
    RunSolvingPasses(problem->GetStartPosition(), problem->m_shPlies, &solutions, 0, 0, 0, 0, 1, 1);
    state.PauseTiming();
    nodes = problem->m_nNodes.load();
    keys = solutions.m_vecMoves.size();
    problem.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["keys"] = static_cast<double>(keys);
}

const bool Registered = [] {
  for (const TBenchProblem& p : Problems)
    benchmark::RegisterBenchmark((std::string("Solve/") + p.name).c_str(), SolveBruteForce, p)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

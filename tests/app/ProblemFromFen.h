// Test problems of the app suites: a problem of the given stipulation set up from a FEN,
// its start position shown.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/SetUp.h"

namespace apptest {

inline std::unique_ptr<TChessProblem> ProblemFromFen(const std::string& fen, int moves) {
  auto problem = std::make_unique<TChessProblem>();
  problem->SetStipulationMoves(moves);
  TChessboard* start = problem->GetStartPosition();
  bool white = true;
  std::string error;
  if (!ReadFenIntoTaskRoot(start, problem.get(), fen, &white, &error)) throw std::runtime_error(error);
  SetUpStartPosition(start, static_cast<uint16_t>(white ? 2 * moves - 1 : 2 * moves), true);
  problem->m_pCurrent = start;
  return problem;
}

}  // namespace apptest

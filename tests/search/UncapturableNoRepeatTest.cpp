// The uncapturable white moves without repetitions of the line.
#include <gtest/gtest.h>

#include "problems/Problem.h"
#include "search/predicates/SafeWhiteMoveTrials.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

// The row's move: 10 when the plain list holds it, plus 1 when the list without repetitions does.
// args: the stipulation's plies (the root of the rows has 41 plies left).
int Listed(TChessboard* p, const TCase& c) {
  const TMove m = c.Move();
  const uint16_t stipulation = p->m_pProblem->m_shPlies;
  p->m_pProblem->m_shPlies = static_cast<uint16_t>(c.Arg(0));
  auto holds = [&](uint8_t (*list)(TChessboard*, TMove*)) {
    TMove moves[MaxMoves];
    const uint8_t n = list(p, moves);
    for (int i = 0; i < n; ++i)
      if (moves[i].from == m.from && moves[i].to == m.to) return true;
    return false;
  };
  const int answer = 10 * holds(ListUncapturableWhiteMoves) + holds(ListUncapturableWhiteMovesNoRepeat);
  p->m_pProblem->m_shPlies = stipulation;
  return answer;
}

TEST(UncapturableNoRepeat, RepetitionsOfTheLine) {
  postable::RunTable("ListUncapturableWhiteMovesNoRepeat", {
      // At the root nothing repeats.
      {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", "", {41}, 11, "a1a2"},
      // Ra2 recreates the position four plies back over reversible moves.
      {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a2 h8g8 a2a1 g8h8", {41}, 10, "a1a2"},
      // The earlier position lies beyond a shorter stipulation: the move stays.
      {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a2 h8g8 a2a1 g8h8", {39}, 11, "a1a2"},
      // Another rook move repeats nothing.
      {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a2 h8g8 a2a1 g8h8", {41}, 11, "a1a3"},
      // With Black to move the moves after Black's pass carry no repetition rule.
      {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", "a1a2 h8g8 a2a1", {41}, 11, "a1a2"},
      // The rook on a2 en prise to the king: listed by neither.
      {"8/8/8/8/8/8/1k6/R5K1 w - - 0 1", "", {41}, 0, "a1a2"},
  }, Listed);
}

}  // namespace

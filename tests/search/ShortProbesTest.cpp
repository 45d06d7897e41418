// The short probe of Black's survival against checks, by a table.
#include <gtest/gtest.h>

#include "search/predicates/ShortProbes.h"
#include "tests/search/PositionTable.h"

namespace {

using postable::TCase;

TEST(ShortProbes, CheckingAttackTable) {
  postable::RunTable("CanBlackSurviveCheckingAttack", {
      {"k7/1Q6/1K6/8/8/8/8/8 b - -", "", {3}, 0},       // mated
      {"k7/2Q5/1K6/8/8/8/8/8 b - -", "", {3}, 1},       // stalemated
      {"k7/8/1K6/8/8/8/8/2Q5 w - -", "", {2}, 0},       // Qc8+ cannot be taken
      {"k7/8/1K6/8/8/8/8/2Q5 w - -", "", {1}, 0},       // one ply: White has a safe check
      {"k7/8/1K6/8/8/8/8/7N w - -", "", {1}, 1},        // and here none
  }, [](TChessboard* p, const TCase& c) { return int(CanBlackSurviveCheckingAttack(p, static_cast<uint8_t>(c.Arg(0)))); });
}

}  // namespace

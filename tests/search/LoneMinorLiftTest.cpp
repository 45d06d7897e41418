// Lifting the lone white knight or bishop: which stays (it shields the black king from a white
// slider), and what a lift changes (square emptied, counter lowered, nothing else).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "search/PositionProbes.h"
#include "tests/search/PositionTable.h"

namespace {

using testboards::Sq;

TEST(LoneMinorLift, StaysOrIsLifted) {
  struct TRow {
    const char* fen;
    int code;
    const char* square;
  };
  const std::vector<TRow> rows = {
      // A knight between the black king and a white queen on a diagonal stays.
      {"7k/8/5N2/8/3Q4/8/8/K7 w - - 0 1", 0, nullptr},
      // A bishop on the king's file in front of a rook stays; on a diagonal it is always lifted.
      {"4k3/8/4B3/8/8/8/8/K3R3 w - - 0 1", 0, nullptr},
      {"7k/6p1/5B2/8/3Q4/8/8/K7 w - - 0 1", WB, "f6"},
      // Nothing beyond, or a black man beyond: lifted.
      {"4k3/8/4N3/8/8/8/8/K7 w - - 0 1", WN, "e6"},
      {"4k3/8/4N3/4r3/4R3/8/8/K7 w - - 0 1", WN, "e6"},
      // Two minor pieces, or none: nothing.
      {"4k3/8/4N3/8/8/8/8/K1B5 w - - 0 1", 0, nullptr},
      {"4k3/8/8/8/8/8/8/K2R4 w - - 0 1", 0, nullptr},
  };
  for (const auto& r : rows) {
    postable::TTablePosition pos = postable::PositionOf(r.fen, "");
    TChessboard* p = pos.position;
    TChessboard before;
    std::memcpy(static_cast<void*>(&before), p, sizeof before);
    uint8_t square = 77;
    const PieceCode got = LiftLoneWhiteMinorPiece(p, &square);
    EXPECT_EQ(int(got), r.code) << r.fen;
    if (!r.code) {
      EXPECT_EQ(square, 77) << r.fen;
      EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << r.fen;
      continue;
    }
    ASSERT_EQ(square, Sq(r.square)) << r.fen;
    EXPECT_EQ(p->m_aBoard[square], Empty);
    const int counter = got == WB ? CntWhiteBishops : CntWhiteKnights;
    EXPECT_EQ(p->m_aCounts[counter] + 1, before.m_aCounts[counter]);
    // Put back, the record is as before: nothing else was touched.
    p->m_aBoard[square] = got;
    ++p->m_aCounts[counter];
    EXPECT_EQ(std::memcmp(&before, p, postable::RecordBytes), 0) << r.fen;
  }
}

}  // namespace

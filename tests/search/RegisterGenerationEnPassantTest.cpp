// Generated data of a type with pawns of both colours against the plain mate oracle, on
// sampled placements and on every sampled placement where a double step meets an enemy pawn
// (the en-passant captures that an index does not record). Generating the type and its
// successors takes minutes, so the test reads a finished folder named by the environment
// variable TAVREL_GENERATED_PRECALC (its Precalc/ holding Pp.precalc), and is skipped without it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bench/ProblemLines.h"
#include "board/Perft.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "registers/GlobalRegister.h"
#include "search/MateOracle.h"
#include "search/MemoMateOracle.h"
#include "search/generation/RegisterGeneration.h"

namespace {

// A double step of either side would stand beside an enemy pawn.
bool EnPassantMatters(const TChessboard& b) {
  for (int s = 8; s < 16; ++s)
    if (b.m_aBoard[s] == WP && b.m_aBoard[s + 8] == Empty && b.m_aBoard[s + 16] == Empty &&
        ((FileOf(s) > 0 && b.m_aBoard[s + 15] == BP) || (FileOf(s) < 7 && b.m_aBoard[s + 17] == BP)))
      return true;
  for (int s = 48; s < 56; ++s)
    if (b.m_aBoard[s] == BP && b.m_aBoard[s - 8] == Empty && b.m_aBoard[s - 16] == Empty &&
        ((FileOf(s) > 0 && b.m_aBoard[s - 17] == WP) || (FileOf(s) < 7 && b.m_aBoard[s - 15] == WP)))
      return true;
  return false;
}

TEST(RegisterGenerationEnPassant, BothPawnColoursEqualThePlainMateOracle) {
  const char* folder = std::getenv("TAVREL_GENERATED_PRECALC");
  if (!folder) GTEST_SKIP() << "TAVREL_GENERATED_PRECALC is not set";
  g_sPrecalcStartDirectory = folder;
  ResetPrecalcDirectoryCache();
  TGlobalRegister reg(PositionTypeKeyOfName("Pp"));
  ASSERT_EQ(reg.LoadSubregister(false, true, false), 1);
  reg.m_bLoaded = 1;
  const uint64_t count = reg.GetPositionCount();
  // Mates up to 3 moves by the plain oracle; where en passant matters, up to 7 moves by the
  // memo oracle (its table keys hold the en-passant file).
  constexpr int MaxMoves = 3, MaxEnPassantMoves = 7;
  oracle::TMemoOracle memo;
  // Quotas by kind: [en passant matters][stored mate within the limit].
  int quota[2][2] = {{100, 200}, {100, 40}}, seen[2][2] = {};
  // Every index once, spread by a prime stride.
  const uint64_t stride = 104729;
  for (uint64_t k = 1; k < count; ++k) {
    const uint64_t i = 1 + (k * stride) % (count - 1);
    TChessboard b{};
    if (!reg.IndexToBoard(i, &b)) continue;
    const uint16_t stored = reg.IsMateByIndex(i);
    ASSERT_NE(stored, GlobalRegisterNoValue);
    const int moves = stored == 0 ? 0 : stored / 2 + 1;
    const int special = EnPassantMatters(b) ? 1 : 0;
    const int limit = special ? MaxEnPassantMoves : MaxMoves, small = moves >= 1 && moves <= limit ? 1 : 0;
    if (seen[special][small] >= quota[special][small]) continue;
    const std::string fen = GetFen(&b, true) + " w - - 0 1";
    std::unique_ptr<TChessProblem> problem;
    try {
      problem = problemlines::ProblemFromLine({static_cast<int>(k % 100000), fen, limit});
    } catch (...) {
      continue;  // no legal White-to-move position
    }
    TChessboard* start = problem->GetStartPosition();
    if (start->m_nBlackCheck != NoSquare) continue;
    SCOPED_TRACE(fen + " stored #" + std::to_string(moves));
    auto mates = [&](int plies) { return special ? memo.WhiteMates(start, plies) : oracle::WhiteMates(start, plies); };
    if (small) {
      EXPECT_TRUE(mates(2 * moves - 1));
      if (moves > 1) {
        EXPECT_FALSE(mates(2 * moves - 3));
      }
    } else {
      EXPECT_FALSE(mates(2 * limit - 1));
    }
    ++seen[special][small];
    if (seen[0][0] >= quota[0][0] && seen[0][1] >= quota[0][1] && seen[1][0] >= quota[1][0] &&
        seen[1][1] >= quota[1][1])
      break;
  }
  EXPECT_EQ(seen[0][0], quota[0][0]);
  EXPECT_EQ(seen[0][1], quota[0][1]);
  EXPECT_EQ(seen[1][0], quota[1][0]);
  EXPECT_GE(seen[1][1], 5);  // short mates where en passant matters are rare in KPKP
  g_sPrecalcStartDirectory.clear();
  ResetPrecalcDirectoryCache();
}

}  // namespace

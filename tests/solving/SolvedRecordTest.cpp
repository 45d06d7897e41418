// The solved-problem record: its header layout, what answers a later run, and the solve
// driver answering from it.
#include <gtest/gtest.h>

#include "solving/SolvedRecord.h"
#include "solving/SolvingFixtures.h"

using namespace solvingfixtures;

namespace {

TEST(SolvedRecordTest, HeaderBytesAndTheRulesOfAMatchingRecord) {
  TSolvedRecordHeader h;
  h.m_shPlies = 13;
  h.m_bSingle = 1;
  h.m_nSingleDate = 20261217;
  h.m_nSingleVersion = SolvedRecordVersion;
  h.m_bKeyPresent = 1;
  h.m_aKey[0] = 7;
  h.m_aKey[1] = 63;
  h.m_nAllMs = 0x01020304;
  uint8_t bytes[48] = {};
  h.Write(bytes);
  EXPECT_EQ(bytes[0], 13);
  EXPECT_EQ(bytes[2], 1);
  EXPECT_EQ(bytes[16], 0x11);  // 1041 little-endian
  EXPECT_EQ(bytes[17], 0x04);
  EXPECT_EQ(bytes[24], 7);
  EXPECT_EQ(bytes[25], 63);
  EXPECT_EQ(bytes[36], 0x04);
  EXPECT_EQ(bytes[39], 0x01);
  const TSolvedRecordHeader back = TSolvedRecordHeader::Read(bytes);
  EXPECT_EQ(back.m_nSingleDate, 20261217);
  EXPECT_EQ(back.m_nAllMs, 0x01020304u);

  auto p = FromLine("k7/8/1K6/8/8/8/8/7R w - - 0 1", 7);
  TChessboardRegister<bool>& record = p->m_TempRegister;
  EXPECT_FALSE(SecondSolvedDataMatches(record, SolvedRecordPresenceOnly));
  // No file is kept for this register: the record lives in memory only.
  const TMove key = MakeMove(7, 63);
  RecordSingleSolution(record, &key, 13, 5);
  EXPECT_TRUE(SecondSolvedDataMatches(record, SolvedRecordPresenceOnly));
  EXPECT_TRUE(SecondSolvedDataMatches(record, 13));
  EXPECT_TRUE(SecondSolvedDataMatches(record, 15));   // a key within 13 plies answers 15 too
  EXPECT_FALSE(SecondSolvedDataMatches(record, 11));  // but not a shorter question
  RecordSingleSolution(record, nullptr, 13, 5);       // no solution within 13 plies
  EXPECT_TRUE(SecondSolvedDataMatches(record, 11));
  EXPECT_FALSE(SecondSolvedDataMatches(record, 15));
  EXPECT_FALSE(SolvedDataMatches(record, 13));
  RecordAllSolutions(record, {key, MakeMove(7, 15)}, 13, 9);
  EXPECT_TRUE(SolvedDataMatches(record, 13));
  EXPECT_FALSE(SolvedDataMatches(record, 11));
  EXPECT_EQ(SolvedRecordMoves(record).size(), 2u);
  EXPECT_FALSE(SaveSolvedProblemData(record));
}

TEST(SolvedRecordTest, ALaterRunAnswersFromTheRecordOfAnEarlierOne) {
  TRecordingUi ui;
  auto p = FromLine("k7/8/1K6/8/8/8/8/7R w - - 0 1", 7);
  int window = 0;  // any owner: a run with a window keeps its register
  p->m_SolveControlState.ResetForRun();
  const std::vector<TMove> keys =
      SolveProblemSession(p.get(), &window, nullptr, false, nullptr, nullptr, 0, false, nullptr);
  ASSERT_FALSE(keys.empty());
  ASSERT_TRUE(SecondSolvedDataMatches(p->m_TempRegister, 13));
  TSolvedRunInfo info;
  p->m_SolveControlState.ResetForRun();
  const std::vector<TMove> again = SolveProblemSession(p.get(), &window, nullptr, true, &info, nullptr, 0, false, nullptr);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_TRUE(SameMove(again[0], keys[0]));
  EXPECT_EQ(info.m_nVersion, 1041);
  EXPECT_GT(info.m_nDate, 20000000);
}

}  // namespace

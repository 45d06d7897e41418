#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "problems/Problem.h"
#include "registers/RegisterTestBoards.h"
#include "registers/TemporaryRegister.h"

namespace {

namespace fs = std::filesystem;
using register_test::Board;
using register_test::MakeBoard;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The maps as texts: plies, board and the 12 stored bytes.
std::vector<std::string> Flatten(const TChessboardRegister<bool>& r) {
  std::vector<std::string> out;
  for (const auto& [d, map] : r.m_MoveCountMaps)
    for (const auto& [item, info] : map)
      out.push_back(std::to_string(d) + std::string(reinterpret_cast<const char*>(item.m_aBoard), 64) +
                    std::string(reinterpret_cast<const char*>(&info), sizeof info));
  return out;
}

class SolvedProblemsDbTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel_spdb_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    reg.m_sCspdbPath = (dir / "p.cspdb").string();
    reg.m_sCpdbPath = (dir / "p.cpdb").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  TChessboardRegister<bool> reg;
};

TEST_F(SolvedProblemsDbTest, InsertKeepsTheStrongestResultAndRefusesContradictions) {
  const Board b = MakeBoard(1);
  EXPECT_EQ(reg.FindMateInfo(7, b.data()), 254);
  reg.Insert(7, b.data(), 1, nullptr, false);
  EXPECT_EQ(reg.FindMateInfo(7, b.data()), 1);
  EXPECT_EQ(reg.FindMateInfo(9, b.data()), 1);    // a mate within 7 is one within 9
  EXPECT_EQ(reg.FindMateInfo(5, b.data()), 254);
  const TMove key = MakeMove(12, 28);
  reg.Insert(5, b.data(), 1, &key, false);        // the 7-ply entry becomes redundant
  EXPECT_EQ(reg.m_MoveCountMaps[7].size(), 0u);
  EXPECT_EQ(reg.m_nElements.load(), 1u);
  TMove found{};
  EXPECT_EQ(reg.FindMateInfo(7, b.data(), &found), 1);
  EXPECT_EQ(found.from, 12);
  EXPECT_EQ(reg.FindMateInfo(3, b.data()), 254);

  const Board c = MakeBoard(2);
  reg.Insert(5, c.data(), 0, nullptr, false);
  reg.Insert(7, c.data(), 0, nullptr, false);      // no mate within 7 covers no mate within 5
  EXPECT_EQ(reg.FindMateInfo(5, c.data()), 0);
  EXPECT_EQ(reg.m_nElements.load(), 2u);
  EXPECT_THROW(reg.Insert(5, c.data(), 1, nullptr, false), std::string);  // contradicts no mate within 7
  EXPECT_THROW(reg.Insert(9, b.data(), 0, nullptr, false), std::string);  // contradicts the mate within 5

  // Black to move: a defence holding 6 plies covers 4; mated within 4 answers for 6 too.
  const Board d = MakeBoard(3);
  reg.InsertDefence(4, d.data(), 1, nullptr, false);
  reg.InsertDefence(6, d.data(), 1, nullptr, false);
  EXPECT_EQ(reg.m_MoveCountMaps[4].size(), 0u);
  EXPECT_EQ(reg.FindInMoveCountMaps(2, d.data()), 1);
  EXPECT_EQ(reg.FindInMoveCountMaps(8, d.data()), 254);
  const Board e = MakeBoard(4);
  reg.InsertDefence(4, e.data(), 0, nullptr, false);
  EXPECT_EQ(reg.FindInMoveCountMaps(6, e.data()), 0);
  EXPECT_THROW(reg.InsertDefence(6, e.data(), 1, nullptr, false), std::string);
}

TEST_F(SolvedProblemsDbTest, EveryRecordIsWrittenAndReadBack) {
  // More records than the old format cut off at.
  const uint32_t count = 14000;
  for (uint32_t i = 0; i < count; ++i) {
    const TMove move = MakeMove(static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i + 9) % 64));
    if (i % 2)
      reg.Insert(static_cast<uint16_t>(5 + 2 * (i % 3)), MakeBoard(i).data(), i % 5 != 0, &move, false);
    else
      reg.InsertDefence(static_cast<uint16_t>(4 + 2 * (i % 3)), MakeBoard(i).data(), i % 4 != 0, &move, false);
  }
  ASSERT_TRUE(reg.WriteSolvedPositions());
  EXPECT_EQ(fs::file_size(reg.m_sCspdbPath), count * 76u);
  // Each new result rewrites the file; the previous one stays as the backup.
  ASSERT_TRUE(reg.Insert(11, MakeBoard(count).data(), 1, nullptr, true));
  EXPECT_EQ(fs::file_size(reg.m_sCspdbPath), (count + 1) * 76u);
  EXPECT_EQ(fs::file_size(reg.m_sCspdbPath + ".BAK"), count * 76u);
  // A known result writes nothing.
  fs::remove(reg.m_sCspdbPath);
  EXPECT_TRUE(reg.Insert(11, MakeBoard(count).data(), 1, nullptr, true));
  EXPECT_FALSE(fs::exists(reg.m_sCspdbPath));
  ASSERT_TRUE(reg.WriteSolvedPositions());

  TChessboardRegister<bool> again;
  again.m_sCspdbPath = reg.m_sCspdbPath;
  ASSERT_TRUE(again.ReadSolvedPositions());
  EXPECT_EQ(again.m_nElements.load(), count + 1);
  EXPECT_EQ(Flatten(again), Flatten(reg));
}

TEST_F(SolvedProblemsDbTest, ShortRecordsEndTheReading) {
  std::vector<uint8_t> file;
  for (uint32_t i = 0; i < 3; ++i) {
    const Board b = MakeBoard(i);
    file.insert(file.end(), b.begin(), b.end());
    const uint8_t info[12] = {5, 0, 0x11, 0x04, 12, 28, 0, 0, 1, 0, 0, 0};
    file.insert(file.end(), info, info + 12);
  }
  for (size_t tail : {70u, 40u}) {
    std::vector<uint8_t> bytes = file;
    bytes.resize(bytes.size() + tail, 0);
    WriteFile(reg.m_sCspdbPath, bytes);
    EXPECT_EQ(reg.ReadSolvedPositions(), tail < 64) << tail;
    EXPECT_EQ(reg.m_nElements.load(), 3u);
    EXPECT_EQ(reg.FindMateInfo(5, MakeBoard(2).data()), 1);
  }
  fs::remove(reg.m_sCspdbPath);
  EXPECT_FALSE(reg.ReadSolvedPositions());
}

TEST_F(SolvedProblemsDbTest, SolvedProblemRecord) {
  std::vector<uint8_t> header(48, 0);
  const int16_t plies = 7;
  std::memcpy(header.data(), &plies, 2);
  header[2] = 1;
  header[3] = 1;
  header[26] = 0xC3;
  const int32_t values = 3;
  std::memcpy(header.data() + 44, &values, 4);
  std::vector<uint8_t> file = header;
  file.resize(48 + 12, 7);
  WriteFile(reg.m_sCpdbPath, file);
  ASSERT_TRUE(reg.ReadSolvedProblemData());
  EXPECT_EQ(reg.m_SolvedValues.size(), 3u);
  EXPECT_EQ(reg.GetSolvedData()[26], 0x03);
  EXPECT_TRUE(reg.SolvedDataMatches(7));
  EXPECT_FALSE(reg.SolvedDataMatches(9));
  EXPECT_TRUE(reg.SolvedDataMatches(-1));

  // A crafted count far beyond the file: refused before anything is allocated, and no
  // solution is claimed without its moves.
  const int32_t huge = 2000000000;
  std::memcpy(file.data() + 44, &huge, 4);
  WriteFile(reg.m_sCpdbPath, file);
  EXPECT_FALSE(reg.ReadSolvedProblemData());
  EXPECT_TRUE(reg.m_SolvedValues.empty());
  EXPECT_FALSE(reg.SolvedDataMatches(7));
  // One value short.
  std::memcpy(file.data() + 44, &values, 4);
  file.resize(48 + 8);
  WriteFile(reg.m_sCpdbPath, file);
  EXPECT_FALSE(reg.ReadSolvedProblemData());
  EXPECT_TRUE(reg.m_SolvedValues.empty());
  WriteFile(reg.m_sCpdbPath, std::vector<uint8_t>(20, 0));
  EXPECT_FALSE(reg.ReadSolvedProblemData());
}

TEST_F(SolvedProblemsDbTest, SecondSolvedDataFollowsTheStoredResult) {
  const int16_t plies = 7;
  std::memcpy(reg.m_SolvedData, &plies, 2);
  reg.m_SolvedData[2] = 1;
  struct Case {
    int16_t word;
    bool mate;
    bool expected;
  };
  const Case cases[] = {{9, true, true}, {9, false, false}, {5, true, false}, {5, false, true},
                        {7, true, true}, {7, false, true},  {-1, false, true}};
  for (const Case& c : cases) {
    const int32_t mate = c.mate ? 1 : 0;
    std::memcpy(reg.m_SolvedData + 20, &mate, 4);
    EXPECT_EQ(reg.SecondSolvedDataMatches(c.word), c.expected) << c.word << " " << c.mate;
  }
  reg.m_SolvedData[2] = 0;
  EXPECT_FALSE(reg.SecondSolvedDataMatches(7));
}

TEST_F(SolvedProblemsDbTest, BindingToAPositionNamesItsFiles) {
  Board b = MakeBoard(0);
  b[18] = WQ;
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  reg.SetPosition(b.data(), nullptr);
  EXPECT_EQ(reg.m_sCspdbPath, CspdbFileNameOf(reg.m_Id));
  EXPECT_EQ(reg.m_sCspdbPath.rfind("SolvedProblemsDB/", 0), 0u);
  EXPECT_EQ(reg.m_sCspdbPath.substr(reg.m_sCspdbPath.size() - 6), ".cspdb");
  reg.Insert(5, b.data(), 1, nullptr, true);
  EXPECT_TRUE(fs::exists(reg.m_sCspdbPath));
  TChessboardRegister<bool> other;
  other.SetPosition(b.data(), nullptr);  // reads the files of the position
  EXPECT_EQ(other.FindMateInfo(5, b.data()), 1);
  // Bound for a problem, the files wait until the problem is shown.
  TChessboardRegister<bool> shown;
  TChessProblem problem;
  shown.SetPosition(b.data(), &problem);
  EXPECT_EQ(shown.FindMateInfo(5, b.data()), 254);
  EXPECT_TRUE(shown.ReadFilesIfDue());
  EXPECT_EQ(shown.FindMateInfo(5, b.data()), 1);
  EXPECT_FALSE(shown.ReadFilesIfDue());
  fs::current_path(cwd);
}

}  // namespace

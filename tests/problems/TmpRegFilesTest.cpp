#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ProblemLines.h"
#include "platform/Platform.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "problems/TmpRegFiles.h"
#include "registers/AggregatedRegister.h"
#include "registers/Lz4Codec.h"
#include "registers/RegisterTestBoards.h"
#include "registers/TmpRegFile.h"
#include "registers/RegisterSettings.h"
#include "search/SolvingPasses.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using register_test::Board;

class RecordingUi : public platform::UiHook {
 public:
  void ShowMessage(const std::string& text, const std::string& caption, platform::MessageKind) override {
    messages.push_back(caption + "|" + text);
  }
  platform::Answer Ask(const std::string&, const std::string&, bool, platform::Answer a) override { return a; }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }
  std::vector<std::string> messages;
};

// Boards with bytes below 128 only (no black piece code that could be invalid).
Board MakeBoard(uint32_t index) { return register_test::MakeBoard(((index & 0x7F) | ((index << 1) & 0x7F00))); }

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void Append(Bytes& image, const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  image.insert(image.end(), b, b + n);
}
void AppendHeader(Bytes& image, uint64_t key) {
  const int32_t mark = -1;
  Append(image, &mark, 4);
  Append(image, &key, 8);
}
void AppendRecord(Bytes& image, uint16_t f, uint16_t g, const Board& board) {
  Append(image, &f, 2);
  Append(image, &g, 2);
  Append(image, board.data(), 64);
}

// The records of an image as sorted "key:f:g:board" texts.
std::vector<std::string> Records(const Bytes& image) {
  std::vector<std::string> out;
  uint64_t key = 0;
  for (size_t at = 0; at < image.size();) {
    uint16_t f, g;
    std::memcpy(&f, &image[at], 2);
    std::memcpy(&g, &image[at + 2], 2);
    if (f == 0xFFFF && g == 0xFFFF) {
      std::memcpy(&key, &image[at + 4], 8);
      at += 12;
      continue;
    }
    out.push_back(std::to_string(key) + ":" + std::to_string(f) + ":" + std::to_string(g) + ":" +
                  std::string(reinterpret_cast<const char*>(&image[at + 4]), 64));
    at += 68;
  }
  std::sort(out.begin(), out.end());
  return out;
}

class TmpRegFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tavrel_tmpreg_" + std::to_string(::getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    previous = platform::SetUiHook(&ui);
  }
  void TearDown() override {
    platform::SetUiHook(previous);
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // A plain image of the register for the given plies.
  Bytes PlainImage(TAggregatedTemporaryChessboardRegister& reg, uint16_t plies) {
    const std::string path = Path("image.tmpReg");
    EXPECT_EQ(SaveRegisterToTmpRegFile(reg, plies, path, false, 4096, false).m_nResult, 1);
    return ReadFile(path);
  }

  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  RecordingUi ui;
  platform::UiHook* previous = nullptr;
};

TEST_F(TmpRegFilesTest, PlainImageHoldsTheGroupsFromTheLongestDown) {
  TAggregatedTemporaryChessboardRegister reg;
  reg.ResizeBuckets(1024, false);
  const Board b = MakeBoard(1);
  reg.TTemporaryChessboardRegister<0>::Insert(b.data(), 5, true);
  reg.TTemporaryChessboardRegister<0>::Insert(b.data(), 3, false);
  reg.TTemporaryChessboardRegister<0>::Insert(MakeBoard(2).data(), 4, false);  // even: not written
  reg.TTemporaryChessboardRegister<0>::Insert(MakeBoard(3).data(), 9, true);   // above 7 plies: not written
  Bytes expected;
  AppendHeader(expected, 0);
  AppendHeader(expected, 0);
  AppendRecord(expected, 5, 3, b);
  AppendHeader(expected, 0);
  AppendHeader(expected, 0);
  const Bytes image = PlainImage(reg, 7);
  EXPECT_EQ(image.size(), 116u);
  EXPECT_EQ(image, expected);
  EXPECT_EQ(PlainImage(reg, 8), expected);  // p0: the largest odd number not above the plies

  // A sub-register group follows the main table's group of the same plies.
  reg.InsertWithFlag(3, MakeBoard(4).data(), 0x11, 0x22, true);
  const Bytes withSub = PlainImage(reg, 3);
  Bytes sub;
  AppendHeader(sub, 0);
  AppendRecord(sub, 5, 3, b);  // not: its larger count is 5
  sub.clear();
  AppendHeader(sub, 0);
  AppendHeader(sub, HeuristicsKey(0x11, 0x22));
  AppendRecord(sub, 0, 3, MakeBoard(4));
  AppendHeader(sub, 0);
  AppendHeader(sub, HeuristicsKey(0x11, 0x22));
  EXPECT_EQ(withSub, sub);
}

// Solves a real problem, then saves its register plainly, compressed and as a container of
// blocks: every form loads to the same records and the same probe answers.
TEST_F(TmpRegFilesTest, EveryFormRoundTripsTheRegisterOfARealSolve) {
  auto problem = problemlines::ProblemFromLine({1, "N7/2N1K3/3Q2p1/8/7k/8/8/8 w - - 0 1", 4});
  TMoveVector solutions;
  ASSERT_EQ(RunSolvingPasses(problem->GetStartPosition(), problem->m_shPlies, &solutions, 0, 0, 0, 0, 1, 1),
            PassesKeyFound);
  TAggregatedTemporaryChessboardRegister& original = problem->m_TempRegister;
  const Bytes plain = PlainImage(original, problem->m_shPlies);
  const std::vector<std::string> records = Records(plain);
  ASSERT_GT(records.size(), 20u);

  ASSERT_EQ(SaveTemporaryRegister(nullptr, problem.get(), Path("packed.tmpReg"), true, true), 1);
  const Bytes packed = ReadFile(Path("packed.tmpReg"));
  EXPECT_EQ(std::memcmp(packed.data(), "LZ4 ", 4), 0);
  EXPECT_LT(packed.size(), plain.size());
  uint8_t* out = nullptr;
  size_t outSize = 0;
  ASSERT_TRUE(Lz4CompressInChunks(plain.data(), plain.size(), 4, &out, &outSize));
  WriteFile(Path("container.tmpReg"), Bytes(out, out + outSize));
  std::free(out);

  for (const char* name : {"image.tmpReg", "packed.tmpReg", "container.tmpReg"}) {
    SCOPED_TRACE(name);
    auto fresh = problemlines::ProblemFromLine({1, "N7/2N1K3/3Q2p1/8/7k/8/8/8 w - - 0 1", 4});
    ui.messages.clear();
    ASSERT_TRUE(LoadTmpRegFile(fresh.get(), Path(name), false));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("File has been read: " + Path(name)), std::string::npos);
    EXPECT_NE(ui.messages[0].find("Total number of positions: " + std::to_string(records.size())), std::string::npos);
    TAggregatedTemporaryChessboardRegister& loaded = fresh->m_TempRegister;
    EXPECT_EQ(Records(PlainImage(loaded, 7)), records);
    // Every saved board answers alike in both registers.
    for (const std::string& r : records) {
      const uint64_t key = std::stoull(r.substr(0, r.find(':')));
      const uint8_t* board = reinterpret_cast<const uint8_t*>(r.data() + r.size() - 64);
      for (uint16_t n = 1; n <= 8; ++n) {
        ASSERT_EQ(loaded.Find(n, board, uint32_t(key), uint32_t(key >> 32)),
                  original.Find(n, board, uint32_t(key), uint32_t(key >> 32)));
        if (key)
          ASSERT_EQ(loaded.FindInSubregister(n, n, board, uint32_t(key), uint32_t(key >> 32)),
                    original.FindInSubregister(n, n, board, uint32_t(key), uint32_t(key >> 32)));
      }
    }
  }
}

// A solve that starts from a saved register finds the same key with fewer nodes (the
// register is probed from six moves on).
TEST_F(TmpRegFilesTest, ASolveResumesFromASavedRegister) {
  const problemlines::TProblemLine line{1, "8/8/6p1/6k1/3K4/3p4/7Q/8 w - - 0 1", 6};
  auto solve = [](TChessProblem& problem) {
    problem.m_nSolveMode = SolveSingle;
    TMoveVector solutions;
    solutions.m_bUnique = true;
    EXPECT_EQ(RunSolvingPasses(problem.GetStartPosition(), problem.m_shPlies, &solutions, 0, 0, 0, 0, 1, 1),
              PassesKeyFound);
    std::vector<uint32_t> keys;
    for (const TMove& m : solutions.m_vecMoves) keys.push_back(uint32_t(m.from) << 8 | m.to);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  auto first = problemlines::ProblemFromLine(line);
  const std::vector<uint32_t> keys = solve(*first);
  const uint64_t nodes = first->m_nNodes.load();
  ASSERT_EQ(SaveTemporaryRegister(nullptr, first.get(), Path("solve.tmpReg"), true, true), 1);
  auto resumed = problemlines::ProblemFromLine(line);
  ASSERT_TRUE(LoadTmpRegFile(resumed.get(), Path("solve.tmpReg"), true));
  EXPECT_EQ(solve(*resumed), keys);
  EXPECT_LT(resumed->m_nNodes.load(), nodes);
}

// A full register of a running analysis saves itself before it is trimmed, once the
// auto-save minutes have passed: the file loads back with the register's positions.
TEST_F(TmpRegFilesTest, AFullRegisterAutoSavesBeforeTrimming) {
  auto problem = problemlines::ProblemFromLine({1, "N7/2N1K3/3Q2p1/8/7k/8/8/8 w - - 0 1", 6});
  TAggregatedTemporaryChessboardRegister& reg = problem->m_TempRegister;
  reg.ResizeBuckets(1024, false);
  for (uint32_t i = 0; i < 300; ++i)
    reg.TTemporaryChessboardRegister<0>::Insert(MakeBoard(i).data(), static_cast<uint16_t>(5 + 2 * (i % 3)), true);
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  const uint32_t minutes = g_nAutoSaveMinutes;
  g_nAutoSaveMinutes = 1;
  problem->m_bSolvingInProgress = 1;
  problem->m_nCreatedTicks = platform::TickCountMs() - 61000;
  reg.EmptySomeDataWhenRegisterFull(false);
  g_nAutoSaveMinutes = minutes;
  problem->m_bSolvingInProgress = 0;
  fs::current_path(cwd);
  const fs::path saved = dir / GetAutoSaveTmpRegPath();
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_FALSE(fs::exists(dir / "SavedTmpRegisterData" / "AutoSavePending.tmp"));
  EXPECT_TRUE(fs::exists(saved.string() + ".ini"));
  auto resumed = problemlines::ProblemFromLine({1, "N7/2N1K3/3Q2p1/8/7k/8/8/8 w - - 0 1", 6});
  ASSERT_TRUE(LoadTmpRegFile(resumed.get(), saved.string(), true));
  EXPECT_EQ(resumed->m_TempRegister.GetElementsCount(), 300u);
  EXPECT_EQ(resumed->m_TempRegister.Find(9, MakeBoard(2).data(), 0, 0), RegisterMate);
}

TEST_F(TmpRegFilesTest, SizeLimitsNeverOverrunTheImage) {
  TAggregatedTemporaryChessboardRegister reg;
  reg.ResizeBuckets(64, false);
  for (uint32_t i = 0; i < 40; ++i) {
    reg.TTemporaryChessboardRegister<0>::Insert(MakeBoard(i).data(), static_cast<uint16_t>(1 + 2 * (i % 4)), i % 2);
    reg.InsertWithFlag(static_cast<uint16_t>(1 + 2 * (i % 4)), MakeBoard(100 + i).data(), i % 3, 7, true);
  }
  const Bytes full = PlainImage(reg, 7);
  for (uint64_t capacity : {0, 1, 11, 12, 13, 79, 80, 81, 100, 147, 148, 500, 1000, 2000}) {
    SCOPED_TRACE(capacity);
    Bytes buffer(capacity + 1, 0xAB);
    TTmpRegMemorySink sink(buffer.data(), capacity);
    uint64_t written = 0;
    int stop = 0;
    for (int n = 7; n >= 1; n -= 2)
      if (!reg.SaveExact(sink, capacity, &written, static_cast<uint16_t>(n))) {
        stop = n;
        break;
      }
    EXPECT_NE(stop, 0);
    EXPECT_EQ(written, sink.Size());
    EXPECT_LE(sink.Size(), capacity);
    EXPECT_EQ(buffer[capacity], 0xAB);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + sink.Size()), Bytes(full.begin(), full.begin() + sink.Size()));
  }
}

// A write that throws releases the bucket it was writing from.
TEST_F(TmpRegFilesTest, AFailingWriteLeavesNoBucketLocked) {
  class FailingSink : public TTmpRegSink {
   public:
    uint64_t Capacity() const override { return UINT64_MAX; }
    void Put(const void*, size_t bytes) override {
      if (bytes == 68 && ++records == 3) throw std::string("Cannot write to file in TRegisterCombinedMap::SaveExact");
    }
    int records = 0;
  };
  TAggregatedTemporaryChessboardRegister reg;
  reg.ResizeBuckets(4, false);
  for (uint32_t i = 0; i < 30; ++i) reg.TTemporaryChessboardRegister<0>::Insert(MakeBoard(i).data(), 3, true);
  FailingSink sink;
  uint64_t written = 0;
  EXPECT_THROW(reg.SaveExact(sink, UINT64_MAX, &written, 3), std::string);
  for (uint32_t i = 0; i < 30; ++i)  // every bucket can be taken again
    EXPECT_EQ(reg.Find(3, MakeBoard(i).data(), 0, 0), RegisterMate);
  EXPECT_EQ(Records(PlainImage(reg, 3)).size(), 30u);
}

TEST_F(TmpRegFilesTest, SaveMessagesAndTheStopLevel) {
  auto problem = problemlines::ProblemFromLine({1, "1k6/5Q2/2K5/8/4b3/2P5/8/8 w - - 0 1", 4});
  TAggregatedTemporaryChessboardRegister& reg = problem->m_TempRegister;
  reg.ResizeBuckets(1024, false);
  for (uint32_t i = 0; i < 20; ++i) reg.TTemporaryChessboardRegister<0>::Insert(MakeBoard(i).data(), 7, false);
  for (uint32_t i = 0; i < 20000; ++i) reg.TTemporaryChessboardRegister<0>::Insert(MakeBoard(100 + i).data(), 5, true);
  const uint32_t saved = g_nTmpRegSaveMB;
  g_nTmpRegSaveMB = 1;  // 1 MB: the group of 5 plies does not fit
  EXPECT_EQ(SaveTemporaryRegister(nullptr, problem.get(), Path("limited.tmpReg"), false, false), 1);
  g_nTmpRegSaveMB = saved;
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Information|File created: " + Path("limited.tmpReg") +
                                "\n\nPositions that fitted in the required size start from #4 to #3.");
  EXPECT_LE(fs::file_size(Path("limited.tmpReg")), 1048576u + 24);

  ui.messages.clear();
  EXPECT_EQ(SaveTemporaryRegister(nullptr, problem.get(), Path("missing/x.tmpReg"), true, false), 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Information|Error opening file " + Path("missing/x.tmpReg"));
  // The auto-save shows nothing and makes its folder.
  ui.messages.clear();
  EXPECT_EQ(SaveTemporaryRegister(nullptr, problem.get(), Path("auto/a.tmpReg"), true, true), 1);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TmpRegFilesTest, AFailedSaveLeavesTheOldFileAndNoLeftovers) {
  auto problem = problemlines::ProblemFromLine({1, "1k6/5Q2/2K5/8/4b3/2P5/8/8 w - - 0 1", 3});
  problem->m_TempRegister.ResizeBuckets(1024, false);
  problem->m_TempRegister.TTemporaryChessboardRegister<0>::Insert(MakeBoard(1).data(), 3, true);
  // A folder in the way: the new file cannot replace it.
  fs::create_directories(dir / "taken.tmpReg" / "inner");
  EXPECT_EQ(SaveTemporaryRegister(nullptr, problem.get(), Path("taken.tmpReg"), false, true), 0);
  EXPECT_TRUE(fs::is_directory(dir / "taken.tmpReg" / "inner"));
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"taken.tmpReg"});
  // A good save replaces an older file whole.
  WriteFile(Path("old.tmpReg"), Bytes(5000, 1));
  EXPECT_EQ(SaveTemporaryRegister(nullptr, problem.get(), Path("old.tmpReg"), false, true), 1);
  EXPECT_EQ(fs::file_size(Path("old.tmpReg")), 3 * 12u + 68u);  // groups of 5, 3 and 1 plies
}

TEST_F(TmpRegFilesTest, BadFilesAreRefusedAndTheRegisterStaysAsItWas) {
  auto problem = problemlines::ProblemFromLine({1, "1k6/5Q2/2K5/8/4b3/2P5/8/8 w - - 0 1", 3});
  TAggregatedTemporaryChessboardRegister& reg = problem->m_TempRegister;
  reg.ResizeBuckets(16384, false);
  for (uint32_t i = 0; i < 50; ++i) reg.TTemporaryChessboardRegister<0>::Insert(MakeBoard(i).data(), 3, true);
  const Bytes before = PlainImage(reg, 3);

  Bytes good;
  AppendHeader(good, 0);
  for (uint32_t i = 0; i < 30; ++i) AppendRecord(good, 5, 0, MakeBoard(500 + i));
  uint8_t* out = nullptr;
  size_t outSize = 0;
  ASSERT_TRUE(Lz4CompressBlock(good.data(), good.size(), &out, &outSize));
  const Bytes packed(out, out + outSize);
  std::free(out);
  Bytes manyKeys;
  for (uint64_t k = 1; k <= 20000; ++k) {
    AppendHeader(manyKeys, k);
    AppendRecord(manyKeys, 0, 3, MakeBoard(1));
  }

  struct Case {
    const char* name;
    Bytes content;
    const char* reason;
  };
  Bytes damaged = packed;
  damaged[20] ^= 0x5A;
  damaged[damaged.size() - 3] ^= 0x77;
  Bytes huge = {'L', 'Z', '4', ' ', 0xFF, 0xFF, 0xFF, 0xFF, 17, 0, 0, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {"empty", {}, "Error - data file is empty."},
      {"three bytes", {1, 2, 3}, "Error - data file is empty."},
      {"truncated record", Bytes(good.begin(), good.end() - 30), "truncated"},
      {"truncated header", Bytes(good.begin(), good.begin() + 8), "truncated"},
      {"damaged block", damaged, "An error occurred during LZ4 decompression."},
      {"cut block", Bytes(packed.begin(), packed.end() - 10), "An error occurred during LZ4 decompression."},
      {"17 bytes asking for 4 GiB", huge, "An error occurred during LZ4 decompression."},
      {"a sub-register per record", manyKeys, "groups of heuristics"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path("bad.tmpReg"), c.content);
    ui.messages.clear();
    EXPECT_FALSE(LoadTmpRegFile(problem.get(), Path("bad.tmpReg"), true));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Information|Error reading file " + Path("bad.tmpReg") + "\n\n", 0), 0u);
    EXPECT_NE(ui.messages[0].find(c.reason), std::string::npos) << ui.messages[0];
    EXPECT_EQ(PlainImage(reg, 3), before);
    EXPECT_TRUE(reg.m_Subregisters.empty());
  }
  ui.messages.clear();
  EXPECT_FALSE(LoadTmpRegFile(problem.get(), Path("absent.tmpReg"), true));
  EXPECT_EQ(ui.messages.size(), 1u);
}

// A file larger than the register's entry limit does not grow the register past it.
TEST_F(TmpRegFilesTest, LoadingStaysWithinTheEntryLimit) {
  auto problem = problemlines::ProblemFromLine({1, "1k6/5Q2/2K5/8/4b3/2P5/8/8 w - - 0 1", 3});
  TAggregatedTemporaryChessboardRegister& reg = problem->m_TempRegister;
  Bytes image;
  AppendHeader(image, 0);
  for (uint32_t i = 0; i < 3000; ++i) AppendRecord(image, static_cast<uint16_t>(5 + 2 * (i % 4)), 0, MakeBoard(i));
  AppendHeader(image, 77);
  for (uint32_t i = 0; i < 3000; ++i) AppendRecord(image, 0, 7, MakeBoard(5000 + i));
  WriteFile(Path("big.tmpReg"), image);
  reg.m_nMaxElements = 500;
  TTmpRegLoadStatistics statistics;
  EXPECT_TRUE(reg.Load(Path("big.tmpReg"), 1024, statistics, false));
  EXPECT_EQ(statistics.m_nPositions, 6000u);
  EXPECT_LE(reg.GetElementsCount(), 500u);
  EXPECT_GT(reg.GetElementsCount(), 0u);
}

TEST_F(TmpRegFilesTest, ParsingRulesOfTheLoader) {
  auto problem = problemlines::ProblemFromLine({1, "1k6/5Q2/2K5/8/4b3/2P5/8/8 w - - 0 1", 3});
  TAggregatedTemporaryChessboardRegister& reg = problem->m_TempRegister;
  TTmpRegLoadStatistics statistics;

  // Headers only: nothing loads.
  Bytes headers;
  for (int i = 0; i < 9; ++i) AppendHeader(headers, i % 2 ? 5 : 0);
  WriteFile(Path("headers.tmpReg"), headers);
  EXPECT_TRUE(reg.Load(Path("headers.tmpReg"), 1024, statistics, false));
  EXPECT_EQ(statistics.m_nPositions, 0u);
  EXPECT_NE(FormatLoadStatistics(statistics).find("#n range: #32768-#1\n"), std::string::npos);
  EXPECT_EQ(reg.GetElementsCount(), 0u);

  // A leading record of zeros is skipped; a doubtful count goes to its sub-register; the
  // last record right after a header loads.
  Bytes image;
  AppendRecord(image, 0, 0, Board{});
  AppendHeader(image, 0);
  AppendRecord(image, 5, 0, MakeBoard(1));
  AppendRecord(image, 0, 3, MakeBoard(2));
  AppendHeader(image, HeuristicsKey(9, 4));
  AppendRecord(image, 0, 7, MakeBoard(3));
  AppendHeader(image, 0);
  AppendRecord(image, 3, 0, MakeBoard(4));
  WriteFile(Path("records.tmpReg"), image);
  statistics = TTmpRegLoadStatistics();
  EXPECT_TRUE(reg.Load(Path("records.tmpReg"), 1024, statistics, false));
  EXPECT_EQ(statistics.m_nPositions, 4u);
  EXPECT_EQ(statistics.m_nMate, 2u);
  EXPECT_EQ(statistics.m_nNoMate, 1u);
  EXPECT_EQ(statistics.m_nMateDoubtful, 1u);
  EXPECT_EQ(statistics.m_shLowest, 3);
  EXPECT_EQ(statistics.m_shHighest, 7);
  EXPECT_EQ(reg.Find(5, MakeBoard(1).data(), 0, 0), RegisterMate);
  EXPECT_EQ(reg.Find(3, MakeBoard(2).data(), 0, 0), RegisterNoMate);
  EXPECT_EQ(reg.Find(7, MakeBoard(3).data(), 9, 4), RegisterDoubtful);
  EXPECT_EQ(reg.Find(3, MakeBoard(4).data(), 0, 0), RegisterMate);
  EXPECT_EQ(FormatLoadStatistics(statistics),
            "Total number of positions: 4\n#n range: #2-#4\nTotal number of 'mate' positions: 2\n"
            "Total number of 'no mate' positions: 1\nTotal number of 'mate doubtful' positions: 1\n"
            "Total number of 'mate not doubtful' positions: 0");

  // A black code naming no piece kind: loaded, and the load is reported even when quiet.
  Bytes odd;
  Board strange = MakeBoard(7);
  strange[10] = 0x80 | 3;
  AppendRecord(odd, 3, 0, strange);
  WriteFile(Path("odd.tmpReg"), odd);
  ui.messages.clear();
  EXPECT_TRUE(LoadTmpRegFile(problem.get(), Path("odd.tmpReg"), true));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("File has been read with errors: "), std::string::npos);
  EXPECT_NE(ui.messages[0].find("NOTE: invalid positions were detected - invalid data?"), std::string::npos);
  EXPECT_EQ(reg.Find(3, strange.data(), 0, 0), RegisterMate);
}

}  // namespace

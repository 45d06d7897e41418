#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "online/Tablebase.h"
#include "platform/UiHook.h"
#include "tests/board/PositionFixtures.h"
#include "tests/online/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Pos;

class RecordingUi final : public platform::UiHook {
 public:
  explicit RecordingUi(platform::Answer answer = platform::Answer::Cancel) : m_answer(answer) {
    m_previous = platform::SetUiHook(this);
  }
  ~RecordingUi() override { platform::SetUiHook(m_previous); }
  void ShowMessage(const std::string& text, const std::string& caption, platform::MessageKind) override {
    m_messages.push_back(caption + "|" + text);
  }
  platform::Answer Ask(const std::string& text, const std::string& caption, bool, platform::Answer) override {
    m_questions.push_back(caption + "|" + text);
    return m_answer;
  }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }

  std::vector<std::string> m_messages, m_questions;

 private:
  platform::Answer m_answer;
  platform::UiHook* m_previous = nullptr;
};

const char* const GoodAnswer = R"({"checkmate":false,"dtz":1,"dtm":17,"category":"win","moves":[
    {"uci":"a1a8","san":"Ra8+","dtz":-2,"dtm":-16,"category":"loss"},
    {"uci":"e1d2","dtz":-10,"dtm":-20,"wdl":-2},
    {"uci":"a7a8q","dtz":null,"dtm":null,"category":"blessed-loss"}]})";

const std::string Fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 64";
const std::string Key = "4k3/8/8/8/8/8/8/R3K3_w_-_-_0_64";

std::vector<uint8_t> GoodRecord() {
  std::vector<uint8_t> bytes(Key.begin(), Key.end());
  bytes.insert(bytes.begin(), {static_cast<uint8_t>(Key.size()), 3});
  const uint8_t tail[] = {0x01, 17,   0,    1,    3,    0,                                  // wdl dtm dtz count
                          0,    56,   0,    0,    0xFF, 0xF0, 0xFF, 2,                      // a1a8
                          4,    11,   0,    0,    0xFF, 0xEC, 0xFF, 10,                     // e1d2
                          48,   56,   12,   0,    0xFF, 0x00, 0x80, 255};                   // a7a8q
  bytes.insert(bytes.end(), std::begin(tail), std::end(tail));
  return bytes;
}

std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TablebaseAnswer AnswerWithMoves(int count, int16_t dtm = 5) {
  TablebaseAnswer a;
  a.m_nWdl = 1;
  a.m_shDtm = dtm;
  a.m_nDtz = 7;
  for (int i = 0; i < count; ++i) {
    TablebaseMove m;
    m.m_nFrom = static_cast<uint8_t>(i % 64);
    m.m_nTo = static_cast<uint8_t>((i + 1) % 64);
    m.m_nWdl = -1;
    m.m_shDtm = static_cast<int16_t>(-i);
    m.m_nDtz = 3;
    a.m_Moves.push_back(m);
  }
  a.m_shMoveCount = static_cast<int16_t>(count);
  return a;
}

class TablebaseCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    m_Folder = fs::temp_directory_path() /
               ("tavrel-tb-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
    m_SavedFolder = TablebaseCacheFolder();
    SetTablebaseCacheFolder(m_Folder.string());
    SetTablebaseCacheReadOnly(false);
    m_nSavedLevels = g_shLichessLevels;
    g_shLichessLevels = 0;
    ClearTablebaseCache();
    m_Start = Pos("4k3/8/8/8/8/8/8/R3K3");
    m_sFile = TablebaseCacheFileName(m_Start);
  }
  void TearDown() override {
    ClearTablebaseCache();
    SetTablebaseCacheReadOnly(false);
    SetTablebaseCacheFolder(m_SavedFolder);
    g_shLichessLevels = m_nSavedLevels;
    g_bWarningOnLichessDataRepetition = false;
    std::error_code ec;
    fs::remove_all(m_Folder, ec);
  }

  // A cached query through a client pointed at server; the slot is taken as callers do.
  int Query(CLiChess& client, const std::string& fen, int* callbackResult = nullptr) {
    EXPECT_TRUE(AcquireTablebaseQuerySlot());
    return QueryTablebaseCached(&client, fen, m_Start, &TablebaseAnswerSection(), &TablebaseAnswerMap(),
                                [&](const std::string& key, int result) {
                                  EXPECT_EQ(key.find(' '), std::string::npos);
                                  if (callbackResult) *callbackResult = result;
                                });
  }

  static void UseServer(CLiChess& client, const loopback::TServer& server, unsigned totalMs = 3000) {
    client.SetServer(server.Address());
    THttpLimits limits;
    limits.m_nConnectTimeoutMs = 1000;
    limits.m_nTotalTimeoutMs = totalMs;
    limits.m_nMaxAnswerBytes = 64 * 1024;
    limits.m_nBackoffMs = 0;
    client.SetLimits(limits);
  }

  fs::path m_Folder;
  std::string m_SavedFolder;
  int16_t m_nSavedLevels = -1;
  TChessboard m_Start{};
  std::string m_sFile;
};

TEST_F(TablebaseCacheTest, GoodAnswerIsCachedWrittenByteExactAndSurvivesARestart) {
  loopback::TServer server([](const std::string&) { return loopback::TReply{200, GoodAnswer}; });
  CLiChess client(nullptr);
  UseServer(client, server);
  int called = -1;
  EXPECT_EQ(Query(client, Fen, &called), 1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(fs::path(m_sFile).parent_path(), m_Folder);
  EXPECT_EQ(ReadBytes(m_sFile), GoodRecord());
  EXPECT_EQ(TablebaseCacheRecord(Key, *FindTablebaseCacheEntry(Key)), GoodRecord());

  // Cached: no traffic; another move number names the same position.
  EXPECT_EQ(Query(client, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", &called), 2);
  EXPECT_EQ(called, 2);
  EXPECT_EQ(server.Requests(), 1);

  // A restart: the file gives back the same answer.
  ClearTablebaseCache();
  EXPECT_FALSE(FindTablebaseCacheEntry(Key));
  EXPECT_TRUE(LoadTablebaseCache(m_Start, true));
  const auto entry = FindTablebaseCacheEntry("4k3/8/8/8/8/8/8/R3K3_w_-_-_0_12");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->m_nWdl, 1);
  EXPECT_EQ(entry->m_shDtm, 17);
  ASSERT_EQ(entry->m_shMoveCount, 3);
  EXPECT_EQ(entry->m_Moves[2].m_nPromotion, 12);
  EXPECT_EQ(entry->m_Moves[1].m_nWdl, -1);  // a number: its sign
  EXPECT_EQ(TablebaseCacheRecord(Key, *entry), GoodRecord());
  EXPECT_EQ(Query(client, Fen), 2);
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(TablebaseCacheTest, FailedQueriesLeaveAPlaceholderAndNoFile) {
  const std::string big(200 * 1024, ' ');
  struct TCase {
    const char* name;
    loopback::TReply reply;
    unsigned totalMs;
  } cases[] = {
      {"slow", {200, GoodAnswer, 2000}, 300},
      {"huge", {200, big}, 3000},
      {"malformed", {200, R"({"wdl":1,"dtm":17,"moves":[{"uci":"a1a8")"}, 3000},
      {"not found", {404, R"({"wdl":1,"dtm":17,"moves":[]})"}, 3000},
      {"closed", {200, "", 0, true}, 3000},
      {"no move list", {200, R"({"wdl":1,"dtm":17})"}, 3000},
      {"undetermined", {200, R"({"wdl":null,"dtm":null,"moves":[]})"}, 3000},
      {"same squares", {200, R"({"wdl":1,"dtm":17,"moves":[{"uci":"a1a1","wdl":0,"dtm":1}]})"}, 3000},
  };
  for (const TCase& c : cases) {
    ClearTablebaseCache();
    loopback::TServer server([&](const std::string&) { return c.reply; });
    CLiChess client(nullptr);
    UseServer(client, server, c.totalMs);
    int called = -1;
    EXPECT_EQ(Query(client, Fen, &called), 0) << c.name;
    EXPECT_EQ(called, 0) << c.name;
    const auto entry = FindTablebaseCacheEntry(Key);
    ASSERT_TRUE(entry) << c.name;
    EXPECT_EQ(entry->m_shMoveCount, -1) << c.name;
    EXPECT_TRUE(entry->m_Moves.empty()) << c.name;
    EXPECT_FALSE(fs::exists(m_sFile)) << c.name;
    // Not asked again in this run.
    EXPECT_EQ(Query(client, Fen, &called), 2) << c.name;
    EXPECT_EQ(called, 2) << c.name;
    EXPECT_EQ(server.Requests(), 1) << c.name;
  }
}

TEST_F(TablebaseCacheTest, AcceptanceOfUndeterminedValues) {
  // wdl undetermined with a known dtm is an answer.
  loopback::TServer server([](const std::string&) { return loopback::TReply{200, R"({"wdl":null,"dtm":3,"moves":[]})"}; });
  CLiChess client(nullptr);
  UseServer(client, server);
  EXPECT_EQ(Query(client, Fen), 1);
  const auto entry = FindTablebaseCacheEntry(Key);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->m_nWdl, -2);
  EXPECT_EQ(entry->m_shMoveCount, 0);
  EXPECT_EQ(ReadBytes(m_sFile).size(), Key.size() + 8);
}

TEST_F(TablebaseCacheTest, QueriesOffOrNoServer) {
  // Queries off: nothing is asked and nothing cached.
  g_shLichessLevels = -1;
  loopback::TServer server([](const std::string&) { return loopback::TReply{200, GoodAnswer}; });
  CLiChess client(nullptr);
  UseServer(client, server);
  EXPECT_EQ(Query(client, Fen), 0);
  EXPECT_EQ(server.Requests(), 0);
  EXPECT_FALSE(FindTablebaseCacheEntry(Key));
  EXPECT_TRUE(AcquireTablebaseQuerySlot());  // the slot was given back
  ReleaseTablebaseQuerySlot();
  // No server: a placeholder, at once.
  g_shLichessLevels = 0;
  CLiChess none(nullptr);
  EXPECT_EQ(Query(none, Fen), 0);
  ASSERT_TRUE(FindTablebaseCacheEntry(Key));
  EXPECT_EQ(FindTablebaseCacheEntry(Key)->m_shMoveCount, -1);
}

TEST_F(TablebaseCacheTest, BackgroundFormReportsWhetherAnAnswerIsCached) {
  loopback::TServer server([](const std::string&) { return loopback::TReply{200, GoodAnswer}; });
  CLiChess client(nullptr);
  UseServer(client, server);
  const TChessboard position = Pos("4k3/8/8/8/8/8/8/R3K3");
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(AcquireTablebaseQuerySlot());
    bool found = false;
    QueryTablebaseCached(&client, Fen, m_Start, position, &TablebaseAnswerSection(), &TablebaseAnswerMap(),
                         [&](const TChessboard&, bool f) { found = f; });
    EXPECT_TRUE(found) << round;
  }
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(TablebaseCacheTest, LookupIgnoresTheLastField) {
  TTablebaseAnswerMap map;
  map["8/8/8/8/8/8/8/K6k_w_-_-_0_1"] = AnswerWithMoves(0);
  map["8/8/8/8/8/8/8/K6k_w_-_-_0_10"] = AnswerWithMoves(1);
  map["8/8/8/8/8/8/8/K6k_b_-_-_0_1"] = AnswerWithMoves(2);
  const struct {
    const char* key;
    int moves;  // -1: not found
  } cases[] = {{"8/8/8/8/8/8/8/K6k_w_-_-_0_64", 0}, {"8/8/8/8/8/8/8/K6k_w_-_-_0_1", 0},
               {"8/8/8/8/8/8/8/K6k_b_-_-_0_7", 2},  {"8/8/8/8/8/8/8/K5k1_w_-_-_0_1", -1},
               {"8/8/8/8/8/8/8/K6k", -1},           {"", -1}};
  for (const auto& c : cases) {
    const auto it = FindCachedAnswer(c.key, map);
    if (c.moves < 0) {
      EXPECT_EQ(it, map.end()) << c.key;
    } else {
      ASSERT_NE(it, map.end()) << c.key;
      EXPECT_EQ(it->second.m_shMoveCount, c.moves) << c.key;
    }
  }
  // Keys order byte by byte as unsigned characters.
  TTablebaseAnswerMap order;
  order["\x80"] = {};
  order["a"] = {};
  EXPECT_EQ(order.begin()->first, "a");
}

TEST_F(TablebaseCacheTest, RecordLayout) {
  const std::string key(40, 'k');
  const std::vector<uint8_t> record = TablebaseCacheRecord(key, AnswerWithMoves(3));
  ASSERT_EQ(record.size(), 72u);
  EXPECT_EQ(record[0], 40);
  EXPECT_EQ(record[1], 3);
  EXPECT_EQ(record[42], 1);     // wdl
  EXPECT_EQ(record[43], 5);     // dtm, little-endian
  EXPECT_EQ(record[44], 0);
  EXPECT_EQ(record[45], 7);     // dtz
  EXPECT_EQ(record[46], 3);     // count
  EXPECT_EQ(record[47], 0);
  EXPECT_EQ(record[48 + 16 + 5], 0xFE);  // third move's dtm -2
  EXPECT_EQ(record[48 + 16 + 6], 0xFF);
  // Records that cannot be written.
  EXPECT_TRUE(TablebaseCacheRecord("", AnswerWithMoves(1)).empty());
  EXPECT_TRUE(TablebaseCacheRecord(std::string(256, 'k'), AnswerWithMoves(1)).empty());
  EXPECT_TRUE(TablebaseCacheRecord(key, TablebaseAnswer{}).empty());
  TablebaseAnswer mismatch = AnswerWithMoves(2);
  mismatch.m_shMoveCount = 3;
  EXPECT_TRUE(TablebaseCacheRecord(key, mismatch).empty());
  EXPECT_EQ(TablebaseCacheRecord(std::string(255, 'k'), AnswerWithMoves(255)).size(), 255u + 8 + 8 * 255);
}

TEST_F(TablebaseCacheTest, LoadsLargeFilesWholeAndKeepsTheLastOfEqualKeys) {
  // 300 records with long move lists: far more than one read block, records crossing every
  // block edge, and some longer than any refill margin.
  std::vector<uint8_t> bytes;
  for (int i = 1; i <= 300; ++i) {
    const std::string key = "4k3/8/8/8/8/8/8/R3K3_w_-_-_0_" + std::to_string(i);
    const auto record = TablebaseCacheRecord(key, AnswerWithMoves(i % 7 == 0 ? 200 : i % 20));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  const auto last = TablebaseCacheRecord("4k3/8/8/8/8/8/8/R3K3_w_-_-_0_1", AnswerWithMoves(4, 99));
  bytes.insert(bytes.end(), last.begin(), last.end());
  ASSERT_GT(bytes.size(), 4u * 16384);
  WriteBytes(m_sFile, bytes);
  RecordingUi ui;
  EXPECT_TRUE(LoadTablebaseCache(m_Start, true));
  EXPECT_TRUE(ui.m_messages.empty());
  EXPECT_TRUE(ui.m_questions.empty());
  {
    std::lock_guard lock(TablebaseAnswerSection());
    EXPECT_EQ(TablebaseAnswerMap().size(), 300u);
    const TablebaseAnswer& a = TablebaseAnswerMap().at("4k3/8/8/8/8/8/8/R3K3_w_-_-_0_140");
    EXPECT_EQ(a.m_shMoveCount, 200);
    EXPECT_EQ(a.m_Moves[199].m_shDtm, -199);
    EXPECT_EQ(TablebaseAnswerMap().at("4k3/8/8/8/8/8/8/R3K3_w_-_-_0_1").m_shDtm, 99);
  }
  // An empty file loads.
  WriteBytes(m_sFile, {});
  EXPECT_TRUE(LoadTablebaseCache(m_Start, true));
  // A missing one does not, quietly.
  fs::remove(m_sFile);
  EXPECT_FALSE(LoadTablebaseCache(m_Start, true));
  EXPECT_TRUE(ui.m_messages.empty());
}

TEST_F(TablebaseCacheTest, DuplicateKeyWarnings) {
  g_bWarningOnLichessDataRepetition = true;
  TablebaseAnswer a = AnswerWithMoves(3);
  TablebaseAnswer reserved = a;
  reserved.m_Moves[1].m_nReserved = 9;
  TablebaseAnswer differ = a;
  differ.m_Moves[2].m_shDtm = 77;
  const struct {
    const TablebaseAnswer* second;
    const char* tail;
  } cases[] = {{&reserved, "Both entries are the same"}, {&differ, "Entries differ"}};
  for (const auto& c : cases) {
    ClearTablebaseCache();
    std::vector<uint8_t> bytes = TablebaseCacheRecord(Key, a);
    const auto more = TablebaseCacheRecord(Key, *c.second);
    bytes.insert(bytes.end(), more.begin(), more.end());
    WriteBytes(m_sFile, bytes);
    RecordingUi ui;
    EXPECT_TRUE(LoadTablebaseCache(m_Start, true));
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], "Warning|Duplicate entry " + Key + "\nwhile reading file " + m_sFile + "\n\n" + c.tail);
    EXPECT_EQ(FindTablebaseCacheEntry(Key)->m_Moves[2].m_shDtm, c.second->m_Moves[2].m_shDtm);
  }
  g_bWarningOnLichessDataRepetition = false;
  RecordingUi quiet;
  EXPECT_TRUE(LoadTablebaseCache(m_Start, true));
  EXPECT_TRUE(quiet.m_messages.empty());
}

TEST_F(TablebaseCacheTest, DamagedFilesAreRefusedWithAMessage) {
  const std::string goodKey = "4k3/8/8/8/8/8/8/4K2R_w_-_-_0_5";
  const auto good = TablebaseCacheRecord(goodKey, AnswerWithMoves(2));
  auto withTail = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> bytes = good;
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  std::vector<uint8_t> notFen = TablebaseCacheRecord("not_a_fen_at_all", AnswerWithMoves(1));
  std::vector<uint8_t> count300 = TablebaseCacheRecord(Key, AnswerWithMoves(44));
  count300[2 + Key.size() + 4] = 300 & 0xff;
  count300[2 + Key.size() + 5] = 300 >> 8;
  std::vector<uint8_t> badMove = TablebaseCacheRecord(Key, AnswerWithMoves(2));
  badMove[2 + Key.size() + 6 + 8 + 1] = badMove[2 + Key.size() + 6 + 8];  // second move: to = from
  std::vector<uint8_t> badWdl = TablebaseCacheRecord(Key, AnswerWithMoves(0));
  badWdl[2 + Key.size()] = 5;
  std::vector<uint8_t> cut = TablebaseCacheRecord(Key, AnswerWithMoves(3));
  cut.resize(cut.size() - 5);
  std::vector<uint8_t> emptyKey = {0, 0, 1, 0, 0, 0, 0, 0};
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"key not a FEN", withTail(notFen)}, {"count 300", withTail(count300)},
               {"move to its own square", withTail(badMove)}, {"wdl out of range", withTail(badWdl)},
               {"cut short", withTail(cut)},     {"one byte", withTail({7})},
               {"empty key", withTail(emptyKey)}};
  const struct {
    platform::Answer answer;
    bool fileStays, renamed;
  } answers[] = {{platform::Answer::Cancel, true, false},
                 {platform::Answer::Yes, false, false},
                 {platform::Answer::No, false, true}};
  for (const auto& c : cases) {
    for (const auto& a : answers) {
      ClearTablebaseCache();
      fs::remove(m_sFile + ".corrupted");
      WriteBytes(m_sFile, c.bytes);
      RecordingUi ui(a.answer);
      EXPECT_FALSE(LoadTablebaseCache(m_Start, true)) << c.name;
      ASSERT_EQ(ui.m_questions.size(), 1u) << c.name;
      EXPECT_EQ(ui.m_questions[0].rfind("Error|Error reading file " + m_sFile + "\n\nSelect Yes to delete", 0), 0u)
          << c.name;
      // The record before the damage stays; the damaged one is not taken.
      EXPECT_TRUE(FindTablebaseCacheEntry(goodKey)) << c.name;
      EXPECT_FALSE(FindTablebaseCacheEntry(Key)) << c.name;
      EXPECT_EQ(fs::exists(m_sFile), a.fileStays) << c.name;
      EXPECT_EQ(fs::exists(m_sFile + ".corrupted"), a.renamed) << c.name;
      const std::string left = a.renamed ? m_sFile + ".corrupted" : m_sFile;
      if (a.fileStays || a.renamed) {
        EXPECT_EQ(ReadBytes(left), c.bytes) << c.name;
      }
    }
  }
}

TEST_F(TablebaseCacheTest, SecondInstanceOnlyReads) {
  SetTablebaseCacheReadOnly(true);
  loopback::TServer server([](const std::string&) { return loopback::TReply{200, GoodAnswer}; });
  CLiChess client(nullptr);
  UseServer(client, server);
  EXPECT_EQ(Query(client, Fen), 1);
  EXPECT_EQ(FindTablebaseCacheEntry(Key)->m_shMoveCount, 3);
  EXPECT_FALSE(fs::exists(m_sFile));
  EXPECT_FALSE(AppendTablebaseCacheEntry(Key, AnswerWithMoves(1), m_Start));
  EXPECT_FALSE(fs::exists(m_sFile));

  // A damaged file is reported, never deleted or renamed, and nothing is asked.
  const std::vector<uint8_t> damaged = {3, 0, 'a', 'b'};
  WriteBytes(m_sFile, damaged);
  RecordingUi ui(platform::Answer::Yes);
  EXPECT_FALSE(LoadTablebaseCache(m_Start, true));
  EXPECT_TRUE(ui.m_questions.empty());
  ASSERT_EQ(ui.m_messages.size(), 1u);
  EXPECT_EQ(ui.m_messages[0].rfind("Error|Error reading file " + m_sFile, 0), 0u);
  EXPECT_EQ(ReadBytes(m_sFile), damaged);
}

TEST_F(TablebaseCacheTest, AppendFailureIsReportedOncePerFile) {
  SetTablebaseCacheFolder((m_Folder / "missing").string());
  RecordingUi ui;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(AppendTablebaseCacheEntry(Key, AnswerWithMoves(1), m_Start));
  ASSERT_EQ(ui.m_messages.size(), 1u);
  EXPECT_EQ(ui.m_messages[0].rfind("Information|Error writing do file " + TablebaseCacheFileName(m_Start) +
                                       "\n\nCurrent directory = ",
                                   0),
            0u);
  SetTablebaseCacheFolder(m_Folder.string());
  EXPECT_TRUE(AppendTablebaseCacheEntry(Key, AnswerWithMoves(1), m_Start));
  EXPECT_TRUE(AppendTablebaseCacheEntry(Key, AnswerWithMoves(2), m_Start));
  EXPECT_EQ(ReadBytes(m_sFile).size(), 2 * (Key.size() + 8) + 8 * 3);
}

TEST_F(TablebaseCacheTest, LookupsCopyWhileOthersClearAndStore) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard lock(TablebaseAnswerSection());
        TablebaseAnswerMap()[Key] = AnswerWithMoves(i % 50);
      }
      if (i % 3 == 0) ClearTablebaseCache();
    }
    stop = true;
  });
  int seen = 0;
  while (!stop) {
    if (const auto a = FindTablebaseCacheEntry(Key)) {
      ASSERT_EQ(a->m_Moves.size(), static_cast<size_t>(a->m_shMoveCount));
      for (const TablebaseMove& m : a->m_Moves) ASSERT_EQ(m.m_nDtz, 3);
      ++seen;
    }
  }
  writer.join();
  SUCCEED() << seen;
}

}  // namespace

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "online/HttpClient.h"
#include "online/Tablebase.h"
#include "tests/online/LoopbackHttpServer.h"

namespace {

THttpLimits QuickLimits() {
  THttpLimits limits;
  limits.m_nConnectTimeoutMs = 1000;
  limits.m_nTotalTimeoutMs = 3000;
  limits.m_nMaxAnswerBytes = 64 * 1024;
  limits.m_nBackoffMs = 0;
  return limits;
}

TEST(HttpClientTest, ServerSettings) {
  struct TCase {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
    bool https;
  } cases[] = {
      {"tablebase.example.org", true, "tablebase.example.org", 0, true},
      {"https://tablebase.example.org", true, "tablebase.example.org", 0, true},
      {"https://tablebase.example.org:8443/", true, "tablebase.example.org", 8443, true},
      {"http://127.0.0.1:8080", true, "127.0.0.1", 8080, false},
      {"host:0", false, "", 0, true},
      {"host:65536", false, "", 0, true},
      {"host:80x", false, "", 0, true},
      {"host:", false, "", 0, true},
      {"user@host", false, "", 0, true},
      {"host/path", false, "", 0, true},
      {"host?fen=x", false, "", 0, true},
      {"ho st", false, "", 0, true},
      {"-host", false, "", 0, true},
      {"", false, "", 0, true},
      {"ftp://host", false, "", 0, true},
  };
  for (const TCase& c : cases) {
    THttpServer server;
    EXPECT_EQ(THttpServer::Parse(c.text, &server), c.ok) << c.text;
    EXPECT_EQ(server.m_sHost, c.host) << c.text;
    EXPECT_EQ(server.m_nPort, c.port) << c.text;
    if (c.ok) {
      EXPECT_EQ(server.m_bHttps, c.https) << c.text;
    }
  }
  THttpServer server;
  ASSERT_TRUE(THttpServer::Parse("http://127.0.0.1:81", &server));
  EXPECT_EQ(server.Url("standard?fen=x"), "http://127.0.0.1:81/standard?fen=x");
}

TEST(HttpClientTest, NoServerFailsAtOnce) {
  for (const char* name : {static_cast<const char*>(nullptr), "", "bad host"}) {
    HTTPConnect client(name);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.Fetch("x").m_Outcome, HttpOutcome::NotConnected);
    EXPECT_EQ(client.GetHTMLPage("x"), "");
  }
  // The process-wide client has no server until the setting is read: nothing here reaches the
  // network.
  EXPECT_FALSE(TablebaseClient()->IsConnected());
  EXPECT_EQ(TablebaseClient()->Fetch("standard?fen=x").m_Outcome, HttpOutcome::NotConnected);
}

TEST(HttpClientTest, TransferOutcomes) {
  const std::string big(200 * 1024, 'x');
  struct TCase {
    const char* name;
    int replyStatus;
    const std::string* replyBody;
    unsigned delayMs;
    bool closeWithoutAnswer, noLength;
    unsigned totalTimeoutMs;
    HttpOutcome outcome;
    long status;
    const char* body;
  };
  const std::string good = "{\"dtm\":1}", none, page = "no such page", oops = "oops";
  const TCase cases[] = {
      {"good", 200, &good, 0, false, false, 3000, HttpOutcome::Ok, 200, "{\"dtm\":1}"},
      {"empty", 200, &none, 0, false, false, 3000, HttpOutcome::Ok, 200, ""},
      {"not found", 404, &page, 0, false, false, 3000, HttpOutcome::HttpError, 404, "no such page"},
      {"server error", 500, &oops, 0, false, false, 3000, HttpOutcome::HttpError, 500, "oops"},
      {"slow", 200, &good, 2000, false, false, 300, HttpOutcome::Timeout, 0, ""},
      {"huge with length", 200, &big, 0, false, false, 3000, HttpOutcome::TooLarge, 200, ""},
      {"huge until close", 200, &big, 0, false, true, 3000, HttpOutcome::TooLarge, 200, ""},
      {"closed", 200, &none, 0, true, false, 3000, HttpOutcome::Failed, 0, ""},
  };
  for (const TCase& c : cases) {
    loopback::TServer server([&](const std::string&) {
      loopback::TReply reply;
      reply.m_nStatus = c.replyStatus;
      reply.m_sBody = *c.replyBody;
      reply.m_nDelayMs = c.delayMs;
      reply.m_bCloseWithoutAnswer = c.closeWithoutAnswer;
      reply.m_bNoContentLength = c.noLength;
      return reply;
    });
    ASSERT_NE(server.Port(), 0);
    HTTPConnect client(server.Address().c_str());
    THttpLimits limits = QuickLimits();
    limits.m_nTotalTimeoutMs = c.totalTimeoutMs;
    client.SetLimits(limits);
    const THttpResult result = client.Fetch("standard?fen=x");
    EXPECT_EQ(result.m_Outcome, c.outcome) << c.name;
    EXPECT_EQ(result.m_nStatus, c.status) << c.name;
    EXPECT_EQ(result.m_sBody, c.body) << c.name;
    EXPECT_EQ(client.GetHTMLPage("again"), c.outcome == HttpOutcome::Ok ? std::string(c.body) : std::string()) << c.name;
    const auto targets = server.Targets();
    ASSERT_FALSE(targets.empty()) << c.name;
    EXPECT_EQ(targets.front(), "/standard?fen=x") << c.name;
  }
}

TEST(HttpClientTest, BacksOffAfterAFailure) {
  std::atomic<bool> close{true};
  loopback::TServer server([&](const std::string&) {
    loopback::TReply reply{200, "{}"};
    reply.m_bCloseWithoutAnswer = close.load();
    return reply;
  });
  HTTPConnect client(server.Address().c_str());
  THttpLimits limits = QuickLimits();
  limits.m_nBackoffMs = 600000;
  client.SetLimits(limits);
  EXPECT_EQ(client.Fetch("a").m_Outcome, HttpOutcome::Failed);
  close = false;
  // Still backing off: no request reaches the server.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(client.Fetch("b").m_Outcome, HttpOutcome::NotConnected);
  EXPECT_EQ(server.Requests(), 1);
  // A new setting ends the back-off.
  client.SetLimits(limits);
  EXPECT_EQ(client.Fetch("c").m_Outcome, HttpOutcome::Ok);
  EXPECT_EQ(server.Requests(), 2);
  // An HTTP error is an answer, not a failure to reach the server.
  loopback::TServer missing([](const std::string&) { return loopback::TReply{404, "gone"}; });
  client.SetServer(missing.Address());
  client.SetLimits(limits);
  EXPECT_EQ(client.Fetch("d").m_Outcome, HttpOutcome::HttpError);
  EXPECT_EQ(client.Fetch("e").m_Outcome, HttpOutcome::HttpError);
  EXPECT_EQ(missing.Requests(), 2);
}

TEST(HttpClientTest, ServerSettingFromTheOptionsFile) {
  const auto file = std::filesystem::temp_directory_path() / ("tavrel-tb-options-" + std::to_string(::getpid()) + ".ini");
  struct TRestore {
    ~TRestore() { TablebaseClient()->SetServer(""); }
  } restore;
  const struct {
    const char* content;
    bool ok;
    const char* host;
    uint16_t port;
    bool https;
  } cases[] = {{"[chess]\nTablebaseServer=http://127.0.0.1:8080\n", true, "127.0.0.1", 8080, false},
               {"[chess]\nTablebaseServer=tb.example.org:8443\n", true, "tb.example.org", 8443, true},
               {"[chess]\nLichessLevels=1\n", true, "tablebase.lichess.ovh", 0, true},
               {"[chess]\nTablebaseServer=evil.org/x?y\n", false, "", 0, true}};
  for (const auto& c : cases) {
    std::ofstream(file) << c.content;
    EXPECT_EQ(LoadTablebaseServerSetting(file), c.ok) << c.content;
    const THttpServer server = TablebaseClient()->Server();
    EXPECT_EQ(server.m_sHost, c.host) << c.content;
    EXPECT_EQ(server.m_nPort, c.port) << c.content;
    EXPECT_EQ(server.m_bHttps, c.https) << c.content;
  }
  std::filesystem::remove(file);
}

// ---- Answers ------------------------------------------------------------------------------

TEST(TablebaseAnswerTest, PositionValues) {
  struct TCase {
    const char* text;
    int wdl, dtm, dtz, count;
  } cases[] = {
      {R"({"wdl":2,"dtz":1,"dtm":17,"moves":[]})", 1, 17, 1, 0},
      {R"({"wdl":-1,"dtz":-12,"dtm":-30,"moves":[]})", -1, -30, 12, 0},
      {R"({"wdl":0,"dtz":0,"dtm":null,"moves":[]})", 0, -32768, 0, 0},
      {R"({"wdl":null,"dtm":5,"moves":[]})", -2, 5, 255, 0},
      {R"({"category":"cursed-win","dtm":9,"moves":[]})", 1, 9, 255, 0},
      {R"({"category":"blessed-loss","dtm":-9,"moves":[]})", -1, -9, 255, 0},
      {R"({"category":"draw","dtm":null,"dtz":0,"moves":[]})", 0, -32768, 0, 0},
      {R"({"category":"maybe-win","dtm":3,"moves":[]})", -2, 3, 255, 0},
      {R"({"category":7,"dtm":3,"moves":[]})", -2, 3, 255, 0},
      {R"({"wdl":"win","category":"win","dtm":3,"moves":[]})", 1, 3, 255, 0},
      // No move list, or a broken one: the position's values stay, no moves.
      {R"({"wdl":1,"dtm":17,"dtz":1})", 1, 17, 1, -1},
      {R"({"wdl":1,"dtm":17,"dtz":1,"moves":{}})", 1, 17, 1, -1},
      {R"({"wdl":1,"dtm":17,"moves":[{"uci":"a7a8k","wdl":0,"dtm":1}]})", 1, 17, 255, -1},
      {R"({"wdl":1,"dtm":17,"moves":[{"uci":"e2e2","wdl":0,"dtm":1}]})", 1, 17, 255, -1},
      {R"({"wdl":1,"dtm":17,"moves":[{"uci":"i2e4","wdl":0,"dtm":1}]})", 1, 17, 255, -1},
      {R"({"wdl":1,"dtm":17,"moves":[{"uci":"e2e","wdl":0,"dtm":1}]})", 1, 17, 255, -1},
      {R"({"wdl":1,"dtm":17,"moves":[{"uci":"e2e4","dtm":1}]})", 1, 17, 255, -1},
      {R"({"wdl":1,"dtm":17,"moves":[{"uci":"e2e4","wdl":0}]})", 1, 17, 255, -1},
      {R"({"wdl":1,"dtm":17,"moves":[{"uci":"e2e4","wdl":0,"dtm":99999}]})", 1, 17, 255, -1},
      {R"({"wdl":1,"dtm":17,"moves":[{"uci":5,"wdl":0,"dtm":1}]})", 1, 17, 255, -1},
      {R"({"wdl":1,"dtm":17,"moves":["e2e4"]})", 1, 17, 255, -1},
      // Failed answers.
      {R"({"dtm":17,"moves":[]})", -2, -32768, 255, -1},
      {R"({"wdl":1,"moves":[]})", -2, -32768, 255, -1},
      {R"({"wdl":1,"dtm":"17","moves":[]})", -2, -32768, 255, -1},
      {R"({"wdl":1,"dtm":40000,"moves":[]})", -2, -32768, 255, -1},
      {R"({"wdl":1,"dtm":-32768,"moves":[]})", -2, -32768, 255, -1},
      {R"({"wdl":1,"dtm":1.5,"moves":[]})", -2, -32768, 255, -1},
      {R"([{"wdl":1,"dtm":1}])", -2, -32768, 255, -1},
      {R"({"wdl":1,"dtm":1,"moves":[)", -2, -32768, 255, -1},
      {"<html>Not found</html>", -2, -32768, 255, -1},
      {"", -2, -32768, 255, -1},
  };
  for (const TCase& c : cases) {
    TablebaseAnswer answer;
    answer.m_shMoveCount = 99;
    ParseTablebaseAnswer(c.text, &answer);
    EXPECT_EQ(answer.m_nWdl, c.wdl) << c.text;
    EXPECT_EQ(answer.m_shDtm, c.dtm) << c.text;
    EXPECT_EQ(answer.m_nDtz, c.dtz) << c.text;
    EXPECT_EQ(answer.m_shMoveCount, c.count) << c.text;
    EXPECT_EQ(answer.m_Moves.size(), c.count > 0 ? static_cast<size_t>(c.count) : 0u) << c.text;
  }
}

TEST(TablebaseAnswerTest, Moves) {
  TablebaseAnswer answer;
  ParseTablebaseAnswer(R"({"checkmate":false,"dtz":1,"dtm":17,"category":"win","moves":[
      {"uci":"a7a8q","san":"a8=Q","dtz":-2,"dtm":-16,"category":"loss"},
      {"uci":"e1g1","dtz":null,"dtm":null,"wdl":0},
      {"uci":"b7c8n","dtz":300,"dtm":-3,"category":"blessed-loss"},
      {"uci":"h2h1r","dtz":-400,"dtm":2,"category":"syzygy-win"},
      {"uci":"c7b8b","dtm":2,"wdl":-5}]})",
                       &answer);
  ASSERT_EQ(answer.m_shMoveCount, 5);
  struct TExpected {
    int from, to, promotion, wdl, dtm, dtz;
  } expected[] = {{48, 56, 12, -1, -16, 2},      {4, 6, 0, 0, -32768, 255}, {49, 58, 16, -1, -3, 254},
                  {15, 7, 8, -2, 2, 255},        {50, 57, 4, -1, 2, 255}};
  for (size_t i = 0; i < 5; ++i) {
    const TablebaseMove& m = answer.m_Moves[i];
    EXPECT_EQ(m.m_nFrom, expected[i].from) << i;
    EXPECT_EQ(m.m_nTo, expected[i].to) << i;
    EXPECT_EQ(m.m_nPromotion, expected[i].promotion) << i;
    EXPECT_EQ(m.m_nReserved, 0) << i;
    EXPECT_EQ(m.m_nWdl, expected[i].wdl) << i;
    EXPECT_EQ(m.m_shDtm, expected[i].dtm) << i;
    EXPECT_EQ(m.m_nDtz, expected[i].dtz) << i;
  }
}

TEST(TablebaseAnswerTest, BoundsOfUntrustedAnswers) {
  // A move list longer than any position has is refused, not cut.
  std::string many = R"({"wdl":1,"dtm":3,"moves":[)";
  for (int i = 0; i < TablebaseMaxMoves + 1; ++i) many += std::string(i ? "," : "") + R"({"uci":"a1a2","wdl":0,"dtm":1})";
  many += "]}";
  TablebaseAnswer answer;
  ParseTablebaseAnswer(many, &answer);
  EXPECT_EQ(answer.m_shMoveCount, -1);
  EXPECT_TRUE(answer.m_Moves.empty());
  // Deep nesting is refused before it is parsed.
  const std::string deep = R"({"wdl":1,"dtm":3,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  ParseTablebaseAnswer(deep, &answer);
  EXPECT_EQ(answer.m_nWdl, -2);
  EXPECT_EQ(answer.m_shMoveCount, -1);
  // Brackets inside strings do not count.
  ParseTablebaseAnswer(R"({"wdl":1,"dtm":3,"san":"[[[[[[[[[[[[[[[[[[[[[[[[\"[[[[","moves":[]})", &answer);
  EXPECT_EQ(answer.m_shMoveCount, 0);
}

TEST(TablebaseAnswerTest, DtzAndCategoryWords) {
  const std::pair<int64_t, int> dtz[] = {{0, 0},     {1, 1},     {254, 254}, {255, 254},       {300, 254},
                                         {-12, 12}, {-254, 254}, {-255, 255}, {-100000, 255}, {1LL << 40, 254}};
  for (const auto& [value, expected] : dtz) EXPECT_EQ(ParseTablebaseDtz(value), expected) << value;
  const std::pair<const char*, int> words[] = {{"win", 1},   {"cursed-win", 1}, {"loss", -1},     {"blessed-loss", -1},
                                               {"draw", 0},  {"maybe-win", -2}, {"unknown", -2},  {"Win", -2},
                                               {" win", -2}, {"", -2}};
  for (const auto& [word, expected] : words) EXPECT_EQ(ParseTablebaseCategory(word), expected) << word;
}

TEST(TablebaseQueryTest, AsksTheServiceForThePositionKey) {
  loopback::TServer server([](const std::string&) {
    return loopback::TReply{200, R"({"wdl":1,"dtm":5,"dtz":3,"moves":[{"uci":"a1a8","wdl":-1,"dtm":-4,"dtz":2}]})"};
  });
  CLiChess client(server.Address().c_str());
  client.SetLimits(QuickLimits());
  TablebaseAnswer answer;
  THttpResult transfer;
  client.QueryTablebase(answer, "4k3/8/8/8/8/8/8/R3K3_w_-_-_0_64", &transfer);
  EXPECT_EQ(transfer.m_Outcome, HttpOutcome::Ok);
  ASSERT_EQ(server.Targets().size(), 1u);
  EXPECT_EQ(server.Targets()[0], "/standard?fen=4k3/8/8/8/8/8/8/R3K3_w_-_-_0_64");
  EXPECT_EQ(answer.m_nWdl, 1);
  ASSERT_EQ(answer.m_shMoveCount, 1);
  EXPECT_EQ(answer.m_Moves[0].m_nTo, 56);
  // Characters outside a FEN's are escaped, never sent as they stand.
  client.QueryTablebase(answer, "a b&c#d", &transfer);
  ASSERT_EQ(server.Targets().size(), 2u);
  EXPECT_EQ(server.Targets()[1], "/standard?fen=a%20b%26c%23d");
}

TEST(TablebaseQueryTest, SlotAdmitsOneQueryAtATime) {
  ASSERT_TRUE(AcquireTablebaseQuerySlot());
  std::atomic<int> got{-1};
  std::thread other([&] { got = AcquireTablebaseQuerySlot() ? 1 : 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(got.load(), -1);  // still waiting
  ReleaseTablebaseQuerySlot();
  other.join();
  EXPECT_EQ(got.load(), 1);
  ReleaseTablebaseQuerySlot();

  // Of many threads racing for a free slot, one at a time holds it.
  std::atomic<int> holders{0}, most{0}, wins{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        if (!AcquireTablebaseQuerySlot()) continue;
        const int now = ++holders;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        ++wins;
        --holders;
        ReleaseTablebaseQuerySlot();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(wins.load(), 300);
  // A release without a holder does not free a slot that is not taken.
  ReleaseTablebaseQuerySlot();
  ASSERT_TRUE(AcquireTablebaseQuerySlot());
  std::atomic<bool> second{true};
  std::thread late([&] { second = AcquireTablebaseQuerySlot(); });
  late.join();
  EXPECT_FALSE(second.load());  // timed out after about 1.5 s
  ReleaseTablebaseQuerySlot();
}

}  // namespace

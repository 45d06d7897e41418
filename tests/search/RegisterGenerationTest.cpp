// Generation of the global register's data: every value of the three-piece types against an
// independent retrograde count written here (its own move rules, no board code), identical
// bytes on 1 and 15 threads, verification and its repair, resuming, the byte layout's limit
// and refused inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "ScriptedUi.h"
#include "platform/UiHook.h"
#include "problems/Fen.h"
#include "registers/GlobalRegister.h"
#include "registers/GlobalRegisterViews.h"
#include "registers/PositionType.h"
#include "search/generation/RegisterGeneration.h"

namespace fs = std::filesystem;

namespace {

// ---- Independent oracle: K + one white unit (Q, R or P) against the bare king ----
namespace oracle {

int F(int s) { return s & 7; }
int R(int s) { return s >> 3; }
bool Adjacent(int a, int b) { return a != b && std::abs(F(a) - F(b)) <= 1 && std::abs(R(a) - R(b)) <= 1; }

// Whether the white unit of kind c ('Q', 'R', 'P') on x attacks t; blockers are wk and bk.
bool Attacks(char c, int x, int t, int wk, int bk) {
  if (x == t) return false;
  if (c == 'P') return R(t) == R(x) + 1 && std::abs(F(t) - F(x)) == 1;
  const int df = F(t) - F(x), dr = R(t) - R(x);
  const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
  if (!(straight || (c == 'Q' && diagonal))) return false;
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  for (int f = F(x) + sf, r = R(x) + sr; f != F(t) || r != R(t); f += sf, r += sr)
    if (f + 8 * r == wk || f + 8 * r == bk) return false;
  return true;
}

// Moves to mate with White to move (0: none or illegal) and Black-to-move loss depth
// (-1: not lost) of one type, indexed wk * 4096 + bk * 64 + x.
struct Table {
  std::vector<int> white, black;
};

bool Legal(char c, int wk, int bk, int x) {
  if (wk == bk || wk == x || bk == x || Adjacent(wk, bk)) return false;
  return c != 'P' || (R(x) >= 1 && R(x) <= 6);
}

// dtm of the queen and rook types, read when a pawn promotes.
Table Solve(char c, const Table* queen, const Table* rook) {
  const int n = 64 * 64 * 64;
  Table t{std::vector<int>(n, 0), std::vector<int>(n, -1)};
  // Children: white moves -> black-to-move positions (own type, or promotions), black moves.
  struct WhiteChild {
    int index;
    char type;  // c, 'Q' or 'R'
  };
  std::vector<std::vector<WhiteChild>> wchildren(n);
  std::vector<std::vector<int>> bchildren(n);  // -1: a capture (no mate)
  std::vector<char> legalW(n, 0), legalB(n, 0);
  for (int wk = 0; wk < 64; ++wk)
    for (int bk = 0; bk < 64; ++bk)
      for (int x = 0; x < 64; ++x) {
        if (!Legal(c, wk, bk, x)) continue;
        const int i = wk * 4096 + bk * 64 + x;
        const bool bInCheck = Attacks(c, x, bk, wk, bk);
        if (!bInCheck) {
          legalW[i] = 1;
          for (int k = 0; k < 64; ++k)
            if (Adjacent(wk, k) && k != x && !Adjacent(k, bk)) wchildren[i].push_back({k * 4096 + bk * 64 + x, c});
          if (c == 'P') {
            const int one = x + 8, two = x + 16;
            if (one != wk && one != bk) {
              if (R(one) == 7) {
                wchildren[i].push_back({wk * 4096 + bk * 64 + one, 'Q'});
                wchildren[i].push_back({wk * 4096 + bk * 64 + one, 'R'});
              } else {
                wchildren[i].push_back({wk * 4096 + bk * 64 + one, 'P'});
                if (R(x) == 1 && two != wk && two != bk) wchildren[i].push_back({wk * 4096 + bk * 64 + two, 'P'});
              }
            }
          } else {
            for (int to = 0; to < 64; ++to)
              if (to != bk && to != wk && Attacks(c, x, to, wk, bk)) wchildren[i].push_back({wk * 4096 + bk * 64 + to, c});
          }
        }
        {  // Black, with the bare king, never gives check: every placement is legal with Black to move
          legalB[i] = 1;
          for (int k = 0; k < 64; ++k) {
            if (!Adjacent(bk, k) || Adjacent(k, wk) || Attacks(c, x, k, wk, k) || k == wk) continue;
            bchildren[i].push_back(k == x ? -1 : wk * 4096 + k * 64 + x);
          }
          if (bchildren[i].empty() && bInCheck) t.black[i] = 0;
        }
      }
  auto lostWithin = [&](const WhiteChild& ch, int moves) {
    const Table& tab = ch.type == c ? t : ch.type == 'Q' ? *queen : *rook;
    const int d = tab.black[ch.index];
    return d >= 0 && d <= moves;
  };
  int external = 0;
  for (const Table* other : {queen, rook})
    if (other) external = std::max(external, *std::max_element(other->black.begin(), other->black.end()));
  for (int moves = 1;; ++moves) {
    bool changed = false;
    for (int i = 0; i < n; ++i)
      if (legalW[i] && t.white[i] == 0)
        for (const auto& ch : wchildren[i])
          if (lostWithin(ch, moves - 1)) {
            t.white[i] = moves;
            changed = true;
            break;
          }
    for (int i = 0; i < n; ++i) {
      if (!legalB[i] || t.black[i] >= 0 || bchildren[i].empty()) continue;
      bool lost = true;
      for (int ch : bchildren[i])
        if (ch < 0 || t.white[ch] == 0 || t.white[ch] > moves) {
          lost = false;
          break;
        }
      if (lost) t.black[i] = moves, changed = true;
    }
    // Without change the own table is settled; promotions may still reach deeper lost positions
    // of the queen and rook tables.
    if (!changed && moves > external + 1) break;
  }
  return t;
}

}  // namespace oracle

using testui::TScriptedUi;

class RegisterGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = fs::temp_directory_path() / ("tavrel_gen_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    UseFolder(m_Dir);
    m_Saved = {g_nUseDataPackedForRandomAccess, g_bGlobalRegisterForceDiskAccess};
    g_nUseDataPackedForRandomAccess = 0;
    g_bGlobalRegisterForceDiskAccess = 0;
    m_pPrevious = platform::SetUiHook(&ui);
    SetGlobalRegisterManager(&m_Manager);
  }
  void TearDown() override {
    m_Manager.UnloadRegisters(false, 0);
    SetGlobalRegisterManager(nullptr);
    platform::SetUiHook(m_pPrevious);
    g_nUseDataPackedForRandomAccess = m_Saved.first;
    g_bGlobalRegisterForceDiskAccess = m_Saved.second;
    g_sPrecalcStartDirectory.clear();
    ResetPrecalcDirectoryCache();
    fs::remove_all(m_Dir);
  }
  static void UseFolder(const fs::path& dir) {
    g_sPrecalcStartDirectory = dir.string();
    ResetPrecalcDirectoryCache();
  }
  std::string Data(const std::string& name) const { return (m_Dir / "Precalc" / (name + ".precalc")).string(); }
  static std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static TGenerationOptions Options(unsigned threads) {
    TGenerationOptions o;
    o.threads = threads;
    return o;
  }

  TScriptedUi ui;
  TGlobalRegisterManager m_Manager;
  fs::path m_Dir;
  platform::UiHook* m_pPrevious = nullptr;
  std::pair<uint8_t, uint8_t> m_Saved;
};

TChessboard Placement(int wk, int bk, int x, PieceCode code) {
  TChessboard b{};
  b.m_aBoard[wk] = WK;
  b.m_aBoard[bk] = BK;
  b.m_aBoard[x] = code;
  b.m_nWhiteKingFile = static_cast<uint8_t>(wk & 7);
  b.m_nWhiteKingRank = static_cast<uint8_t>(wk >> 3);
  b.m_nBlackKingFile = static_cast<uint8_t>(bk & 7);
  b.m_nBlackKingRank = static_cast<uint8_t>(bk >> 3);
  ++b.m_aCounts[CounterIndexOf(code)];
  return b;
}

TEST_F(RegisterGeneration, ThreePieceTypesEqualAnIndependentRetrogradeCount) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("P", Options(8), &error), GenerationDone) << error;  // Q and R first
  for (const char* n : {"Q", "R", "P"}) EXPECT_TRUE(fs::exists(Data(n))) << n;

  const oracle::Table queen = oracle::Solve('Q', nullptr, nullptr);
  const oracle::Table rook = oracle::Solve('R', nullptr, nullptr);
  const oracle::Table pawn = oracle::Solve('P', &queen, &rook);
  struct Case {
    char letter;
    PieceCode code;
    const oracle::Table* table;
    int longest;
  } cases[] = {{'Q', WQ, &queen, 10}, {'R', WR, &rook, 16}, {'P', WP, &pawn, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    TGlobalRegister reg(PositionTypeKeyOfName(std::string(1, c.letter)));
    ASSERT_EQ(reg.LoadSubregister(false, true, false), 1);
    reg.m_bLoaded = 1;
    int longest = 0, compared = 0, mismatches = 0;
    for (int wk = 0; wk < 64; ++wk)
      for (int bk = 0; bk < 64; ++bk)
        for (int x = 0; x < 64; ++x) {
          if (!oracle::Legal(c.letter, wk, bk, x) || oracle::Attacks(c.letter, x, bk, wk, bk)) continue;
          const int expected = c.table->white[wk * 4096 + bk * 64 + x];
          TChessboard b = Placement(wk, bk, x, c.code);
          const uint16_t plies = reg.IsMate(&b);
          const int got = plies == 0 ? 0 : (plies + 1) / 2;
          ++compared;
          if (got != expected && ++mismatches < 5)
            ADD_FAILURE() << "wk " << wk << " bk " << bk << " x " << x << ": " << got << " vs " << expected;
          longest = std::max(longest, got);
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(compared, 20000);
    if (c.longest) {
      EXPECT_EQ(longest, c.longest);
    }
  }
}

TEST_F(RegisterGeneration, OneAndFifteenThreadsWriteIdenticalBytes) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("Q", Options(1), &error), GenerationDone) << error;
  const auto one = Bytes(Data("Q"));
  UseFolder(m_Dir / "second");
  ASSERT_EQ(GeneratePositionType("Q", Options(15), &error), GenerationDone) << error;
  const auto fifteen = Bytes((m_Dir / "second" / "Precalc" / "Q.precalc").string());
  ASSERT_EQ(one.size(), 40960u);
  EXPECT_TRUE(one == fifteen);
}

TEST_F(RegisterGeneration, VerificationFindsAndRepairsACorruptedValue) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("R", Options(8), &error), GenerationDone) << error;
  const auto original = Bytes(Data("R"));
  const std::string failures = (m_Dir / "failures.txt").string();
  TVerificationResult v;
  ASSERT_EQ(VerifyPositionType("R", 8, false, failures, &v, &error), GenerationDone) << error;
  EXPECT_EQ(v.checked, original.size() - 1);
  EXPECT_EQ(v.faults, 0u);

  // A mate length changed on purpose, and a mate turned into "no mate".
  auto corrupt = original;
  size_t a = 0, b = 0;
  for (size_t i = 1; i < corrupt.size() && (!a || !b); ++i) {
    if (!a && corrupt[i] == 7) a = i;
    else if (!b && corrupt[i] == 12) b = i;
  }
  ASSERT_TRUE(a && b);
  corrupt[a] = 9;
  corrupt[b] = 0;
  {
    std::ofstream out(Data("R"), std::ios::binary | std::ios::trunc);
    out.write(corrupt.data(), static_cast<std::streamsize>(corrupt.size()));
  }
  ASSERT_EQ(VerifyPositionType("R", 8, true, failures, &v, &error), GenerationDone) << error;
  EXPECT_GE(v.faults, 2u);
  EXPECT_GE(v.fixed, 2u);
  EXPECT_EQ(v.badFailureLines, 0u);
  EXPECT_TRUE(Bytes(Data("R")) == original);
  EXPECT_TRUE(Bytes((m_Dir / "failures_pass2.txt").string()).empty());  // nothing left after the repair
  ASSERT_EQ(VerifyPositionType("R", 8, false, failures, &v, &error), GenerationDone);
  EXPECT_EQ(v.faults, 0u);

  // A failures file edited by hand: indexes outside the type, text and the header index are
  // refused line by line; the listed index that is wrong (a mate stored as "no mate") is repaired.
  corrupt = original;
  corrupt[a] = 0;
  {
    std::ofstream out(Data("R"), std::ios::binary | std::ios::trunc);
    out.write(corrupt.data(), static_cast<std::streamsize>(corrupt.size()));
  }
  {
    std::ofstream out(failures, std::ios::trunc);
    out << "0\n" << original.size() << "\n99999999999999999999\n-5\nabc\n" << a << "\n";
  }
  ASSERT_EQ(RepairPositionType("R", failures, &v, &error), GenerationDone) << error;
  EXPECT_EQ(v.badFailureLines, 5u);
  EXPECT_EQ(v.fixed, 1u);
  EXPECT_TRUE(Bytes(Data("R")) == original);
}

// Only a stored 0 or a recomputed shorter mate is repaired; a too short stored mate or a mate
// where there is none is listed and left as it is.
TEST_F(RegisterGeneration, RepairFixesOnlyTheFixableFaults) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("R", Options(4), &error), GenerationDone) << error;
  const auto original = Bytes(Data("R"));
  const std::string failures = (m_Dir / "failures.txt").string();
  struct Case {
    char from, to;  // a value found in the file and the value it is changed to (moves)
    bool fixable;
  };
  for (const Case c : {Case{5, 0, true}, Case{4, 7, true}, Case{6, 16, true}, Case{7, 3, false}, Case{0, 2, false}}) {
    size_t at = 0;
    for (size_t i = 1; i < original.size() && !at; ++i)
      if (original[i] == c.from) at = i;
    ASSERT_TRUE(at);
    auto corrupt = original;
    corrupt[at] = c.to;
    {
      std::ofstream out(Data("R"), std::ios::binary | std::ios::trunc);
      out.write(corrupt.data(), static_cast<std::streamsize>(corrupt.size()));
    }
    fs::remove(failures);
    TVerificationResult v;
    ASSERT_EQ(VerifyPositionType("R", 4, true, failures, &v, &error), GenerationDone) << error;
    const std::string what = std::to_string(c.from) + " stored as " + std::to_string(c.to);
    EXPECT_GE(v.faults, 1u) << what;
    EXPECT_EQ(Bytes(Data("R"))[at], c.fixable ? c.from : c.to) << what;
    EXPECT_EQ(IsFixableFault(c.to, c.from), c.fixable) << what;
    const auto listed = Bytes(failures);
    EXPECT_NE(std::string(listed.begin(), listed.end()).find(std::to_string(at) + ","), std::string::npos) << what;
  }
  // A stored mate where the recomputation finds none is not fixable either.
  EXPECT_FALSE(IsFixableFault(2, 0));
  EXPECT_TRUE(IsFixableFault(0, 12));
}

// With the choice left open, the first fault with a stored 0 asks "Error encountered. Try
// fix?" once; No leaves the file, Yes repairs it. A fault with nothing stored 0 asks nothing.
TEST_F(RegisterGeneration, VerificationAsksBeforeTheFirstRepair) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("R", Options(4), &error), GenerationDone) << error;
  const auto original = Bytes(Data("R"));
  size_t a = 0, b = 0;
  for (size_t i = 1; i < original.size() && (!a || !b); ++i) {
    if (!a && original[i] == 8) a = i;
    else if (!b && original[i] == 9) b = i;
  }
  ASSERT_TRUE(a && b);
  auto corrupt = original;
  corrupt[a] = 0;
  corrupt[b] = 0;
  auto write = [&](const std::vector<char>& bytes) {
    std::ofstream out(Data("R"), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  const std::string failures = (m_Dir / "failures.txt").string();
  TVerificationOptions o;
  o.threads = 4;
  o.fix = TFixChoice::Ask;
  for (const auto answer : {platform::Answer::No, platform::Answer::Yes}) {
    write(corrupt);
    ui.questions.clear();
    ui.answers = {answer};
    TVerificationResult v;
    ASSERT_EQ(VerifyPositionTypeWith("R", failures, o, &v, &error), GenerationDone) << error;
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Error encountered. Try fix?"});
    EXPECT_GE(v.fixable, 2u);
    EXPECT_TRUE(Bytes(Data("R")) == (answer == platform::Answer::Yes ? original : corrupt));
    EXPECT_EQ(v.fixed > 0, answer == platform::Answer::Yes);
  }
  corrupt = original;
  corrupt[a] = 3;  // too short: not fixable, and nothing stored 0
  write(corrupt);
  ui.questions.clear();
  TVerificationResult v;
  ASSERT_EQ(VerifyPositionTypeWith("R", failures, o, &v, &error), GenerationDone) << error;
  EXPECT_GE(v.faults, 1u);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(Bytes(Data("R")) == corrupt);
}

// A paused verification holds every thread before its next index; a stop ends the wait with
// "cancelled" and writes nothing, and a resumed run ends with its progress reports.
TEST_F(RegisterGeneration, VerificationPausesAndStops) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("R", Options(4), &error), GenerationDone) << error;
  auto corrupt = Bytes(Data("R"));
  for (size_t i = 1; i < corrupt.size(); ++i)
    if (corrupt[i] == 6) {
      corrupt[i] = 0;
      break;
    }
  {
    std::ofstream out(Data("R"), std::ios::binary | std::ios::trunc);
    out.write(corrupt.data(), static_cast<std::streamsize>(corrupt.size()));
  }
  const std::string failures = (m_Dir / "failures.txt").string();
  for (const bool resume : {false, true}) {
    std::atomic<bool> stop{false}, pause{true};
    std::atomic<uint64_t> reports{0}, lastProcessed{0};
    TVerificationOptions o;
    o.threads = 3;
    o.fix = TFixChoice::Yes;
    o.stop = &stop;
    o.pause = &pause;
    o.progressStep = 1000;
    o.progress = [&](const TVerificationProgress& p) {
      ++reports;
      lastProcessed = p.processed;
      EXPECT_EQ(p.count, corrupt.size() - 1);
    };
    TVerificationResult v;
    uint8_t r = 0;
    std::thread run([&] { r = VerifyPositionTypeWith("R", failures, o, &v, &error); });
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(reports.load(), 0u);
    (resume ? pause : stop) = !resume;
    if (resume) pause = false;
    run.join();
    if (!resume) {
      EXPECT_EQ(r, GenerationCancelled);
      EXPECT_FALSE(fs::exists(failures));
      EXPECT_TRUE(Bytes(Data("R")) == corrupt);
    } else {
      EXPECT_EQ(r, GenerationDone) << error;
      EXPECT_EQ(reports.load(), (corrupt.size() - 1) / 1000);
      EXPECT_EQ(v.faults, 1u);
      EXPECT_EQ(v.fixed, 1u);
    }
  }
}

TEST_F(RegisterGeneration, LongerMatesThanTheLayoutHoldsFailWithoutAFinishedFile) {
  // The byte layout's limit lowered to 8 moves: KRK needs 16.
  TGenerationOptions o = Options(8);
  o.maxMoves = 8;
  ui.answers = {platform::Answer::Yes};  // remove the partial files
  std::string error;
  EXPECT_EQ(GeneratePositionType("R", o, &error), GenerationFailed);
  EXPECT_NE(error.find("longer than 8 moves"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Data("R")));
  EXPECT_FALSE(fs::exists(Data("R") + ".iter"));
  // The limit itself: 127 is the undecided mark, so 126 moves is the most.
  o.maxMoves = 127;
  EXPECT_EQ(GeneratePositionType("R", o, &error), GenerationFailed);
}

// The 2-bit layout forced on small types ends with the same data file, byte for byte, as
// the byte layout (which the retrograde count above checks); its bit array is kept aside.
TEST_F(RegisterGeneration, TwoBitLayoutEndsWithTheByteLayoutsFile) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("P", Options(8), &error), GenerationDone) << error;
  UseFolder(m_Dir / "twobit");
  TGenerationOptions o = Options(8);
  o.twoBitLayout = true;
  ASSERT_EQ(GeneratePositionType("P", o, &error), GenerationDone) << error;
  const fs::path two = m_Dir / "twobit" / "Precalc";
  for (const char* n : {"Q", "R", "P"}) {
    SCOPED_TRACE(n);
    const std::string path = (two / (std::string(n) + ".precalc")).string();
    const auto bytes = Bytes(path);
    ASSERT_EQ(bytes.size(), TGlobalRegister(PositionTypeKeyOfName(n)).GetPositionCount());
    EXPECT_TRUE(bytes == Bytes(Data(n)));
    EXPECT_EQ(Bytes(path + ".BIT_DATA").size(), bytes.size() / 4);
    EXPECT_FALSE(fs::exists(path + ".details"));
    EXPECT_FALSE(fs::exists(path + ".SAVE_PENDING"));
  }
  EXPECT_EQ(Bytes(Data("P"))[0], 1);  // the pawn header survives the move of the values file
  // A finished type is not generated again.
  ui.questions.clear();
  EXPECT_EQ(GeneratePositionType("P", o, &error), GenerationDone) << error;
  EXPECT_TRUE(ui.questions.empty());
}

// An interrupted 2-bit run leaves the bit array and its values file, which the register
// reads as the 2-bit form (never as finished data); resuming ends with the reference file.
TEST_F(RegisterGeneration, InterruptedTwoBitRunReadsBackAndResumes) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("Q", Options(4), &error), GenerationDone) << error;
  const auto reference = Bytes(Data("Q"));
  UseFolder(m_Dir / "twobit");
  const std::string path = (m_Dir / "twobit" / "Precalc" / "Q.precalc").string();
  TGenerationOptions cut = Options(4);
  cut.twoBitLayout = true;
  cut.maxMoves = 5;
  ui.answers = {platform::Answer::No};
  ASSERT_EQ(GeneratePositionType("Q", cut, &error), GenerationFailed);
  EXPECT_NE(error.find("longer than 5 moves"), std::string::npos) << error;
  ASSERT_EQ(Bytes(path).size(), 40960u / 4);
  const auto values = Bytes(path + ".details");
  ASSERT_EQ(values.size(), 40960u);
  {
    TGlobalRegister reg(PositionTypeKeyOfName("Q"));
    ASSERT_EQ(reg.LoadSubregister(true, false, false), 1);
    ASSERT_EQ(reg.m_bTwoBit, 1);
    reg.m_bLoaded = 1;
    int wins = 0;
    for (uint64_t i = 1; i < 40960; ++i) {
      const int stored = static_cast<uint8_t>(reference[i]);
      const int bits = reg.IsMateByIndex(i);
      const bool won = stored >= 1 && stored <= 5;
      wins += won;
      ASSERT_EQ((bits & 1) != 0, won) << i;
      ASSERT_EQ(static_cast<uint8_t>(values[i]), won ? stored : 0) << i;
    }
    EXPECT_GT(wins, 1000);
    TChessboard b = Placement(0, 18, 63, WQ);
    EXPECT_EQ(reg.IsMateByIndex(&b), -1);  // the search never takes bits for lengths
  }
  for (const platform::Answer resume : {platform::Answer::No, platform::Answer::Yes}) {
    SCOPED_TRACE(static_cast<int>(resume));
    if (resume == platform::Answer::Yes) {
      fs::remove_all(m_Dir / "twobit");
      ui.answers = {platform::Answer::No};
      ASSERT_EQ(GeneratePositionType("Q", cut, &error), GenerationFailed);
    }
    ui.answers = {resume};
    ui.questions.clear();
    TGenerationOptions full = Options(4);
    full.twoBitLayout = true;
    ASSERT_EQ(GeneratePositionType("Q", full, &error), GenerationDone) << error;
    ASSERT_FALSE(ui.questions.empty());
    EXPECT_NE(ui.questions.back().find("contains up to #6"), std::string::npos) << ui.questions.back();
    EXPECT_TRUE(Bytes(path) == reference);
  }
  // A bit array whose values file is gone is refused and left as it was.
  fs::remove_all(m_Dir / "twobit");
  ui.answers = {platform::Answer::No};
  ASSERT_EQ(GeneratePositionType("Q", cut, &error), GenerationFailed);
  fs::remove(path + ".details");
  const auto bits = Bytes(path);
  EXPECT_EQ(GeneratePositionType("Q", cut, &error), GenerationFailed);
  EXPECT_NE(error.find("values file"), std::string::npos) << error;
  EXPECT_TRUE(Bytes(path) == bits);
}

// Every value of a register loaded from path (any stored form) equals the byte reference.
void ExpectValuesOf(TGlobalRegister& reg, const std::vector<char>& reference) {
  reg.m_bLoaded = 1;
  int differing = 0;
  for (uint64_t i = 1; i < reference.size(); ++i) {
    const uint8_t moves = static_cast<uint8_t>(reference[i]);
    const uint16_t want = moves == 0 ? 0 : static_cast<uint16_t>(2 * moves - 1);
    if (reg.IsMateByIndex(i) != want && ++differing < 5) ADD_FAILURE() << "index " << i << ": " << reg.IsMateByIndex(i);
  }
  EXPECT_EQ(differing, 0);
}

// Past the one-byte limit (lowered here to 3 moves; KQK mates take up to 10) the values file
// gets two-byte elements, the one-byte file kept as ".BAK"; the finished two-byte file and
// its packed random-access copy read back every value, also after a run resumed across the
// widening. The byte layout's file gets its packed copy as well.
TEST_F(RegisterGeneration, TwoBitValuesWidenToTwoBytesAndFinishedFilesGetAPackedCopy) {
  std::string error;
  TGenerationOptions reference = Options(4);
  reference.packedFromPieces = 3;
  ASSERT_EQ(GeneratePositionType("Q", reference, &error), GenerationDone) << error;
  const auto bytes = Bytes(Data("Q"));
  ASSERT_EQ(bytes.size(), 40960u);
  std::string packed;
  ASSERT_TRUE(PackedVariantName(Data("Q"), true, &packed));
  {
    SCOPED_TRACE("packed bytes");
    TGlobalRegister reg(PositionTypeKeyOfName("Q"));
    ASSERT_TRUE(reg.LoadPackedLzwFile(packed, false, true));
    ExpectValuesOf(reg, bytes);
  }

  TGenerationOptions wide = Options(4);
  wide.twoBitLayout = true;
  wide.oneByteValuesUpTo = 3;
  wide.packedFromPieces = 3;
  UseFolder(m_Dir / "wide");
  const std::string path = (m_Dir / "wide" / "Precalc" / "Q.precalc").string();
  ASSERT_EQ(GeneratePositionType("Q", wide, &error), GenerationDone) << error;
  const auto two = Bytes(path);
  ASSERT_EQ(two.size(), 2 * bytes.size());
  EXPECT_EQ(two[0], PrecalcHeaderTwoByteElements);
  for (size_t i = 1; i < bytes.size(); ++i) {
    ASSERT_EQ(static_cast<uint8_t>(two[2 * i]), static_cast<uint8_t>(bytes[i])) << i;
    ASSERT_EQ(two[2 * i + 1], 0) << i;
  }
  EXPECT_EQ(Bytes(path + ".details.BAK").size(), bytes.size());
  EXPECT_FALSE(fs::exists(path + ".details"));
  EXPECT_FALSE(fs::exists(path + ".SAVE_PENDING"));
  {
    SCOPED_TRACE("two-byte data file");
    TGlobalRegister reg(PositionTypeKeyOfName("Q"));
    ASSERT_EQ(reg.LoadSubregister(true, false, false), 1);
    EXPECT_EQ(reg.m_nElementSize, 2);
    ExpectValuesOf(reg, bytes);
  }
  ASSERT_TRUE(PackedVariantName(path, true, &packed));
  {
    SCOPED_TRACE("packed two-byte elements");
    TGlobalRegister reg(PositionTypeKeyOfName("Q"));
    ASSERT_TRUE(reg.LoadPackedLzwFile(packed, false, true));
    ExpectValuesOf(reg, bytes);
  }

  // Stopped at 5 moves (after the widening), then resumed: the same file.
  for (const platform::Answer resume : {platform::Answer::Yes, platform::Answer::No}) {
    SCOPED_TRACE(static_cast<int>(resume));
    fs::remove_all(m_Dir / "wide");
    TGenerationOptions cut = wide;
    cut.maxMoves = 5;
    ui.answers = {platform::Answer::No};
    ASSERT_EQ(GeneratePositionType("Q", cut, &error), GenerationFailed);
    ASSERT_EQ(Bytes(path + ".details").size(), 2 * bytes.size());
    EXPECT_FALSE(fs::exists(packed));
    ui.answers = {resume};
    ASSERT_EQ(GeneratePositionType("Q", wide, &error), GenerationDone) << error;
    EXPECT_TRUE(Bytes(path) == two);
  }
}

// Verification reads two-byte files (widened past a one-byte limit lowered to 3 moves): 0
// faults over every index; a value corrupted into the high byte and a mate turned into "no
// mate" are found and repaired, and the packed copy is written again from the repaired file.
TEST_F(RegisterGeneration, VerificationReadsAndRepairsTwoByteFiles) {
  std::string error;
  TGenerationOptions wide = Options(4);
  wide.twoBitLayout = true;
  wide.oneByteValuesUpTo = 3;
  wide.packedFromPieces = 3;
  ASSERT_EQ(GeneratePositionType("Q", wide, &error), GenerationDone) << error;
  const auto original = Bytes(Data("Q"));
  ASSERT_EQ(original.size(), 2 * 40960u);
  const std::string failures = (m_Dir / "failures.txt").string();
  TVerificationResult v;
  ASSERT_EQ(VerifyPositionType("Q", 4, false, failures, &v, &error), GenerationDone) << error;
  EXPECT_EQ(v.checked, 40960u - 1);
  EXPECT_EQ(v.faults, 0u);
  EXPECT_FALSE(fs::exists(failures));  // correct data writes no failures file

  auto corrupt = original;
  size_t a = 0, b = 0;
  for (size_t i = 1; 2 * i < corrupt.size() && (!a || !b); ++i) {
    if (!a && corrupt[2 * i] == 7) a = i;
    else if (!b && corrupt[2 * i] == 9) b = i;
  }
  ASSERT_TRUE(a && b);
  corrupt[2 * a + 1] = 1;  // 263 moves
  corrupt[2 * b] = 0;
  {
    std::ofstream out(Data("Q"), std::ios::binary | std::ios::trunc);
    out.write(corrupt.data(), static_cast<std::streamsize>(corrupt.size()));
  }
  ASSERT_EQ(VerifyPositionType("Q", 4, true, failures, &v, &error), GenerationDone) << error;
  EXPECT_GE(v.faults, 2u);
  EXPECT_GE(v.fixed, 2u);
  EXPECT_TRUE(Bytes(Data("Q")) == original);
  // Lines "index,board,stored,recomputed" in plies: 263 moves stored where 7 are right, 0
  // where 9 are.
  const auto lines = Bytes(failures);
  const std::string text(lines.begin(), lines.end());
  const std::regex first("(^|\n)" + std::to_string(a) + ",[1-8KQkq/]+,525,13\n");
  const std::regex second("(^|\n)" + std::to_string(b) + ",[1-8KQkq/]+,0,17\n");
  EXPECT_TRUE(std::regex_search(text, first)) << text;
  EXPECT_TRUE(std::regex_search(text, second)) << text;
  EXPECT_TRUE(Bytes((m_Dir / "failures_pass2.txt").string()).empty());
  std::string packed;
  ASSERT_TRUE(PackedVariantName(Data("Q"), true, &packed));
  TGlobalRegister reg(PositionTypeKeyOfName("Q"));
  ASSERT_TRUE(reg.LoadPackedLzwFile(packed, false, true));
  std::vector<char> reference(40960);
  for (size_t i = 1; i < reference.size(); ++i) reference[i] = original[2 * i];
  ExpectValuesOf(reg, reference);

  // A file of neither element size is refused and left alone.
  corrupt.pop_back();
  {
    std::ofstream out(Data("Q"), std::ios::binary | std::ios::trunc);
    out.write(corrupt.data(), static_cast<std::streamsize>(corrupt.size()));
  }
  EXPECT_EQ(VerifyPositionType("Q", 4, true, failures, &v, &error), GenerationFailed);
  EXPECT_TRUE(Bytes(Data("Q")) == corrupt);
}

// Types without data are listed per piece count, those that need none left out; a finished
// file (in any form) takes its type off the list, a generation in progress does not.
TEST_F(RegisterGeneration, MissingTypesAreListedPerPieceCount) {
  using Names = std::vector<std::string>;
  auto missing = [](int pieces, bool pawns) { return SurveyPositionTypes(pieces, pawns).missing; };
  EXPECT_EQ(missing(3, false), (Names{"Q", "R"}));
  EXPECT_EQ(missing(3, true), (Names{"P"}));
  EXPECT_EQ(missing(4, false).size(), 17u);  // 26 names, 9 need no data
  EXPECT_TRUE(SurveyPositionTypes(3, false).verifiable.empty());
  std::string error;
  ASSERT_EQ(GeneratePositionType("Q", Options(4), &error), GenerationDone) << error;
  EXPECT_EQ(missing(3, false), (Names{"R"}));
  EXPECT_EQ(SurveyPositionTypes(3, false).verifiable, (Names{"Q"}));
  const char unfinished[4] = {3, 0, 0, 0};
  {
    std::ofstream(Data("R"), std::ios::binary) << std::string(10, '\0');
    std::ofstream(Data("R") + ".iter", std::ios::binary).write(unfinished, 4);
  }
  EXPECT_EQ(missing(3, false), (Names{"R"}));
  fs::remove(Data("Q"));
  EXPECT_EQ(missing(3, false), (Names{"R"}));  // its .lz4 is left
  EXPECT_TRUE(SurveyPositionTypes(3, false).verifiable.empty());
  fs::remove(Data("Q") + ".lz4");
  EXPECT_EQ(missing(3, false), (Names{"Q", "R"}));
}

// A generation stopped by a cap of 8 moves (KRK needs 16) leaves its levels: verified as a
// partially generated file every stored mate agrees and the undecided ones are no fault; a
// stored mate changed on purpose is found; nothing is repaired or marked finished.
TEST_F(RegisterGeneration, PartiallyGeneratedFilesAreVerifiedUpToTheirLongestMate) {
  TGenerationOptions o = Options(4);
  o.maxMoves = 8;
  ui.answers = {platform::Answer::No};  // keep the partial files
  std::string error;
  ASSERT_EQ(GeneratePositionType("R", o, &error), GenerationFailed);
  ASSERT_TRUE(fs::exists(Data("R")));
  const std::string failures = (m_Dir / "partial.txt").string();
  TVerificationResult v;
  EXPECT_EQ(VerifyPositionType("R", 4, false, failures, &v, &error), GenerationFailed);  // not finished
  ASSERT_EQ(VerifyPartiallyGeneratedType("R", 4, failures, &v, &error), GenerationDone) << error;
  EXPECT_EQ(v.longestStored, 8);
  EXPECT_EQ(v.faults, 0u);
  EXPECT_EQ(v.checked, 40960u - 1);

  auto corrupt = Bytes(Data("R"));
  size_t a = 0;
  for (size_t i = 1; i < corrupt.size() && !a; ++i)
    if ((corrupt[i] & 127) == 5) a = i;
  ASSERT_NE(a, 0u);
  corrupt[a] = static_cast<char>((corrupt[a] & 128) | 6);
  {
    std::ofstream out(Data("R"), std::ios::binary | std::ios::trunc);
    out.write(corrupt.data(), static_cast<std::streamsize>(corrupt.size()));
  }
  const auto iter = Bytes(Data("R") + ".iter");
  ASSERT_EQ(VerifyPartiallyGeneratedType("R", 4, failures, &v, &error), GenerationDone) << error;
  EXPECT_EQ(v.faults, 1u);
  EXPECT_EQ(v.fixed, 0u);
  EXPECT_TRUE(Bytes(Data("R")) == corrupt);
  EXPECT_TRUE(Bytes(Data("R") + ".iter") == iter);

  ASSERT_EQ(GeneratePositionType("Q", Options(4), &error), GenerationDone) << error;
  EXPECT_EQ(VerifyPartiallyGeneratedType("Q", 4, failures, &v, &error), GenerationFailed);  // finished
}

// The 2-bit array that cannot be allocated: the loaded registers are unloaded and it is
// tried once more; a second failure ends the run with its message and no file.
TEST_F(RegisterGeneration, BitArrayAllocationFailureUnloadsRegistersAndRetriesOnce) {
  auto loadDummy = [&] {
    const uint64_t key = PositionTypeKeyOfName("R");
    auto* reg = new TGlobalRegister(key);
    reg->m_bLoaded = 1;
    m_Manager.m_mapRegisters[key] = reg;
    m_Manager.m_mapUse[reg] = TGlobalRegisterUse{};
  };
  std::vector<int> attempts;
  TGenerationOptions o = Options(2);
  o.twoBitLayout = true;
  o.failAllocation = [&](int attempt) {
    attempts.push_back(attempt);
    return attempt == 0;
  };
  loadDummy();
  std::string error;
  ASSERT_EQ(GeneratePositionType("Q", o, &error), GenerationDone) << error;
  EXPECT_EQ(attempts, (std::vector<int>{0, 1}));
  EXPECT_TRUE(m_Manager.m_mapRegisters.empty());
  EXPECT_TRUE(fs::exists(Data("Q")));

  fs::remove_all(m_Dir / "Precalc");
  loadDummy();
  attempts.clear();
  o.failAllocation = [&](int attempt) {
    attempts.push_back(attempt);
    return true;
  };
  EXPECT_EQ(GeneratePositionType("Q", o, &error), GenerationFailed);
  EXPECT_EQ(attempts, (std::vector<int>{0, 1}));
  EXPECT_NE(error.find("Not enough memory to allocate buffer for data generation."), std::string::npos) << error;
  EXPECT_TRUE(m_Manager.m_mapRegisters.empty());
  for (const char* suffix : {"", ".iter", ".details"}) EXPECT_FALSE(fs::exists(Data("Q") + suffix)) << suffix;
}

TEST_F(RegisterGeneration, ResumedGenerationGivesIdenticalFiles) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("Q", Options(4), &error), GenerationDone) << error;
  const auto reference = Bytes(Data("Q"));
  for (const platform::Answer resume : {platform::Answer::Yes, platform::Answer::No}) {
    fs::remove_all(m_Dir / "Precalc");
    // An interrupted run: the limit stops it after level 10; its files are kept.
    TGenerationOptions cut = Options(4);
    cut.maxMoves = 5;
    ui.answers = {platform::Answer::No};
    ASSERT_EQ(GeneratePositionType("Q", cut, &error), GenerationFailed);
    ASSERT_TRUE(fs::exists(Data("Q") + ".iter"));
    ASSERT_FALSE(fs::exists(Data("Q") + ".SAVE_PENDING"));
    ui.answers = {resume};
    ui.questions.clear();
    ASSERT_EQ(GeneratePositionType("Q", Options(4), &error), GenerationDone) << error;
    ASSERT_FALSE(ui.questions.empty());
    EXPECT_NE(ui.questions.back().find("contains up to #6"), std::string::npos) << ui.questions.back();
    EXPECT_TRUE(Bytes(Data("Q")) == reference);
  }
  // Cancel leaves everything as it was.
  fs::remove_all(m_Dir / "Precalc");
  TGenerationOptions cut = Options(4);
  cut.maxMoves = 5;
  ui.answers = {platform::Answer::No};
  ASSERT_EQ(GeneratePositionType("Q", cut, &error), GenerationFailed);
  const auto partial = Bytes(Data("Q"));
  ui.answers = {platform::Answer::Cancel};
  EXPECT_EQ(GeneratePositionType("Q", Options(4), &error), GenerationCancelled);
  EXPECT_TRUE(Bytes(Data("Q")) == partial);
}

TEST_F(RegisterGeneration, StopLeavesTheLastLevelToResumeAndPauseHoldsTheRun) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("Q", Options(4), &error), GenerationDone) << error;
  const auto reference = Bytes(Data("Q"));
  fs::remove_all(m_Dir / "Precalc");
  // A stop from the progress report of mate in 3: the files hold a finished level, not the end,
  // and a compressed file left from an older run is gone.
  fs::create_directories(m_Dir / "Precalc");
  { std::ofstream(Data("Q") + ".lz4") << "older"; }
  std::atomic<bool> stop{false};
  TGenerationOptions o = Options(4);
  o.stop = &stop;
  o.progress = [&](const TGenerationProgress& p) {
    if (p.moveNumber >= 3) stop = true;
  };
  EXPECT_EQ(GeneratePositionType("Q", o, &error), GenerationCancelled);
  ASSERT_TRUE(fs::exists(Data("Q") + ".iter"));
  EXPECT_FALSE(fs::exists(Data("Q") + ".SAVE_PENDING"));
  EXPECT_FALSE(fs::exists(Data("Q") + ".lz4"));
  EXPECT_NE(Bytes(Data("Q")), reference);
  ui.answers = {platform::Answer::Yes};
  ASSERT_EQ(GeneratePositionType("Q", Options(4), &error), GenerationDone) << error;
  EXPECT_TRUE(Bytes(Data("Q")) == reference);

  // A paused run writes nothing until it is resumed.
  fs::remove_all(m_Dir / "Precalc");
  std::atomic<bool> pause{true};
  TGenerationOptions paused = Options(2);
  paused.pause = &pause;
  uint8_t result = 0;
  std::thread run([&] { result = GeneratePositionType("Q", paused, &error); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(fs::exists(Data("Q")));
  pause = false;
  run.join();
  EXPECT_EQ(result, GenerationDone);
  EXPECT_TRUE(Bytes(Data("Q")) == reference);
}

TEST_F(RegisterGeneration, RefusedInputsLeaveFilesAlone) {
  std::string error;
  EXPECT_EQ(GeneratePositionType("XXp", Options(2), &error), GenerationFailed);
  EXPECT_NE(error.find("maximum one pawn on promotion square"), std::string::npos);
  EXPECT_EQ(GeneratePositionType("Kz", Options(2), &error), GenerationFailed);
  EXPECT_EQ(GeneratePositionType("B", Options(2), &error), GenerationFailed);  // no mate to generate
  // Six or more pieces (and PPp) are no longer refused: they take the 2-bit layout.
  EXPECT_TRUE(UsesTwoBitLayout("QRrb"));
  EXPECT_TRUE(UsesTwoBitLayout("PPp"));
  EXPECT_FALSE(UsesTwoBitLayout("QRr"));
  EXPECT_FALSE(UsesTwoBitLayout("PPn"));
  // A data file without its .iter file is never overwritten.
  fs::create_directories(m_Dir / "Precalc");
  { std::ofstream(Data("Q"), std::ios::binary) << "user data"; }
  EXPECT_EQ(GeneratePositionType("Q", Options(2), &error), GenerationFailed);
  EXPECT_NE(error.find(".iter"), std::string::npos);
  EXPECT_EQ(Bytes(Data("Q")).size(), 9u);
  // A save marker left by a broken save blocks the run.
  fs::remove(Data("Q"));
  { std::ofstream(Data("Q") + ".SAVE_PENDING"); }
  EXPECT_EQ(GeneratePositionType("Q", Options(2), &error), GenerationCancelled);
  EXPECT_FALSE(fs::exists(Data("Q")));
}

TEST_F(RegisterGeneration, PromotionTypesTakeTheBestPromotion) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("X", Options(8), &error), GenerationDone) << error;
  ASSERT_EQ(GeneratePositionType("x", Options(8), &error), GenerationDone) << error;
  TGlobalRegister q(PositionTypeKeyOfName("Q")), r(PositionTypeKeyOfName("R")), x(PositionTypeKeyOfName("X"));
  for (TGlobalRegister* reg : {&q, &r}) {
    ASSERT_EQ(reg->LoadSubregister(false, true, false), 1);
    reg->m_bLoaded = 1;
  }
  const auto data = Bytes(Data("X"));
  ASSERT_EQ(data.size(), x.GetPositionCount());
  // White takes the shortest mate over the promotions; a bishop or knight never mates alone.
  PieceLetterCodes[static_cast<uint8_t>('X')] = WP;
  int compared = 0, rookOnly = 0;
  for (uint64_t i = 1; i < data.size(); ++i) {
    TChessboard b{};
    if (!x.IndexToBoardWithPawns(i, &b)) {
      EXPECT_EQ(data[i], 0);
      continue;
    }
    int square = 56;
    while (b.m_aBoard[square] != WP) ++square;
    auto moves = [&](TGlobalRegister* reg, PieceCode code) {
      TChessboard c = b;
      c.m_aBoard[square] = code;
      c.m_aCounts[CounterIndexOf(code)] = 1;
      const uint16_t v = reg->IsMate(&c);
      return v == 0 || v == GlobalRegisterNoValue ? 0 : (v + 1) / 2;
    };
    const int viaQueen = moves(&q, WQ), viaRook = moves(&r, WR);
    int expected = viaQueen && viaRook ? std::min(viaQueen, viaRook) : std::max(viaQueen, viaRook);
    // (A promotion that checks the black king reads 0: such placements hold 0 in the registers.)
    EXPECT_EQ(data[i], expected) << i;
    ++compared;
    if (viaQueen == 0 && viaRook > 0) ++rookOnly;
  }
  PieceLetterCodes[static_cast<uint8_t>('X')] = 0;
  EXPECT_GT(compared, static_cast<int>(data.size()) / 2);
  EXPECT_GT(rookOnly, 0);  // the queen stalemates where the rook mates
  const auto black = Bytes(Data("x"));
  EXPECT_TRUE(std::all_of(black.begin() + 1, black.end(), [](char c) { return c == 0; }));
  // Two pawns on their promotion squares are refused.
  EXPECT_EQ(GeneratePositionType("Xx", Options(2), &error), GenerationFailed);
}

TEST_F(RegisterGeneration, WindowViewsOfTheGeneratedData) {
  std::string error;
  ASSERT_EQ(GeneratePositionType("Q", Options(8), &error), GenerationDone) << error;
  EXPECT_EQ(GlobalRegisterStatusText(), "Current size of global register in memory: 0 MB");
  TChessboard b{};
  ASSERT_TRUE(ParseFen(&b, "8/8/8/8/8/2k5/8/3QK3 w - - 0 1", nullptr, nullptr, true));
  b.m_shPliesLeft = b.m_shPliesAtRoot = 1;
  bool message = true;
  const std::string info = PositionIndexAndValueText(&b, &message);
  EXPECT_FALSE(message);
  EXPECT_EQ(info.substr(0, 27), "#6 (index of this position:") << info;
  EXPECT_NE(GlobalRegisterStatusText().find("\n\nDetails:\nQ 0 MB LastAccess"), std::string::npos) << GlobalRegisterStatusText();

  // By index, then the neighbours of the same type.
  EXPECT_EQ(ShowPositionByIndex(&b, " 40500 "), "");
  EXPECT_NE(PositionIndexAndValueText(&b, &message).find("index of this position: 40500)"), std::string::npos);
  EXPECT_EQ(ShowNeighbourIndexPosition(&b, +1), "");
  EXPECT_NE(PositionIndexAndValueText(&b, &message).find("index of this position: 40501)"), std::string::npos);
  EXPECT_EQ(ShowPositionByIndex(&b, "12a"), "Expected an integer number (position index)");
  EXPECT_EQ(ShowPositionByIndex(&b, "99999999999999999999999"), "Expected an integer number (position index)");
  EXPECT_NE(ShowPositionByIndex(&b, "0"), "");  // kings on one square
  b.m_shPliesLeft = 2;
  EXPECT_EQ(PositionIndexAndValueText(&b, &message), "No information about positions before Black's move");
  EXPECT_TRUE(message);
  TChessboard rook{};
  ASSERT_TRUE(ParseFen(&rook, "8/8/8/8/8/2k5/8/3RK3 w - - 0 1", nullptr, nullptr, true));
  rook.m_shPliesLeft = 1;
  EXPECT_EQ(PositionIndexAndValueText(&rook, &message), "No information about positions of this type");
  EXPECT_EQ(ShowNextMaxMatePosition(&rook, false, &message), "No information about positions of this type");
  EXPECT_TRUE(message);

  // The longest mates of KQK, forward and back; past the end the walk asks to start again.
  b.m_shPliesLeft = 1;
  ResetMaxMatePositionList();
  EXPECT_EQ(ShowNextMaxMatePosition(&b, true, &message), "");  // no list yet: backward does nothing
  const std::string first = ShowNextMaxMatePosition(&b, false, &message);
  EXPECT_FALSE(message);
  ASSERT_EQ(first.substr(0, 6), "#10 (1") << first;
  const size_t size = MaxMatePositionListSize();
  ASSERT_GT(size, 1u);
  EXPECT_EQ(first, "#10 (1/" + std::to_string(size) + ")");
  const std::string firstFen = GetFen(&b, true);
  EXPECT_EQ(PositionIndexAndValueText(&b, &message).substr(0, 4), "#10 ");
  EXPECT_EQ(ShowNextMaxMatePosition(&b, false, &message), "#10 (2/" + std::to_string(size) + ")");
  EXPECT_NE(GetFen(&b, true), firstFen);
  EXPECT_EQ(ShowNextMaxMatePosition(&b, true, &message), "#10 (1/" + std::to_string(size) + ")");
  EXPECT_EQ(GetFen(&b, true), firstFen);
  EXPECT_EQ(ShowNextMaxMatePosition(&b, true, &message), "");  // at the start
  for (size_t i = 1; i < size; ++i) ShowNextMaxMatePosition(&b, false, &message);
  ui.questions.clear();
  ui.answers = {platform::Answer::No};
  EXPECT_EQ(ShowNextMaxMatePosition(&b, false, &message), "");
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0], "No more such positions. Restart search from beginning?");
  ui.answers = {platform::Answer::Yes};
  EXPECT_EQ(ShowNextMaxMatePosition(&b, false, &message), first);
  EXPECT_EQ(GetFen(&b, true), firstFen);
  ResetMaxMatePositionList();
}

TEST(RegisterGenerationNames, EnumerationOfTypeNamesAndTypesWithoutData) {
  auto all = [](size_t letters, bool withPawns) {
    std::vector<std::string> names;
    std::string name(letters, 'Q');
    do names.push_back(name);
    while (NextPositionTypeName(&name, withPawns));
    return names;
  };
  EXPECT_EQ(all(1, false), (std::vector<std::string>{"Q", "R", "B", "N"}));
  EXPECT_EQ(all(1, true), (std::vector<std::string>{"Q", "R", "B", "N", "P"}));
  const auto two = all(2, false);
  ASSERT_EQ(two.size(), 26u);  // first letter Q R B N, the second not before it in Q R B N q r b n
  EXPECT_EQ(std::vector<std::string>(two.begin(), two.begin() + 9),
            (std::vector<std::string>{"QQ", "QR", "QB", "QN", "Qq", "Qr", "Qb", "Qn", "RR"}));
  EXPECT_EQ(two.back(), "Nn");
  const auto twoWithPawns = all(2, true);
  EXPECT_EQ(twoWithPawns.size(), 40u);
  EXPECT_EQ(twoWithPawns.back(), "Pp");
  EXPECT_EQ(all(5, false).back(), "Nnnnn");
  for (const char* name : {"B", "N", "NN", "Nq", "Bp", "NNq", "NNr", "Bqp", "Brp", "Bnb", "Nrn"})
    EXPECT_TRUE(IsPositionTypeWithoutData(name)) << name;
  for (const char* name : {"Q", "P", "Np", "BB", "BN", "NNb", "Bpp", "BBq", "Nqpp"})
    EXPECT_FALSE(IsPositionTypeWithoutData(name)) << name;
}

TEST(RegisterGenerationNames, SuccessorsAndProgressText) {
  EXPECT_EQ(SuccessorTypesNeedingData("P"), (std::vector<std::string>{"Q", "R"}));
  EXPECT_EQ(SuccessorTypesNeedingData("QR"), (std::vector<std::string>{"Q", "R"}));
  EXPECT_EQ(SuccessorTypesNeedingData("Rb"), (std::vector<std::string>{"R"}));
  EXPECT_EQ(SuccessorTypesNeedingData("BN"), (std::vector<std::string>{}));
  EXPECT_EQ(SuccessorTypesNeedingData("X"), (std::vector<std::string>{"Q", "R"}));
  EXPECT_EQ(SuccessorTypesNeedingData("Xr"), (std::vector<std::string>{"Br", "Nr", "Qr", "Rr"}));
  TGenerationProgress p;
  p.moveNumber = 5;
  p.percent = 12.5;
  p.blackToMove = true;
  p.atLeast = 16;
  EXPECT_EQ(GenerationProgressText(p), "Searching for #5 (b) (of at least #16) : 12.50%");
  p.atLeast = static_cast<int16_t>(0x8000);
  p.blackToMove = false;
  EXPECT_EQ(GenerationProgressText(p), "Searching for #5: 12.50%");
}

}  // namespace

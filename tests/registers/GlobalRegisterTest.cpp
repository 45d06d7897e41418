// The global register: position counts, the index mapping both ways, values from
// every stored form, refusal of broken files, the finders under many threads, the
// memory quota and the longest mates.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/SpinLock.h"
#include "platform/UiHook.h"
#include "problems/Problem.h"
#include "registers/GlobalRegister.h"
#include "registers/Lz4Codec.h"
#include "registers/PositionType.h"

namespace fs = std::filesystem;

namespace {

// Records messages; answers every question No.
class TRecordingUi : public platform::UiHook {
 public:
  void ShowMessage(const std::string& text, const std::string&, platform::MessageKind) override {
    std::lock_guard<std::mutex> g(m_Lock);
    m_Messages.push_back(text);
  }
  platform::Answer Ask(const std::string&, const std::string&, bool, platform::Answer) override { return platform::Answer::No; }
  void Invalidate() override {}
  void SetStatus(const std::string&) override {}
  void RunOnUiThread(std::function<void()> fn) override { fn(); }
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> g(m_Lock);
    return m_Messages;
  }

 private:
  std::mutex m_Lock;
  std::vector<std::string> m_Messages;
};

// A temporary precalc folder, settings and manager for one test.
class GlobalRegisterFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = fs::temp_directory_path() / ("tavrel_globreg_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir / "Precalc");
    fs::create_directories(m_Dir / "MaxMateIndexesCache");
    g_sPrecalcStartDirectory = m_Dir.string();
    ResetPrecalcDirectoryCache();
    OverridePrecalculatedDataQuota(64ull << 20);
    m_Saved = {g_nUseDataPackedForRandomAccess, g_bGlobalRegisterForceDiskAccess};
    m_pPreviousUi = platform::SetUiHook(&m_Ui);
    SetGlobalRegisterManager(&m_Manager);
  }
  void TearDown() override {
    m_Manager.UnloadRegisters(false, 0);
    SetGlobalRegisterManager(nullptr);
    platform::SetUiHook(m_pPreviousUi);
    g_nUseDataPackedForRandomAccess = m_Saved.first;
    g_bGlobalRegisterForceDiskAccess = m_Saved.second;
    OverridePrecalculatedDataQuota(0);
    g_sPrecalcStartDirectory.clear();
    ResetPrecalcDirectoryCache();
    fs::remove_all(m_Dir);
  }
  std::string Path(const std::string& name) const { return (m_Dir / "Precalc" / name).string(); }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> Values(uint64_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(count);
    for (auto& b : v) b = rng() % 5 == 0 ? static_cast<uint8_t>(rng() % 30) : 0;
    v[0] = 0;  // header byte of a pawnless type
    v[77] = 255;
    return v;
  }
  static uint16_t Expected(uint8_t stored) { return stored == 255 ? 0xFFFF : stored == 0 ? 0 : 2 * stored - 1; }

  fs::path m_Dir;
  TRecordingUi m_Ui;
  platform::UiHook* m_pPreviousUi = nullptr;
  TGlobalRegisterManager m_Manager;
  std::pair<uint8_t, uint8_t> m_Saved;
};

TChessboard Board(std::initializer_list<std::pair<int, PieceCode>> pieces) {
  TChessboard b{};
  b.m_nWhiteKingFile = b.m_nBlackKingFile = 255;
  for (const auto& [s, code] : pieces) {
    b.m_aBoard[s] = code;
    if (code == WK) {
      b.m_nWhiteKingFile = static_cast<uint8_t>(s & 7);
      b.m_nWhiteKingRank = static_cast<uint8_t>(s >> 3);
    } else if (code == BK) {
      b.m_nBlackKingFile = static_cast<uint8_t>(s & 7);
      b.m_nBlackKingRank = static_cast<uint8_t>(s >> 3);
    } else if (CounterIndexOf(code) >= 0) {
      ++b.m_aCounts[CounterIndexOf(code)];
    }
  }
  b.m_shPliesLeft = b.m_shPliesAtRoot = 21;
  return b;
}

// Counters from the squares (the decoders leave them to the caller).
void Recount(TChessboard* b) {
  std::memset(b->m_aCounts, 0, sizeof b->m_aCounts);
  for (int s = 0; s < 64; ++s)
    if (CounterIndexOf(b->m_aBoard[s]) >= 0) ++b->m_aCounts[CounterIndexOf(b->m_aBoard[s])];
}

uint64_t KeyOfName(const std::string& name) {
  uint64_t v = 0;
  for (char c : name) v = v * 16 + static_cast<uint64_t>(std::strchr(PositionTypeLetters, c) - PositionTypeLetters + 1);
  return v * 2;
}

}  // namespace

TEST(GlobalRegisterLayout, PositionCountsAndMultipliers) {
  EXPECT_EQ(TGlobalRegister(KeyOfName("Q")).GetPositionCount(), 40960u);
  EXPECT_EQ(TGlobalRegister(KeyOfName("P")).GetPositionCount(), 98304u);
  EXPECT_EQ(TGlobalRegister(KeyOfName("QRr")).GetPositionCount(), 10ull << 24);
  EXPECT_EQ(TGlobalRegister(KeyOfName("Pp")).GetPositionCount(), 32ull * 64 * 48 * 48);
  TGlobalRegister rooks(KeyOfName("QRRr"));
  EXPECT_TRUE(rooks.CreateCombinationMappings());
  rooks.m_bUseCombinations = 1;
  EXPECT_EQ(rooks.m_vGroupCounts[1], 2016u);
  EXPECT_EQ(rooks.GetPositionCount(), 10ull * 64 * 64 * 2016 * 64);
  uint64_t m[8];
  rooks.ComputeIndexMultipliers(m);
  EXPECT_EQ(m[5], 1u);                       // first king
  EXPECT_EQ(m[4], 10u);                      // second king
  EXPECT_EQ(m[1], 10u * 64 * 64);            // the rook group below r
  EXPECT_EQ(m[0], 10u * 64 * 64 * 2016);
  EXPECT_FALSE(TGlobalRegister(KeyOfName("RRr")).CreateCombinationMappings());  // five pieces
  EXPECT_TRUE(TGlobalRegister(KeyOfName("RRr")).HasEqualPieces());
  EXPECT_FALSE(TGlobalRegister(KeyOfName("QRr")).HasEqualPieces());
}

TEST(GlobalRegisterLayout, KnownIndexes) {
  TGlobalRegister q(KeyOfName("Q"));
  TChessboard b = Board({{0, WK}, {18, BK}, {63, WQ}});
  EXPECT_EQ(q.PositionToIndexWithoutPawns(&b), 40500u);
  TChessboard back{};
  ASSERT_TRUE(q.IndexToPositionWithoutPawns(40500, &back));
  EXPECT_EQ(back.m_aBoard[0], WK);
  EXPECT_EQ(back.m_aBoard[18], BK);
  EXPECT_EQ(back.m_aBoard[63], WQ);
  EXPECT_EQ(back.m_aTracked[TrkQueen], 63);
  EXPECT_FALSE(q.IndexToPositionWithoutPawns(0, &back));  // kings on one square
  EXPECT_FALSE(q.IndexToPositionWithoutPawns(1, &back));  // kings side by side
  // White king e4 with pawns: files flip, the king goes to d4 (code 15).
  TGlobalRegister p(KeyOfName("P"));
  TChessboard e4 = Board({{28, WK}, {60, BK}, {12, WP}});
  EXPECT_EQ(p.PositionToIndexWithPawns(&e4) % 32, 15u);
  TChessboard e4q = Board({{28, WK}, {60, BK}, {12, WQ}});
  EXPECT_EQ(q.PositionToIndexWithoutPawns(&e4q) % 10, 9u);
}

namespace {

// Every index of a type decodes to a position that encodes back to it (equal letters
// without groups: back to the index with the squares in ascending order).
void CheckDecodeEncode(TGlobalRegister& reg, uint64_t step, uint32_t seed) {
  std::mt19937_64 rng(seed);
  const uint64_t count = reg.GetPositionCount();
  uint64_t valid = 0;
  for (uint64_t i = step == 1 ? 0 : rng() % step; i < count; i += step == 1 ? 1 : 1 + rng() % (2 * step)) {
    TChessboard b{};
    b.m_shPliesLeft = 1;
    if (!reg.IndexToBoard(i, &b)) continue;
    ++valid;
    Recount(&b);
    const uint64_t again = reg.UsesPawnLayout() ? reg.PositionToIndexWithPawns(&b) : reg.PositionToIndexWithoutPawns(&b);
    if (again != i) {
      TChessboard c{};
      ASSERT_TRUE(reg.IndexToBoard(again, &c)) << reg.m_sTypeName << " " << i;
      ASSERT_EQ(std::memcmp(b.m_aBoard, c.m_aBoard, 64), 0) << reg.m_sTypeName << " " << i << " -> " << again;
      ASSERT_TRUE(reg.HasEqualPieces() && !reg.m_bUseCombinations) << reg.m_sTypeName << " " << i;
    }
  }
  EXPECT_GT(valid, 0u) << reg.m_sTypeName;
}

}  // namespace

TEST(GlobalRegisterLayout, DecodeEncodeIdentityOverAllThreePieceTypes) {
  for (const char* name : {"Q", "R", "B", "N", "P", "q", "r", "b", "n", "p"}) {
    TGlobalRegister reg(KeyOfName(name));
    CheckDecodeEncode(reg, 1, 0);
  }
}

TEST(GlobalRegisterLayout, DecodeEncodeIdentityOverSampledLargerTypes) {
  for (const char* name : {"QR", "RR", "Pp", "PP", "Bn", "QRr", "NNp"}) {
    TGlobalRegister reg(KeyOfName(name));
    CheckDecodeEncode(reg, 97, 7);
  }
  TGlobalRegister grouped(KeyOfName("QRRr"));
  grouped.m_bUseCombinations = grouped.CreateCombinationMappings() ? 1 : 0;
  ASSERT_TRUE(grouped.m_bUseCombinations);
  CheckDecodeEncode(grouped, 1000003, 9);
}

// The eight board symmetries (pawnless) or the file flip (with pawns) keep the index.
TEST(GlobalRegisterLayout, SymmetricPositionsShareTheirIndex) {
  auto transform = [](int s, int t) {
    int f = s & 7, r = s >> 3;
    if (t & 1) f = 7 - f;
    if (t & 2) r = 7 - r;
    if (t & 4) std::swap(f, r);
    return f + 8 * r;
  };
  std::mt19937 rng(3);
  for (const char* name : {"QR", "Bn", "Rbn", "P", "Pr"}) {
    TGlobalRegister reg(KeyOfName(name));
    int checked = 0;
    while (checked < 300) {
      TChessboard b{};
      if (!reg.IndexToBoard(rng() % reg.GetPositionCount(), &b)) continue;
      Recount(&b);
      const uint64_t index = reg.PositionToIndex(&b);
      const int symmetries = reg.m_bHasPawns ? 2 : 8;
      // A king on a diagonal is not reflected in it: such positions have two indexes.
      const int kf = b.m_nWhiteKingFile, kr = b.m_nWhiteKingRank;
      if (!reg.m_bHasPawns && (kf > 3 ? 7 - kf : kf) == (kr > 3 ? 7 - kr : kr)) continue;
      for (int t = 1; t < symmetries; ++t) {
        TChessboard m{};
        for (int s = 0; s < 64; ++s) m.m_aBoard[transform(s, t)] = b.m_aBoard[s];
        for (int s = 0; s < 64; ++s) {
          if (m.m_aBoard[s] == WK) m.m_nWhiteKingFile = s & 7, m.m_nWhiteKingRank = s >> 3;
          if (m.m_aBoard[s] == BK) m.m_nBlackKingFile = s & 7, m.m_nBlackKingRank = s >> 3;
        }
        Recount(&m);
        ASSERT_EQ(reg.PositionToIndex(&m), index) << name << " symmetry " << t;
      }
      ++checked;
    }
  }
}

TEST(GlobalRegisterLayout, PromotionTypeReadsThePromotionSquare) {
  // White promoted on c8 and Black is to move: the register of type X sees a pawn there.
  TGlobalRegister x(0x16);
  ASSERT_EQ(x.m_sTypeName, "X");
  EXPECT_EQ(x.GetPositionCount(), 32u * 64 * 8);
  TChessboard parent = Board({{33, WK}, {7, BK}, {50, WP}});
  TChessboard b = Board({{33, WK}, {7, BK}, {58, WQ}});
  b.m_pParent = &parent;
  b.m_LastMove = MakeMove(50, 58, KindQueen);
  b.m_shPliesLeft = 20;
  const uint64_t index = x.PositionToIndexWithoutPawns(&b);
  EXPECT_EQ(b.m_aBoard[58], WQ);  // put back
  TChessboard back{};
  ASSERT_TRUE(x.IndexToBoardWithPawns(index, &back));
  EXPECT_EQ(back.m_aBoard[33], WK);
  EXPECT_EQ(back.m_aBoard[7], BK);
  EXPECT_EQ((index / 2048) % 8, 2u);  // file c
}

TEST(GlobalRegisterLayout, FileNamesOfPromotionTypesAgree) {
  // A board puts X before the white pawn letters, a key after them: one file name.
  TChessboard b = Board({{4, WK}, {60, BK}, {56, WP}, {9, WP}});
  const std::string boardName = GetPositionTypeName(&b);
  TChessboard copy = b;
  const std::string keyName = KeyToPositionTypeName(GetPositionTypeKey(&copy));
  EXPECT_EQ(boardName, "XP");
  EXPECT_EQ(keyName, "PX");
  EXPECT_EQ(TypeNameToFileName(boardName), TypeNameToFileName(keyName));
  TChessboard black = Board({{4, WK}, {60, BK}, {2, BP}, {40, BP}, {30, BR}});
  TChessboard blackCopy = black;
  EXPECT_EQ(TypeNameToFileName(GetPositionTypeName(&black)),
            TypeNameToFileName(KeyToPositionTypeName(GetPositionTypeKey(&blackCopy))));
  EXPECT_EQ(TypeNameToFileName("QRr"), "QRr_");
  EXPECT_EQ(TypeNameToFileName("Qkp(e5)+Kg1+Re1h1"), "Qk_p_(e5)+Kg1+Re1h1");
  EXPECT_EQ(TypeNameToFileName("Q+pa7"), "Q+p_a7");
}

TEST(GlobalRegisterCustom, NameKeyCountAndIndex) {
  // Free: white queen, black king, a black pawn; fixed: white king g1, rooks e1 and h1,
  // white pawns on d5 and f5 (which stop the black pawn's walk at e5).
  TChessboard b = Board({{6, WK}, {4, WR}, {7, WR}, {35, WP}, {37, WP}, {27, WQ}, {56, BK}, {28, BP}});
  TSquareList fixed{}, keyPawns{};
  for (uint8_t s : {4, 6, 7, 35, 37}) AddSquareToList(&fixed, s);
  const std::string name = GetCustomRegisterName(&b, &fixed, true);
  EXPECT_EQ(name, "Qkp(e5)+Kg1+Re1h1+Pd5f5");
  const uint64_t key = GetCustomRegisterKey(&b, &fixed, &keyPawns);
  EXPECT_NE(key & (1ull << 63), 0u);
  // A fixed white figure on another square gives another key: the data of one setup must
  // never answer the other.
  TChessboard moved = b;
  moved.m_aBoard[4] = Empty;
  moved.m_aBoard[3] = WR;
  TSquareList fixedMoved{};
  for (uint8_t s : {3, 6, 7, 35, 37}) AddSquareToList(&fixedMoved, s);
  EXPECT_NE(GetCustomRegisterKey(&moved, &fixedMoved, &keyPawns), key);
  EXPECT_NE(GetCustomRegisterKey(&moved, &fixedMoved, &keyPawns) & (1ull << 63), 0u);

  TGlobalRegister reg(key, &b, std::set<uint8_t>{4, 6, 7, 35, 37});
  EXPECT_EQ(reg.m_sTypeName, name);
  EXPECT_EQ(reg.GetPieceCount(), 8);
  // Queen and king: 59 free squares each; the pawn: e5, e4, e3, e2 (e1 is fixed).
  EXPECT_EQ(reg.GetPositionCount(), 59u * 59 * 4);
  const uint64_t index = reg.GetCustomIndex(&b);
  TChessboard back{};
  ASSERT_TRUE(reg.IndexToBoardWithPawns(index, &back));
  EXPECT_EQ(std::memcmp(back.m_aBoard, b.m_aBoard, 64), 0);
  // A fixed part that repeats a decoded square fails.
  TChessboard clash{};
  uint64_t clashes = 0;
  for (uint64_t i = 0; i < reg.GetPositionCount(); i += 13) {
    if (!reg.IndexToBoardWithPawns(i, &clash)) {
      ++clashes;
      continue;
    }
    if (reg.GetCustomIndex(&clash) != i) ++clashes;
  }
  EXPECT_LT(clashes, reg.GetPositionCount() / 13 / 10);
}

// ---- Files ----

namespace {

// The values of every index (every step-th from disk), read through the register.
std::vector<uint16_t> ReadAll(TGlobalRegister* reg, const std::vector<uint16_t>& expected) {
  const uint64_t step = IsGlobalRegisterReadingFromDisk(reg) ? 5 : 1;
  std::vector<uint16_t> v = expected;
  for (uint64_t i = 0; i < v.size(); i += step) v[i] = reg->IsMateByIndex(i);
  return v;
}

}  // namespace

TEST_F(GlobalRegisterFiles, OneDataSetReadsAlikeFromEveryForm) {
  const uint64_t key = KeyOfName("Q");
  const auto values = Values(40960, 1);
  std::vector<uint16_t> expected(values.size());
  for (size_t i = 0; i < values.size(); ++i) expected[i] = Expected(values[i]);
  expected[0] = 0;
  Write(Path("Q.precalc"), values);
  struct Form {
    const char* name;
    uint8_t forceDisk;
    bool packed;
    bool diskExpected;
    int lz4Chunks;  // 0: no .lz4 file; 1: one block; more: a container of that many blocks
  };
  for (const Form& form : {Form{"raw in memory", 0, false, false, 0}, Form{"raw from disk", 1, false, true, 0},
                           Form{"packed in memory", 0, true, false, 0}, Form{"packed from disk", 1, true, true, 0},
                           Form{"lz4 block", 0, false, false, 1}, Form{"lz4 container", 0, false, false, 4}}) {
    SCOPED_TRACE(form.name);
    if (form.lz4Chunks) {
      uint8_t* image = nullptr;
      size_t size = 0;
      ASSERT_TRUE(form.lz4Chunks == 1 ? Lz4eCompress(values.data(), values.size(), &image, &size)
                                      : Lz4CompressInChunks(values.data(), values.size(), 4, &image, &size));
      Write(Path("Q.precalc.lz4"), std::vector<uint8_t>(image, image + size));
      std::free(image);
      fs::remove(Path("Q.precalc"));
      fs::remove(Path("Q.precalc.packed.lzw"));
    }
    if (form.packed) {
      auto writer = RandomAccessLZWBuffer::CreateRandomAccessLzwWriter(1);
      ASSERT_TRUE(writer->CompressFromMemory(values.size(), values.data(), false, 0, 0, 1));
      ASSERT_TRUE(writer->SaveToFile(Path("Q.precalc.packed.lzw"), false, 0));
      fs::remove(Path("Q.precalc"));
    }
    g_bGlobalRegisterForceDiskAccess = form.forceDisk;
    TGlobalRegister reg(key);
    ASSERT_EQ(reg.LoadSubregister(false, false, false), 1);
    reg.m_bLoaded = 1;
    EXPECT_EQ(IsGlobalRegisterReadingFromDisk(&reg), form.diskExpected);
    EXPECT_EQ(reg.IsPacked(), form.packed);
    auto got = ReadAll(&reg, expected);
    got[0] = 0;
    EXPECT_EQ(got, expected);
    TChessboard b = Board({{0, WK}, {18, BK}, {63, WQ}});
    EXPECT_EQ(reg.IsMateByIndex(&b), static_cast<int16_t>(expected[40500]));
  }
  // Only the note on the 255 mark of an unfinished value, no refusal.
  for (const auto& m : m_Ui.Messages()) EXPECT_EQ(m.find("cannot be used"), std::string::npos) << m;
}

TEST_F(GlobalRegisterFiles, TwoBitFormReadsItsBitsAndNeverAnswersTheSearch) {
  // QRRr would be huge; the 2-bit form needs four letters, so take its layout only on a
  // small register by hand.
  TGlobalRegister reg(KeyOfName("Q"));
  reg.m_bTwoBit = 1;
  reg.m_pData = static_cast<uint8_t*>(std::calloc(40960 / 4, 1));
  reg.m_nDataBytes = 40960 / 4;
  reg.m_bLoaded = 1;
  reg.SetMateByIndex(5, 2);
  EXPECT_EQ(reg.m_pData[1], 0x08);
  reg.SetMateByIndex(5, 1);
  EXPECT_EQ(reg.IsMateByIndex(uint64_t{5}), 3);
  TChessboard b = Board({{0, WK}, {18, BK}, {63, WQ}});
  EXPECT_EQ(reg.IsMateByIndex(&b), -1);
}

TEST_F(GlobalRegisterFiles, TwoBitFileNeedsItsValuesFile) {
  // "QRr" has 4 letters? No: three. Use the raw size rule on a type of four letters
  // by writing only the (small) values-file header check: a 2-bit file whose values
  // file is missing is refused.
  TGlobalRegister reg(KeyOfName("Q"));
  Write(Path("Q.precalc"), std::vector<uint8_t>(40960 / 4, 0));
  g_bGlobalRegisterForceDiskAccess = 0;
  EXPECT_EQ(reg.LoadSubregister(true, false, false), 0);
  ASSERT_FALSE(m_Ui.Messages().empty());
  EXPECT_NE(m_Ui.Messages().back().find(".details"), std::string::npos);
  // With its values file it loads as the 2-bit form.
  Write(Path("Q.precalc.details"), std::vector<uint8_t>(40960, 0));
  TGlobalRegister again(KeyOfName("Q"));
  EXPECT_EQ(again.LoadSubregister(true, false, false), 1);
  EXPECT_EQ(again.m_bTwoBit, 1);
}

TEST_F(GlobalRegisterFiles, BrokenFilesAreRefusedByName) {
  const uint64_t key = KeyOfName("Q");
  const auto values = Values(40960, 2);
  struct Case {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> packed;
  {
    auto writer = RandomAccessLZWBuffer::CreateRandomAccessLzwWriter(1);
    ASSERT_TRUE(writer->CompressFromMemory(values.size() - 100, values.data(), false, 0, 0, 1));
    const std::string tmp = (m_Dir / "short.packed.lzw").string();
    ASSERT_TRUE(writer->SaveToFile(tmp, false, 0));
    std::ifstream in(tmp, std::ios::binary);
    packed.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::vector<Case> cases = {
      {"short raw", "Q.precalc", std::vector<uint8_t>(values.begin(), values.end() - 1)},
      {"long raw", "Q.precalc", [&] { auto v = values; v.push_back(0); return v; }()},
      {"packed with fewer values", "Q.precalc.packed.lzw", packed},
      {"packed header only", "Q.precalc.packed.lzw", std::vector<uint8_t>(packed.begin(), packed.begin() + 20)},
      {"lz4 without a decoder", "Q.precalc.lz4", std::vector<uint8_t>{'L', 'Z', '4', 'e', 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : fs::directory_iterator(m_Dir / "Precalc")) fs::remove(f.path());
    Write(Path(c.file), c.bytes);
    for (uint8_t forceDisk : {0, 1}) {
      g_bGlobalRegisterForceDiskAccess = forceDisk;
      const size_t before = m_Ui.Messages().size();
      TGlobalRegister reg(key);
      EXPECT_EQ(reg.LoadSubregister(false, false, false), 0);
      const auto messages = m_Ui.Messages();
      ASSERT_GT(messages.size(), before);
      EXPECT_NE(messages.back().find(c.file), std::string::npos) << messages.back();
    }
  }
}

TEST_F(GlobalRegisterFiles, FindersLoadOnceAndCountUses) {
  // Four types, 64 threads asking at random; every key is loaded once.
  const char* names[] = {"Q", "R", "B", "N"};
  const PieceCode codes[] = {WQ, WR, WB, WN};
  std::vector<std::vector<uint8_t>> data;
  for (int t = 0; t < 4; ++t) {
    data.push_back(Values(40960, 10 + t));
    Write(Path(std::string(names[t]) + ".precalc"), data.back());
  }
  g_bGlobalRegisterForceDiskAccess = 0;
  std::mutex lock;
  std::map<uint64_t, std::set<TGlobalRegister*>> seen;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 64; ++t)
    threads.emplace_back([&, t] {
      std::mt19937 rng(t);
      for (int i = 0; i < 40; ++i) {
        const int type = static_cast<int>(rng() % 4);
        const int wk = 0, bk = 18, piece = 20 + static_cast<int>(rng() % 40);
        TChessboard b = Board({{wk, WK}, {bk, BK}, {piece, codes[type]}});
        TGlobalRegister* reg = FindGlobalRegisterForPosition2(&m_Manager, &b);
        if (!reg) {
          ++wrong;
          continue;
        }
        TGlobalRegister probe(KeyOfName(names[type]));
        const uint64_t index = probe.PositionToIndex(&b);
        const int16_t v = reg->IsMateByIndex(&b);
        const uint16_t want = Expected(data[static_cast<size_t>(type)][index]);
        if (v != static_cast<int16_t>(want)) ++wrong;
        {
          std::lock_guard<std::mutex> g(lock);
          seen[reg->m_nKey].insert(reg);
        }
        ReleaseRegisterUse(&m_Manager, reg, false);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(seen.size(), 4u);
  for (const auto& [key, regs] : seen) EXPECT_EQ(regs.size(), 1u) << key;
  for (const auto& [reg, use] : m_Manager.m_mapUse) EXPECT_EQ(use.m_nUsers, 0) << reg->m_sTypeName;
  EXPECT_GT(GetGlobalRegisterMemoryUsage(), 0u);
}

TEST_F(GlobalRegisterFiles, MissingTypeIsRememberedUntilForgotten) {
  g_bGlobalRegisterForceDiskAccess = 0;
  TChessboard b = Board({{0, WK}, {18, BK}, {40, BQ}});
  EXPECT_EQ(FindGlobalRegisterForPosition2(&m_Manager, &b), nullptr);
  EXPECT_EQ(m_Manager.m_mapRegisters.count(KeyOfName("q")), 1u);
  EXPECT_EQ(m_Manager.m_mapRegisters[KeyOfName("q")], nullptr);
  Write(Path("q_.precalc"), Values(40960, 5));
  EXPECT_EQ(FindGlobalRegisterForPosition2(&m_Manager, &b), nullptr);  // not looked for again
  m_Manager.ForgetMissingRegisters();
  TGlobalRegister* reg = FindGlobalRegisterForPosition2(&m_Manager, &b);
  ASSERT_NE(reg, nullptr);
  EXPECT_TRUE(IsPositionTypeKeyReady(&m_Manager, KeyOfName("q")));
  ReleaseRegisterUse(&m_Manager, reg, false);
  // Without a manager nothing is found and the search goes on as before.
  EXPECT_EQ(FindGlobalRegisterForPosition(nullptr, &b), nullptr);
}

TEST_F(GlobalRegisterFiles, QuotaUnloadsTheOldestIdleRegister) {
  for (const char* name : {"Q", "R"}) Write(Path(std::string(name) + ".precalc"), Values(40960, 3));
  OverridePrecalculatedDataQuota(170000);
  g_bGlobalRegisterForceDiskAccess = 0;
  EXPECT_FALSE(ReserveSubregisterMemory(170000, 1));  // the whole quota is never granted
  TChessboard q = Board({{0, WK}, {18, BK}, {40, WQ}});
  TChessboard r = Board({{0, WK}, {18, BK}, {40, WR}});
  TGlobalRegister* first = FindGlobalRegisterForPosition2(&m_Manager, &q);
  ASSERT_NE(first, nullptr);
  ReleaseRegisterUse(&m_Manager, first, false);
  TGlobalRegister* second = FindGlobalRegisterForPosition2(&m_Manager, &r);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->IsDiskAccess());
  EXPECT_EQ(GetGlobalRegisterMemoryUsage(), 2u * 40960);
  // Room for 120,000 bytes: the idle register goes, the one in use stays.
  EXPECT_TRUE(ReserveSubregisterMemory(120000, 1234));
  EXPECT_EQ(m_Manager.m_mapRegisters.count(KeyOfName("Q")), 0u);
  EXPECT_EQ(m_Manager.m_mapRegisters.count(KeyOfName("R")), 1u);
  EXPECT_FALSE(ReserveSubregisterMemory(160000, 1234));  // the rest is in use
  ReleaseRegisterUse(&m_Manager, second, false);
  m_Manager.UnloadRegisters(true, 0);
  EXPECT_TRUE(m_Manager.m_mapRegisters.empty());
  // A large file is read from disk and counts nothing against the quota.
  OverridePrecalculatedDataQuota(100000);
  TGlobalRegister* onDisk = FindGlobalRegisterForPosition2(&m_Manager, &q);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_TRUE(onDisk->IsDiskAccess());
  EXPECT_EQ(onDisk->GetMemoryUsage(), 0u);
  ReleaseRegisterUse(&m_Manager, onDisk, false);
}

TEST_F(GlobalRegisterFiles, LongestMatesAndTheirCache) {
  std::vector<uint8_t> values(40960, 0);
  values[17] = values[40] = 3;
  values[41] = 2;
  values[50] = 255;
  Write(Path("Q.precalc"), values);
  g_bGlobalRegisterForceDiskAccess = 0;
  {
    TGlobalRegister reg(KeyOfName("Q"));
    ASSERT_EQ(reg.LoadSubregister(false, false, false), 1);
    std::set<uint64_t> list;
    EXPECT_EQ(reg.GetMaxMateIndexes(&list, 5, false), 3);
    EXPECT_EQ(list, (std::set<uint64_t>{17, 40}));
    list.clear();
    EXPECT_EQ(reg.GetMaxMateIndexes(&list, 1, false), 3);
    EXPECT_EQ(list, (std::set<uint64_t>{17}));
  }
  // From disk with the cache: the scan writes it, the next call reads it.
  g_bGlobalRegisterForceDiskAccess = 1;
  const std::string idx = (m_Dir / "MaxMateIndexesCache" / "Q.idx").string();
  {
    TGlobalRegister reg(KeyOfName("Q"));
    ASSERT_EQ(reg.LoadSubregister(false, false, false), 1);
    ASSERT_TRUE(reg.IsDiskAccess());
    std::set<uint64_t> list;
    EXPECT_EQ(reg.GetMaxMateIndexes(&list, 1, true), 3);
    EXPECT_EQ(list, (std::set<uint64_t>{17, 40}));
    EXPECT_EQ(fs::file_size(idx), 24u);
    std::set<uint64_t> cached;
    EXPECT_EQ(ReadMaxMateIndexesCache(&reg, &cached), 3);
    EXPECT_EQ(cached, list);
  }
  // A new data file makes the cached list stale.
  values[99] = 9;
  fs::remove(Path("Q.precalc"));
  Write(Path("Q.precalc"), values);
  fs::last_write_time(Path("Q.precalc"), fs::last_write_time(Path("Q.precalc")) + std::chrono::seconds(5));
  {
    TGlobalRegister reg(KeyOfName("Q"));
    ASSERT_EQ(reg.LoadSubregister(false, false, false), 1);
    std::set<uint64_t> list;
    EXPECT_EQ(reg.GetMaxMateIndexes(&list, 10, true), 9);
    EXPECT_EQ(list, (std::set<uint64_t>{99}));
  }
  // Navigation over the list.
  {
    TGlobalRegister reg(KeyOfName("Q"));
    ASSERT_EQ(reg.LoadSubregister(false, false, false), 1);
    ResetMaxMatePositionList();
    TChessboard b{};
    uint64_t skipped = 0;
    EXPECT_EQ(reg.GetNextMaxMatePosition(&b, nullptr, &skipped), 9);
    EXPECT_EQ(reg.GetPrevMaxMatePosition(&b, nullptr, &skipped), 0xFFFF);
    EXPECT_EQ(reg.GetNextMaxMatePosition(&b, nullptr, &skipped), 0);
    ResetMaxMatePositionList();
  }
}

TEST(GlobalRegisterMaxMates, NextCombinationWalksInOrder) {
  int c[3] = {0, 1, 2};
  int n = 1;
  while (NextCombination(5, 3, c)) ++n;
  EXPECT_EQ(n, 10);
  EXPECT_EQ(c[0], 2);
  EXPECT_EQ(c[2], 4);
}

TEST_F(GlobalRegisterFiles, LargeLz4FileLoadsInTheBackground) {
  // Without a block decoder the background load fails; the key ends up missing and
  // the pending load is gone.
  std::vector<uint8_t> big(0x100001, 0);
  std::memcpy(big.data(), "LZ4e", 4);
  Write(Path("Q.precalc.lz4"), big);
  g_bGlobalRegisterForceDiskAccess = 0;
  TChessboard b = Board({{0, WK}, {18, BK}, {40, WQ}});
  EXPECT_EQ(FindAnyPlyGlobalRegisterForPositionAsync(&m_Manager, &b), GlobalRegisterLoadingInBackground);
  JoinBackgroundLoaders();
  {
    TCriticalSectionGuard pending(&GlobalRegisterPendingLock(), true);
    EXPECT_EQ(PendingGlobalRegisterLoads().count(KeyOfName("Q")), 0u);
  }
  EXPECT_EQ(m_Manager.m_mapRegisters.count(KeyOfName("Q")), 1u);
  EXPECT_EQ(m_Manager.m_mapRegisters[KeyOfName("Q")], nullptr);
  EXPECT_TRUE(m_Manager.m_mapUse.empty());
  // The same file is loaded at once by the other finders (and refused).
  m_Manager.ForgetMissingRegisters();
  EXPECT_EQ(FindGlobalRegisterForPosition2(&m_Manager, &b), nullptr);
}

TEST_F(GlobalRegisterFiles, ValuesFileQueueWritesEveryValue) {
  TGlobalRegister reg(KeyOfName("Q"));
  const std::string path = Path("Q.precalc.details");
  ASSERT_NE(reg.OpenDetailsFile(path, 40960), nullptr);
  EXPECT_EQ(fs::file_size(path), 40960u);
  for (uint64_t i = 0; i < 20000; ++i) ASSERT_TRUE(reg.SetBitData(i * 2, static_cast<uint16_t>(i % 200)));
  ASSERT_TRUE(reg.FlushDetailsWrites(false));
  std::fflush(reg.m_pDetailsFile);
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 40960u);
  for (uint64_t i = 0; i < 20000; ++i) ASSERT_EQ(bytes[i * 2], i % 200) << i;
}

TEST_F(GlobalRegisterFiles, MaxMateOfTypesAndSuccessors) {
  std::vector<uint8_t> q(40960, 0), r(40960, 0);
  q[100] = 10;
  r[200] = 16;
  Write(Path("Q.precalc"), q);
  Write(Path("R.precalc"), r);
  g_bGlobalRegisterForceDiskAccess = 0;
  TChessboard tmpl{};
  tmpl.m_shPliesLeft = tmpl.m_shPliesAtRoot = 1;
  EXPECT_EQ(GetMaxMateOfType("Q", &tmpl), 10);
  EXPECT_EQ(GetMaxMateOfType("R", &tmpl), 16);
  EXPECT_TRUE(m_Manager.m_mapRegisters.count(KeyOfName("Q")) == 0);  // not kept when it was not loaded before
  // QR reaches Q and R by a capture.
  TGlobalRegister qr(KeyOfName("QR"));
  EXPECT_EQ(GetMaxMateOfSuccessorTypes(&qr, &tmpl), 16);
}

// The simple packed image reads back through the register, value by value.
TEST(GlobalRegisterPacking, SimplePackedImageReadsBack) {
  std::vector<uint8_t> values(40960, 0);
  std::mt19937 rng(4);
  for (size_t i = 1; i < values.size(); ++i)
    values[i] = rng() % 9 == 0 ? static_cast<uint8_t>(rng() % 100) : values[i - 1];
  values[2047] = 7;
  values[2048] = 7;  // a run never crosses a block
  values[3000] = 255;
  for (size_t i = 5000; i < 5300; ++i) values[i] = 3;  // longer than one run byte
  values[4000] = 120;
  std::vector<uint8_t> image;
  ASSERT_TRUE(EncodeSimplePackedImage(values.data(), values.size(), &image));
  uint32_t total, blocks;
  std::memcpy(&total, image.data(), 4);
  std::memcpy(&blocks, image.data() + 4, 4);
  EXPECT_EQ(total, image.size());
  EXPECT_EQ(blocks, 20u);
  TGlobalRegister reg(KeyOfName("Q"));
  reg.m_pData = static_cast<uint8_t*>(std::malloc(image.size()));
  std::memcpy(reg.m_pData, image.data(), image.size());
  reg.m_nPackedSize = static_cast<uint32_t>(image.size());
  reg.m_nStorage = 1;
  for (uint64_t i = 1; i < values.size(); ++i) {
    const uint16_t want = values[i] == 255 ? 0xFFFF : values[i] == 0 ? 0 : 2 * values[i] - 1;
    ASSERT_EQ(reg.IsMateByIndex(i), want) << i;
  }
  EXPECT_EQ(reg.IsMateByIndex(uint64_t{40960}), 0xFFFF);
  std::set<uint64_t> list;
  EXPECT_EQ(reg.GetMaxMateIndexes(&list, 3, false), 120);
  EXPECT_EQ(list, (std::set<uint64_t>{4000}));
  values[10] = 200;  // no code for it
  EXPECT_FALSE(EncodeSimplePackedImage(values.data(), values.size(), &image));
}

TEST(GlobalRegisterPacking, WritersWithoutAnEncoderLeaveNoFile) {
  const fs::path dir = fs::temp_directory_path() / ("tavrel_packing_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::vector<uint8_t> data(1000, 1);
  const std::string target = (dir / "x.precalc.packed.lz4").string();
  if (!WriteCompressedDataFile(data.data(), data.size(), target)) {
    EXPECT_FALSE(fs::exists(target));
  }
  const std::string raw = (dir / "x.raw").string();
  {
    std::ofstream out(raw, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  std::FILE* source = std::fopen(raw.c_str(), "rb");
  ASSERT_TRUE(source);
  if (WritePackedLz4File(target, source, data.size(), 4)) {
    // One bucket: a 40-byte header and table, the body right behind it.
    std::ifstream in(target, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(bytes.size(), 40u);
    uint64_t end, size, first;
    std::memcpy(&end, bytes.data(), 8);
    std::memcpy(&size, bytes.data() + 8, 8);
    std::memcpy(&first, bytes.data() + 32, 8);
    EXPECT_EQ(end, bytes.size() - 8);
    EXPECT_EQ(size, data.size());
    EXPECT_EQ(first, 40u);
    EXPECT_EQ(std::memcmp(bytes.data() + 28, "LZ4e", 4), 0);
    EXPECT_EQ(bytes[24], 4);
  } else {
    EXPECT_FALSE(fs::exists(target));
  }
  std::fclose(source);
  fs::remove_all(dir);
}

// A search node may not start a load for a short line, but gets a loaded register.
TEST_F(GlobalRegisterFiles, SearchPreCheckOnlyGuardsLoads) {
  Write(Path("Q.precalc"), Values(40960, 6));
  g_bGlobalRegisterForceDiskAccess = 0;
  TChessboard b = Board({{0, WK}, {18, BK}, {40, WQ}});
  b.m_shPliesLeft = 10;
  EXPECT_EQ(FindGlobalRegisterForPosition(&m_Manager, &b), nullptr);
  EXPECT_EQ(m_Manager.m_mapRegisters.count(KeyOfName("Q")), 0u);  // not even marked missing
  TChessboard longer = b;
  longer.m_shPliesLeft = 19;
  TGlobalRegister* loaded = FindGlobalRegisterForPosition(&m_Manager, &longer);
  ASSERT_NE(loaded, nullptr);
  ReleaseRegisterUse(&m_Manager, loaded, false);
  TGlobalRegister* again = FindGlobalRegisterForPosition(&m_Manager, &b);
  EXPECT_EQ(again, loaded);
  ReleaseRegisterUse(&m_Manager, again, false);
}

// Right after a white promotion the type with the pawn still on the promotion square is
// tried first; without its data the position's own type serves.
TEST_F(GlobalRegisterFiles, PromotionTrialComesFirst) {
  g_bGlobalRegisterForceDiskAccess = 0;
  std::vector<uint8_t> promotion(32 * 64 * 8, 0);
  TGlobalRegister x(0x16);
  TChessboard parent = Board({{33, WK}, {7, BK}, {50, WP}});
  TChessboard b = Board({{33, WK}, {7, BK}, {58, WQ}});
  TChessProblem problem;
  problem.m_bSolvingInProgress = 1;
  parent.m_pProblem = b.m_pProblem = &problem;
  b.m_pParent = &parent;
  b.m_LastMove = MakeMove(50, 58, KindQueen);
  b.m_shPliesAtRoot = 21;
  b.m_shPliesLeft = 18;
  const uint64_t index = x.PositionToIndexWithoutPawns(&b);
  ASSERT_LT(index, promotion.size());
  promotion[index] = 4;
  Write(Path(TypeNameToFileName("X") + ".precalc"), promotion);
  Write(Path("Q.precalc"), Values(40960, 8));
  TGlobalRegister* reg = FindGlobalRegisterForPosition2(&m_Manager, &b);
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->m_nKey, 0x16u);
  EXPECT_EQ(reg->IsMateByIndex(&b), 7);
  EXPECT_EQ(b.m_aBoard[58], WQ);
  ReleaseRegisterUse(&m_Manager, reg, false);
  // Close to the root no trial is made.
  b.m_shPliesLeft = 20;
  reg = FindGlobalRegisterForPosition2(&m_Manager, &b);
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->m_nKey, KeyOfName("Q"));
  ReleaseRegisterUse(&m_Manager, reg, false);
}

// Custom registers: every value of a small register against an independent retrograde count
// written here (its own move rules), mates of a blocked position confirmed by the plain mate
// oracle, the register key of a blocked position and the look-up of the register from a
// position after a move; keys and registers of two fixed setups never mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "ScriptedUi.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"
#include "registers/PositionType.h"
#include "search/MateOracle.h"
#include "search/MemoMateOracle.h"
#include "search/PositionTable.h"
#include "TestSquares.h"
#include "board/Validation.h"
#include "problems/Fen.h"
#include "search/generation/CustomRegisterGeneration.h"

namespace fs = std::filesystem;

namespace {

// ---- Independent oracle: a white king that never moves, a white queen, the black king ----
namespace frozen {

int F(int s) { return s & 7; }
int R(int s) { return s >> 3; }
bool Adjacent(int a, int b) { return a != b && std::abs(F(a) - F(b)) <= 1 && std::abs(R(a) - R(b)) <= 1; }

// The queen on q attacks t; wk and bk block its lines (bk < 0: no black king on the board).
bool QueenAttacks(int q, int t, int wk, int bk) {
  if (q == t) return false;
  const int df = F(t) - F(q), dr = R(t) - R(q);
  if (!(df == 0 || dr == 0 || std::abs(df) == std::abs(dr))) return false;
  const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
  for (int f = F(q) + sf, r = R(q) + sr; f != F(t) || r != R(t); f += sf, r += sr)
    if (f + 8 * r == wk || f + 8 * r == bk) return false;
  return true;
}

// Moves to mate with White to move, by (queen, black king); 0 for none or no legal placement.
// White moves only the queen; Black's king may take an undefended queen, which ends the count.
std::vector<int> Solve(int wk) {
  std::vector<int> value(64 * 64, 0);
  auto legal = [&](int q, int bk) { return q != wk && bk != wk && q != bk && !Adjacent(wk, bk) && !QueenAttacks(q, bk, wk, -1); };
  // Black to move with the queen on q and the king on bk: -1 escapes, 0 mated now, else the
  // largest value among the replies.
  auto black = [&](int q, int bk) {
    int worst = 0, replies = 0;
    for (int t = 0; t < 64; ++t) {
      if (!Adjacent(bk, t) || Adjacent(wk, t) || t == wk || QueenAttacks(q, t, wk, -1)) continue;
      ++replies;
      if (t == q) return -1;  // the queen is not defended: the king takes it
      const int v = value[q * 64 + t];
      if (v == 0) return -1;
      worst = std::max(worst, v);
    }
    if (replies == 0) return QueenAttacks(q, bk, wk, -1) ? 0 : -1;
    return worst;
  };
  for (int moves = 1;; ++moves) {
    std::vector<int> next = value;
    bool found = false;
    for (int q = 0; q < 64; ++q)
      for (int bk = 0; bk < 64; ++bk) {
        if (!legal(q, bk) || value[q * 64 + bk]) continue;
        for (int t = 0; t < 64; ++t) {
          if (t == wk || t == bk || !QueenAttacks(q, t, wk, bk)) continue;
          const int b = black(t, bk);
          if (b < 0 || b > moves - 1) continue;
          next[q * 64 + bk] = moves;
          found = true;
          break;
        }
      }
    value = next;
    if (!found) return value;
  }
}

}  // namespace frozen

using testui::TScriptedUi;
using postable::PositionOf;
using postable::TTablePosition;

class CustomRegisterGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = fs::temp_directory_path() / ("tavrel_custom_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_Dir);
    fs::create_directories(m_Dir);
    g_sPrecalcStartDirectory = m_Dir.string();
    ResetPrecalcDirectoryCache();
    m_Saved = {g_nUseDataPackedForRandomAccess, g_bGlobalRegisterForceDiskAccess};
    g_nUseDataPackedForRandomAccess = 0;
    g_bGlobalRegisterForceDiskAccess = 0;
    m_pPrevious = platform::SetUiHook(&ui);
    SetGlobalRegisterManager(&m_Manager);
  }
  void TearDown() override {
    InstallCustomRegisterKeyRule(nullptr);
    m_Manager.UnloadRegisters(false, 0);
    SetGlobalRegisterManager(nullptr);
    platform::SetUiHook(m_pPrevious);
    g_nUseDataPackedForRandomAccess = m_Saved.first;
    g_bGlobalRegisterForceDiskAccess = m_Saved.second;
    g_sPrecalcStartDirectory.clear();
    ResetPrecalcDirectoryCache();
    fs::remove_all(m_Dir);
  }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TScriptedUi ui;
  TGlobalRegisterManager m_Manager;
  fs::path m_Dir;
  platform::UiHook* m_pPrevious = nullptr;
  std::pair<uint8_t, uint8_t> m_Saved;
};

TSquareList ListOf(std::initializer_list<uint8_t> squares) {
  TSquareList l{};
  for (uint8_t s : squares) AddSquareToList(&l, s);
  return l;
}

TEST_F(CustomRegisterGeneration, FrozenKingAndQueenEqualAnIndependentRetrogradeCount) {
  const int wk = Sq("c3");
  TTablePosition start = PositionOf("Q7/8/8/8/8/2K5/8/4k3 w - - 0 1", nullptr);
  const TSquareList fixed = ListOf({static_cast<uint8_t>(wk)});
  std::string error;
  TCustomGenerationResult result;
  ASSERT_EQ(GenerateCustomRegister(*start.position, fixed, TGenerationOptions{}, &error, &result), GenerationDone) << error;

  TSquareList none{};
  const std::set<uint8_t> fixedSet{static_cast<uint8_t>(wk)};
  TGlobalRegister reg(GetCustomRegisterKey(start.position, &fixed, &none), start.position, fixedSet);
  EXPECT_EQ(reg.m_sTypeName, "Qk+Kc3");
  const std::string path = reg.GetDataFileName(DataFileRaw, false, false);
  const std::vector<uint8_t> data = Bytes(path);
  ASSERT_EQ(data.size(), 63u * 63u);
  EXPECT_TRUE(fs::exists(path + ".lz4"));

  const std::vector<int> expected = frozen::Solve(wk);
  int mismatches = 0, mates = 0, longest = 0;
  TChessboard b = *start.position;
  for (int q = 0; q < 64; ++q)
    for (int bk = 0; bk < 64; ++bk) {
      if (q == wk || bk == wk || q == bk) continue;
      std::memset(b.m_aBoard, 0, 64);
      b.m_aBoard[wk] = WK;
      b.m_aBoard[q] = WQ;
      b.m_aBoard[bk] = BK;
      b.m_nBlackKingFile = static_cast<uint8_t>(bk & 7);
      b.m_nBlackKingRank = static_cast<uint8_t>(bk >> 3);
      const uint64_t index = reg.GetCustomIndex(&b);
      ASSERT_LT(index, data.size());
      const int want = expected[q * 64 + bk];
      if (data[index] != want && ++mismatches < 5) ADD_FAILURE() << "queen " << q << " king " << bk << ": " << int(data[index]) << " vs " << want;
      mates += want != 0;
      longest = std::max(longest, want);
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(mates, 1000);
  EXPECT_EQ(result.longest, longest);
  EXPECT_EQ(result.mates, static_cast<uint64_t>(mates));

  // Resumed after the last pass ("Yes"): the same bytes.
  ui.answers.push_back(platform::Answer::Yes);
  ASSERT_EQ(GenerateCustomRegister(*start.position, fixed, TGenerationOptions{}, &error), GenerationDone) << error;
  EXPECT_EQ(Bytes(path), data);
}

// Black bishops a8 and h8 shut in by their pawns b7 and g7, which stand on the white king
// b6 and the white pawn g6: the free units are the queen and the black king.
constexpr const char* Blocked = "b3k2b/1p4p1/1K4P1/8/8/8/8/3Q4 w - - 0 1";

TEST_F(CustomRegisterGeneration, BlockedPositionGetsItsRegisterAndItsMatesAreReal) {
  InstallCustomRegisterKeyRuleOfSearch();
  TTablePosition start = PositionOf(Blocked, nullptr);
  start.position->m_shPliesLeft = start.position->m_shPliesAtRoot = 41;
  TSquareList fixed, keyPawns;
  const uint64_t key = GetRegisterKey(start.position, &fixed, &keyPawns);
  ASSERT_NE(key, 0u);
  EXPECT_NE(key >> 63, 0u);
  EXPECT_EQ(GetCustomRegisterName(start.position, &fixed, true), "Qkp(b7)p(g7)+Kb6+Pg6+ba8h8");
  // Away from the root the plain rule gives no register; the any-ply form still does.
  TTablePosition reached = PositionOf(Blocked, "d1e2 e8d8");
  TSquareList f2, k2;
  EXPECT_EQ(GetRegisterKey(reached.position, &f2, &k2), 0u);
  EXPECT_EQ(GetRegisterKeyAnyPly(reached.position, &f2, &k2), key);

  std::string error;
  TCustomGenerationResult result;
  ASSERT_EQ(GenerateCustomRegister(*start.position, fixed, TGenerationOptions{}, &error, &result), GenerationDone) << error;
  EXPECT_GT(result.mates, 100u);

  // Every stored mate of one or two moves is a mate for the plain oracle (all White's men
  // move there), and none is shorter than the oracle's.
  TGlobalRegister* reg = FindAnyPlyGlobalRegisterForPosition(&m_Manager, start.position);
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(reg->m_sTypeName, "Qkp(b7)p(g7)+Kb6+Pg6+ba8h8");
  const std::vector<uint8_t> data = Bytes(reg->GetDataFileName(DataFileRaw, false, false));
  ASSERT_EQ(data.size(), reg->GetPositionCount());
  int checked = 0;
  for (uint64_t i = 0; i < data.size(); ++i) {
    if (data[i] == 0 || data[i] > 2) continue;
    TTablePosition root = PositionOf(Blocked, nullptr);
    TChessboard* p = root.position;
    std::memset(p->m_aBoard, 0, 64);
    ASSERT_TRUE(reg->IndexToBoard(i, p));
    p->m_shPliesLeft = p->m_shPliesAtRoot = 41;
    ASSERT_TRUE(CheckPositionValid(p, true));
    EXPECT_TRUE(oracle::WhiteMates(p, 2 * data[i] - 1)) << i;
    ++checked;
  }
  EXPECT_GT(checked, 20);

  // A position reached by a queen move and a king reply finds the same register and reads
  // its generated value; a stored 0 reads as no value (nothing proven).
  TGlobalRegister* again = FindAnyPlyGlobalRegisterForPosition(&m_Manager, reached.position);
  EXPECT_EQ(again, reg);
  const uint64_t index = reg->GetCustomIndex(reached.position);
  ASSERT_LT(index, data.size());
  const uint16_t plies = reg->IsMate(reached.position);
  if (data[index] == 0) EXPECT_EQ(plies, GlobalRegisterNoValue);
  else EXPECT_EQ(plies, 2 * data[index] - 1);
  // A register of the same key and fixed squares made for other fixed units (a knight on
  // a8) is never handed out for this position.
  {
    TTablePosition other = PositionOf("n3k2b/1p4p1/1K4P1/8/8/8/8/3Q4 w - - 0 1", nullptr);
    TGlobalRegisterManager manager;
    auto* foreign = new TGlobalRegister(key, other.position, reg->m_setFixedSquares);
    foreign->m_bLoaded = 1;
    manager.m_mapRegisters[key] = foreign;
    manager.m_mapUse[foreign] = TGlobalRegisterUse{};
    EXPECT_EQ(FindAnyPlyGlobalRegisterForPosition(&manager, reached.position), nullptr);
  }
  // The same position as the root of a search of its own.
  reached.position->m_shPliesAtRoot = reached.position->m_shPliesLeft = 41;
  TGlobalRegister* atRoot = FindGlobalRegisterForPosition2(&m_Manager, reached.position);
  EXPECT_EQ(atRoot, reg);
  if (atRoot) ReleaseRegisterUse(&m_Manager, atRoot, false);
  if (again) ReleaseRegisterUse(&m_Manager, again, false);
  ReleaseRegisterUse(&m_Manager, reg, false);
}

// A fixed rook that the black king may take: the capture leads to KQK, whose value comes
// from the plain register. With that register every value up to four moves equals the
// memo oracle's count under the same rule (White moves only the queen while the rook
// stands) and longer mates through the capture are found; without it the capture is a
// defence and fewer mates are stored, the same where both store one.
bool QueenOnlyWhileTheRookStands(const TChessboard* p, const TMove& m) {
  return p->m_aBoard[Sq("a7")] != WR || (m.from != Sq("a7") && m.from != Sq("a1"));
}

TEST_F(CustomRegisterGeneration, CapturesOfFixedUnitsReadTheRegisterOfTheNewMaterial) {
  TTablePosition start = PositionOf("4k3/R7/8/8/8/8/8/K2Q4 w - - 0 1", nullptr);
  const TSquareList fixed = ListOf({static_cast<uint8_t>(Sq("a1")), static_cast<uint8_t>(Sq("a7"))});
  std::string error;
  TCustomGenerationResult without, with;
  ASSERT_EQ(GenerateCustomRegister(*start.position, fixed, TGenerationOptions{}, &error, &without), GenerationDone) << error;
  TSquareList none{};
  const std::set<uint8_t> fixedSet{static_cast<uint8_t>(Sq("a1")), static_cast<uint8_t>(Sq("a7"))};
  TGlobalRegister reg(GetCustomRegisterKey(start.position, &fixed, &none), start.position, fixedSet);
  const std::string path = reg.GetDataFileName(DataFileRaw, false, false);
  const std::vector<uint8_t> before = Bytes(path);

  TGenerationOptions plain;
  plain.threads = 2;
  ASSERT_EQ(GeneratePositionType("Q", plain, &error), GenerationDone) << error;
  m_Manager.UnloadRegisters(false, 0);  // forgets that KQK had no register
  fs::remove(path);
  ASSERT_EQ(GenerateCustomRegister(*start.position, fixed, TGenerationOptions{}, &error, &with), GenerationDone) << error;
  const std::vector<uint8_t> after = Bytes(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_GT(with.mates, without.mates);

  oracle::TMemoOracle rule(&QueenOnlyWhileTheRookStands);
  TChessboard b = *start.position;
  int gained = 0, checked = 0;
  for (int q = 0; q < 64; ++q)
    for (int bk = 0; bk < 64; ++bk) {
      if (q == Sq("a1") || q == Sq("a7") || bk == Sq("a1") || bk == Sq("a7") || q == bk) continue;
      std::memset(b.m_aBoard, 0, 64);
      b.m_aBoard[Sq("a1")] = WK;
      b.m_aBoard[Sq("a7")] = WR;
      b.m_aBoard[q] = WQ;
      b.m_aBoard[bk] = BK;
      b.m_pParent = nullptr;
      b.m_LastMove = TMove{};
      b.m_shPliesLeft = b.m_shPliesAtRoot = 9;
      if (!CheckPositionValid(&b, true) || b.m_nBlackCheck != NoSquare) continue;
      const uint64_t index = reg.GetCustomIndex(&b);
      ASSERT_LT(index, after.size());
      const int v = after[index], old = before[index];
      // Without the plain register nothing is stored that is not stored with it.
      if (old != 0) {
        EXPECT_EQ(old, v) << q << " " << bk;
      }
      gained += v != 0 && old == 0;
      int expected = 0;
      for (int moves = 1; moves <= 4 && expected == 0; ++moves)
        if (rule.WhiteMates(&b, 2 * moves - 1)) expected = moves;
      ++checked;
      if ((v <= 4 ? v : 0) != expected) ADD_FAILURE() << "queen " << q << " king " << bk << ": " << v << " vs " << expected;
    }
  EXPECT_GT(gained, 0);
  EXPECT_GT(checked, 1700);
}

// The fixed rules of the smallest materials after a black move left the placements; no
// register exists here, so what goes to a register proves nothing.
TEST_F(CustomRegisterGeneration, SmallestMaterialsOutsideThePlacementsGoByFixedRules) {
  struct Case {
    const char* what;
    const char* fen;
    int expected;
  };
  const Case cases[] = {
      {"bare kings", "7k/8/8/8/8/8/8/K7 w - - 0 1", 0},
      {"a lone bishop", "7k/8/5K2/8/8/8/8/1B6 w - - 0 1", 0},
      {"two knights mate at once", "7k/4N3/6K1/4N3/8/8/8/8 w - - 0 1", 1},
      {"two knights without a mate at once", "7k/8/8/8/8/8/2N5/KN6 w - - 0 1", 0},
      {"knight against pawn goes to the register, mate at once or not", "7k/5K1p/8/4N3/8/8/8/8 w - - 0 1", 0},
      {"bishop against pawn mates at once", "7k/5K1p/8/8/8/4B3/8/8 w - - 0 1", 1},
      {"knight against a bishop", "6bk/8/6K1/4N3/8/8/8/8 w - - 0 1", 0},  // Nf7+ Bxf7
      {"lone knight against two units, king on the edge", "6nk/7n/6K1/4N3/8/8/8/8 w - - 0 1", 1},
      {"lone knight against two units, king inside", "8/8/3k4/8/8/8/7b/r5NK w - - 0 1", 0},
      {"queen against the king goes to the register", "7k/8/5K2/8/8/8/8/Q7 w - - 0 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTablePosition position = PositionOf(c.fen, nullptr);
    position.position->m_shPliesLeft = position.position->m_shPliesAtRoot = 9;
    int longest = 0;
    EXPECT_EQ(CustomMovesOutsidePlacements(position.position, 4, "Qk+Kc3", &longest), c.expected);
    EXPECT_EQ(longest, 0);
  }
}

// The placements record no en-passant right: after a black double step beside a white pawn
// the capture is valued apart. A free knight on c6 shuts the fixed bishop's line to a8; its
// move gives check, d7-d5 is Black's only answer, and exd6 opens the line again: mate when
// the fixed knight on a6 guards b8, none without it. The free-units-only oracle without the
// capture finds no mate in two; every stored mate of up to three moves is a real mate.
bool FreeOnlyFixed[64];
bool FreeUnitsWithoutEnPassant(const TChessboard* p, const TMove& m) {
  const bool enPassant = KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty;
  return !enPassant && !FreeOnlyFixed[m.from] && !FreeOnlyFixed[m.to];
}

TEST_F(CustomRegisterGeneration, EnPassantCapturesAfterADoubleStepAreValuedApart) {
  struct Case {
    const char* what;
    const char* fen;
    std::vector<const char*> fixed;
    bool mateInTwo;
  };
  const Case cases[] = {
      {"the capture mates", "k7/3p4/NKN5/4P3/8/8/8/7B w - - 0 1", {"a6", "b6", "e5", "h1"}, true},
      {"b8 open: the capture does not mate", "k7/3p4/1KN5/4P3/8/8/8/7B w - - 0 1", {"b6", "e5", "h1"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_Manager.UnloadRegisters(false, 0);
    TTablePosition start = PositionOf(c.fen, nullptr);
    TSquareList fixed{};
    std::set<uint8_t> fixedSet;
    std::memset(FreeOnlyFixed, 0, sizeof FreeOnlyFixed);
    for (const char* square : c.fixed) {
      AddSquareToList(&fixed, static_cast<uint8_t>(Sq(square)));
      fixedSet.insert(static_cast<uint8_t>(Sq(square)));
      FreeOnlyFixed[Sq(square)] = true;
    }
    std::string error;
    ASSERT_EQ(GenerateCustomRegister(*start.position, fixed, TGenerationOptions{}, &error), GenerationDone) << error;
    TSquareList none{};
    TGlobalRegister reg(GetCustomRegisterKey(start.position, &fixed, &none), start.position, fixedSet);
    const std::vector<uint8_t> data = Bytes(reg.GetDataFileName(DataFileRaw, false, false));
    ASSERT_EQ(data.size(), reg.GetPositionCount());

    oracle::TMemoOracle full, freeUnitsOnly(&FreeUnitsWithoutEnPassant);
    const uint64_t index = reg.GetCustomIndex(start.position);
    ASSERT_LT(index, data.size());
    start.position->m_shPliesLeft = start.position->m_shPliesAtRoot = 41;
    EXPECT_EQ(full.WhiteMates(start.position, 3), c.mateInTwo);
    EXPECT_FALSE(freeUnitsOnly.WhiteMates(start.position, 3));
    if (c.mateInTwo) {
      EXPECT_EQ(data[index], 2);
    } else {
      EXPECT_TRUE(data[index] == 0 || data[index] > 2) << int(data[index]);
    }

    int checked = 0;
    for (uint64_t i = 0; i < data.size(); ++i) {
      if (data[i] == 0 || data[i] > 3) continue;
      TTablePosition root = PositionOf(c.fen, nullptr);
      TChessboard* p = root.position;
      std::memset(p->m_aBoard, 0, 64);
      ASSERT_TRUE(reg.IndexToBoard(i, p));
      p->m_shPliesLeft = p->m_shPliesAtRoot = 41;
      ASSERT_TRUE(CheckPositionValid(p, true));
      ASSERT_TRUE(full.WhiteMates(p, 2 * data[i] - 1)) << GetFen(p, false) << " stored " << int(data[i]);
      ++checked;
    }
    if (c.mateInTwo) {
      EXPECT_GT(checked, 20);
    }
  }
}

TEST_F(CustomRegisterGeneration, FenCommandRefusesPositionsWithoutACustomRegister) {
  std::string error, name;
  TCustomGenerationResult result;
  // Black men free to move.
  for (const char* fen : {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R2QK2R w KQkq - 0 1", "rb2k2b/1p4p1/1K4P1/8/8/8/8/3Q4 w - - 0 1"}) {
    EXPECT_EQ(GenerateCustomRegisterOfFen(fen, TGenerationOptions{}, &error, &result, &name), GenerationFailed) << fen;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(GenerateCustomRegisterOfFen("not a fen", TGenerationOptions{}, &error, &result, &name), GenerationFailed);
  EXPECT_FALSE(fs::exists(m_Dir / "CustomPrecalc"));
  ASSERT_EQ(GenerateCustomRegisterOfFen(Blocked, TGenerationOptions{}, &error, &result, &name), GenerationDone) << error;
  EXPECT_EQ(name, "Qkp(b7)p(g7)+Kb6+Pg6+ba8h8");
  EXPECT_EQ(result.positions, 60u * 60u);  // queen and king over the 60 free squares
}

TEST(CustomRegisterKeys, SetupsThatDifferInAFixedUnitGetDifferentKeys) {
  TTablePosition a = PositionOf("k7/8/8/8/8/8/3Q4/4RK1R w - - 0 1", nullptr);
  TTablePosition b = PositionOf("k7/8/8/8/8/8/3Q4/3R1KR1 w - - 0 1", nullptr);
  TSquareList fa, fb, none{};
  TSquareList ka{}, kb{};
  CollectFixedSquares(a.position, &fa, &ka);
  CollectFixedSquares(b.position, &fb, &kb);
  EXPECT_EQ(fa.m_nCount, 3);
  EXPECT_EQ(ka.m_nCount, 0);
  EXPECT_NE(GetCustomRegisterKey(a.position, &fa, &none), GetCustomRegisterKey(b.position, &fb, &none));
  EXPECT_NE(GetCustomRegisterName(a.position, &fa, true), GetCustomRegisterName(b.position, &fb, true));
}

}  // namespace

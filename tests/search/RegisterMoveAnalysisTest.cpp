// The window's move list by the precalculated data: keys of every legal move against the plain
// mate oracle on generated KQk and KRk data, and the cases without data.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "board/Move.h"
#include "board/Perft.h"
#include "platform/UiHook.h"
#include "registers/GlobalRegister.h"
#include "search/generation/RegisterGeneration.h"
#include "search/services/RegisterMateAnalysis.h"
#include "search/services/SolutionAnalysis.h"
#include "online/Tablebase.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "tests/ScriptedUi.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

namespace fs = std::filesystem;

namespace {

class RegisterMoveAnalysis : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_Dir = fs::temp_directory_path() / ("tavrel_moves_" + std::to_string(::getpid()));
    fs::remove_all(s_Dir);
    fs::create_directories(s_Dir);
    g_sPrecalcStartDirectory = s_Dir.string();
    ResetPrecalcDirectoryCache();
    s_Saved = {g_nUseDataPackedForRandomAccess, g_bGlobalRegisterForceDiskAccess};
    g_nUseDataPackedForRandomAccess = 0;
    g_bGlobalRegisterForceDiskAccess = 0;
    s_pPrevious = platform::SetUiHook(&s_Ui);
    s_pManager = new TGlobalRegisterManager;
    SetGlobalRegisterManager(s_pManager);
    TGenerationOptions options;
    options.threads = 4;
    for (const char* type : {"Q", "R"}) {
      std::string error;
      s_bGenerated = GeneratePositionType(type, options, &error) == GenerationDone && s_bGenerated;
    }
  }
  static void TearDownTestSuite() {
    s_pManager->UnloadRegisters(false, 0);
    SetGlobalRegisterManager(nullptr);
    delete s_pManager;
    platform::SetUiHook(s_pPrevious);
    g_nUseDataPackedForRandomAccess = s_Saved.first;
    g_bGlobalRegisterForceDiskAccess = s_Saved.second;
    g_sPrecalcStartDirectory.clear();
    ResetPrecalcDirectoryCache();
    fs::remove_all(s_Dir);
  }

  static inline fs::path s_Dir;
  static inline testui::TScriptedUi s_Ui;
  static inline platform::UiHook* s_pPrevious = nullptr;
  static inline TGlobalRegisterManager* s_pManager = nullptr;
  static inline std::pair<uint8_t, uint8_t> s_Saved;
  static inline bool s_bGenerated = true;
};

// The key of a move in the result map; 0 when the move is not listed.
int16_t KeyOf(const TRegisterMoveMap& map, const TMove& move, std::string* text = nullptr) {
  for (const auto& [key, entries] : map)
    for (const auto& [m, t] : entries)
      if (SameMove(m, move)) {
        if (text) *text = t;
        return key;
      }
  return 0;
}

// Moves of White to mate (counting the first) within cap moves by the oracle; 0 beyond.
int OracleMovesToMate(TChessboard* whiteToMove, int cap) {
  for (int k = 1; k <= cap; ++k)
    if (oracle::WhiteMates(whiteToMove, 2 * k - 1)) return k;
  return 0;
}

TEST_F(RegisterMoveAnalysis, WhiteMovesAgreeWithTheOracle) {
  ASSERT_TRUE(s_bGenerated);
  for (const char* fen : {"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", "8/8/8/3k4/8/8/1R6/K7 w - - 0 1",
                          "7k/8/6K1/8/8/8/8/R7 w - - 0 1", "8/8/8/8/8/1k6/8/K1Q5 w - - 0 1"}) {
    SCOPED_TRACE(fen);
    auto root = copymake::Root(fen, 7);
    TChessboard* p = &root->board;
    TRegisterMoveMap map;
    EXPECT_EQ(AnalyseMovesByGlobalRegister(p, nullptr, &map), 1);
    TMove legal[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, legal);
    size_t listed = 0;
    for (const auto& [key, entries] : map) listed += entries.size();
    EXPECT_EQ(listed, static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const std::string name = MoveToCoordinates(legal[i]);
      const int16_t key = KeyOf(map, legal[i]);
      TChessboard* child = MakeChildByGenerators(p, legal[i]);
      TMove replies[LegalMoveCapacity];
      const int r = GenerateLegalMovesByGenerators(child, replies);
      if (r == 0) {
        EXPECT_EQ(key, child->m_nBlackCheck != NoSquare ? 1 : RegisterMoveNoMateKnown) << name;
        continue;
      }
      // Black to move: White's moves to mate after every reply, counting this move.
      int worst = 0;
      for (int j = 0; j < r && worst >= 0; ++j) {
        const int m = OracleMovesToMate(MakeChildByGenerators(child, replies[j]), 2);
        worst = m == 0 ? -1 : std::max(worst, m + 1);
      }
      if (worst > 0)
        EXPECT_EQ(key, worst) << name;
      else
        EXPECT_TRUE(key > 3 || key == RegisterMoveNoMateKnown) << name << " " << key;
    }
  }
}

TEST_F(RegisterMoveAnalysis, BlackMovesAgreeWithTheOracle) {
  ASSERT_TRUE(s_bGenerated);
  for (const char* fen : {"k7/8/2K5/8/8/8/8/1R6 b - - 0 1", "8/8/8/8/8/2k5/Q7/2K5 b - - 0 1",
                          "5k2/8/5K2/8/8/8/8/7R b - - 0 1"}) {
    SCOPED_TRACE(fen);
    auto root = copymake::Root(fen, 8);
    TChessboard* p = &root->board;
    TRegisterMoveMap map;
    EXPECT_EQ(AnalyseMovesByGlobalRegister(p, nullptr, &map), 1);
    TMove legal[LegalMoveCapacity];
    const int n = GenerateLegalMovesByGenerators(p, legal);
    for (int i = 0; i < n; ++i) {
      const std::string name = MoveToCoordinates(legal[i]);
      std::string text;
      const int16_t key = KeyOf(map, legal[i], &text);
      EXPECT_FALSE(text.empty()) << name;
      TChessboard* child = MakeChildByGenerators(p, legal[i]);
      if (child->m_aCounts[CntWhiteQueens] + child->m_aCounts[CntWhiteRooks] == 0) {
        // The piece was taken: bare kings, and no data for Black's side either.
        EXPECT_EQ(key, RegisterMoveNoMateKnown) << name;
        continue;
      }
      const int m = OracleMovesToMate(child, 3);
      if (m > 0)
        EXPECT_EQ(key, m) << name;
      else
        EXPECT_GT(key, 3) << name;
    }
  }
}

TEST_F(RegisterMoveAnalysis, PositionsWithoutAnswer) {
  TRegisterMoveMap map;
  // Fewer than 2 plies: nothing.
  auto shallow = copymake::Root("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 1);
  EXPECT_EQ(AnalyseMovesByGlobalRegister(&shallow->board, nullptr, &map), 0);
  EXPECT_TRUE(map.empty());
  // A knight cannot mate a lone king; no data answers for Black's side.
  auto knight = copymake::Root("8/8/8/8/4k3/8/8/KN6 b - - 0 1", 8);
  EXPECT_EQ(AnalyseMovesByGlobalRegister(&knight->board, nullptr, &map), 0);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, RegisterMoveNoMateKnown);
  EXPECT_EQ(map.begin()->second.size(), 8u);
  // A white move after which Black's double step can be taken en passant while White may still
  // castle: undetermined.
  map.clear();
  auto castling = copymake::Root("k7/3p4/8/4P3/8/8/P7/4K2R w K - 0 1", 7);
  AnalyseMovesByGlobalRegister(&castling->board, nullptr, &map);
  EXPECT_EQ(KeyOf(map, copymake::Move("a2a3")), RegisterMoveUndetermined);
}

TEST_F(RegisterMoveAnalysis, ExtendedProbeRuleAndTheTablebaseFilter) {
  ASSERT_TRUE(s_bGenerated);
  // Deep enough for the register look-up: the register (loaded by the window's look-up; the
  // search's own look-up does not load one) decides and is named.
  auto deep = copymake::Root("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", 11);
  ASSERT_NE(LookUpRegisterMateValue(&deep->board), 0xFFFF);
  deep->board.m_shFlags = static_cast<uint16_t>(deep->board.m_shFlags & ~PF_GlobalRegisterProbe);
  EXPECT_TRUE(ApplyExtendedGlobalRegisterProbeRule(&deep->board));
  EXPECT_NE(deep->board.m_shFlags & PF_GlobalRegisterProbe, 0);
  // A material without data: no register, the switch off.
  auto none = copymake::Root("k7/8/1K6/8/8/8/8/2B5 w - - 0 1", 11);
  EXPECT_FALSE(ApplyExtendedGlobalRegisterProbeRule(&none->board));
  EXPECT_EQ(none->board.m_shFlags & PF_GlobalRegisterProbe, 0);
  // A position the precalculated data covers is not filtered by a cached tablebase answer.
  ClearTablebaseCache();
  std::string key = GetFen(&deep->board, false);
  for (char& c : key)
    if (c == ' ') c = '_';
  TablebaseAnswer answer;
  answer.m_shMoveCount = 1;
  TablebaseMove only;
  only.m_nFrom = copymake::Move("c1c8").from;
  only.m_nTo = copymake::Move("c1c8").to;
  only.m_nWdl = -1;
  only.m_shDtm = -1;
  answer.m_Moves.push_back(only);
  TablebaseAnswerMap()[key] = answer;
  deep->problem.m_shLichessLevelsOption = 2;
  TMove moves[] = {copymake::Move("c1c2"), copymake::Move("c1c8")};
  bool shorter = true;
  EXPECT_EQ(FilterByOnlineTablebase(&deep->board, moves, 2, &shorter), 2);
  EXPECT_FALSE(shorter);
  EXPECT_EQ(MoveToCoordinates(moves[0]), "c1c2");
  ClearTablebaseCache();
}

}  // namespace

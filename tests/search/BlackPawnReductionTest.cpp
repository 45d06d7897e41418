// The register probe without harmless black pawns: which pawns are lifted, the gates before
// the look-up, and the register's answer against the remaining plies on generated KRk data.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/UiHook.h"
#include "problems/WorkArea.h"
#include "registers/GlobalRegister.h"
#include "search/generation/RegisterGeneration.h"
#include "search/predicates/BlackPawnReduction.h"
#include "search/services/RegisterMateAnalysis.h"
#include "tests/ScriptedUi.h"
#include "tests/TestSquares.h"
#include "tests/search/MateOracle.h"
#include "tests/search/SearchRoots.h"

namespace fs = std::filesystem;

namespace {

class BlackPawnReduction : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_Dir = fs::temp_directory_path() / ("tavrel_pawnreduction_" + std::to_string(::getpid()));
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
    std::string error;
    s_bGenerated = GeneratePositionType("R", options, &error) == GenerationDone;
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

std::string Board(const TChessboard* p) {
  std::string s;
  for (PieceCode c : p->m_aBoard) s += static_cast<char>('0' + (c ? (c & 0x1F) + (IsBlackPiece(c) ? 32 : 0) : 0));
  return s;
}

// Which black pawns the probe lifts, whatever its answer.
TEST_F(BlackPawnReduction, HarmlessPawnsAreLifted) {
  const struct {
    const char* fen;
    const char* kept;  // squares of the black pawns left, in board order
  } rows[] = {
      {"8/8/3k4/8/8/p7/8/K6R w - - 0 1", ""},            // three steps away: lifted
      {"8/8/3k4/8/2p5/8/8/K6R w - - 0 1", "c4"},         // two king steps away: kept
      {"8/8/3k4/8/8/8/3p4/K6R w - - 0 1", "d2"},         // on the king's file, far off: kept
      {"8/8/p2k4/8/8/8/8/K6R w - - 0 1", ""},            // on the king's rank on the a-file: lifted
      {"8/8/1p1k4/8/8/8/8/K6R w - - 0 1", "b6"},         // on the king's rank elsewhere: kept
      {"8/6k1/8/8/r7/p7/8/K6R w - - 0 1", "a3"},         // shields the white king from a rook
      {"8/6k1/8/8/b7/p7/8/K6R w - - 0 1", ""},           // a bishop does not move along a file
      {"8/8/8/8/8/6k1/5pp1/K6R w - - 0 1", "f2 g2"},     // next to the king
      {"7R/8/8/8/8/1p6/8/K3k3 w - - 0 1", ""},           // off the kings' lines
      {"8/8/8/R1p1k3/8/8/8/K7 w - - 0 1", "c5"},         // on the king's rank: kept anyway
      {"8/1k6/8/3p4/4B3/8/8/K7 w - - 0 1", "d5"},        // between the king and a white bishop
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fen);
    auto root = copymake::Root(row.fen, 5);
    TChessboard* p = &root->board;
    IsNoMateProvenWithoutBlackPawns(p);
    std::string kept;
    int pawns = 0;
    for (int s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == BP) {
        kept += (kept.empty() ? "" : " ") + std::string{static_cast<char>('a' + FileOf(s)), static_cast<char>('1' + RankOf(s))};
        ++pawns;
      }
    EXPECT_EQ(kept, row.kept);
    EXPECT_EQ(p->m_aCounts[CntBlackPawns], pawns);
  }
}

// The gates before any pawn is lifted leave the position as it was.
TEST_F(BlackPawnReduction, GatesLeaveThePositionAlone) {
  for (const char* fen : {"8/8/3k4/8/1p6/8/P7/K6R w - - 0 1",   // White has a pawn
                          "8/8/3k4/8/8/8/8/K6R w - - 0 1",      // Black has none
                          "8/8/3k4/8/1p6/8/8/K6N w - - 0 1",    // White has only a knight
                          "8/8/3k4/8/2p5/8/8/K6R w - - 0 1"}) { // no pawn harmless
    SCOPED_TRACE(fen);
    auto root = copymake::Root(fen, 5);
    TChessboard* p = &root->board;
    const TChessboard before = *p;
    EXPECT_FALSE(IsNoMateProvenWithoutBlackPawns(p));
    EXPECT_EQ(Board(p), Board(&before));
  }
}

// The register's mate length against the remaining plies plus two, checked by the plain
// mate oracle on the reduced position.
TEST_F(BlackPawnReduction, RegisterAnswerAgainstRemainingPlies) {
  ASSERT_TRUE(s_bGenerated);
  const char* fens[] = {"8/8/8/3k4/8/8/p7/1K5R w - - 0 1", "8/p7/8/8/8/2k5/8/K6R w - - 0 1",
                        "8/8/8/8/4k3/8/p7/K6R w - - 0 1"};
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    auto reduced = copymake::Root(fen, 5);
    for (int s = 0; s < 64; ++s)
      if (reduced->board.m_aBoard[s] == BP) {
        reduced->board.m_aBoard[s] = Empty;
        --reduced->board.m_aCounts[CntBlackPawns];
      }
    const uint16_t v = LookUpRegisterMateValue(&reduced->board);
    ASSERT_TRUE(v > 4 && v < 0xFFFF && (v & 1)) << v;
    if (v <= 9) {
      EXPECT_TRUE(oracle::WhiteMates(&reduced->board, v));
      EXPECT_FALSE(oracle::WhiteMates(&reduced->board, v - 2));
    }
    for (const int plies : {static_cast<int>(v) - 2, static_cast<int>(v) - 4}) {
      if (plies < 1) continue;
      auto root = copymake::Root(fen, plies);
      // Mate exactly plies + 2 long: shown; one move longer: none within reach.
      EXPECT_EQ(IsNoMateProvenWithoutBlackPawns(&root->board), plies == static_cast<int>(v) - 4) << plies;
    }
  }
}

// Castling rights: no proof even where the register shows no mate.
TEST_F(BlackPawnReduction, CastlingRightGivesFalse) {
  ASSERT_TRUE(s_bGenerated);
  auto root = copymake::Root("8/8/8/8/8/8/p5k1/4K2R b K - 0 1", 6);
  EXPECT_FALSE(IsNoMateProvenWithoutBlackPawns(&root->board));
  auto plain = copymake::Root("8/8/8/8/8/8/p5k1/4K2R b - - 0 1", 6);
  EXPECT_TRUE(IsNoMateProvenWithoutBlackPawns(&plain->board));
}

// The rook hangs: the register shows no mate at all.
TEST_F(BlackPawnReduction, NoMateInTheRegisterGivesTrue) {
  ASSERT_TRUE(s_bGenerated);
  auto root = copymake::Root("8/8/8/8/8/8/p5k1/K6R b - - 0 1", 6);
  EXPECT_TRUE(IsNoMateProvenWithoutBlackPawns(&root->board));
  EXPECT_EQ(root->board.m_aCounts[CntBlackPawns], 0);
}

}  // namespace

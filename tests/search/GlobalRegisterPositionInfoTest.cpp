// The status text of an edited position: its men, and the value a generated register gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "ScriptedUi.h"
#include "registers/GlobalRegister.h"
#include "search/PositionTable.h"
#include "search/generation/RegisterGeneration.h"
#include "search/services/GlobalRegisterPositionInfo.h"

namespace fs = std::filesystem;

namespace {

TEST(GlobalRegisterPositionInfo, MenAndTheRegistersValue) {
  const fs::path dir = fs::temp_directory_path() / ("tavrel_posinfo_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  g_sPrecalcStartDirectory = dir.string();
  ResetPrecalcDirectoryCache();
  testui::TScriptedUi ui;
  platform::UiHook* previousUi = platform::SetUiHook(&ui);
  TGlobalRegisterManager manager;
  SetGlobalRegisterManager(&manager);
  const uint8_t packed = g_nUseDataPackedForRandomAccess, disk = g_bGlobalRegisterForceDiskAccess;
  g_nUseDataPackedForRandomAccess = 0;
  g_bGlobalRegisterForceDiskAccess = 0;
  TGenerationOptions options;
  options.threads = 2;
  std::string error;
  ASSERT_EQ(GeneratePositionType("P", options, &error), GenerationDone) << error;

  struct Case {
    const char* what;
    const char* fen;
    const char* expected;
    bool probe;
  };
  const Case cases[] = {
      {"queen mates at once", "k7/8/1K6/8/8/8/7Q/8 w - - 0 1", "2+1  DB: #1", true},
      {"rook pawn against the king in its corner", "7k/8/8/8/8/8/7P/7K w - - 0 1", "2+1  DB: No checkmate in this position", true},
      {"no data for the material", "7k/8/8/8/8/8/7B/7K w - - 0 1", "2+1", false},
      {"more than five units, nothing blocked", "4k3/ppp5/8/8/8/8/PPP5/4K3 w - - 0 1", "4+4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    postable::TTablePosition position = postable::PositionOf(c.fen, nullptr);
    TChessboard* b = position.position;
    b->m_shFlags = static_cast<uint16_t>(b->m_shFlags ^ (c.probe ? 0 : PF_GlobalRegisterProbe));
    ui.status.clear();
    EXPECT_EQ(PositionInfoFromGlobalRegister(b), c.expected);
    EXPECT_EQ((b->m_shFlags & PF_GlobalRegisterProbe) != 0, c.probe);
    ASSERT_FALSE(ui.status.empty());
    EXPECT_EQ(ui.status.front(), "Reading precalculated data...");
  }
  // Black in check with White to move: no value, and no look-up.
  {
    postable::TTablePosition position = postable::PositionOf("k7/8/1K6/8/8/8/7Q/8 w - - 0 1", nullptr);
    position.position->m_aBoard[63] = WQ;  // Qh8, checking along the eighth rank
    position.position->m_aBoard[15] = Empty;
    ui.status.clear();
    EXPECT_EQ(PositionInfoFromGlobalRegister(position.position), "2+1");
    EXPECT_TRUE(ui.status.empty());
  }

  g_nUseDataPackedForRandomAccess = packed;
  g_bGlobalRegisterForceDiskAccess = disk;
  manager.UnloadRegisters(false, 0);
  SetGlobalRegisterManager(nullptr);
  platform::SetUiHook(previousUi);
  g_sPrecalcStartDirectory.clear();
  ResetPrecalcDirectoryCache();
  fs::remove_all(dir);
}

}  // namespace
